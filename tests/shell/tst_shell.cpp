/*
 * Drives the application shell through whole launches and checks what it builds and asks for: the
 * tabs, the stored settings, the version events, the refresh timer and the jumps between tabs.
 * Each test gets its own AppHarness, launches through it, calls the delegate's methods directly
 * and then reads the results from the view controllers, signal spies, user defaults and the
 * analytics log. Time is virtual, so a test moves the clock itself and can compare timer dates
 * closely. Anything a launch reads, such as the bundle version or stored defaults, has to be set
 * before launch() is called.
 */
#include "AppHarness.h"

#include "AltroViewController.h"
#include "AnalyticsClient.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSDate.h"
#include "NSTimer.h"
#include "NSUserDefaults.h"
#include "NuovaSegnalazioneTableViewController.h"
#include "RatingPrompt.h"
#include "SearchTableViewController.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UITabBarItem.h"
#include "UITableViewController.h"
#include "UIView.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A moment with a fraction of a second, so that the whole-second cuts of
// the refresh arithmetic show.
constexpr double kStart = 1'300'000'000.2;

// The log holds other events too, such as "/application/invioSegnalazione" from the more tab; this
// prefix keeps them out of the count.
const QString kCountPrefix = QStringLiteral("/application/Count/");

// The install and upgrade events written so far.
QList<AnalyticsEvent> countEvents()
{
    // The events are read back from the log file, so pending ones have to be written out first.
    // Without this, a test that expects no event could pass only because the event had not reached
    // the file yet.
    AnalyticsClient::flush();
    QList<AnalyticsEvent> found;
    for (const AnalyticsEvent &e : AnalyticsClient::readLogFile()) {
        if (e.path().startsWith(kCountPrefix))
            found << e;
    }
    return found;
}

} // namespace

// QtTest calls init() and cleanup() around every row of a data-driven test, not just around every
// function, so no row sees the defaults or events left by another.
class TestShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_h;

    // An information file like the bundle's with another CFBundleVersion.
    void useBundleVersion(const QString &version) { m_h->setInfoValue("CFBundleVersion", version); }

    // May be called several times in one test. The harness stays the same, so stored defaults and
    // logged events carry over from one launch to the next, which installEventOncePerVersion()
    // relies on.
    TavreloAppDelegate *launch() { return m_h->start(); }

    // Needs a launch first.
    UINavigationController *tab(int index) const
    {
        // An index out of range gives a null pointer through value(), and so does a controller of
        // another class. Most callers use the result unchecked, so keep the index between 0 and 4.
        return qobject_cast<UINavigationController *>(
            m_h->app()->tabBarController()->viewControllers().value(index));
    }

