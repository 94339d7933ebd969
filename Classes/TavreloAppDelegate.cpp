#include "TavreloAppDelegate.h"

#include "AltroViewController.h"
#include "AnalyticsEvent.h"
#include "FavTableViewController.h"
#include "GeoLocTableViewController.h"
#include "LocationDatabaseInstaller.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NSObject.h"
#include "NSUserDefaults.h"
#include "NumberFormat.h"
#include "NuovaSegnalazioneTableViewController.h"
#include "RatingPrompt.h"
#include "SearchTableViewController.h"
#include "TabBarController.h"
#include "UIApplication.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UITabBarItem.h"
#include "UIWindow.h"

namespace {

const QString kAppVersionKey = QStringLiteral("appVersion");

// Whole seconds since 1970, cut toward zero as an integer conversion does.
qint64 wholeSeconds(double seconds)
{
    return static_cast<qint64>(seconds);
}

} // namespace

TavreloAppDelegate::TavreloAppDelegate(QObject *parent)
    : AnalyticsAppDelegate(parent)
{ }

TavreloAppDelegate::~TavreloAppDelegate()
{
    // The tab bar controller holds the screens; the window the views.
    delete m_tabBarController.data();
    m_window.reset();
}

TavreloAppDelegate *TavreloAppDelegate::shared()
{
    return dynamic_cast<TavreloAppDelegate *>(UIApplication::sharedApplication()->delegate());
}

void TavreloAppDelegate::setWindow(UIWindow *window)
{
    if (window != m_window.get())
        m_window.reset(window);
}

// ------------------------------------------------------------------ launch

bool TavreloAppDelegate::applicationDidFinishLaunchingWithOptions(
    UIApplication *application, const QVariantMap &options)
{
    AnalyticsAppDelegate::applicationDidFinishLaunchingWithOptions(application, options);

    // Nothing has been shown yet.
    m_lastUpdate = NSDate();

    dataBaseInstall();
    readUnitSettings();
    sendInstallEvent();
    buildTabs();

    if (!m_window)
        m_window = std::make_unique<UIWindow>();
    m_window->setBackgroundColor(
        UIColor::colorWithPatternImage(UIImage::imageNamed(QStringLiteral("mainViewBG"))));
    // Showing the Home tab builds the Home screen's view, which starts the
    // first load.
    m_window->addSubview(m_tabBarController->view());
    m_window->makeKeyAndVisible();

    tellRatingPromptOfLaunch();
    return true;
}

void TavreloAppDelegate::readUnitSettings()
{
    NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
    // A stored 0 counts as absent: the default is written again.
    const auto read = [defaults](const QString &key, int fallback) {
        const int stored = defaults->integerForKey(key);
        if (stored != 0)
            return stored;
        defaults->setIntegerForKey(fallback, key);
        return fallback;
    };
    m_temperatura = read(QStringLiteral("temperatura"), kDefaultTemperatura);
    m_velocitaVento = read(QStringLiteral("velocitaVento"), kDefaultVelocitaVento);
    m_velocitaVentoMare = read(QStringLiteral("velocitaVentoMare"), kDefaultVelocitaVentoMare);
}

void TavreloAppDelegate::sendInstallEvent()
{
    NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
    const QString stored = defaults->stringForKey(kAppVersionKey);
    const double bundleVersion = NumberFormat::floatValue(
        NSBundle::mainBundle()
            ->objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion"))
            .toString());
    // The version is stored with two decimals, so it is compared at that
    // precision: a bundle version with more decimals ("1.005") must not look
    // newer than its own stored text at every launch.
    const QString version = NumberFormat::printfF(bundleVersion, 2);
    if (!stored.isNull() && NumberFormat::floatValue(stored) >= NumberFormat::floatValue(version))
        return;

    AnalyticsEvent event(QStringLiteral("/application/Count/version-%1").arg(version),
        QStringLiteral("Tavrelo apps"));
    event.setParameter(6, QStringLiteral("appCount"));
    event.send();
    defaults->setObjectForKey(version, kAppVersionKey);
}

void TavreloAppDelegate::buildTabs()
{
    const auto inNavigation = [](UIViewController *screen, const QString &image) {
        auto *nav = new UINavigationController(screen);
        nav->tabBarItem()->setImage(UIImage::imageNamed(image));
        nav->navigationBar()->setBarStyle(UIBarStyleBlack);
        return nav;
    };

    auto *home = new MainViewController;
    m_mainVC = home;
    UINavigationController *homeNav = inNavigation(home, QStringLiteral("home"));
    homeNav->setNavigationBarHidden(true);
    homeNav->navigationBar()->setTranslucent(false);

    auto *favourites = new FavTableViewController(UITableViewStylePlain);
    auto *search = new SearchTableViewController(UITableViewStylePlain);
    search->loadTableData();
    auto *nearby = new GeoLocTableViewController(UITableViewStylePlain);
    auto *more = new AltroViewController(AltroViewController::interfaceFileName());
    more->setTitle(NSLocalizedString(QStringLiteral("Altro")));

    auto *tabs = new TabBarController;
    m_tabBarController = tabs;
    tabs->view()->setBackgroundColor(UIColor::clearColor());
    tabs->setViewControllers({
        homeNav,
        inNavigation(favourites, QStringLiteral("preferiti")),
        inNavigation(search, QStringLiteral("search")),
        inNavigation(nearby, QStringLiteral("geoloc")),
        inNavigation(more, QStringLiteral("altro")),
    });
}

