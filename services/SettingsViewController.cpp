/*
 * Builds the page with the three unit pickers and carries each choice through the rest of the
 * application. The interface builder calls buildInterface, which lays out the views and hands them
 * to the controller; viewDidLoad then puts in the localized texts, connects the controls and
 * selects the units in use. Each control has its own slot, and all three slots go through apply,
 * which sets the unit, updates the Home tab and stores the value. Controls count segments from 0
 * while units count from 1, so both directions convert by one.
 */
#include "SettingsViewController.h"

#include "InterfaceBuilder.h"
#include "MainViewController.h"
#include "MorePageView.h"
#include "NSLocalizedString.h"
#include "NSUserDefaults.h"
#include "TavreloAppDelegate.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UINavigationController.h"

namespace {

// Beach, sea sector and surf spot: the types whose forecasts use the sea
// wind unit.
bool isSeaType(int type)
{
    return type == 1 || type == 2 || type == 3;
}

// The frame is fixed at 280 wide; two lines are allowed, but only a caller that passes enough
// height gets room for them.
UILabel *makeCaption(UIView *parent, qreal top, qreal height)
{
    UILabel *label = MorePageView::makeCaption(
        parent, QRectF(20, top, 280, height), UIFont::boldSystemFontOfSize(16));
    label->setNumberOfLines(2);
    return label;
}

// The first segment is selected here so that a control shows a choice even when viewDidLoad finds
// no unit to apply.
UISegmentedControl *makeControl(UIView *parent, qreal top, const QStringList &titles)
{
    auto *control = new UISegmentedControl(titles);
    control->setFrame(QRectF(20, top, 280, 44));
    control->setSelectedSegmentIndex(0);
    parent->addSubview(control);
    return control;
}

} // namespace

void SettingsViewController::registerInterfaceFile()
{
    // The constructor calls this for every instance, so the test keeps the builder from being
    // registered again.
    if (!InterfaceBuilder::hasNib(interfaceFileName()))
        InterfaceBuilder::registerNib(interfaceFileName(), &SettingsViewController::buildInterface);
}

SettingsViewController::SettingsViewController(const QString &nibName, QObject *parent)
    : UIViewController(nibName, parent)
{
    registerInterfaceFile();
}

UIView *SettingsViewController::buildInterface(UIViewController *owner)
{
    // For an owner of another class the cast gives null; the view is still built and returned, but
    // no controller gets its parts.
    auto *screen = qobject_cast<SettingsViewController *>(owner);
    UIImageView *background = nullptr;
    UIView *view = MorePageView::makePage(&background);

    const QString kmh = QStringLiteral("km/h");
    // Each control starts 4 below its caption, and each caption 18 below the control above it. The
    // first caption ends at 16 + 22 = 38 and its control starts at 42; that control ends at 86 and
    // the next caption starts at 104. The sea wind caption is 42 high to hold two lines, so its
    // control starts at 192 + 42 + 4 = 238.
    UILabel *temperature = makeCaption(view, 16, 22);
    UISegmentedControl *temperatureControl
        = makeControl(view, 42, { QString::fromUtf8("°C"), QString::fromUtf8("°F") });
    UILabel *wind = makeCaption(view, 104, 22);
    UISegmentedControl *windControl = makeControl(view, 130, { kmh, QStringLiteral("kn") });
    UILabel *seaWind = makeCaption(view, 192, 42);
    UISegmentedControl *seaWindControl = makeControl(view, 238, { kmh, QStringLiteral("kn") });

    if (screen) {
        screen->m_sfondo = background;
        screen->m_lblTemperatura = temperature;
        screen->m_btnTemperatura = temperatureControl;
        screen->m_lblVento = wind;
        screen->m_btnVento = windControl;
        screen->m_lblVentoMare = seaWind;
        screen->m_btnVentoMare = seaWindControl;
    }
    return view;
}

void SettingsViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    const QString knots = NSLocalizedString(QStringLiteral("nodi"));
    // Replaces the "kn" that buildInterface gave segment 1. The members are QPointers, null when
    // no view was handed over or once it is destroyed, hence the test before each use.
    if (m_btnVento)
        m_btnVento->setTitleForSegmentAtIndex(knots, 1);
    if (m_btnVentoMare)
        m_btnVentoMare->setTitleForSegmentAtIndex(knots, 1);

    if (m_lblTemperatura)
        m_lblTemperatura->setText(NSLocalizedString(QStringLiteral("Temperatura")));
    if (m_lblVento)
        m_lblVento->setText(NSLocalizedString(QString::fromUtf8("Velocità del vento")));
    if (m_lblVentoMare)
        m_lblVentoMare->setText(
            NSLocalizedString(QString::fromUtf8("Velocità del vento Previsioni Marine")));

    // The slots are named by strings, so the compiler does not notice when one is renamed without
    // its string.
    if (m_btnTemperatura)
        m_btnTemperatura->addTargetActionForControlEvents(
            this, "impostaTemperatura:", UIControlEventValueChanged);
    if (m_btnVento)
        m_btnVento->addTargetActionForControlEvents(
            this, "impostaVento:", UIControlEventValueChanged);
    if (m_btnVentoMare)
        m_btnVentoMare->addTargetActionForControlEvents(
            this, "impostaVentoMare:", UIControlEventValueChanged);

    // Start-up always sets the units; without a delegate the interface
    // file's selections stay.
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    // A temperature of 0 counts as units not set and would select segment -1. This one test covers
    // all three units, so it relies on their being set together. A unit of 2 selects segment 1.
    if (app && app->temperatura() != 0) {
        if (m_btnTemperatura)
            m_btnTemperatura->setSelectedSegmentIndex(app->temperatura() - 1);
        if (m_btnVento)
            m_btnVento->setSelectedSegmentIndex(app->velocitaVento() - 1);
        if (m_btnVentoMare)
            m_btnVentoMare->setSelectedSegmentIndex(app->velocitaVentoMare() - 1);
    }
}

void SettingsViewController::impostaTemperatura(QObject *)
{
    // The lambda may use shared() without a test because apply returns early when there is no
    // delegate. It captures nothing, which lets it convert to the plain function pointer apply
    // takes.
    apply(
        m_btnTemperatura, "temperatura",
        [](int v) { TavreloAppDelegate::shared()->setTemperatura(v); }, Reload::Always);
}

void SettingsViewController::impostaVento(QObject *)
{
    apply(
        m_btnVento, "velocitaVento",
        [](int v) { TavreloAppDelegate::shared()->setVelocitaVento(v); }, Reload::LandTypes);
}

void SettingsViewController::impostaVentoMare(QObject *)
{
    apply(
        m_btnVentoMare, "velocitaVentoMare",
        [](int v) { TavreloAppDelegate::shared()->setVelocitaVentoMare(v); }, Reload::SeaTypes);
}

void SettingsViewController::apply(
    UISegmentedControl *control, const char *key, void (*setter)(int), Reload reload)
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    if (!control || !app)
        return;
    const int segment = control->selectedSegmentIndex();
    if (segment < 0 || segment > 1)
        return; // no unit chosen: keep the one in use
    const int value = segment + 1;
    // Set before the Home screen is touched, so that a reload already finds the new unit in the
    // delegate.
    setter(value);

    if (MainViewController *home = app->mainVC()) {
        // Close the forecast page or webcam viewer open on the Home tab.
        if (UINavigationController *nav = home->navigationController()) {
            // With only the root page on the stack there is nothing to close. One page is popped,
            // whether or not the reload below follows.
            if (nav->viewControllers().size() > 1)
                nav->popViewControllerAnimated(true);
        }
        const bool sea = isSeaType(app->currentType());
        // With type 5 on Home, a land wind change reloads and a sea wind change does not; with
        // type 2 it is the other way round. A temperature change reloads for either.
        const bool shows = reload == Reload::Always || (reload == Reload::SeaTypes && sea)
            || (reload == Reload::LandTypes && !sea);
        if (shows)
            home->loadLocation(nullptr);
    }

    // Reached also when there is no Home screen or no reload was needed. The number kept is the
    // unit, 1 or 2, not the segment.
    NSUserDefaults::standardUserDefaults()->setIntegerForKey(value, QString::fromLatin1(key));
}
