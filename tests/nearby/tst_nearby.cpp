// The nearby places tab: one fix (or its failure or time-out), one request
// for the places around it, the list of the answer's `riga` rows, the alerts
// of each failure, and the tap that opens a place on the Home screen. The
// service is a loopback server with canned answers (and once the sample data
// service); the position comes from a source the test drives.
#include "Alerts.h"
#include "AppHarness.h"

#include "CLLocationManager.h"
#include "DataServiceRequest.h"
#include "FakePositionSource.h"
#include "Fixtures.h"
#include "GeoLocTableViewController.h"
#include "LoopbackServer.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NSURLCache.h"
#include "NetworkActivity.h"
#include "PlatformScheduler.h"
#include "SampleServiceProcess.h"
#include "SearchCell.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBarItem.h"
#include "UIWindow.h"
#include "VirtualTime.h"
#include "md5.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 5000; // ms of real time for an answer over loopback

// What the device position service does when asked.
using Position = FakePositionSource::Script::Mode;
// One script serves the whole program: init() hands its address to FakePositionSource::follow()
// and sets it back to the Milan fix, so a test can change the device's behaviour between two fixes
// by writing to this variable, as refreshKeepsTheEarlierFix() does with the mode alone.
FakePositionSource::Script g_position;

// The device at a place, by default in Milan. Two fixes come at once: only
// the first may count.
FakePositionSource::Script positionAt(
    double latitude = 45.464211, double longitude = 9.190340, Position mode = Position::Fix)
{
    // The second fix, (1, 1), is a usable position. A screen that let it count would show latitude
    // 1 instead of 45.464211 in answerRows(), and would send a request in the zero-coordinate rows
    // of noPosition(), where none may go out.
    return { mode, { QGeoCoordinate(latitude, longitude), QGeoCoordinate(1, 1) } };
}

// The attributes go in as ready XML text and nothing is escaped here, so a caller has to write the
// quotes and any entities itself.
QByteArray riga(const QString &attributes)
{
    return "<riga " + attributes.toUtf8() + "/>";
}

// Three places of the usual answer.
const QByteArray kThreePlaces = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><vicine>"
    + riga("id=\"1001\" type=\"0\" nome=\"Milano\" provincia=\"Milano\" nazione=\"Italia\"")
    + riga("id=\"1002\" type=\"4\" nome=\"Sesto\" provincia=\"\" nazione=\"Svizzera\"")
    + riga("id=\"0\" type=\"0\" nome=\"Nessuno\" provincia=\"\" nazione=\"\"") + "</vicine>";

// The lines a cell shows: "name|subtitle|icon".
QString describe(UITableViewCell *cell)
{
    // The cast gives null for a null cell as well as for a cell of another class, so both come out
    // as the same marker text and fail the comparison of rows instead of crashing.
    auto *c = qobject_cast<SearchCell *>(cell);
    if (!c)
        return QStringLiteral("<no SearchCell>");
    // The names stand in the order of the place types 0 to 9 that answerRows() expects, for
    // example 4 for "snow" and 9 for "realtime". The search below goes by the image alone and does
    // not use the position in the list.
    static const QStringList icons { "citta", "ombrellone", "mare", "surf", "snow", "autostrada",
        "tratto", "casello", "webcam", "realtime" };
    // The question mark stays when the cell has no image or one that matches none of the names, so
    // a missing icon shows up in the compared line.
    QString icon = QStringLiteral("?");
    for (const QString &name : icons) {
        if (!c->imageView()->image().isNull()
            && c->imageView()->image().isSameAs(UIImage::imageNamed(name)))
            icon = name;
    }
    return c->nome()->text() + '|' + c->sottotitolo()->text() + '|' + icon;
}

} // namespace

