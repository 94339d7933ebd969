/*
 * Builds the more tab's page from one table and turns a tap on it into an opened screen. The
 * button's tag ties everything together: it is the row of the table, the place in the grid, the
 * slot of the outlets and the case that picks the screen. Constructing a controller registers the
 * builder, which later makes the views and fills the outlets. viewDidLoad then writes the
 * captions, and Tap makes, titles and pushes a screen before it sends the event.
 */
#include "AltroViewController.h"

#include "AnalyticsEvent.h"
#include "ContattaciViewController.h"
#include "ImageTypeEntry.h"
#include "InformazioniViewController.h"
#include "InterfaceBuilder.h"
#include "MorePageView.h"
#include "MovieTableViewController.h"
#include "NSLocalizedString.h"
#include "NuovaSegnalazioneTableViewController.h"
#include "SatelliteTableViewController.h"
#include "SettingsViewController.h"
#include "TrafficoTableViewController.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"

namespace {

// One row per service, found by tag, so the rows must stand in the order of the Service enum. A
// row out of place would give a button another service's picture, title and event.
struct ServiceLook
{
    const char *image; // the button's picture
    const char *caption; // the caption's string key, also the screen's title
    // The analytics event of an opening: path, description, parameter 6.
    const char *eventPath;
    const char *eventDescription;
    const char *eventParameter;
};

// By tag.
const ServiceLook kServices[AltroViewController::ServiceCount] = {
    { "altroVideo", "PrevisioniVideo", "/application/Sezioni/Video", "Sezione Video",
        "SezioneVideo" },
    { "altroSatellite", "Satellite", "/application/Sezioni/Satellite", "Sezione Satellite",
        "SezioneSatellite" },
    { "altroRadar", "Radar", "/application/Sezioni/Radar", "Sezione Radar", "SezioneRadar" },
    { "altroTraffico", "Traffico", "/application/Sezioni/Traffico", "Sezione Traffico",
        "SezioneTraffico" },
    { "altroSegnala", "SegnalaMeteo", "/application/invioSegnalazione", "Invio Segnalazione",
        "SendReport" },
    { "altroContattaci", "Contattaci", "/application/Sezioni/Contattaci", "Sezione Contattaci",
        "SezioneContattaci" },
    { "altroInfo", "Informazioni", "/application/Sezioni/Informazioni", "Sezione Informazioni",
        "SezioneInformazioni" },
    { "altroImpostazioni", "Impostazioni", "/application/Sezioni/Impostazioni",
        "Sezione Impostazioni", "SezioneImpostazioni" },
};

// The page's grid: four columns of 80 points, two rows.
constexpr qreal kColumnWidth = 80;
constexpr qreal kButtonSize = 57;
// Indexed by tag / 4, so two entries serve the tags 0 to 7. A ninth service would need a third
// entry.
constexpr qreal kRowTop[2] = { 28, 150 };
constexpr qreal kCaptionHeight = 34;

} // namespace

// Every constructor calls this, so the check keeps later instances from registering the builder
// again, and a builder already registered under the name stays in use.
void AltroViewController::registerInterfaceFile()
{
    if (!InterfaceBuilder::hasNib(interfaceFileName()))
        InterfaceBuilder::registerNib(interfaceFileName(), &AltroViewController::buildInterface);
}

AltroViewController::AltroViewController(const QString &nibName, QObject *parent)
    : UIViewController(nibName, parent)
{
    registerInterfaceFile();
}

