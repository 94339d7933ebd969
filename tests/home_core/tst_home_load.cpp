// Loading of the Home screen against a loopback data service, in virtual
// time: the location choice, the busy rule, the response cache (fresh
// lookup, fallback after a failure, hourly files, the cleaning pass), the
// refresh timer, and answers that are broken or come at awkward moments.

#include "Alerts.h"
#include "AppHarness.h"

#include "FakePositionSource.h"
#include "Fixtures.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSLocalizedString.h"
#include "NSTimer.h"
#include "NetworkActivity.h"
#include "PlatformHome.h"
#include "PlatformScheduler.h"
#include "Sqlite.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITabBarItem.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 5000; // ms of real time for an answer of the loopback server

// How the service fails in a failure table, beside an HTTP status.
constexpr int kRefused = 0;
// Zero and negative numbers cannot clash with an HTTP status, and a test for `status < 0` picks
// out both kinds of reset.
constexpr int kResetBeforeHead = -1;
constexpr int kResetMidBody = -2;

// How the device position service answers a wait: when it answers, with a
// fix in Milan.
using Position = FakePositionSource::Script::Mode;
// The fake source follows this object by address, so a test changes the next answer just by
// setting the mode. The coordinates come back with six decimals in the expected "coords" requests.
FakePositionSource::Script g_position { Position::Error, { QGeoCoordinate(45.464211, 9.190340) } };

// A fixture report of `type` naming the location `lid`.
QByteArray reportFor(int type, int lid, const QString &file = QString())
{
    QString xml = QString::fromUtf8(file.isEmpty() ? reportOfType(type) : fixture(file));
    // Whatever digits the fixture carries are replaced, so one fixture can serve for many
    // locations: with lid 1234 the element begins `<localita lid="1234"`. The screen takes its
    // current location from the report, so the number has to match the one a test expects.
    xml.replace(QRegularExpression(QStringLiteral("<localita lid=\"\\d+\"")),
        QStringLiteral("<localita lid=\"%1\"").arg(lid));
    return xml.toUtf8();
}

QString documents(const QString &relative)
{
    return QDir(PlatformHome::documentsPath()).filePath(relative);
}

} // namespace

// Each test gets a freshly launched application, with its own server and a virtual clock. A test
// fills m_answers, sets the location and type on the home controller, starts a load and then
// checks the requests, the screen, the timer and the cache files. Two kinds of time are at work:
// timers and file ages follow VirtualTime, while the sockets answer in real time, which is why
// loads end in a QTRY wait.
class TestHomeLoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_h;
    // Points into the harness, so it is valid only while m_h is set.
    LoopbackServer *m_server = nullptr;
    // Answers by "id/type" ("5913/" for the default location, "coords" for
    // a position); anything else gets 404.
    QHash<QString, LoopbackServer::Answer> m_answers;

    TavreloAppDelegate *app() const { return m_h->app(); }
    MainViewController *home() const { return m_h->home(); }
    TabBarController *tabs() const { return m_h->app()->tabBarController(); }

    // The information file of the bundle with the service at `base`.
    void pointServiceAt(const QString &base) { m_h->setInfoValue("DataServiceBaseURL", base); }

    // The requests received, as "id/type" or "coords lat lon".
    QStringList received() const
    {
        QStringList out;
        for (const LoopbackServer::Request &r : m_server->requests()) {
            const QUrlQuery q(r.query);
            // A missing query item reads as empty text. The built-in default location is first
            // asked for without a type and gives "5913/", while its later refresh gives "5913/0".
            if (q.queryItemValue("method") == "situationAndForecastForCoords")
                out << "coords " + q.queryItemValue("lat") + " " + q.queryItemValue("lon");
            else
                out << q.queryItemValue("id") + "/" + q.queryItemValue("type");
        }
        return out;
    }

    // Launches the application; its first load (no favourite, no current
    // location) waits for the position, which answers with an error: the
    // built-in default location is loaded and shown.
    void launch()
    {
        // The answer and the position mode must be set before start(), because the application
        // begins its first load on its own.
        m_answers.insert("5913/", LoopbackServer::Answer::ok(reportFor(0, 5913)));
        g_position.mode = Position::Error;
        QVERIFY(m_h->start());
        VirtualTime::runDue();
        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);
        QCOMPARE(home()->currentLid(), 5913);
        // The launch request is forgotten here, so the tests count only what they cause
        // themselves.
        m_server->clearRequests();
    }

    // Starts a load as the user would and waits for its end.
    void load(int lid, int type)
    {
        home()->setCurrentLid(lid);
        home()->setCurrentType(type);
        // The sender tells who asked: nullptr stands for the user, the home controller itself for
        // the refresh timer. The location and type are set first because the load starts from
        // them.
        home()->loadLocation(nullptr);
        VirtualTime::runDue();
        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);
    }

    // The name is relative to the documents folder and includes "cache/". An age of 180 dates the
    // file three minutes back; a negative age dates it in the future.
    void writeCacheFile(const QString &name, const QByteArray &bytes, double ageSeconds)
    {
        NSFileManager *files = NSFileManager::defaultManager();
        files->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(
            documents("cache"), true);
        const QString path = documents(name);
        QVERIFY(files->createFileAtPathContentsAttributes(path, bytes));
        // The date is set after the contents, since writing the file gives it a date of its own.
        QVERIFY(files->setModificationDateOfItemAtPath(
            path, NSDate::dateWithTimeIntervalSinceNow(-ageSeconds)));
    }

    bool tabEnabled(int index) const
    {
        return tabs()->viewControllers().at(index)->tabBarItem()->isEnabled();
    }

    // Gives the time left until the next fire, or -1 without a valid timer. It equals the whole
    // period only if the clock has not moved since the timer was armed, so the tests read it
    // before advancing any further.
    double timerPeriod() const
    {
        NSTimer *t = home()->timer();
        return t && t->isValid() ? t->fireDate().timeIntervalSince1970() - VirtualTime::now() : -1;
    }