// -------------------------------------------------------------- activity

void TavreloAppDelegate::applicationDidBecomeActive(UIApplication *application)
{
    AnalyticsAppDelegate::applicationDidBecomeActive(application);
    riavviaTimer();
}

void TavreloAppDelegate::applicationWillResignActive(UIApplication *application)
{
    AnalyticsAppDelegate::applicationWillResignActive(application);
    bloccaTimer();
}

void TavreloAppDelegate::applicationWillEnterForeground(UIApplication *application)
{
    AnalyticsAppDelegate::applicationWillEnterForeground(application);
    tellRatingPromptOfForeground();
}

void TavreloAppDelegate::bloccaTimer()
{
    if (m_mainVC)
        m_mainVC->invalidateTimer();
}

void TavreloAppDelegate::riavviaTimer()
{
    if (!m_mainVC)
        return;
    const qint64 period = m_mainVC->refreshTime();
    if (period == 0)
        return;
    // Both moments are cut to whole seconds before the subtraction; with no
    // display yet the elapsed time is since 1970, longer than any period.
    const qint64 last
        = m_lastUpdate.isNull() ? 0 : wholeSeconds(m_lastUpdate.timeIntervalSince1970());
    const qint64 elapsed = wholeSeconds(NSDate::date().timeIntervalSince1970()) - last;
    if (elapsed > period) {
        m_mainVC->addTimer(period);
        m_mainVC->resetCentralView();
        m_mainVC->loadLocation(nullptr);
    } else if (elapsed < 0) {
        // The clock went back past the last display: the rest of the period
        // is unknown, so wait a full one rather than longer than a period.
        m_mainVC->addTimer(period);
    } else {
        m_mainVC->addTimer(period - elapsed);
    }
}

// -------------------------------------------------------------- hand-offs

void TavreloAppDelegate::loadLocationWithLidAndType(int lid, int type)
{
    if (!m_tabBarController || !m_mainVC)
        return;
    m_tabBarController->setSelectedIndex(0);
    if (auto *nav
        = qobject_cast<UINavigationController *>(m_tabBarController->selectedViewController()))
        nav->popToRootViewControllerAnimated(false);
    m_mainVC->setCurrentLid(lid);
    m_mainVC->setCurrentType(type);
    m_mainVC->loadLocation(nullptr);
}

UINavigationController *TavreloAppDelegate::moreNavigationController() const
{
    return m_tabBarController ? qobject_cast<UINavigationController *>(
               m_tabBarController->viewControllers().value(kMoreTab))
                              : nullptr;
}

void TavreloAppDelegate::addSegnalazione(const QString &localita)
{
    m_localitaSegnalazione = localita;
    // One form per hand-off: a second tap before the form is shown replaces
    // the pending one instead of pushing a second form.
    NSObject::cancelPreviousPerformRequestsWithTargetSelectorObject(
        this, "mostraViewController", QVariant());
    // The form belongs to the more tab, whichever tab the user has switched
    // to meanwhile.
    if (UINavigationController *nav = moreNavigationController())
        nav->popToRootViewControllerAnimated(false);
    NSObject::performSelectorWithObjectAfterDelay(
        this, "mostraViewController", QVariant(), kReportFormDelay);
}

void TavreloAppDelegate::mostraViewController()
{
    UINavigationController *nav = moreNavigationController();
    if (!nav)
        return;
    auto *form = new NuovaSegnalazioneTableViewController;
    form->setTitle(NSLocalizedString(QStringLiteral("SegnalaMeteo")));
    form->setDirectLid(QString::number(m_currentLid));
    form->setDirectLocalita(m_localitaSegnalazione);
    nav->pushViewControllerAnimated(form, true);
}

void TavreloAppDelegate::currentLidIsNotFavAnymore()
{
    if (!m_mainVC)
        return;
    if (UIImageView *mark = m_mainVC->favMark())
        mark->setHidden(true);
    m_mainVC->setIsFav(false);
}

// --------------------------------------------------------------- database

void TavreloAppDelegate::dataBaseInstall()
{
    LocationDatabaseInstaller().dataBaseInstall();
}

void TavreloAppDelegate::dataBaseUpdate()
{
    LocationDatabaseInstaller().dataBaseUpdate();
}

// ----------------------------------------------------------- rating prompt

void TavreloAppDelegate::tellRatingPromptOfLaunch()
{
    RatingPrompt::appLaunched(true);
}

void TavreloAppDelegate::tellRatingPromptOfForeground()
{
    RatingPrompt::appEnteredForeground(true);
}