// Two clocks are at work. Fixes and time-outs run on virtual time, which moves only when a test
// calls runDue() or advance(), while requests cross a real loopback connection and are awaited in
// real time. Tests of the screen alone go through appear() and settle(); those that need the tabs
// or the Home screen use launch() and openNearbyTab(). Both ways meet the same server handler,
// which reads m_nearby for each nearby request.
class TestNearby : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_h;
    // Points into the harness, which owns the server, so it is valid only between init() and
    // cleanup().
    LoopbackServer *m_server = nullptr;
    // Filled by appear() only. Tests inside the running application use the tab bar's own screen
    // and leave this null.
    std::unique_ptr<GeoLocTableViewController> m_screen;
    LoopbackServer::Answer m_nearby;

    // The Home screen loads its reports from the same server, so a plain request count would mix
    // the two. The copies keep the order of the server's list, which lets last() stand for the
    // newest request.
    QList<LoopbackServer::Request> nearbyRequests() const
    {
        QList<LoopbackServer::Request> out;
        for (const LoopbackServer::Request &r : m_server->requests()) {
            if (QUrlQuery(r.query).queryItemValue("method") == "nearbyLocationsForCoords")
                out << r;
        }
        return out;
    }

    // A screen of its own, shown for the first time: its fix starts.
    GeoLocTableViewController *appear()
    {
        // Loading the view and then sending both appearance calls by hand stands in for the
        // navigation controller. The first appearance is what starts the fix, so the tests can
        // look at the busy state right after this returns, before any virtual time has run.
        m_screen = std::make_unique<GeoLocTableViewController>();
        m_screen->view();
        m_screen->viewWillAppear(false);
        m_screen->viewDidAppear(false);
        return m_screen.get();
    }

    // Lets the fix arrive and the request (if any) come to its end.
    void settle(GeoLocTableViewController *screen)
    {
        // The fix has to be delivered first, since it is what creates the request. Without this
        // call feedConnection() would still be null and the wait below would pass at once. The
        // second runDue() lets work scheduled by the answer finish before the caller looks at the
        // screen.
        VirtualTime::runDue();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->feedConnection(), kWait);
        VirtualTime::runDue();
    }

    // The number of rows comes from the table but the cells come from the screen, so the two can
    // differ: after a refresh has dropped the data, the table still counts 3 rows and each of them
    // is described as empty.
    QStringList shownRows(GeoLocTableViewController *screen)
    {
        QStringList out;
        UITableView *table = screen->tableView();
        for (int i = 0; i < table->numberOfRowsInSection(0); ++i) {
            // Asked here rather than by the table, the cell is ours.
            QPointer<UITableViewCell> cell = screen->tableViewCellForRowAtIndexPath(
                table, NSIndexPath::indexPathForRowInSection(i, 0));
            out << describe(cell);
            // A cell that has a superview belongs to a view and must be left alone; one without
            // would otherwise leak on each pass. The null test comes first because describe() also
            // accepts a missing cell.
            if (cell && !cell->superview())
                delete cell.data();
        }
        return out;
    }

    // The screen is idle again: spinner stopped, Refresh enabled, no request.
    void verifyIdle(GeoLocTableViewController *screen)
    {
        QVERIFY(!screen->spinner()->isAnimating());
        QVERIFY(screen->spinner()->isHidden());
        QVERIFY(screen->buttonItem()->isEnabled());
        QVERIFY(!screen->feedConnection());
        // Network activity is kept per owner, here the screen. The "silent" case of failures()
        // sees the same entry active while its request is waiting.
        QVERIFY(!NetworkActivity::isActive(screen));
    }

    // The application as launched, its Home screen done with its first load.
    TavreloAppDelegate *launch() { return m_h->launch() ? m_h->app() : nullptr; }

    GeoLocTableViewController *nearbyTab() const
    {
        // The nearby screen is the root of the navigation controller in the fourth tab, index 3.
        // value() gives null for an index out of range and the casts pass null on, so a changed
        // tab order ends in a null result that the callers check with QVERIFY.
        auto *nav = qobject_cast<UINavigationController *>(
            m_h->app()->tabBarController()->viewControllers().value(3));
        return nav ? qobject_cast<GeoLocTableViewController *>(nav->viewControllers().value(0))
                   : nullptr;
    }

    // Opens the nearby tab in the running application and waits for its list.
    GeoLocTableViewController *openNearbyTab()
    {
        // Selecting the tab makes the screen appear, and its first appearance starts the fix that
        // settle() then sees through to the end of the request.
        m_h->app()->tabBarController()->setSelectedIndex(3);
        GeoLocTableViewController *screen = nearbyTab();
        if (screen)
            settle(screen);
        return screen;
    }