private slots:
    // The tests compare Italian texts such as "Preferiti" and "Segnala meteo", so the language is
    // fixed before the first launch. It is set once for the whole run.
    void initTestCase() { NSBundle::setLanguage(QStringLiteral("it")); }

    void init() { m_h = std::make_unique<AppHarness>(kStart); }

    // Runs after a failed test too. The old harness has to go here: make_unique in init() builds
    // the new one before the assignment would destroy the old one, so two would exist at the same
    // time.
    void cleanup() { m_h.reset(); }

    // ------------------------------------------------------------ launch

    void launchBuildsTheFiveTabs()
    {
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        QCOMPARE(TavreloAppDelegate::shared(), d);
        // The launch has asked for a load, but nothing has been displayed yet. This null date is
        // the "nothing shown" case of riavviaTimer().
        QVERIFY(d->lastUpdate().isNull());
        QVERIFY(d->window()->isKeyWindow());
        QVERIFY(d->window()->backgroundColor().isPattern());
        QVERIFY(d->tabBarController()->view()->backgroundColor().isClear());
        QCOMPARE(d->tabBarController()->view()->superview(), d->window());
        QCOMPARE(d->tabBarController()->selectedIndex(), 0);

        const QStringList titles { "Home", "Preferiti", "Cerca", "Vicino a te", "Altro" };
        const QStringList images { "home", "preferiti", "search", "geoloc", "altro" };
        const QList<UIViewController *> tabs = d->tabBarController()->viewControllers();
        // Has to come before the loop, which indexes the two lists of five by the number of tabs.
        // A failed QCOMPARE leaves the function, so a sixth tab cannot run past their ends.
        QCOMPARE(tabs.size(), 5);
        for (int i = 0; i < tabs.size(); ++i) {
            auto *nav = qobject_cast<UINavigationController *>(tabs[i]);
            QVERIFY(nav);
            QCOMPARE(nav->viewControllers().size(), 1);
            QCOMPARE(nav->tabBarItem()->title(), titles[i]);
            QVERIFY(nav->tabBarItem()->image().isSameAs(UIImage::imageNamed(images[i])));
            // The line above looks the image up by the same name, so it does not prove that the
            // image exists; this check does.
            QVERIFY(!nav->tabBarItem()->image().isNull());
            QCOMPARE(nav->navigationBar()->barStyle(), UIBarStyleBlack);
            // Home is the one tab without a visible navigation bar.
            QCOMPARE(nav->isNavigationBarHidden(), i == 0);
        }
        QCOMPARE(tab(0)->topViewController(), d->mainVC());
        QVERIFY(!tab(0)->navigationBar()->isTranslucent());
        QVERIFY(qobject_cast<AltroViewController *>(tab(4)->topViewController()));
        QCOMPARE(tab(4)->topViewController()->nibName(), QStringLiteral("AltroViewController"));

        // The search tab starts at its first browse level.
        auto *search = qobject_cast<SearchTableViewController *>(tab(2)->topViewController());
        QVERIFY(search);
        QCOMPARE(search->tableData().size(), 6);
        QCOMPARE(search->tableData().first().toMap().value("nome").toString(),
            QStringLiteral("Località in Italia"));

        // Showing the Home tab built its view, which asked for the first load
        // and armed the timer for the starting period.
        MainViewController *home = d->mainVC();
        QVERIFY(home->isViewLoaded());
        // Read from a counter because the request is made during the launch, before a signal spy
        // could be connected.
        QCOMPARE(home->loadRequestCount(), 1);
        QVERIFY(home->timer());
        // QCOMPARE allows doubles a small relative difference, about a millisecond at this size,
        // so the fraction in kStart still counts.
        QCOMPARE(home->timer()->fireDate().timeIntervalSince1970(), kStart + 300);

        // The list tabs are plain tables.
        for (int i : { 1, 2, 3 }) {
            auto *list = qobject_cast<UITableViewController *>(tab(i)->topViewController());
            QVERIFY(list);
            QCOMPARE(list->tableViewStyle(), UITableViewStylePlain);
        }

        // The rating prompt counted the launch as a use.
        QCOMPARE(RatingPrompt::sharedPrompt()->useCount(), 1);

        // The launch installed the working copy of the location database.
        QVERIFY(QFile::exists(QDir(m_h->homePath()).filePath("Documents/tavrelo.db")));
    }

    void installEvent_data()
    {
        // The rows pin down how the launch treats versions: the bundle version is cut to two
        // decimals, an event is sent only if that text is higher than the stored one, and the text
        // sent is also the text stored.
        QTest::addColumn<QString>("stored"); // null: no appVersion yet
        QTest::addColumn<QString>("bundleVersion");
        QTest::addColumn<QString>("sentVersion"); // empty: no event
        QTest::addColumn<QString>("storedAfter");

        QTest::newRow("first launch") << QString() << "1.0"
                                      << "1.00"
                                      << "1.00";
        QTest::newRow("same version") << "1.00"
                                      << "1.0"
                                      << ""
                                      << "1.00";
        QTest::newRow("upgrade") << "1.00"
                                 << "1.1"
                                 << "1.10"
                                 << "1.10";
        // A lower bundle version neither sends an event nor overwrites the higher stored one.
        QTest::newRow("stored higher") << "2.00"
                                       << "1.1"
                                       << ""
                                       << "2.00";
        // The double nearest to 1.005 lies slightly below it, so two decimals give "1.00" and not
        // "1.01".
        QTest::newRow("three decimals, first launch") << QString() << "1.005"
                                                      << "1.00"
                                                      << "1.00";
        // The rounded version must be the one compared. With the raw 1.005 against a stored 1.00,
        // every launch would look like an upgrade and send the event again.
        QTest::newRow("three decimals, stored") << "1.00"
                                                << "1.005"
                                                << ""
                                                << "1.00";
        // Here rounding goes up: 1.026 becomes "1.03", which is above 1.00, so it is sent and
        // stored.
        QTest::newRow("three decimals, upgrade") << "1.00"
                                                 << "1.026"
                                                 << "1.03"
                                                 << "1.03";
        // Text that is no number behaves like a missing version: the event goes out and the text
        // is replaced.
        QTest::newRow("unreadable stored text") << "abc"
                                                << "1.2"
                                                << "1.20"
                                                << "1.20";
    }

    void installEvent()
    {
        QFETCH(QString, stored);
        QFETCH(QString, bundleVersion);
        QFETCH(QString, sentVersion);
        QFETCH(QString, storedAfter);

        useBundleVersion(bundleVersion);
        NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
        // Null and empty differ here: only a null text leaves the key out, as on a first launch.
        if (!stored.isNull())
            defaults->setObjectForKey(stored, "appVersion");
        QVERIFY(launch());

        const QList<AnalyticsEvent> events = countEvents();
        if (sentVersion.isEmpty()) {
            QVERIFY(events.isEmpty());
        } else {
            QCOMPARE(events.size(), 1);
            QCOMPARE(events[0].path(), "/application/Count/version-" + sentVersion);
            QCOMPARE(events[0].description(), QStringLiteral("Tavrelo apps"));
            // Compares the whole map, so an extra parameter would fail as well.
            QCOMPARE(events[0].parameters(), (QMap<int, QString> { { 6, "appCount" } }));
        }
        QCOMPARE(defaults->stringForKey("appVersion"), storedAfter);
    }

    void installEventOncePerVersion()
    {
        // Three decimals in the bundle: sent at the first launch only.
        useBundleVersion("1.005");
        QVERIFY(launch());
        QVERIFY(launch());
        QVERIFY(launch());
        QCOMPARE(countEvents().size(), 1);

        // A newer version sends again, once.
        useBundleVersion("1.1");
        QVERIFY(launch());
        QVERIFY(launch());
        const QList<AnalyticsEvent> events = countEvents();
        // The log now covers five launches, three with 1.005 and two with 1.1, so two events mean
        // one for each version. The index below relies on the log keeping the order of writing.
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[1].path(), QStringLiteral("/application/Count/version-1.10"));
    }

    void unitSettings_data()
    {
        // -1: the key is not stored.
        QTest::addColumn<QList<int>>("stored");
        // Both lists follow the order of the keys in unitSettings(): temperatura, velocitaVento,
        // velocitaVentoMare. The defaults are 1, 1 and 2.
        QTest::addColumn<QList<int>>("expected");

        QTest::newRow("absent") << QList<int> { -1, -1, -1 } << QList<int> { 1, 1, 2 };
        // A stored 0 is no valid choice and is replaced by the default, just like a missing key.
        QTest::newRow("stored 0") << QList<int> { 0, 0, 0 } << QList<int> { 1, 1, 2 };
        QTest::newRow("user choices") << QList<int> { 2, 2, 1 } << QList<int> { 2, 2, 1 };
        // Each key is settled by itself: 2 is kept, 0 becomes 1, and the missing third key becomes
        // 2.
        QTest::newRow("mixed") << QList<int> { 2, 0, -1 } << QList<int> { 2, 1, 2 };
    }

    void unitSettings()
    {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, expected);
        const QStringList keys { "temperatura", "velocitaVento", "velocitaVentoMare" };
        NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
        for (int i = 0; i < keys.size(); ++i) {
            if (stored[i] >= 0)
                defaults->setIntegerForKey(stored[i], keys[i]);
        }

        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        QCOMPARE((QList<int> { d->temperatura(), d->velocitaVento(), d->velocitaVentoMare() }),
            expected);
        // What the next launch reads: the defaults are written back.
        NSUserDefaults::resetStandardUserDefaults();
        // Fetched again, since the reset may have dropped the object behind the earlier pointer.
        // The check should see stored values, not ones held in memory.
        defaults = NSUserDefaults::standardUserDefaults();
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(defaults->integerForKey(keys[i]), expected[i]);
    }

    // ---------------------------------------------------------- activity

    // The checks look at what the shell asks of the Home screen as it asks
    // it; the Home screen's own loading is left out by setting its running
    // flag just before.
    void riavviaTimer_data()
    {
        // The rows compare the whole seconds since the last display with the period. Up to the
        // period, the timer gets the rest and nothing is cleared: 300 - 100 = 200. Beyond it, the
        // screen is cleared, a load is asked for and a full period starts. For 299.3 s, the
        // moments 1300000000.2 and 1299999700.9 are cut to 1300000000 and 1299999700, which gives
        // 300 and a rest of 0. A clock set back by 100 s would give 400, but the result is held at
        // 300.
        QTest::addColumn<int>("period");
        QTest::addColumn<double>("shownAgo"); // NaN: nothing shown yet
        QTest::addColumn<bool>("loading"); // a load is running
        QTest::addColumn<double>("fireIn"); // NaN: no timer
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<bool>("userLoad"); // a user-started load was accepted

        // NaN is not equal to itself, so the test has to ask qIsNaN() instead of comparing with
        // this value.
        const double never = qQNaN();
        QTest::newRow("nothing shown") << 300 << never << false << 300.0 << true << true;
        QTest::newRow("nothing shown, first load running")
            << 300 << never << true << 300.0 << true << false;
        QTest::newRow("100 s") << 300 << 100.0 << false << 200.0 << false << false;
        // A 0-second timer: the reload comes at once, through the refresh path.
        QTest::newRow("300 s") << 300 << 300.0 << false << 0.0 << false << false;
        // The first whole second past the period. At exactly 300 the old display stays until the
        // timer fires; from 301 on it is cleared at once.
        QTest::newRow("301 s") << 300 << 301.0 << false << 300.0 << true << true;
        // The clearing and the new timer do not depend on the running load; only the second
        // request is held back.
        QTest::newRow("301 s, load running") << 300 << 301.0 << true << 300.0 << true << false;
        // 299.3 s, but the whole seconds of the two moments are 300 apart.
        QTest::newRow("whole seconds") << 300 << 299.3 << false << 0.0 << false << false;
        QTest::newRow("period of a report") << 1800 << 600.0 << false << 1200.0 << false << false;
        // Period 0 turns refreshing off and wins over "nothing shown": no timer, no clearing and
        // no load.
        QTest::newRow("period 0") << 0 << never << false << never << false << false;
        // The clock went back past the last display: a full period, never more.
        QTest::newRow("clock set back") << 300 << -100.0 << false << 300.0 << false << false;
    }

    void riavviaTimer()
    {
        QFETCH(int, period);
        QFETCH(double, shownAgo);
        QFETCH(bool, loading);
        QFETCH(double, fireIn);
        QFETCH(bool, cleared);
        QFETCH(bool, userLoad);

        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        MainViewController *home = d->mainVC();
        // Removes the timer armed by the launch, so any timer found later was set by
        // applicationDidBecomeActive().
        home->invalidateTimer();
        home->setRefreshTime(period);
        home->setUpdateInCorso(loading);
        // A default-built NSDate is the null date. A negative shownAgo gives a display time in the
        // future, as after the clock was set back.
        d->setLastUpdate(
            qIsNaN(shownAgo) ? NSDate() : NSDate::dateWithTimeIntervalSinceNow(-shownAgo));
        // The spies are connected after the launch, so its first load request is not counted.
        QSignalSpy loads(home, &MainViewController::loadRequested);
        QSignalSpy resets(home, &MainViewController::centralViewReset);

        d->applicationDidBecomeActive(UIApplication::sharedApplication());

        QCOMPARE(resets.size(), cleared ? 1 : 0);
        QCOMPARE(loads.size(), userLoad ? 1 : 0);
        // The signal's argument tells the two kinds of load apart: false for one the user started,
        // true for a refresh by the timer.
        if (userLoad)
            QCOMPARE(loads[0][0].toBool(), false);
        if (qIsNaN(fireIn)) {
            QVERIFY(!home->timer());
            return;
        }
        QPointer<NSTimer> timer = home->timer();
        QVERIFY(timer);
        QVERIFY(timer->isValid());
        // An expected 0.0 matches only an exact zero, because the tolerance of QCOMPARE is
        // relative. This works because virtual time stands still between arming the timer and this
        // line.
        QCOMPARE(timer->fireDate().timeIntervalSince1970() - VirtualTime::now(), fireIn);

        // It is the refresh timer: its fire asks for a load as a refresh.
        home->setUpdateInCorso(false);
        // Leaves only the request made by the fire below. The running flag was lowered just
        // before, since a load is not accepted while it is set.
        loads.clear();
        timer->fire();
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads[0][0].toBool(), true);
    }

    void activityCycle()
    {
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        MainViewController *home = d->mainVC();
        QPointer<NSTimer> timer = home->timer();
        QVERIFY(timer);

        // Inactive: the refresh timer is stopped and let go.
        d->applicationWillResignActive(UIApplication::sharedApplication());
        QVERIFY(!home->timer());
        // The timer may have been deleted or merely invalidated. QPointer turns null on deletion,
        // so both outcomes can be checked without touching a dead object.
        QVERIFY(!timer || !timer->isValid());

        // Back from the background an hour after the last display: the rating
        // prompt counts a use, then the screen reloads at once and the timer
        // runs again for the period.
        VirtualTime::advance(3600);
        // Set after the clock has moved, so the display time comes out as kStart, 3600 s ago and
        // well past the 300 s period.
        d->setLastUpdate(NSDate::dateWithTimeIntervalSinceNow(-3600));
        home->setUpdateInCorso(false);
        QSignalSpy loads(home, &MainViewController::loadRequested);
        // The two calls come in the order the system uses on a return from the background. The
        // first only raises the use count from 1 to 2; the reload belongs to the second.
        d->applicationWillEnterForeground(UIApplication::sharedApplication());
        QCOMPARE(RatingPrompt::sharedPrompt()->useCount(), 2);
        QCOMPARE(loads.size(), 0);
        d->applicationDidBecomeActive(UIApplication::sharedApplication());
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads[0][0].toBool(), false);
        QVERIFY(home->timer());
        QCOMPARE(home->timer()->fireDate().timeIntervalSince1970(), VirtualTime::now() + 300);
    }

    // --------------------------------------------------------- hand-offs

    void loadLocationWithLidAndType_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::newRow("idle") << false;
        QTest::newRow("while another load runs") << true;
    }

    void loadLocationWithLidAndType()
    {
        QFETCH(bool, loading);
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        MainViewController *home = d->mainVC();
        // A screen pushed on the Home tab, and another tab in front.
        tab(0)->pushViewControllerAnimated(new UIViewController, false);
        // Another tab has to be in front, or the check for index 0 would pass without any switch.
        d->tabBarController()->setSelectedIndex(3);
        home->setUpdateInCorso(loading);
        QSignalSpy loads(home, &MainViewController::loadRequested);

        d->loadLocationWithLidAndType(5913, 4);

        QCOMPARE(d->tabBarController()->selectedIndex(), 0);
        QCOMPARE(tab(0)->viewControllers(), (QList<UIViewController *> { home }));
        QCOMPARE(home->currentLid(), 5913);
        QCOMPARE(home->currentType(), 4);
        // The new lid and type are taken over in both rows. A running load only holds back the
        // request.
        QCOMPARE(loads.size(), loading ? 0 : 1);
        if (!loading)
            QCOMPARE(loads[0][0].toBool(), false);
    }

    void reportHandOffOpensTheFormLater()
    {
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        d->tabBarController()->setSelectedIndex(4);
        UIViewController *root = tab(4)->topViewController();
        tab(4)->pushViewControllerAnimated(new UIViewController, false);
        // The form is expected to receive this number as text, "4711".
        d->setCurrentLid(4711);
        {
            // The name handed over outlives the caller's own text.
            QString name = QStringLiteral("Milano");
            d->addSegnalazione(name);
            name = QStringLiteral("changed");
        }
        // The pushed screen is gone at once, while the form comes only after the delay.
        QCOMPARE(tab(4)->viewControllers(), (QList<UIViewController *> { root }));

        // The two steps enclose the 0.2 s delay: at 0.19 s the form must not be there, at 0.21 s
        // it must.
        VirtualTime::advance(0.19);
        QCOMPARE(tab(4)->viewControllers().size(), 1);

        VirtualTime::advance(0.02);
        const QList<UIViewController *> stack = tab(4)->viewControllers();
        QCOMPARE(stack.size(), 2);
        QCOMPARE(stack[0], root);
        auto *form = qobject_cast<NuovaSegnalazioneTableViewController *>(stack[1]);
        QVERIFY(form);
        QCOMPARE(form->title(), QStringLiteral("Segnala meteo"));
        QCOMPARE(form->directLid(), QStringLiteral("4711"));
        QCOMPARE(form->directLocalita(), QStringLiteral("Milano"));
        QCOMPARE(d->localitaSegnalazione(), QStringLiteral("Milano"));
    }

    // A second hand-off within the delay, or a tab switch within it, still
    // opens one form, on the more tab.
    void reportHandOffTwiceOrAcrossATabSwitch_data()
    {
        QTest::addColumn<bool>("secondTap");
        QTest::addColumn<int>("switchTo"); // -1: no tab switch
        QTest::newRow("second tap within 0.2 s") << true << -1;
        QTest::newRow("tab switch within 0.2 s") << false << 1;
        QTest::newRow("both") << true << 2;
    }

    void reportHandOffTwiceOrAcrossATabSwitch()
    {
        QFETCH(bool, secondTap);
        QFETCH(int, switchTo);
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        d->tabBarController()->setSelectedIndex(4);
        d->setCurrentLid(4711);
        d->addSegnalazione(QStringLiteral("Milano"));
        // Halfway through the delay of the first hand-off, so its form is still pending when the
        // switch or second tap comes.
        VirtualTime::advance(0.1);
        if (switchTo >= 0)
            d->tabBarController()->setSelectedIndex(switchTo);
        if (secondTap) {
            // The second tap happens on the more tab, so that tab is brought back first. In the
            // "both" row the order is 4, 2, 4, tap, 2, which leaves another tab in front when the
            // form falls due.
            d->tabBarController()->setSelectedIndex(4);
            d->addSegnalazione(QStringLiteral("Milano"));
            if (switchTo >= 0)
                d->tabBarController()->setSelectedIndex(switchTo);
        }
        // Ends at 0.6 s, past the due moments of both hand-offs, 0.2 s and 0.3 s, so a second form
        // would have shown up by now.
        VirtualTime::advance(0.5);

        const QList<UIViewController *> stack = tab(4)->viewControllers();
        // The root and one form; a form from each hand-off would make three.
        QCOMPARE(stack.size(), 2);
        QVERIFY(qobject_cast<NuovaSegnalazioneTableViewController *>(stack[1]));
        for (int other = 0; other < 4; ++other) {
            for (UIViewController *screen : tab(other)->viewControllers())
                QVERIFY(!qobject_cast<NuovaSegnalazioneTableViewController *>(screen));
        }
    }

    void currentLidIsNotFavAnymore()
    {
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        MainViewController *home = d->mainVC();
        QVERIFY(home->favMark());
        // Puts the screen into the favourite state first, so the checks below cannot pass on the
        // starting state alone.
        home->favMark()->setHidden(false);
        home->setIsFav(true);

        d->currentLidIsNotFavAnymore();
        QVERIFY(home->favMark()->isHidden());
        QVERIFY(!home->isFav());
    }

    // ---------------------------------------------------------- more tab

    void moreTabPage_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("opensForm");
        QTest::newRow("report button") << int(AltroViewController::Segnala) << true;
        // An unknown tag must push nothing and log no report event.
        QTest::newRow("tag outside the page") << 8 << false;
    }

    void moreTabPage()
    {
        QFETCH(int, tag);
        QFETCH(bool, opensForm);
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        d->tabBarController()->setSelectedIndex(4);
        auto *more = qobject_cast<AltroViewController *>(tab(4)->topViewController());
        QVERIFY(more && more->isViewLoaded());
        QCOMPARE(
            more->label(AltroViewController::Video)->text(), QStringLiteral("Previsioni video"));
        QCOMPARE(
            more->label(AltroViewController::Impostazioni)->text(), QStringLiteral("Impostazioni"));
        // Tap() is driven by the sender's tag, so each button has to carry the number of its
        // service.
        for (int t = 0; t < AltroViewController::ServiceCount; ++t)
            QCOMPARE(more->button(AltroViewController::Service(t))->tag(), t);

        // A bare view with a tag is enough as the sender, which also allows a tag that no button
        // has.
        UIView sender;
        sender.setTag(tag);
        more->Tap(&sender);
        QCOMPARE(tab(4)->viewControllers().size(), opensForm ? 2 : 1);
        AnalyticsClient::flush();
        int reportEvents = 0;
        for (const AnalyticsEvent &e : AnalyticsClient::readLogFile()) {
            if (e.path() == QStringLiteral("/application/invioSegnalazione")) {
                QCOMPARE(e.parameter(6), QStringLiteral("SendReport"));
                ++reportEvents;
            }
        }
        QCOMPARE(reportEvents, opensForm ? 1 : 0);
        if (opensForm) {
            auto *form
                = qobject_cast<NuovaSegnalazioneTableViewController *>(tab(4)->topViewController());
            QVERIFY(form);
            // Opened from the page, the form has no location given in advance, unlike after
            // addSegnalazione(), where it gets the current lid.
            QVERIFY(form->directLid().isNull());
        }
    }

    // ------------------------------------------------------- screenshots

    void screenshotsOfEachTab()
    {
        // The pictures are made only on request: with the variable unset or empty, the test is
        // skipped and does not fail.
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            QSKIP("TAVRELO_TEST_OUTPUT is not set");
        const QString dir = QDir(out).filePath(QStringLiteral("shell"));
        QVERIFY(QDir().mkpath(dir));

        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        for (int i = 0; i < 5; ++i) {
            d->tabBarController()->setSelectedIndex(i);
            // Lets delayed work that falls due within a second run before the picture is taken.
            VirtualTime::advance(1);
            const QString path = QDir(dir).filePath(QStringLiteral("tab-%1.png").arg(i));
            QVERIFY(d->window()->grabPng(path, 2));
            const QImage shot(path);
            // At scale 2 this is a window of 320 by 480 points. A file that cannot be read gives a
            // null image of size 0 by 0 and fails here too.
            QCOMPARE(shot.size(), QSize(640, 960));
        }
    }
};

// Supplies main(). The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