// Works for any owner: if it is null or of another class, the page is still built and returned,
// but no button is connected and no outlet is filled.
UIView *AltroViewController::buildInterface(UIViewController *owner)
{
    auto *page = qobject_cast<AltroViewController *>(owner);
    UIImageView *background = nullptr;
    UIView *view = MorePageView::makePage(&background);

    UIButton *buttons[ServiceCount];
    UILabel *labels[ServiceCount];
    for (int tag = 0; tag < ServiceCount; ++tag) {
        // Tag 5, for example, lands in column 1 of row 1: column is 80 and top is 150. Its button
        // starts at 80 + (80 - 57) / 2 = 91.5, and its caption at 150 + 57 + 4 = 211.
        const qreal column = (tag % 4) * kColumnWidth;
        const qreal top = kRowTop[tag / 4];

        UIButton *button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(
            QRectF(column + (kColumnWidth - kButtonSize) / 2, top, kButtonSize, kButtonSize));
        button->setImageForState(
            UIImage::imageNamed(QString::fromLatin1(kServices[tag].image)), UIControlStateNormal);
        // Tap reads this number back to find the service, so it has to be the table index.
        button->setTag(tag);
        if (page)
            button->addTargetActionForControlEvents(page, "Tap:", UIControlEventTouchUpInside);
        view->addSubview(button);
        buttons[tag] = button;

        UILabel *label = MorePageView::makeCaption(view,
            QRectF(column, top + kButtonSize + 4, kColumnWidth, kCaptionHeight),
            UIFont::boldSystemFontOfSize(10));
        label->setTextAlignment(UITextAlignmentCenter);
        label->setNumberOfLines(2);
        labels[tag] = label;
    }

    // The outlets are weak pointers: they don't keep the views alive and turn null when the views
    // are destroyed.
    if (page) {
        page->m_imgBackground = background;
        for (int tag = 0; tag < ServiceCount; ++tag) {
            page->m_buttons[tag] = buttons[tag];
            page->m_labels[tag] = labels[tag];
        }
    }
    return view;
}

UIButton *AltroViewController::button(Service service) const
{
    // The upper bound also turns away ServiceCount, which is itself a value of the enum.
    return service >= 0 && service < ServiceCount ? m_buttons[service].data() : nullptr;
}

UILabel *AltroViewController::label(Service service) const
{
    return service >= 0 && service < ServiceCount ? m_labels[service].data() : nullptr;
}

void AltroViewController::viewDidLoad()
{
    // The builder leaves the labels without text, so the captions are looked up here. An outlet
    // that was not filled is passed over.
    for (int tag = 0; tag < ServiceCount; ++tag) {
        if (m_labels[tag])
            m_labels[tag]->setText(NSLocalizedString(QString::fromLatin1(kServices[tag].caption)));
    }
    UIViewController::viewDidLoad();
}

bool AltroViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationPortrait;
}

// The screen is made without a parent, so it belongs to the caller until a navigation controller
// takes it. Satellite and Radar share one class and differ only in the list they are given.
UIViewController *AltroViewController::makeScreen(int tag)
{
    switch (tag) {
    case Video:
        return new MovieTableViewController(UITableViewStylePlain);
    case Satellite:
    case Radar: {
        auto *list = new SatelliteTableViewController(UITableViewStylePlain);
        // The texts are looked up at each opening.
        list->setTableData(
            tag == Satellite ? ImageTypeEntry::satelliteList() : ImageTypeEntry::radarList());
        return list;
    }
    case Traffico:
        return new TrafficoTableViewController(UITableViewStylePlain);
    case Segnala:
        return new NuovaSegnalazioneTableViewController;
    case Contattaci:
        return new ContattaciViewController(ContattaciViewController::interfaceFileName());
    case Informazioni:
        return new InformazioniViewController(InformazioniViewController::interfaceFileName());
    case Impostazioni:
        return new SettingsViewController(SettingsViewController::interfaceFileName());
    default:
        return nullptr;
    }
}

void AltroViewController::Tap(QObject *sender)
{
    auto *view = qobject_cast<UIView *>(sender);
    if (!view)
        return;
    const int tag = view->tag();
    // A view's tag can be any integer, and this one indexes kServices below, so both ends are
    // checked before anything is made.
    if (tag < 0 || tag >= ServiceCount)
        return;
    UIViewController *screen = makeScreen(tag);
    // Catches a tag that has a row in the table but no case in makeScreen.
    if (!screen)
        return;
    const ServiceLook &look = kServices[tag];
    // The satellite list's title is the same word in every language.
    screen->setTitle(tag == Satellite ? QStringLiteral("Satellite")
                                      : NSLocalizedString(QString::fromLatin1(look.caption)));
    // Without a navigation controller nothing takes the new screen over, so it is deleted here.
    if (UINavigationController *nav = navigationController())
        nav->pushViewControllerAnimated(screen, true);
    else
        delete screen;

    // From here on only the table row is used, because the screen may already be gone.
    AnalyticsEvent event(
        QString::fromLatin1(look.eventPath), QString::fromLatin1(look.eventDescription));
    event.setParameter(6, QString::fromLatin1(look.eventParameter));
    event.send();
}