private slots:
    void init()
    {
        // requestAddress() and failures() switch the language, so it is set again for each test;
        // the expected title and alert texts depend on it.
        NSBundle::setLanguage(QStringLiteral("it"));
        // The virtual clock starts at noon on 7 March 2024, the same day that
        // sampleServiceAnswer() gives to the sample service.
        m_h = std::make_unique<AppHarness>(VirtualTime::secondsOf(QDate(2024, 3, 7), QTime(12, 0)));
        FakePositionSource::follow(&g_position);
        // An answer kept from an earlier test would be served without reaching the server, and the
        // request counts would come out too low.
        NSURLCache::removeAllCachedResponses();
        g_position = positionAt();
        m_nearby = LoopbackServer::Answer::ok(kThreePlaces, "text/xml");
        m_server = &m_h->server();
        QVERIFY(m_server->isListening());
        // The handler reads m_nearby when a request arrives, not now, so a test may replace the
        // answer at any point before the request it is meant for.
        m_server->setHandler(
            [this](const LoopbackServer::Request &r) -> std::optional<LoopbackServer::Answer> {
                const QUrlQuery q(r.query);
                if (q.queryItemValue("method") == "nearbyLocationsForCoords")
                    return m_nearby;
                // Any Home report: a city's.
                return LoopbackServer::Answer::ok(reportOfType(0), "text/xml");
            });
    }

    void cleanup()
    {
        // Alerts are shared by the application and not tied to a screen; one left open would turn
        // up in the next test's Alerts::messages(). After that the screen goes before the harness
        // whose server and clock it uses, and the bare server pointer is cleared last because the
        // harness took the server with it.
        Alerts::tapAll();
        m_screen.reset();
        m_h.reset();
        m_server = nullptr;
        NSURLCache::removeAllCachedResponses();
    }

    // ------------------------------------------------------------ the screen

    void screenBeforeItsFirstAppearance()
    {
        // This screen is never told that it appears. The checks before view() is called show that
        // the title and the Refresh button exist without a loaded view, and that the button starts
        // out disabled.
        GeoLocTableViewController screen;
        QCOMPARE(screen.title(), QStringLiteral("Vicino a te"));
        UIBarButtonItem *refresh = screen.navigationItem()->rightBarButtonItem();
        QCOMPARE(refresh, screen.buttonItem());
        QVERIFY(refresh->isSystemItem());
        QCOMPARE(refresh->systemItem(), UIBarButtonSystemItemRefresh);
        QCOMPARE(refresh->target(), &screen);
        QVERIFY(!refresh->isEnabled());
        QVERIFY(!screen.firstLoad());

        screen.view();
        UIActivityIndicatorView *spinner = screen.spinner();
        QVERIFY(spinner);
        QCOMPARE(spinner->superview(), screen.tableView());
        QCOMPARE(spinner->activityIndicatorViewStyle(), UIActivityIndicatorViewStyleWhiteLarge);
        QCOMPARE(spinner->center(), QPointF(160, 180));
        QVERIFY(spinner->hidesWhenStopped());
        QVERIFY(!spinner->isAnimating());
        QCOMPARE(screen.numberOfSectionsInTableView(screen.tableView()), 1);
        QCOMPARE(screen.tableViewNumberOfRowsInSection(screen.tableView(), 0), 0);
        // Nothing starts before the screen has appeared.
        VirtualTime::advance(30);
        // Thirty virtual seconds are more than the 20 s wait for a position, so a wait started by
        // loading the view alone would have run out by now.
        QVERIFY(!screen.locationManager());
        QCOMPARE(m_server->requestCount(), 0);
    }

    // ----------------------------------------------------------- the answer

    void answerRows_data()
    {
        // Each expected row is written in the form describe() returns, "name|subtitle|icon".
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");

        // The subtitle is the province; when that is empty the nation takes its place, and when
        // both are empty a dash does. So "Sesto" with provincia="" and nazione="Svizzera" reads
        // "Sesto|Svizzera|snow".
        QTest::newRow("province, nation, neither")
            << kThreePlaces
            << QStringList { "Milano|Milano|citta", "Sesto|Svizzera|snow", "Nessuno|-|citta" };
        // A riga inside another riga counts as a row of its own, and the order is that of the
        // opening tags: "Tre" comes before "Quattro", which it encloses.
        QTest::newRow("nested anywhere under any root, in document order")
            << QByteArray("<a><b>" + riga("id=\"1\" type=\"4\" nome=\"Uno\" provincia=\"P\"")
                   + "<c>" + riga("id=\"2\" type=\"9\" nome=\"Due\" provincia=\"Q\"")
                   + "</c></b>text<riga id=\"3\" type=\"2\" nome=\"Tre\" provincia=\"R\">"
                   + "<riga id=\"4\" type=\"1\" nome=\"Quattro\" provincia=\"S\"/></riga></a>")
            << QStringList { "Uno|P|snow", "Due|Q|realtime", "Tre|R|mare", "Quattro|S|ombrellone" };
        // A missing attribute is not the same as an empty one. "Senza" has no provincia at all, so
        // its line stays empty although a nation is given; "Vuota" has an empty provincia but no
        // nazione, so it gets an empty line and not the dash.
        QTest::newRow("missing attributes give empty lines")
            << QByteArray("<r>" + riga("id=\"5\" type=\"3\" nome=\"Senza\" nazione=\"Italia\"")
                   + riga("id=\"6\" type=\"5\" nome=\"Vuota\" provincia=\"\"") + "</r>")
            << QStringList { "Senza||surf", "Vuota||autostrada" };
        // The values 10, -1 and the word "mare" all fall back to the city icon, while 6, 7 and 8
        // have icons of their own. Row D, at index 3, also carries an extra attribute that
        // answerRows() looks for by this tag's text, so renaming the tag would silently drop that
        // check.
        QTest::newRow("types outside 1 to 9 show a city")
            << QByteArray("<r>" + riga("id=\"7\" type=\"10\" nome=\"A\" provincia=\"X\"")
                   + riga("id=\"8\" type=\"-1\" nome=\"B\" provincia=\"X\"")
                   + riga("id=\"9\" type=\"mare\" nome=\"C\" provincia=\"X\"")
                   + riga("id=\"10\" type=\"6\" nome=\"D\" provincia=\"X\" extra=\"1\"")
                   + riga("id=\"11\" type=\"7\" nome=\"E\" provincia=\"X\"")
                   + riga("id=\"12\" type=\"8\" nome=\"F\" provincia=\"X\"") + "</r>")
            << QStringList { "A|X|citta", "B|X|citta", "C|X|citta", "D|X|tratto", "E|X|casello",
                   "F|X|webcam" };
        // A well-formed answer without rows is an empty list and raises no alert, unlike the
        // answer of no bytes in failures(), which is a parse error.
        QTest::newRow("no riga at all")
            << QByteArray("<vicine><altro nome=\"x\"/></vicine>") << QStringList {};
    }

    void answerRows()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        m_nearby = LoopbackServer::Answer::ok(answer, "text/xml");

        GeoLocTableViewController *screen = appear();
        // These checks of the busy state hold only before settle(): the fix has been asked for but
        // virtual time has not yet run to deliver it.
        QVERIFY(screen->firstLoad());
        QVERIFY(screen->spinner()->isAnimating());
        QVERIFY(!screen->buttonItem()->isEnabled());
        QCOMPARE(screen->locationManager()->desiredAccuracy(), kCLLocationAccuracyBest);
        settle(screen);

        QVERIFY(!screen->currentLocation().isNull());
        QCOMPARE(screen->currentLocation().coordinate().latitude, 45.464211);
        // Two fixes were delivered together, yet only one request may go out.
        QCOMPARE(nearbyRequests().size(), 1);
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), rows.size());
        QCOMPARE(shownRows(screen), rows);
        QCOMPARE(Alerts::messages(), QStringList());
        verifyIdle(screen);
        // The rows keep every attribute of their element.
        if (QTest::currentDataTag() == QByteArray("types outside 1 to 9 show a city"))
            QCOMPARE(screen->tableData().at(3).toMap().value("extra").toString(), "1");
    }

    void requestAddress_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("lat");
        QTest::addColumn<QString>("lon");
        QTest::addColumn<bool>("english");

        // Coordinates are sent with exactly six decimals, so 9.19034 becomes "9.190340".
        QTest::newRow("Italian") << "it" << 45.464211 << 9.19034 << "45.464211"
                                 << "9.190340" << false;
        QTest::newRow("English, southern and western") << "en" << -33.86882 << -70.5 << "-33.868820"
                                                       << "-70.500000" << true;
    }

    void requestAddress()
    {
        QFETCH(QString, language);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, lat);
        QFETCH(QString, lon);
        QFETCH(bool, english);
        NSBundle::setLanguage(language);
        g_position = positionAt(latitude, longitude);

        settle(appear());
        QCOMPARE(nearbyRequests().size(), 1);
        const LoopbackServer::Request r = nearbyRequests().first();
        QCOMPARE(r.path, QStringLiteral("/ajax_app.php"));
        const QString app
            = NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleIdentifier").toString();
        const QString key = md5().keyForMethod(QStringLiteral("nearbyLocationsForCoords"));
        // The query is compared as one string, so the order of the parameters counts as well as
        // their values. The key is worked out with the md5 class and the bundle identifier is read
        // from the info file, so neither is written out here.
        QString expected = "method=nearbyLocationsForCoords&lat=" + lat + "&lon=" + lon
            + "&x=" + key + "&app=" + app;
        if (english)
            expected += "&lang=eng";
        QCOMPARE(r.query, expected);
    }

    // ------------------------------------------------------- no position

    void noPosition_data()
    {
        // The mode travels as an int and is cast back to Position in noPosition(), so the enum
        // needs no metatype for the data table.
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("wait");

        QTest::newRow("service fails") << int(Position::Error) << 45.0 << 9.0 << 0.0;
        QTest::newRow("no fix within 20 s") << int(Position::Silent) << 45.0 << 9.0 << 20.0;
        // A fix with either coordinate at exactly 0 counts as no position, even though the
        // position service reported success.
        QTest::newRow("latitude 0") << int(Position::Fix) << 0.0 << 9.0 << 0.0;
        QTest::newRow("longitude 0") << int(Position::Fix) << 45.0 << 0.0 << 0.0;
    }

    void noPosition()
    {
        QFETCH(int, mode);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, wait);
        g_position = positionAt(latitude, longitude, Position(mode));

        GeoLocTableViewController *screen = appear();
        VirtualTime::runDue();
        // Only the silent row has to wait. It is stopped at 19.9 s to show that nothing ends
        // early, and the last 0.1 s brings it to the 20 s limit. For the other rows the failure
        // has already come with runDue().
        if (wait > 0) {
            VirtualTime::advance(wait - 0.1);
            QCOMPARE(Alerts::messages(), QStringList());
            QVERIFY(screen->spinner()->isAnimating());
            QVERIFY(!screen->buttonItem()->isEnabled());
            VirtualTime::advance(0.1);
        }
        QCOMPARE(Alerts::messages(),
            QStringList { "Non è stato possibile ottenere la posizione geografica." });
        QCOMPARE(UIAlertView::visibleAlerts().first()->title(), QString());
        QCOMPARE(UIAlertView::visibleAlerts().first()->buttonTitleAtIndex(0), "OK");
        verifyIdle(screen);
        // The manager still exists after the failure but must have stopped listening, or a late
        // fix could start a request for a wait that is already over.
        QVERIFY(!screen->locationManager()->isUpdatingLocation());
        QCOMPARE(m_server->requestCount(), 0);
        // The time-out was the one end of the wait: nothing more comes later.
        Alerts::tapAll();
        // Sixty more seconds go well past the 20 s limit. In the rows that failed at once, a
        // time-out left running would raise a second alert here.
        VirtualTime::advance(60);
        QCOMPARE(Alerts::messages(), QStringList());
    }

    void refreshKeepsTheEarlierFix()
    {
        GeoLocTableViewController *screen = appear();
        settle(screen);
        QCOMPARE(screen->tableData().size(), 3);
        UIBarButtonItem *refresh = screen->buttonItem();

        // A refresh whose wait ends without a fix: the list is dropped at
        // once but stays drawn; its rows draw empty and open nothing.
        g_position.mode = Position::Silent;
        // The cache is emptied so that the request after the time-out has to reach the server and
        // raise the count from 1 to 2.
        NSURLCache::removeAllCachedResponses();
        QVERIFY(refresh->trigger());
        QVERIFY(!refresh->isEnabled());
        QVERIFY(screen->spinner()->isAnimating());
        QVERIFY(screen->tableData().isEmpty());
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 3);
        // The table has not been reloaded and still counts 3 rows, but there is no data behind
        // them: the name and the subtitle are empty and the icon is the city's.
        QCOMPARE(shownRows(screen), QStringList(3, "||citta"));
        const NSIndexPath first = NSIndexPath::indexPathForRowInSection(0, 0);
        // The row is selected first because the delegate call alone does not select it. The check
        // after the tap then proves that the selection is cleared even though nothing opens.
        screen->tableView()->selectRowAtIndexPathAnimatedScrollPosition(
            first, false, UITableViewScrollPositionNone);
        screen->tableViewDidSelectRowAtIndexPath(screen->tableView(), first);
        QVERIFY(!screen->tableView()->indexPathForSelectedRow().isValid());
        // The disabled button starts nothing, and a direct call neither.
        QVERIFY(!refresh->trigger());
        CLLocationManager *manager = screen->locationManager();
        screen->update();
        // The same manager as before the call shows that update() left the running wait alone
        // instead of starting another.
        QCOMPARE(screen->locationManager(), manager);

        // When the wait runs out and an earlier fix exists, that fix is used: no alert comes up
        // and a second request goes out with the old latitude, 45.464211. Without an earlier fix
        // the same time-out ends in the alert of noPosition().
        VirtualTime::advance(GeoLocTableViewController::kLocationTimeout);
        settle(screen);
        QCOMPARE(Alerts::messages(), QStringList());
        QCOMPARE(nearbyRequests().size(), 2);
        QCOMPARE(QUrlQuery(nearbyRequests().last().query).queryItemValue("lat"), "45.464211");
        QCOMPARE(screen->tableData().size(), 3);
        verifyIdle(screen);

        // A refresh with a new fix at the same place takes the answer kept
        // by the URL loading system.
        g_position.mode = Position::Fix;
        QVERIFY(refresh->trigger());
        settle(screen);
        QCOMPARE(nearbyRequests().size(), 2);
        QCOMPARE(shownRows(screen).first(), "Milano|Milano|citta");
        verifyIdle(screen);
    }

    // ------------------------------------------------------------- failures

    void failures_data()
    {
        // The kind picks the branch in failures(), where a kind not named there falls through to
        // the cut-off document. The message is a localization key, not the text of the alert.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowsDrawn");

        // A failed connection leaves the old rows drawn until the next
        // redraw, but they open nothing; a parse error redraws the table
        // empty, so no row read before it can be drawn or opened.
        QTest::newRow("no service") << "refused"
                                    << "ConnessioneNonDisponibile" << 3;
        QTest::newRow("no answer within 60 s") << "silent"
                                               << "ConnessioneNonDisponibile" << 3;
        QTest::newRow("error page") << "500"
                                    << "ConnessioneNonDisponibile" << 3;
        QTest::newRow("answer over the size limit") << "huge"
                                                    << "ConnessioneNonDisponibile" << 3;
        QTest::newRow("empty answer") << "empty"
                                      << "ErroreAnalisiDati" << 0;
        QTest::newRow("cut-off document") << "truncated"
                                          << "ErroreAnalisiDati" << 0;
    }

    void failures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(int, rowsDrawn);
        NSBundle::setLanguage(QStringLiteral("en"));

        // An earlier list, then a refresh that fails.
        GeoLocTableViewController *screen = appear();
        settle(screen);
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 3);
        // The refresh asks for the same address as the first load, so a kept answer would hide the
        // failure being tested.
        NSURLCache::removeAllCachedResponses();

        // For "huge", the 9 characters cut off are "</vicine>", put back after the padding: the
        // document stays well-formed and only its size is at fault. The cut-off document ends
        // inside the third riga tag, so two whole rows have been read when the parser fails. The
        // "500" answer carries good rows, which must be ignored because of the status.
        if (kind == "refused")
            m_server->stop();
        else if (kind == "silent")
            m_nearby.silent = true;
        else if (kind == "500")
            m_nearby = LoopbackServer::Answer::withStatus(500, kThreePlaces);
        else if (kind == "empty")
            m_nearby = LoopbackServer::Answer::ok(QByteArray(), "text/xml");
        else if (kind == "huge")
            m_nearby = LoopbackServer::Answer::ok(kThreePlaces.left(kThreePlaces.size() - 9)
                    + QByteArray(DataServiceRequest::kMaximumAnswerSize, ' ') + "</vicine>",
                "text/xml");
        else
            m_nearby = LoopbackServer::Answer::ok(
                kThreePlaces.left(kThreePlaces.indexOf("id=\"0\"")), "text/xml");

        QVERIFY(screen->buttonItem()->trigger());
        VirtualTime::runDue();
        if (kind == "silent") {
            // The request has to reach the server in real time before the virtual clock moves. It
            // is still open after 59 s and ends at 60.
            QTRY_COMPARE_WITH_TIMEOUT(nearbyRequests().size(), 2, kWait);
            QVERIFY(NetworkActivity::isActive(screen));
            VirtualTime::advance(59);
            QVERIFY(screen->feedConnection());
            VirtualTime::advance(1);
        }
        settle(screen);
        const QString text = NSLocalizedString(message);
        // NSLocalizedString() returns the key itself when the string is missing, so this makes
        // sure that a real text is being compared.
        QVERIFY(text != message);
        QCOMPARE(Alerts::messages(), QStringList { text });
        QCOMPARE(UIAlertView::visibleAlerts().first()->buttonTitleAtIndex(0), "OK");
        verifyIdle(screen);
        // The data is gone after any of these failures; what differs is whether the table was
        // redrawn, which the count of drawn rows shows.
        QVERIFY(screen->tableData().isEmpty());
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), rowsDrawn);
    }

    // ------------------------------------------------- inside the application

    void tapOpensThePlace_data()
    {
        // A lid of 0 marks the rows where the tap must open nothing. For the last row it is not
        // the id in the answer, which is "x12".
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type");

        QTest::newRow("a city") << 0 << 1001 << 0;
        QTest::newRow("a snow place") << 1 << 1002 << 4;
        QTest::newRow("id 0 opens nothing") << 2 << 0 << 0;
        QTest::newRow("id that is no number opens nothing") << 3 << 0 << 0;
    }

    void tapOpensThePlace()
    {
        QFETCH(int, row);
        QFETCH(int, lid);
        QFETCH(int, type);
        m_nearby = LoopbackServer::Answer::ok("<v>"
                + riga("id=\"1001\" type=\"0\" nome=\"Milano\" provincia=\"Milano\"")
                + riga("id=\"1002\" type=\"4\" nome=\"Bormio\" provincia=\"Sondrio\"")
                + riga("id=\"0\" type=\"1\" nome=\"Zero\" provincia=\"Z\"")
                + riga("id=\"x12\" type=\"1\" nome=\"Nessun numero\" provincia=\"Z\"") + "</v>",
            "text/xml");
        QVERIFY(launch());
        GeoLocTableViewController *screen = openNearbyTab();
        QVERIFY(screen);
        QCOMPARE(screen->tableData().size(), 4);

        MainViewController *home = m_h->app()->mainVC();
        // Page 2 and the disabled Home item are states that opening a place must change, to -1 and
        // enabled, and that an ignored tap must leave as they are.
        home->setPrevisioniPage(2);
        UITabBarItem *homeItem
            = m_h->app()->tabBarController()->viewControllers().first()->tabBarItem();
        homeItem->setEnabled(false);
        // Drops the requests of the launch and of the list, so that the counts below concern the
        // tap alone.
        m_server->clearRequests();

        UITableView *table = screen->tableView();
        const NSIndexPath path = NSIndexPath::indexPathForRowInSection(row, 0);
        // The centre of the row is in the table's coordinates and the tap is given in the
        // window's. Tapping through the window takes the path of a real touch instead of calling
        // the delegate directly.
        const QPointF point = table->convertPointToView(
            table->rectForRowAtIndexPath(path).center(), m_h->app()->window());
        m_h->app()->window()->tapAtPoint(point);
        VirtualTime::runDue();

        if (lid == 0) {
            QCOMPARE(m_h->app()->tabBarController()->selectedIndex(), 3);
            QVERIFY(!table->indexPathForSelectedRow().isValid());
            QCOMPARE(home->previsioniPage(), 2);
            QVERIFY(!homeItem->isEnabled());
            QCOMPARE(m_server->requestCount(), 0);
            return;
        }
        QCOMPARE(m_h->app()->tabBarController()->selectedIndex(), 0);
        QCOMPARE(home->previsioniPage(), -1);
        QVERIFY(homeItem->isEnabled());
        // The report is fetched over the real connection, so its arrival is awaited in real time,
        // while the switch of tabs has already been done by runDue().
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestCount(), 1, kWait);
        const QUrlQuery q(m_server->lastRequest().query);
        QCOMPARE(q.queryItemValue("id").toInt(), lid);
        // The type sent depends on the place's type and on the Home screen's current Previsione(),
        // so the expected value comes from homeReportType() and is not simply the type of the row.
        QCOMPARE(q.queryItemValue("type").toInt(),
            DataServiceRequest::homeReportType(type, home->Previsione() == 1));
    }

    void comingBackStartsNoFix()
    {
        QVERIFY(launch());
        GeoLocTableViewController *screen = openNearbyTab();
        QVERIFY(screen);
        CLLocationManager *manager = screen->locationManager();
        QVERIFY(manager);
        QCOMPARE(nearbyRequests().size(), 1);

        // Leaves the nearby tab and returns to it twice, with a virtual second after each step for
        // scheduled work to run. The unchanged manager and the single request show that only the
        // first appearance starts a fix.
        for (int tab : { 1, 3, 2, 3 }) {
            m_h->app()->tabBarController()->setSelectedIndex(tab);
            VirtualTime::advance(1);
        }
        QCOMPARE(screen->locationManager(), manager);
        QCOMPARE(nearbyRequests().size(), 1);
        QCOMPARE(screen->tableData().size(), 3);
    }

    void screenshot()
    {
        m_nearby = LoopbackServer::Answer::ok("<vicine>"
                + riga("id=\"1001\" type=\"0\" nome=\"Milano\" provincia=\"Milano\" "
                       "nazione=\"Italia\"")
                + riga("id=\"1003\" type=\"4\" nome=\"Bormio\" provincia=\"Sondrio\" "
                       "nazione=\"Italia\"")
                + riga("id=\"1004\" type=\"1\" nome=\"Lido di Camaiore\" provincia=\"Lucca\" "
                       "nazione=\"Italia\"")
                + riga("id=\"1005\" type=\"5\" nome=\"A4 Torino-Trieste\" provincia=\"\" "
                       "nazione=\"Italia\"")
                + riga("id=\"1006\" type=\"8\" nome=\"Lugano\" provincia=\"\" nazione=\"Svizzera\"")
                + riga(
                    "id=\"1007\" type=\"3\" nome=\"Spot senza nome\" provincia=\"\" nazione=\"\"")
                + "</vicine>",
            "text/xml");
        QVERIFY(launch());
        GeoLocTableViewController *screen = openNearbyTab();
        QVERIFY(screen);
        QCOMPARE(screen->tableData().size(), 6);
        QCOMPARE(Alerts::messages(), QStringList());
        VirtualTime::advance(1);

        // The picture goes to the directory named in the environment or, when that is unset or
        // empty, to the system's temporary one. mkpath() creates it and does no harm when it
        // already exists.
        QString dir = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (dir.isEmpty())
            dir = QDir::tempPath();
        QDir().mkpath(dir);
        // Drawn at scale 2, so the expected 640 by 960 pixels stand for a window of 320 by 480
        // points.
        const QImage image = m_h->app()->window()->renderWindowImage(2);
        QCOMPARE(image.size(), QSize(640, 960));
        QVERIFY(image.save(QDir(dir).filePath(QStringLiteral("nearby_tab.png"))));
    }

    // --------------------------------------------------- the sample service

    void sampleServiceAnswer()
    {
        const QDate today = QDate(2024, 3, 7);
        SampleServiceProcess service(SampleServiceProcess::Options { today, {}, {} });
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        QTemporaryDir infoDir;
        QVERIFY(infoDir.isValid());
        const QString info = infoDir.filePath(QStringLiteral("Sample.ini"));
        QVERIFY(service.writeInfoFile(info));
        // The bundle has to point at the sample service before the screen is created, because its
        // request takes the address from there and would otherwise go to the loopback server.
        NSBundle::setInfoFilePath(info);

        GeoLocTableViewController *screen = appear();
        VirtualTime::runDue();
        // settle() is not used here because it allows only 5 s; the sample service is a process of
        // its own and gets 30 s.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->feedConnection(), 30000);
        QCOMPARE(Alerts::messages(), QStringList());
        verifyIdle(screen);
        // The sample data may grow, so only a lower bound is set for the number of rows. The first
        // is known because the default fix is in Milan.
        QVERIFY(screen->tableData().size() >= 10);
        QCOMPARE(shownRows(screen).first(), "Milano|Milano|citta");
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its generated moc code must be included
// after it.
QTEST_MAIN(TestNearby)
#include "tst_nearby.moc"