private slots:
    // The expected texts, such as "ore 11:50" and the alert for a location not found, are the
    // Italian ones.
    void initTestCase() { NSBundle::setLanguage(QStringLiteral("it")); }

    void init()
    {
        m_h = std::make_unique<AppHarness>(VirtualTime::secondsOf(QDate(2024, 3, 7), QTime(12, 0)));
        FakePositionSource::follow(&g_position);
        m_answers.clear();
        m_server = &m_h->server();
        QVERIFY(m_server->isListening());
        // The handler looks into m_answers at each request, so answers added after the launch
        // count too. Its keys are built as in received(), except that a position is just "coords"
        // without its numbers.
        m_server->setHandler(
            [this](const LoopbackServer::Request &r) -> std::optional<LoopbackServer::Answer> {
                const QUrlQuery q(r.query);
                const QString key = q.queryItemValue("method") == "situationAndForecastForCoords"
                    ? QStringLiteral("coords")
                    : q.queryItemValue("id") + "/" + q.queryItemValue("type");
                if (m_answers.contains(key))
                    return m_answers.value(key);
                return LoopbackServer::Answer::withStatus(404, "no such location");
            });
        // The launch comes last because it already needs the position script, the handler and an
        // empty answer table.
        launch();
    }

    void cleanup()
    {
        // Open alerts are dismissed while the application still exists; the harness is torn down
        // after that.
        Alerts::tapAll();
        m_h.reset();
        m_server = nullptr;
        // The injector is set on the class, not on an object, so a failure installed by one test
        // would otherwise reach the next.
        NSFileManager::setFailureInjector({});
    }

    // ------------------------------------------------------- location choice

    void firstLaunchShowsTheDefaultLocation()
    {
        // init() launched: the position error ended the wait at once.
        QVERIFY(home()->usingDefaultLocation());
        QCOMPARE(home()->previsioniPage(), -1);
        // A centre at y -50 puts the position panel above the screen; during the wait it is at y
        // 50.
        QCOMPARE(home()->locationView()->center(), QPointF(160, -50));
        QCOMPARE(app()->currentLid(), 5913);
        // The request went out without a type, yet its answer is filed under type 0.
        QVERIFY(QFile::exists(documents("cache/cachedData_5913_0")));
        QVERIFY(!app()->lastUpdate().isNull());
    }

    void locationChoice_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("shownLid");

        QTest::newRow("current location") << "current"
                                          << "1234/4" << 1234;
        // Of the two favourites written by the test, 2001 has lastView 200 against 100 for 1234,
        // so it wins and brings its own type 1.
        QTest::newRow("most recent favourite") << "favourites"
                                               << "2001/1" << 2001;
        QTest::newRow("device position") << "fix"
                                         << "coords 45.464211 9.190340" << 4711;
        QTest::newRow("position error") << "error"
                                        << "5913/" << 5913;
        QTest::newRow("no answer within 20 s") << "silent"
                                               << "5913/" << 5913;
        QTest::newRow("stop button") << "stop"
                                     << "5913/" << 5913;
        // With a fix known from before, an error falls back on those coordinates and not on the
        // built-in location.
        QTest::newRow("error after an earlier fix") << "fix, then error"
                                                    << "coords 45.464211 9.190340" << 4711;
    }

    // Follows the order of choice: the current location, then the most recent favourite, then the
    // device position and at last the built-in default. Each row must end in exactly one request.
    void locationChoice()
    {
        QFETCH(QString, setup);
        QFETCH(QString, request);
        QFETCH(int, shownLid);
        // These answers are served in every row, so a wrong choice shows up as a different request
        // and location instead of a 404.
        m_answers.insert("1234/4", LoopbackServer::Answer::ok(reportFor(4, 1234)));
        m_answers.insert("2001/1", LoopbackServer::Answer::ok(reportFor(1, 2001)));
        m_answers.insert("coords", LoopbackServer::Answer::ok(reportFor(0, 4711)));

        // This row takes two loads. The first gets a fix, then the setup becomes "error" and the
        // rest of the test runs as in the plain error row, but with the earlier coordinates
        // expected.
        if (setup == "fix, then error") {
            g_position.mode = Position::Fix;
            load(0, 0);
            QCOMPARE(home()->currentLid(), 4711);
            m_server->clearRequests();
            setup = "error";
            // The shown location became the first favourite; without it the
            // next load waits for the position again.
            auto db = Sqlite::initWithFile("tavrelo.db");
            QVERIFY(db && db->executeNonQuery("DELETE FROM preferiti"));
        }

        // Zero means that no location is current, which sends the load on to the favourites and
        // then to the position.
        int lid = 0;
        if (setup == "current") {
            lid = 1234;
        } else if (setup == "favourites") {
            auto db = Sqlite::initWithFile("tavrelo.db");
            QVERIFY(db);
            // The table is emptied first so that the two rows below are the whole choice.
            QVERIFY(db->executeNonQuery("DELETE FROM preferiti"));
            QVERIFY(db->executeNonQuery("INSERT INTO preferiti (id, type, lastView, nome) "
                                        "VALUES (1234, 0, 100, 'A'), (2001, 1, 200, 'B')"));
        }
        // The setups that should not depend on a fix get a silent source. A load that wrongly
        // waited for the position would hang there instead of passing by luck.
        g_position.mode = setup == "fix" ? Position::Fix
            : setup == "error"           ? Position::Error
                                         : Position::Silent;
        home()->setCurrentLid(lid);
        home()->setCurrentType(lid ? 4 : 0);
        home()->loadLocation(nullptr);
        if (lid == 0 && setup != "favourites") {
            // The position panel is in sight while the wait lasts.
            QCOMPARE(home()->locationView()->center(), QPointF(160, 50));
        }
        if (setup == "silent") {
            // Stops just short of the limit: at 19.9 s nothing may have been sent, and the last
            // 0.1 s completes the 20 s and starts the default load.
            VirtualTime::advance(MainViewController::kPositionTimeout - 0.1);
            QCOMPARE(m_server->requestCount(), 0);
            QVERIFY(home()->updateInCorso());
            VirtualTime::advance(0.1);
        } else if (setup == "stop") {
            VirtualTime::runDue();
            home()->stopUpdatingLocation(nullptr);
        } else {
            VirtualTime::runDue();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);

        QCOMPARE(received(), QStringList { request });
        QCOMPARE(home()->currentLid(), shownLid);
        QCOMPARE(home()->locationView()->center(), QPointF(160, -50));
        QCOMPARE(home()->usingDefaultLocation(), shownLid == 5913);
        // A report asked for a position has no cache file.
        QCOMPARE(QFile::exists(documents("cache/cachedData_4711_0")), false);
        // The time-out of the wait is gone with the wait.
        VirtualTime::advance(MainViewController::kPositionTimeout);
        QCOMPARE(received().size(), 1);
    }

    // ------------------------------------------------------------ busy rule

    void busyRule_data()
    {
        // The flags choose the sender given to loadLocation: the home controller for the timer,
        // nullptr for the user.
        QTest::addColumn<bool>("firstFromTimer");
        QTest::addColumn<bool>("secondFromTimer");
        QTest::newRow("user, then user") << false << false;
        QTest::newRow("user, then timer") << false << true;
        QTest::newRow("timer, then user") << true << false;
    }

    void busyRule()
    {
        QFETCH(bool, firstFromTimer);
        QFETCH(bool, secondFromTimer);
        LoopbackServer::Answer slow = LoopbackServer::Answer::ok(reportFor(0, 1234));
        // The delay is in real time and keeps the first load running while the second one is asked
        // for.
        slow.bodyDelayMs = 200;
        m_answers.insert("1234/0", slow);
        m_answers.insert("2001/1", LoopbackServer::Answer::ok(reportFor(1, 2001)));
        // The launch has already been counted, so the test compares with this starting value.
        const int accepted = home()->loadRequestCount();

        home()->setCurrentLid(1234);
        home()->setCurrentType(0);
        home()->loadLocation(firstFromTimer ? home() : nullptr);
        QVERIFY(home()->updateInCorso());
        for (int i = 1; i < 5; ++i)
            QVERIFY(!tabEnabled(i));
        // A second location while the first loads: stored, not loaded.
        app()->loadLocationWithLidAndType(2001, 1);
        if (secondFromTimer)
            home()->loadLocation(home());
        // The flag follows the latest request, even one that is turned away. In "timer, then user"
        // the first load came from the timer, but the user's request has cleared the flag by now.
        QCOMPARE(home()->refreshInCorso(), secondFromTimer);
        // Only the first request was accepted; the second leaves the counter as it was.
        QCOMPARE(home()->loadRequestCount(), accepted + 1);
        QVERIFY(NetworkActivity::isActive(home()));

        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);
        QCOMPARE(received(), QStringList { "1234/0" });
        QVERIFY(!NetworkActivity::isActive(home()));
        // The running load's display sets the reference back to its report.
        QCOMPARE(home()->currentLid(), 1234);
        QCOMPARE(home()->currentType(), 0);
        for (int i = 1; i < 5; ++i)
            QVERIFY(tabEnabled(i));
    }

    // ------------------------------------------------------------- failures

    void failureWithCacheAges_data()
    {
        QTest::addColumn<double>("ageHours"); // negative: no file
        QTest::addColumn<int>("status"); // or one of the failures above
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<bool>("fileShown");

        // 47 and 49 hours lie on either side of the age up to which a file may stand in for a
        // failed request.
        QTest::newRow("47 h, refused") << 47.0 << kRefused << false << true;
        QTest::newRow("49 h, refused") << 49.0 << kRefused << false << false;
        // 0.05 h is 180 s: too old to spare the request, but still good as a fallback once the
        // request fails.
        QTest::newRow("3 min, refused") << 0.05 << kRefused << false << true;
        QTest::newRow("no file, refused") << -1.0 << kRefused << false << false;
        QTest::newRow("47 h, status 500") << 47.0 << 500 << false << true;
        QTest::newRow("47 h, status 404") << 47.0 << 404 << false << true;
        QTest::newRow("47 h, status 403") << 47.0 << 403 << false << true;
        QTest::newRow("no file, status 403") << -1.0 << 403 << false << false;
        QTest::newRow("no file, status 503") << -1.0 << 503 << false << false;
        QTest::newRow("47 h, reset before the head") << 47.0 << kResetBeforeHead << false << true;
        QTest::newRow("no file, reset in mid-body") << -1.0 << kResetMidBody << false << false;
        QTest::newRow("47 h, reset in mid-body") << 47.0 << kResetMidBody << false << true;
        QTest::newRow("hourly city, no file") << -1.0 << kRefused << true << false;
    }

    // Makes the request fail in the way the row asks, then follows one of two endings. With a
    // usable file its report is shown without an alert; without one the user gets a single alert
    // and is moved to another tab. In both the tabs and the timer must come back to life.
    void failureWithCacheAges()
    {
        QFETCH(double, ageHours);
        QFETCH(int, status);
        QFETCH(bool, hourly);
        QFETCH(bool, fileShown);

        const QString file = hourly ? "cache/cachedData_1234_0_h" : "cache/cachedData_1234_0";
        const QByteArray cached = reportFor(0, 1234);
        if (ageHours >= 0)
            writeCacheFile(file, cached, ageHours * 3600);
        if (status == kRefused) {
            m_server->stop();
        } else if (status < 0) {
            // A whole report that never arrives whole.
            LoopbackServer::Answer a = LoopbackServer::Answer::ok(reportFor(0, 4321));
            a.reset = true;
            // For a body of 1000 bytes the connection breaks after 500; with -1 there is no cut
            // inside the body. The report names 4321, so any of its bytes reaching the screen
            // would show against the cached 1234.
            a.cutAfter = status == kResetMidBody ? a.body.size() / 2 : -1;
            m_answers.insert("1234/0", a);
        } else {
            m_answers.insert("1234/0",
                LoopbackServer::Answer::withStatus(status, fixture("edge_error_page.html")));
        }
        auto *clock = new UIBarButtonItem(
            UIImage::imageNamed("clock3"), UIBarButtonItemStylePlain, nullptr, QByteArray());
        home()->setOrario(clock);
        home()->setPrevisione(hourly ? 1 : 2);
        tabs()->setSelectedIndex(0);

        load(1234, 0);

        QCOMPARE(home()->getSituation(), true);
        QVERIFY(!home()->feedConnection());
        if (fileShown) {
            QVERIFY(Alerts::messages().isEmpty());
            QCOMPARE(home()->localita().value("lid").toString(), QStringLiteral("1234"));
            QCOMPARE(tabs()->selectedIndex(), 0);
            QVERIFY(!home()->creationDate().isNull());
            // A failed load arms the next refresh too, so the screen recovers by itself when the
            // service returns.
            QCOMPARE(timerPeriod(), double(home()->refreshTime()));
        } else {
            QCOMPARE(Alerts::messages(),
                QStringList { NSLocalizedString("ConnessioneCacheNonDisponibile") });
            // With nothing to show, tab 0 is disabled and the selection moves to tab 1, one of the
            // tabs enabled again.
            QCOMPARE(tabs()->selectedIndex(), 1);
            QVERIFY(!tabEnabled(0));
            for (int i = 1; i < 5; ++i)
                QVERIFY(tabEnabled(i));
            QCOMPARE(timerPeriod(), double(home()->refreshTime()));
            // The failure also takes the screen out of the hourly mode: a row that started with 1
            // ends with 2, and the clock button gets the matching picture.
            QCOMPARE(home()->Previsione(), 2);
            if (hourly)
                QVERIFY(clock->image().isSameAs(UIImage::imageNamed("clock1_rib.png")));
        }
        // An error page never replaces the file.
        if (ageHours >= 0)
            QCOMPARE(NSFileManager::defaultManager()->contentsAtPath(documents(file)), cached);
        delete clock;
    }

    // A request that gets no connection at all takes the failure path at once.
    void connectionThatCannotBeMade()
    {
        // This text is no usable address, so the load fails inside loadLocation itself. The checks
        // below therefore need neither virtual time nor a wait.
        pointServiceAt(QStringLiteral("no service"));
        LogCapture log;
        home()->setCurrentLid(1234);
        home()->setCurrentType(0);
        home()->loadLocation(nullptr);
        QVERIFY(log.contains("URLREQUEST: Failure to create URL connection."));
        QVERIFY(!home()->updateInCorso());
        QCOMPARE(Alerts::messages(),
            QStringList { NSLocalizedString("ConnessioneCacheNonDisponibile") });
        QCOMPARE(tabs()->selectedIndex(), 1);
        QVERIFY(!NetworkActivity::isActive(home()));
    }

    // A report dripping a byte every 30 s never lets the 60 s of idleness
    // pass: the request's deadline ends it, and the screen fails as for any
    // other failure instead of spinning with its tabs disabled.
    void drippingReportEndsByItsDeadline_data()
    {
        QTest::addColumn<double>("ageHours"); // negative: no file
        QTest::newRow("47 h file") << 47.0;
        QTest::newRow("no file") << -1.0;
    }

    // Keeps the connection just busy enough to escape the idle time-out and steps the clock up to
    // the deadline. What follows must look like any other failure, with or without a file to fall
    // back on.
    void drippingReportEndsByItsDeadline()
    {
        QFETCH(double, ageHours);
        if (ageHours >= 0)
            writeCacheFile("cache/cachedData_1234_0", reportFor(0, 1234), ageHours * 3600);
        LoopbackServer::Answer drip = LoopbackServer::Answer::ok(reportFor(0, 4321));
        drip.trickleBytes = 1;
        drip.trickleSeconds = 30;
        m_answers.insert("1234/0", drip);
        tabs()->setSelectedIndex(0);
        home()->setCurrentLid(1234);
        home()->setCurrentType(0);
        home()->loadLocation(nullptr);
        VirtualTime::runDue();
        // The request has to reach the server before the virtual clock moves, or the first step
        // would not yet have a byte to deliver.
        QTRY_COMPARE_WITH_TIMEOUT(received(), QStringList { "1234/0" }, kWait);

        QVERIFY(home()->feedConnection());
        const NSURLRequest &request = home()->feedConnection()->originalRequest();
        const double deadline = request.deadlineInterval();
        // A few times the idle time-out, well within a refresh period.
        QVERIFY(deadline >= 2 * request.timeoutInterval());
        QVERIFY(deadline < home()->refreshTime());
        int dripped = 0;
        // Steps in 30 s for as long as the next step stays short of the deadline. If that were 180
        // s, five bytes would arrive by 150 s and the advance after the loop would cover the last
        // 30 s.
        for (; (dripped + 1) * 30 < deadline; ++dripped) {
            VirtualTime::advance(30);
            // Each byte crosses a real socket. Waiting for it before the next step makes sure that
            // the idle time starts again.
            QTRY_COMPARE_WITH_TIMEOUT(home()->feedData().size(), dripped + 1, kWait);
            QVERIFY(home()->updateInCorso());
            QVERIFY(!tabEnabled(1));
        }
        VirtualTime::advance(deadline - dripped * 30);

        // No wait here: the deadline must have ended the load within the advance above.
        QVERIFY(!home()->updateInCorso());
        QVERIFY(!home()->feedConnection());
        QVERIFY(!NetworkActivity::isActive(home()));
        for (int i = 1; i < 5; ++i)
            QVERIFY(tabEnabled(i));
        if (ageHours >= 0) {
            QVERIFY(Alerts::messages().isEmpty());
            QCOMPARE(home()->localita().value("lid").toString(), QStringLiteral("1234"));
        } else {
            QCOMPARE(Alerts::messages(),
                QStringList { NSLocalizedString("ConnessioneCacheNonDisponibile") });
            QCOMPARE(tabs()->selectedIndex(), 1);
        }
    }

    // Answers that must not reach the cache, over a good file of 3 minutes.
    void badAnswersKeepTheCache_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fallsBack"); // failed: the file is shown
        QTest::addColumn<QString>("alert");

        const QString notFound = "Località non trovata.\nTi invitiamo a riprovare più tardi.";
        // An answer that arrives whole but names no location is not a failed request: the alert
        // appears and the screen stays empty, although a good file exists.
        QTest::newRow("not XML") << fixture("edge_error_page.html") << false << notFound;
        QTest::newRow("truncated") << fixture("edge_truncated.xml") << false << notFound;
        QTest::newRow("empty") << QByteArray() << false << notFound;
        QTest::newRow("no localita") << fixture("edge_no_localita.xml") << false << notFound;
        // The 5,242,880 spaces and 19 bytes of tags make 5,242,899 bytes. Such an answer counts as
        // a failed request, so the cached file is shown without an alert.
        QTest::newRow("over the size cap")
            << QByteArray("<Tavrelo>") + QByteArray(5 * 1024 * 1024, ' ') + "</Tavrelo>" << true
            << QString();
    }

    void badAnswersKeepTheCache()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fallsBack);
        QFETCH(QString, alert);
        const QByteArray good = reportFor(0, 1234);
        // At 180 s the file no longer spares the request, so the bad answer really arrives, yet it
        // is young enough to serve as a fallback.
        writeCacheFile("cache/cachedData_1234_0", good, 180);
        m_answers.insert("1234/0", LoopbackServer::Answer::ok(body, "text/xml"));
        // Pretends that a forecast page waits to be reopened, so that the test can see the mark
        // being cleared.
        home()->setUpdatePage(true);
        tabs()->setSelectedIndex(0);

        load(1234, 0);

        QCOMPARE(received(), QStringList { "1234/0" });
        QCOMPARE(
            NSFileManager::defaultManager()->contentsAtPath(documents("cache/cachedData_1234_0")),
            good);
        QCOMPARE(Alerts::messages(), alert.isEmpty() ? QStringList() : QStringList { alert });
        QCOMPARE(home()->localita().isEmpty(), !fallsBack);
        // Never a stuck screen: tabs back, the timer armed, no page waiting.
        for (int i = 1; i < 5; ++i)
            QVERIFY(tabEnabled(i));
        QVERIFY(timerPeriod() > 0);
        QVERIFY(!home()->updatePage());
    }

    // ---------------------------------------------------------------- cache

    void freshLookup_data()
    {
        QTest::addColumn<double>("ageMinutes");
        QTest::addColumn<bool>("requested");
        QTest::newRow("1 minute") << 1.0 << false;
        // The limit is inclusive: a file of exactly 120 s is still used without a request.
        QTest::newRow("exactly 2 minutes") << 2.0 << false;
        QTest::newRow("3 minutes") << 3.0 << true;
    }

    // The first load writes the file, and the second, after some virtual minutes, either finds it
    // fresh or asks again. The steps stay far below the 15 minute period, so the refresh timer
    // does not interfere.
    void freshLookup()
    {
        QFETCH(double, ageMinutes);
        QFETCH(bool, requested);
        m_answers.insert("1234/0", LoopbackServer::Answer::ok(reportFor(0, 1234)));
        load(1234, 0);
        QCOMPARE(received().size(), 1);
        m_server->clearRequests();
        // The report sets a period of 15 minutes.
        QCOMPARE(home()->refreshTime(), 900);

        VirtualTime::advance(ageMinutes * 60);
        load(1234, 0);
        QCOMPARE(received().size(), requested ? 1 : 0);
        QCOMPARE(home()->localita().value("lid").toString(), QStringLiteral("1234"));
        // The creation date is set only when the report came from a file, which makes it the sign
        // of where the data came from.
        QCOMPARE(home()->creationDate().isNull(), requested);
        QCOMPARE(timerPeriod(), 900.0);
    }

    void hourlyAndThreeHourlyFiles()
    {
        m_answers.insert(
            "1234/10", LoopbackServer::Answer::ok(reportFor(0, 1234, "report_type0_hourly.xml")));
        m_answers.insert("1234/0", LoopbackServer::Answer::ok(reportFor(0, 1234)));

        // Mode 1 is the hourly forecast and mode 2 the three-hourly one. For type 0 the hourly
        // mode asks the service for type 10 and adds "_h" to the file name.
        home()->setPrevisione(1);
        load(1234, 0);
        home()->setPrevisione(2);
        load(1234, 0);
        QCOMPARE(received(), (QStringList { "1234/10", "1234/0" }));
        QVERIFY(QFile::exists(documents("cache/cachedData_1234_0_h")));
        QVERIFY(QFile::exists(documents("cache/cachedData_1234_0")));

        // Each mode finds its own file.
        home()->setPrevisione(1);
        load(1234, 0);
        // The two fixtures carry different times, so the label tells which file was read. The
        // clock has not moved, so both files are fresh and the request count stays at two.
        QCOMPARE(home()->labelLastUpdate()->text(), QStringLiteral("ore 11:50"));
        home()->setPrevisione(2);
        load(1234, 0);
        QCOMPARE(home()->labelLastUpdate()->text(), QStringLiteral("ore 11:45"));
        QCOMPARE(received().size(), 2);
        // Type 4 has no hourly file: the name stays without "_h" even with the flag set.
        QCOMPARE(MainViewController::cacheFileName(1234, 4, true),
            QStringLiteral("cache/cachedData_1234_4"));
    }

    // A file dated in the future (the clock set back since it was written)
    // is stale: no lookup takes it, and the cleaning pass removes it.
    void futureDatedFileIsStale()
    {
        const QString file = QStringLiteral("cache/cachedData_1234_0");
        // The age comes out as -3600 s, which a plain comparison with an upper limit would accept
        // as fresh.
        writeCacheFile(file, reportFor(0, 1234), -3600);
        // With the server stopped, the load tries the fallback after the fresh lookup, so both are
        // shown to refuse the file.
        m_server->stop();
        load(1234, 0);
        QCOMPARE(Alerts::messages(),
            QStringList { NSLocalizedString("ConnessioneCacheNonDisponibile") });
        QVERIFY(home()->localita().isEmpty());

        home()->cacheCleaner();
        QVERIFY(!QFile::exists(documents(file)));
    }

    // The pass removes files beyond the age limit, in subfolders as well, and goes on after a
    // removal that fails.
    void cacheCleaner()
    {
        writeCacheFile("cache/cachedData_1_0", "old", 49 * 3600);
        writeCacheFile("cache/cachedData_2_0", "young", 47 * 3600);
        writeCacheFile("cache/cachedData_3_0", "old, stuck", 50 * 3600);
        QVERIFY(QDir().mkpath(documents("cache/sub")));
        writeCacheFile("cache/sub/cachedData_4_0", "old, below", 60 * 3600);
        // Only the removal of this one file fails; other operations and paths work as usual.
        NSFileManager::setFailureInjector([](NSFileManager::Operation op, const QString &path) {
            return op == NSFileManager::Operation::Remove && path.endsWith("cachedData_3_0");
        });
        LogCapture log;

        home()->cacheCleaner();

        QVERIFY(!QFile::exists(documents("cache/cachedData_1_0")));
        QVERIFY(QFile::exists(documents("cache/cachedData_2_0")));
        QVERIFY(QFile::exists(documents("cache/cachedData_3_0")));
        QVERIFY(!QFile::exists(documents("cache/sub/cachedData_4_0")));
        QCOMPARE(log.count("CACHE: File removal failed!"), 1);
    }

    void deleteFileFromCache_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a file of the cache") << "cachedData_1234_9" << true;
        QTest::newRow("no such file") << "cachedData_1_9" << false;
        // Seen from the cache folder this path leads to the database one level up. The file
        // exists, so it is the refusal, not a missing file, that keeps it.
        QTest::newRow("outside the cache") << "../tavrelo.db" << false;
        QTest::newRow("empty") << "" << false;
    }

    void deleteFileFromCache()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        writeCacheFile("cache/cachedData_1234_9", "reports", 10);
        LogCapture log;
        home()->deleteFileFromCacheWithName(name);
        // A name that is refused and a file that is missing end alike, with one line in the log.
        QCOMPARE(log.count("CACHE: File removal failed!"), removed ? 0 : 1);
        QCOMPARE(!QFile::exists(documents("cache/cachedData_1234_9")), removed);
        QVERIFY(QFile::exists(documents("tavrelo.db")));
    }

    // ---------------------------------------------------------------- timer

    void timerArming_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<double>("period");
        // The test sets 600 s beforehand. 900 and 300 therefore prove that a report changed the
        // period, while 600 shows that it was left alone.
        QTest::newRow("report shown from a cache file") << "cache" << 900.0;
        // The document still sets its period (5 minutes).
        QTest::newRow("report that names no location") << "not found" << 300.0;
        QTest::newRow("failed request without a file") << "failure" << 600.0;
        QTest::newRow("fire while a page waits to reopen") << "update page" << 600.0;
    }

    void timerArming()
    {
        QFETCH(QString, moment);
        QFETCH(double, period);
        home()->setRefreshTime(600);
        if (moment == "cache") {
            // At 30 s the file is fresh, so no request is made and the period comes from the
            // cached report.
            writeCacheFile("cache/cachedData_1234_0", reportFor(0, 1234), 30);
            load(1234, 0);
            QCOMPARE(received().size(), 0);
        } else if (moment == "not found") {
            m_answers.insert("1234/0", LoopbackServer::Answer::ok(fixture("edge_no_localita.xml")));
            load(1234, 0);
        } else if (moment == "failure") {
            m_server->stop();
            load(1234, 0);
        } else {
            home()->setUpdatePage(true);
            const int accepted = home()->loadRequestCount();
            home()->addTimer(10);
            // The timer fires, but because a page waits to reopen no load is accepted. It must
            // still be armed again, now with the full period instead of the 10 s.
            VirtualTime::advance(10);
            QCOMPARE(home()->loadRequestCount(), accepted);
        }
        QCOMPARE(timerPeriod(), period);
    }

    // The view is built again when the platform asks: the period set by the
    // first report goes back to 300 s.
    void viewDidLoadArmsTheStartingPeriod()
    {
        home()->setRefreshTime(900);
        home()->viewDidLoad();
        QCOMPARE(home()->refreshTime(), 300);
        QCOMPARE(timerPeriod(), 300.0);
    }

    void invalidateTimer()
    {
        QVERIFY(home()->timer());
        home()->invalidateTimer();
        QVERIFY(!home()->timer());
        const int accepted = home()->loadRequestCount();
        // An hour is longer than the refresh period, so a timer still alive would have started a
        // load.
        VirtualTime::advance(3600);
        QCOMPARE(home()->loadRequestCount(), accepted);
    }

    // ------------------------------------------------------- load and reset

    // Clearing the screen while a load runs (the return to activity right
    // after launch) keeps the load: it completes and is shown.
    void resetDuringLoadKeepsTheLoad()
    {
        LoopbackServer::Answer slow = LoopbackServer::Answer::ok(reportFor(4, 1234));
        slow.bodyDelayMs = 200;
        m_answers.insert("1234/4", slow);
        home()->setCurrentLid(1234);
        home()->setCurrentType(4);
        home()->loadLocation(nullptr);
        // Makes sure that the request is already with the server; the delayed body leaves time for
        // the reset.
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestCount() == 1, kWait);
        // A null last update followed by riavviaTimer() plays the return to activity that clears
        // the screen.
        app()->setLastUpdate(NSDate());
        app()->riavviaTimer();
        QVERIFY(home()->feedConnection());
        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);
        QCOMPARE(home()->localita().value("nome").toString(), QStringLiteral("Cervinia"));
        QCOMPARE(received(), QStringList { "1234/4" });
        QVERIFY(Alerts::messages().isEmpty());
    }

    // A location opened during another one's load never gets its bytes.
    void cacheFileNamedWhenTheRequestIsSent()
    {
        LoopbackServer::Answer slow = LoopbackServer::Answer::ok(reportFor(0, 1234));
        slow.bodyDelayMs = 200;
        m_answers.insert("1234/0", slow);
        home()->setCurrentLid(1234);
        home()->setCurrentType(0);
        home()->loadLocation(nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestCount() == 1, kWait);
        // This changes the stored location while 1234 is still loading. If the file name were
        // built when the answer arrives, the bytes of 1234 would be saved as cachedData_2001_1.
        app()->loadLocationWithLidAndType(2001, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);

        QCOMPARE(
            NSFileManager::defaultManager()->contentsAtPath(documents("cache/cachedData_1234_0")),
            reportFor(0, 1234));
        QVERIFY(!QFile::exists(documents("cache/cachedData_2001_1")));
    }

    // After a failed refresh with a page open, the refresh goes on.
    void failedLoadClearsThePageToReopen()
    {
        m_server->stop();
        home()->setUpdatePage(true);
        load(1234, 0);
        // A mark left standing here would make the next timer fire skip its load, as timerArming
        // shows, and the refresh would stall.
        QVERIFY(!home()->updatePage());
        // The service comes back, so the refresh below can succeed.
        QVERIFY(m_server->listen());
        m_answers.insert("1234/0", LoopbackServer::Answer::ok(reportFor(0, 1234)));
        const int accepted = home()->loadRequestCount();
        VirtualTime::advance(home()->refreshTime());
        QCOMPARE(home()->loadRequestCount(), accepted + 1);
        QVERIFY(home()->refreshInCorso());
        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);
        QCOMPARE(received(), QStringList { "1234/0" });
    }

    // The refresh reloads the default location by its id; it stays the
    // default location and does not become the first favourite.
    void refreshOfTheDefaultLocationMakesNoFavourite()
    {
        m_answers.insert("5913/0", LoopbackServer::Answer::ok(reportFor(0, 5913)));
        // 180 s takes the launch's file past the two minutes in which it would answer without a
        // request.
        VirtualTime::advance(180);
        home()->addTimer(1);
        VirtualTime::advance(1);
        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);
        QCOMPARE(received(), QStringList { "5913/0" });
        QVERIFY(home()->usingDefaultLocation());
        std::unique_ptr<Sqlite> db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(db);
        const std::optional<QueryResult> rows = db->executeQuery("SELECT * FROM preferiti");
        // Asking for the location by its id must not be taken for a choice by the user, so the
        // table of favourites stays empty.
        QVERIFY(rows && rows->isEmpty());
        QVERIFY(!home()->isFav());
    }

    // The timer closes the open forecast page and keeps its number for the
    // reopening.
    void timerClosesTheOpenPage()
    {
        // The delay keeps the refresh running while the checks after the timer fire look at the
        // state in between.
        LoopbackServer::Answer slow = LoopbackServer::Answer::ok(reportFor(0, 5913));
        slow.bodyDelayMs = 200;
        m_answers.insert("5913/0", slow);
        // Past the fresh age of the launch's file: the refresh asks the service.
        VirtualTime::advance(180);
        UINavigationController *nav = home()->navigationController();
        QVERIFY(nav);
        tabs()->setSelectedIndex(0);
        // A plain controller stands for the open forecast page; the number 3 set next is what the
        // refresh must remember.
        nav->pushViewControllerAnimated(new UIViewController, false);
        home()->setPrevisioniPage(3);
        home()->addTimer(1);
        VirtualTime::advance(1);
        // Only the root controller is left. The page number survives, and updatePage() marks that
        // the page is to be opened again after the load.
        QCOMPARE(nav->viewControllers().size(), 1);
        QCOMPARE(home()->previsioniPage(), 3);
        QVERIFY(home()->updatePage());
        QVERIFY(!home()->keepPage());
        QVERIFY(home()->refreshInCorso());
        QTRY_VERIFY_WITH_TIMEOUT(!home()->updateInCorso(), kWait);
        QCOMPARE(received(), QStringList { "5913/0" });
    }
};

QTEST_MAIN(TestHomeLoad)
#include "tst_home_load.moc"
