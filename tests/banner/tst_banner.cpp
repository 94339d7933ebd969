/*
 * Runs the app against a loopback server and checks the advertising strip above the tab bar, the
 * mediation client that fills it, and the web and house banners it shows. The client fetches a
 * configuration, tries its networks in order, and calls custom events by name on its delegate,
 * which hands a view back through replaceBannerViewWith(). The service's address and key must be
 * set with useServer() before the app starts or a banner view is requested. Timers follow
 * VirtualTime::advance(), while network traffic is real and has to be awaited with waitFor().
 */
#include "AdMediationConfiguration.h"
#include "AdMediationLandingController.h"
#include "AdMediationView.h"
#include "AdViewController.h"
#include "Alerts.h"
#include "AppHarness.h"
#include "LoopbackServer.h"
#include "MainViewController.h"
#include "NSLocalizedString.h"
#include "NSURLError.h"
#include "PlatformLocale.h"
#include "PlatformScheduler.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITransitionView.h"
#include "UIWebAdvBrowser.h"
#include "UIWebView.h"
#include "UIWebViewController.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QtTest>

#include <memory>

namespace {

// Where the virtual clock starts, in seconds. The value shows up again in the ad server's address,
// as ord=1300000000 for a banner built before the clock has moved.
constexpr double kStart = 1'300'000'000.0;

// The key reaches the client by two roads: the AdMediationKey info value for the app's own strip,
// and ProbeDelegate for the views that a test requests directly.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// For the events a and b with a refresh of 20 this gives
// {"refresh":20,"networks":[{"type":"custom","event":"a"},{"type":"custom","event":"b"}]}. The
// names go in without escaping, so they must not hold quotes or backslashes.
QByteArray customConfig(const QStringList &events, int refresh = 30)
{
    QStringList networks;
    for (const QString &e : events)
        networks << QStringLiteral("{\"type\":\"custom\",\"event\":\"%1\"}").arg(e);
    return QStringLiteral("{\"refresh\":%1,\"networks\":[%2]}")
        .arg(refresh)
        .arg(networks.join(QLatin1Char(',')))
        .toUtf8();
}

QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 80));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// A frame counts from its superview, so places on the screen can be compared only after conversion
// to the window's coordinates.
QRectF inWindow(UIView *view)
{
    return view->convertRectToView(view->bounds(), view->window());
}

// A delegate of the mediation client that records what it is told.
class ProbeDelegate : public QObject, public AdMediationDelegate
{
    Q_OBJECT
public:
    // The calls in the order they came, compared as whole lists, so an extra or misplaced call
    // fails a test as much as a missing one.
    QStringList calls;
    // The view made last by showSomething(). The banner releases it once another replaces it, so a
    // test that wants to see it go takes a QPointer before the next turn.
    UIView *shown = nullptr;

    QString adMediationApplicationKey() override { return kKey; }
    UIViewController *viewControllerForPresentingModalView() override { return nullptr; }
    void adMediationDidReceiveAd(AdMediationView *) override
    {
        calls << QStringLiteral("received");
    }
    // With usingBackup true the client goes on to the next network of the round; false ends a
    // round in which no network gave a banner. The two are recorded as different words so that the
    // lists show where a round ended.
    void adMediationDidFailToReceiveAd(AdMediationView *, bool usingBackup) override
    {
        calls << (usingBackup ? QStringLiteral("failed, backup") : QStringLiteral("failed"));
    }

    // The configuration names its events as text, and Q_INVOKABLE puts the method in the
    // meta-object, where it can be found by that name. The call is noted before the view is handed
    // over, so "showSomething" stands before "received".
    Q_INVOKABLE void showSomething(AdMediationView *banner)
    {
        calls << QStringLiteral("showSomething");
        shown = new UIView(QRectF(0, 0, 320, 48));
        banner->replaceBannerViewWith(shown);
    }
    // Returns without handing over a view, which the client has to count as a failure of this
    // network.
    Q_INVOKABLE void showNothing(AdMediationView *) { calls << QStringLiteral("showNothing"); }
};

} // namespace

class TestBanner : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_app;

    // The server belongs to the harness, so the reference is good only between init() and
    // cleanup().
    LoopbackServer &server() const { return m_app->server(); }

    // The mediation service and the banners' pages on the loopback server.
    void useServer(const QByteArray &config = {})
    {
        // Without a configuration the answer is left alone, so that a test can set its own, such
        // as silence or an error status.
        if (!config.isEmpty())
            server().setAnswer(QStringLiteral("/mediation/config"),
                LoopbackServer::Answer::ok(config, "application/json"));
        m_app->setInfoValue("AdMediationURL", server().url(QStringLiteral("/mediation/config")));
        m_app->setInfoValue("AdMediationKey", kKey);
    }

    // Null until start() has created the application, which is why tests check or use it only
    // after starting.
    AdViewController *host() const
    {
        return m_app->app() ? m_app->app()->tabBarController()->adcontroller() : nullptr;
    }

    // The ad server's banner requests received, in order.
    QStringList adiRequests() const
    {
        QStringList paths;
        for (const LoopbackServer::Request &r : server().requests()) {
            if (r.path.startsWith(QLatin1String("/adi/")))
                paths << r.path;
        }
        return paths;
    }

    // Pictures of the strip are taken without an alert over it (a test that
    // serves its own pages leaves the Home load without its reports), so the
    // tests clear the alerts first.
    void screenshot(const QString &name)
    {
        // A failed QVERIFY here marks the test as failed but returns only from this helper; the
        // calling test runs on.
        QVERIFY(m_app->writePicture(QStringLiteral("banner"), name));
    }

private slots:
    void initTestCase()
    {
        AppHarness::useItalianDevice();
        // Recording is switched on once for the whole run, while init() empties the list before
        // each test and data row, so an address opened in one row of linkRules() is not counted in
        // the next.
        UIApplication::setRecordsOpenURLRequests(true);
    }

    void cleanupTestCase() { PlatformLocale::reset(); }

    void init()
    {
        m_app = std::make_unique<AppHarness>(kStart);
        QVERIFY(server().isListening());
        UIApplication::clearRecordedOpenURLRequests();
    }

    void cleanup() { m_app.reset(); }

    // ------------------------------------------------------ the strip

    void everyTabEndsAboveTheStrip()
    {
        // A service that never answers: the strip waits with its spinner.
        LoopbackServer::Answer silent;
        silent.silent = true;
        server().setAnswer(QStringLiteral("/mediation/config"), silent);
        useServer();
        QVERIFY(m_app->start());
        TabBarController *tabs = m_app->app()->tabBarController();
        AdViewController *strip = host();
        QVERIFY(strip);
        QCOMPARE(strip->view()->superview(), tabs->view());
        // The heights add up to the full 480 points: the screens take 0 to 383, the strip 48 more
        // to 431, and the tab bar the last 49.
        QCOMPARE(strip->view()->frame(), QRectF(0, 383, 320, 48));
        QCOMPARE(tabs->tabBar()->frame(), QRectF(0, 431, 320, 49));
        QCOMPARE(tabs->transitionView()->frame(), QRectF(0, 0, 320, 383));
        // On top of the container, so that no screen covers it.
        QVERIFY(tabs->view()->subviews().indexOf(strip->view())
            > tabs->view()->subviews().indexOf(tabs->transitionView()));

        for (int i = 0; i < tabs->viewControllers().size(); ++i) {
            tabs->setSelectedIndex(i);
            auto *nav = qobject_cast<UINavigationController *>(tabs->selectedViewController());
            QVERIFY(nav);
            // The same edge seen from the window: 20 + 363 = 383, where the strip begins. Under a
            // navigation bar the sum is 64 + 319 = 383. A screen that ran further down would have
            // its last points hidden by the strip.
            QCOMPARE(inWindow(nav->view()), QRectF(0, 20, 320, 363));
            // A screen under a shown navigation bar has the 319 points left.
            if (!nav->isNavigationBarHidden())
                QCOMPARE(inWindow(nav->topViewController()->view()), QRectF(0, 64, 320, 319));
        }
        tabs->setSelectedIndex(4);
        screenshot(QStringLiteral("more_tab_with_strip.png"));
    }

    void spinnerUntilTheFirstAnswer()
    {
        LoopbackServer::Answer silent;
        silent.silent = true;
        server().setAnswer(QStringLiteral("/mediation/config"), silent);
        useServer();
        QVERIFY(m_app->start());
        AdViewController *strip = host();
        // The configuration request leaves over a real socket, so its arrival is awaited; after
        // that the spinner's state is known to be that of a client still without an answer.
        QVERIFY(m_app->waitFor(
            [&] { return server().requestCount(QStringLiteral("/mediation/config")) == 1; }));
        // The key goes in the header, never in the address.
        LoopbackServer::Request asked;
        for (const LoopbackServer::Request &r : server().requests()) {
            if (r.path == QLatin1String("/mediation/config"))
                asked = r;
        }
        QCOMPARE(asked.header("X-AdMediation-Key"), kKey.toLatin1());
        QVERIFY(!QString::fromLatin1(asked.target).contains(kKey));

        UIActivityIndicatorView *spinner = strip->loadingIndicator();
        QVERIFY(spinner);
        QVERIFY(spinner->isAnimating());
        QVERIFY(!spinner->isHidden());
        QCOMPARE(spinner->activityIndicatorViewStyle(), UIActivityIndicatorViewStyleWhite);
        // The middle of the 320 by 48 strip.
        QCOMPARE(spinner->center(), QPointF(160, 24));
        QVERIFY(strip->view()->backgroundColor().isPattern());
        QCOMPARE(strip->bannerView()->frame(), QRectF(0, 0, 320, 48));
        // The banner view stands above the spinner.
        QVERIFY(strip->view()->subviews().indexOf(strip->bannerView())
            > strip->view()->subviews().indexOf(spinner));
        screenshot(QStringLiteral("strip_waiting.png"));
    }

    // Each row is a different way for the first answer to be of no use: an error status, a body
    // that does not parse, or valid JSON whose one event, "a b", is not a bare operation name, so
    // that no network is left.
    void failedFetchKeepsThePattern_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("oops");
        QTest::newRow("refused key") << 403 << QByteArray("unknown application key");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>hello</html>");
        QTest::newRow("no usable network")
            << 200 << QByteArray("{\"networks\":[{\"type\":\"custom\",\"event\":\"a b\"}]}");
    }

    void failedFetchKeepsThePattern()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        server().setAnswer(
            QStringLiteral("/mediation/config"), LoopbackServer::Answer::withStatus(status, body));
        useServer();
        QVERIFY(m_app->start());
        AdViewController *strip = host();
        // The spinner runs until the first outcome, so its stopping marks the moment when the
        // failure has been handled and the strip can be examined.
        QVERIFY(m_app->waitFor([&] { return !strip->loadingIndicator()->isAnimating(); }));
        QVERIFY(strip->loadingIndicator()->isHidden());
        QVERIFY(strip->view()->backgroundColor().isPattern());
        QCOMPARE(strip->view()->frame(), QRectF(0, 383, 320, 48));
        QVERIFY(!strip->bannerView()->currentBannerView());
        QVERIFY(!strip->webView());

        // The client asks again later, not at once; the spinner stays hidden.
        QCOMPARE(server().requestCount(QStringLiteral("/mediation/config")), 1);
        // One second past the interval makes the retry due. The new request still travels in real
        // time, so the count of 2 is awaited and not compared at once.
        VirtualTime::advance(AdMediationView::kRetryInterval + 1);
        QVERIFY(m_app->waitFor(
            [&] { return server().requestCount(QStringLiteral("/mediation/config")) == 2; }));
        QVERIFY(!strip->loadingIndicator()->isAnimating());
    }

    // ------------------------------------------------------ the client

    void configurationParsing_data()
    {
        // The column networks counts the entries kept, not those listed. The row of bad entries
        // lists six: two malformed event names, an unknown type, a file image and a javascript
        // link are dropped, and the house entry with an http image and an https link remains,
        // which gives 1.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("networks"); // -1: refused
        QTest::addColumn<double>("refresh");
        QTest::newRow("two events")
            << customConfig({ "zurozerADV:", "zurozerADVR" }, 45) << 2 << 45.0;
        // A refresh of 1 is raised to the minimum and the configuration is still accepted.
        QTest::newRow("refresh bounded")
            << customConfig({ "a" }, 1) << 1 << AdMediationConfiguration::kMinimumRefresh;
        QTest::newRow("default refresh")
            << QByteArray(R"({"networks":[{"type":"custom","event":"a:"}]})") << 1
            << AdMediationConfiguration::kDefaultRefresh;
        // Only bare operation names; unknown types and non-web addresses skipped.
        QTest::newRow("bad entries skipped") << QByteArray(
            "{\"networks\":["
            "{\"type\":\"custom\",\"event\":\"a(int)\"},"
            "{\"type\":\"custom\",\"event\":\"x;y\"},"
            "{\"type\":\"banner9\"},"
            "{\"type\":\"house\",\"image\":\"file:///etc/passwd\",\"link\":\"http://h/\"},"
            "{\"type\":\"house\",\"image\":\"http://h/p.png\",\"link\":\"javascript:alert(1)\"},"
            "{\"type\":\"house\",\"image\":\"http://h/p.png\",\"link\":\"https://h/l\"}]}")
                                             << 1 << AdMediationConfiguration::kDefaultRefresh;
        QTest::newRow("no networks") << QByteArray(R"({"networks":[]})") << -1 << 0.0;
        QTest::newRow("array") << QByteArray("[1,2]") << -1 << 0.0;
        // A refresh of the wrong type refuses the whole configuration, although its network is
        // good; a refresh that is absent merely gives the default.
        QTest::newRow("refresh text")
            << QByteArray(R"({"refresh":"soon","networks":[{"type":"custom","event":"a"}]})") << -1
            << 0.0;
    }

    void configurationParsing()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, networks);
        QFETCH(double, refresh);
        const auto config = AdMediationConfiguration::parse(json);
        QCOMPARE(config.has_value(), networks >= 0);
        // For a refused configuration there is nothing more to compare, and reading the empty
        // optional below would be undefined.
        if (!config)
            return;
        QCOMPARE(config->networks().size(), networks);
        QCOMPARE(config->refreshInterval(), refresh);
    }

    void customEventsTakeTurnsAndFallBack()
    {
        // deleteLater is a method of the delegate but takes no banner view:
        // a configuration cannot call it.
        useServer(customConfig({ "deleteLater", "showNothing:", "showSomething:" }, 20));
        // Declared before the view, so it is destroyed after it and the view's delegate outlives
        // the view.
        ProbeDelegate probe;
        std::unique_ptr<AdMediationView> view(
            AdMediationView::requestBannerViewWithDelegate(&probe));
        QVERIFY(m_app->waitFor([&] { return probe.calls.contains(QStringLiteral("received")); }));
        // The round traced: deleteLater is passed over without a call and leaves only "failed,
        // backup"; showNothing: is called, gives no view and fails in the same way; showSomething:
        // hands over a view, and "received" closes the round.
        const QStringList round = { QStringLiteral("failed, backup"), QStringLiteral("showNothing"),
            QStringLiteral("failed, backup"), QStringLiteral("showSomething"),
            QStringLiteral("received") };
        QCOMPARE(probe.calls, round);
        QCOMPARE(view->currentBannerView(), probe.shown);

        // The next turn comes after the refresh interval, from the first network.
        probe.calls.clear();
        // Taken before the next turn, because showSomething() then overwrites probe.shown with the
        // new view.
        QPointer<UIView> first(probe.shown);
        // The refresh is 20 seconds, so 19 must bring no call and one more second the whole round,
        // run within advance() itself.
        VirtualTime::advance(19);
        QVERIFY(probe.calls.isEmpty());
        VirtualTime::advance(1);
        QCOMPARE(probe.calls, round);
        // The banner it replaced is released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        // Still one request after two rounds: later turns use the configuration already fetched.
        QCOMPARE(server().requestCount(QStringLiteral("/mediation/config")), 1);
    }

    void roundWithoutBannerRetriesLater()
    {
        useServer(customConfig({ "showNothing", "missing" }));
        ProbeDelegate probe;
        std::unique_ptr<AdMediationView> view(
            AdMediationView::requestBannerViewWithDelegate(&probe));
        QVERIFY(m_app->waitFor([&] { return probe.calls.size() >= 3; }));
        // The delegate has no method called missing, so the second network leaves no call of its
        // own. As the last of the round it reports a plain "failed", without a backup.
        QCOMPARE(probe.calls, QStringList({ "showNothing", "failed, backup", "failed" }));
        probe.calls.clear();
        // The wait after an empty round is the retry interval and not the refresh of 30 seconds in
        // the configuration; stopping one second short of it shows that nothing comes early.
        VirtualTime::advance(AdMediationView::kRetryInterval - 1);
        QVERIFY(probe.calls.isEmpty());
        VirtualTime::advance(1);
        // value(0) gives an empty string when no call came, so the comparison fails in the normal
        // way where at(0) would stop the program.
        QCOMPARE(probe.calls.value(0), QStringLiteral("showNothing"));
    }

    // A turn that falls due while the application is in the background waits
    // for it to come back, without waking it meanwhile.
    void turnWaitsForTheApplicationToBeActive()
    {
        UIApplication *app = UIApplication::sharedApplication();
        // This test does not start the app through the harness, so the shared application may not
        // have been launched yet. The delegate is set aside meanwhile, which brings the state to
        // Active without the launch reaching it, and is put back afterwards.
        if (app->applicationState() == UIApplication::NotLaunched) {
            UIApplicationDelegate *delegate = app->delegate();
            app->setDelegate(nullptr);
            app->launchWithOptions({});
            app->setDelegate(delegate);
        }
        QCOMPARE(app->applicationState(), UIApplication::Active);
        useServer(customConfig({ "showSomething:" }, 20));
        ProbeDelegate probe;
        std::unique_ptr<AdMediationView> view(
            AdMediationView::requestBannerViewWithDelegate(&probe));
        QVERIFY(m_app->waitFor([&] { return probe.calls.contains(QStringLiteral("received")); }));
        probe.calls.clear();
        app->simulateEnterBackground();
        VirtualTime::advance(20); // the turn falls due and parks
        // Recording begins only after the turn has parked, so the list covers just the following
        // 600 seconds in the background. A client that polled for the application's return would
        // appear there under the name "AdMediationView".
        PlatformScheduler::clearRecordedRuns();
        PlatformScheduler::setRecordsRuns(true);
        VirtualTime::advance(600);
        PlatformScheduler::setRecordsRuns(false);
        QVERIFY(probe.calls.isEmpty());
        for (const PlatformScheduler::Run &run : PlatformScheduler::recordedRuns())
            QVERIFY2(run.what != "AdMediationView", qPrintable(QString::number(run.at)));
        app->simulateEnterForeground();
        // Leaves the parked turn time to run after the return; the check asks only which event
        // came first, not at what second.
        VirtualTime::advance(AdMediationConfiguration::kMinimumRefresh);
        QCOMPARE(probe.calls.value(0), QStringLiteral("showSomething"));
    }

    // ------------------------------------------------------ the banner host

    void twoCustomEventsInARow()
    {
        // Answers the banners' pages. Returning nullopt leaves other requests, among them the one
        // for the configuration, to the answers set by path.
        server().setHandler([](const LoopbackServer::Request &r)
                                -> std::optional<LoopbackServer::Answer> {
            if (r.path.startsWith(QLatin1String("/adi/")) || r.path == QLatin1String("/adv.html"))
                return LoopbackServer::Answer::ok("<html><body style=\"margin:0;background:#fc0\">"
                                                  "banner</body></html>",
                    "text/html");
            return std::nullopt;
        });
        // Three events for three banners. The ad server is expected to be asked twice, for the
        // first and the third, since the banner between them loads a page outside /adi/.
        useServer(customConfig({ "zurozerADV:", "zurozerADVR:", "zurozerADV:" }));
        QVERIFY(m_app->start());
        AdViewController *strip = host();
        QVERIFY(m_app->waitFor([&] { return strip->webView() != nullptr; }));
        QPointer<UIWebViewController> first(strip->webView());
        QPointer<UIWebView> firstWeb(first->webAdv());
        QCOMPARE(strip->bannerView()->currentBannerView(), firstWeb.data());
        QCOMPARE(firstWeb->frame(), QRectF(0, 0, 320, 50));
        QVERIFY(!strip->loadingIndicator()->isAnimating());
        QCOMPARE(strip->view()->frame(), QRectF(0, 383, 320, 48));
        QVERIFY(m_app->waitFor([&] { return adiRequests().size() == 1; }));

        // The first controller goes before the second is made: when it is
        // destroyed the host holds no web banner controller.
        int controllersLeft = -1;
        // When destroyed() is emitted the object is no more than a QObject, so the search by type
        // does not find it even if it is still a child. The count is then 0, or 1 if the successor
        // had been made too early; -1 would mean that the signal never came.
        connect(first, &QObject::destroyed, this,
            [&] { controllersLeft = int(strip->findChildren<UIWebViewController *>().size()); });
        strip->bannerView()->requestFreshAd();
        QVERIFY(!first);
        QCOMPARE(controllersLeft, 0);
        UIWebViewController *second = strip->webView();
        QVERIFY(second);
        QCOMPARE(strip->bannerView()->currentBannerView(), second->webAdv());
        QCOMPARE(second->webAdv()->superview(), strip->bannerView());
        // The old web view is deleted through the event loop, which does not turn inside the test
        // by itself; sending the deferred deletions by hand makes the pointer's state certain.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!firstWeb);

        // The outside ad server's banner gets a new ord at each building
        // (whole seconds, beyond 32 bits once the clock is there).
        VirtualTime::advance(1);
        // The clock has moved one second since the first banner, so ord goes from 1300000000 to
        // 1300000001. Without the step the two addresses would be the same.
        strip->bannerView()->requestFreshAd();
        QVERIFY(m_app->waitFor([&] { return adiRequests().size() == 2; }));
        const QStringList adi = adiRequests();
        QCOMPARE(adi.value(0),
            QStringLiteral("/adi/tavrelo.mobile/appiphone;pos=head;sz=320x50;ord=%1")
                .arg(qint64(kStart)));
        QCOMPARE(adi.value(1),
            QStringLiteral("/adi/tavrelo.mobile/appiphone;pos=head;sz=320x50;ord=%1")
                .arg(qint64(kStart) + 1));
        // 5'000'000'000 lies above 4'294'967'295, the largest unsigned 32-bit number, and must
        // come out whole. The address ends in "?", which starts an empty query, so the recorded
        // paths compared above do not contain it.
        QVERIFY(UIWebViewController::adServerBannerURL(5'000'000'000LL)
                    .toString()
                    .endsWith(QStringLiteral(";ord=5000000000?")));
        Alerts::dismissAll();
        screenshot(QStringLiteral("strip_web_banner.png"));
    }

    void modalScreenCoversTheWindow()
    {
        server().setAnswer(
            QStringLiteral("/house.png"), LoopbackServer::Answer::ok(png(320, 48), "image/png"));
        server().setAnswer(QStringLiteral("/landing"),
            LoopbackServer::Answer::ok("<html><body>landing</body></html>", "text/html"));
        // The two-argument form of arg() fills both places in one pass, so a percent sign in the
        // first address could not be mistaken for the second marker.
        useServer(QStringLiteral(R"({"networks":[{"type":"house","image":"%1","link":"%2"}]})")
                      .arg(server().url(QStringLiteral("/house.png")),
                          server().url(QStringLiteral("/landing")))
                      .toUtf8());
        QVERIFY(m_app->start());
        AdViewController *strip = host();
        QVERIFY(
            m_app->waitFor([&] { return strip->bannerView()->currentBannerView() != nullptr; }));
        QVERIFY(!strip->loadingIndicator()->isAnimating());
        QVERIFY(strip->view()->backgroundColor().isPattern());
        Alerts::dismissAll();
        screenshot(QStringLiteral("strip_house_banner.png"));

        QVERIFY(strip->bannerView()->openHouseBanner());
        VirtualTime::advance(1);
        auto *landing = qobject_cast<AdMediationLandingController *>(strip->modalViewController());
        QVERIFY(landing);
        // 20 + 460 = 480: the landing screen reaches the bottom of the window and covers the strip
        // and the tab bar, unlike the screens of the tabs, which end at 383.
        QCOMPARE(inWindow(landing->view()), QRectF(0, 20, 320, 460));
        QVERIFY(strip->view()->backgroundColor().isClear());
        QVERIFY(!m_app->app()->tabBarController()->selectedViewController()->isShown());
        UIWebView *page = landing->webView();
        // Before the load begins isLoading() may be false as well, so the page must also have an
        // address before it counts as loaded.
        QVERIFY(
            m_app->waitFor([&] { return !page->isLoading() && !page->request().URL().isNull(); }));
        QTest::qWait(200); // the engine paints a few frames after the load
        Alerts::dismissAll();
        screenshot(QStringLiteral("house_banner_screen.png"));

        // Whatever frames the strip had, the dismissal puts them back.
        strip->view()->setFrame(QRectF(0, 0, 320, 100));
        strip->bannerView()->setFrame(QRectF(0, 10, 320, 90));
        landing->done();
        VirtualTime::advance(1);
        QVERIFY(!strip->modalViewController());
        QVERIFY(!strip->bannerView()->isShowingModal());
        QCOMPARE(strip->view()->frame(), QRectF(0, 383, 320, 48));
        QCOMPARE(strip->bannerView()->frame(), QRectF(0, 0, 320, 48));
        // The frames are restored, but the pattern is not: the background turned clear when the
        // screen opened and stays so after it closes.
        QVERIFY(strip->view()->backgroundColor().isClear());
        QVERIFY(m_app->app()->tabBarController()->selectedViewController()->isShown());
    }

    // ------------------------------------------------------ web banners

    void linkRules_data()
    {
        // The column loads is the value returned to the web view: true lets the banner follow the
        // address itself, false stops it there. A tapped web page is stopped and goes to the
        // browser screen, while the same page reached without a tap loads in place.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("tapped");
        QTest::addColumn<bool>("loads"); // the banner's answer
        QTest::addColumn<bool>("opened"); // handed to the system
        QTest::addColumn<bool>("alert");
        QTest::addColumn<bool>("browser");

        const QString page = QStringLiteral("http://127.0.0.1:9/page.html");
        const QString store = QStringLiteral("https://itunes.apple.com/app/id1");
        QTest::newRow("tapped page") << page << true << false << false << false << true;
        QTest::newRow("own page") << page << false << true << false << false << false;
        QTest::newRow("tapped https page")
            << QStringLiteral("https://example.com/") << true << false << false << false << true;
        // Handed to the system, and neither loaded here nor in the browser.
        QTest::newRow("tapped store") << store << true << false << true << false << false;
        QTest::newRow("store redirect") << store << false << true << false << false << false;
        // Tapped tel and sms addresses are handed to the system and the alert appears too; a
        // tapped mailto address is handed over without one. Reached without a tap, tel and mailto
        // open nothing and get the answer true.
        QTest::newRow("tapped tel")
            << QStringLiteral("tel:+390612345678") << true << false << true << true << false;
        QTest::newRow("tapped sms")
            << QStringLiteral("sms:+390612345678") << true << false << true << true << false;
        QTest::newRow("script tel")
            << QStringLiteral("tel:+390612345678") << false << true << false << false << false;
        QTest::newRow("tapped mailto")
            << QStringLiteral("mailto:a@b.example") << true << false << true << false << false;
        QTest::newRow("frame mailto")
            << QStringLiteral("mailto:a@b.example") << false << true << false << false << false;
        // A tapped video loads in place when its address ends at the first ".mp4" or ".m4v". In
        // a.mp4/clip.mp4 more text follows the first ".mp4", so the browser opens; in
        // a.mp4/clip.m4v the one ".m4v" is at the end, so it loads; with ?x=1 behind it, it does
        // not.
        QTest::newRow("video mp4") << QStringLiteral("http://h.example/v/clip.mp4") << true << true
                                   << false << false << false;
        QTest::newRow("mp4 twice") << QStringLiteral("http://h.example/a.mp4/clip.mp4") << true
                                   << false << false << false << true;
        QTest::newRow("m4v after mp4") << QStringLiteral("http://h.example/a.mp4/clip.m4v") << true
                                       << true << false << false << false;
        QTest::newRow("m4v with query") << QStringLiteral("http://h.example/clip.m4v?x=1") << true
                                        << false << false << false << true;
        QTest::newRow("other scheme")
            << QStringLiteral("ftp://h.example/f") << true << true << false << false << false;
    }

    void linkRules()
    {
        QFETCH(QString, address);
        QFETCH(bool, tapped);
        QFETCH(bool, loads);
        QFETCH(bool, opened);
        QFETCH(bool, alert);
        QFETCH(bool, browser);
        // With the configuration unanswered the strip makes no banner of its own, so the recorded
        // addresses and the browser come from the banner built below.
        LoopbackServer::Answer silent;
        silent.silent = true;
        server().setAnswer(QStringLiteral("/mediation/config"), silent);
        useServer();
        QVERIFY(m_app->start());
        MainViewController *home = m_app->app()->mainVC();
        // Whatever tab is shown, the browser opens over the Home screen.
        m_app->app()->tabBarController()->setSelectedIndex(2);

        UIWebViewController banner;
        // The rule is asked directly, as the web view would ask it. No web view is needed, and the
        // address is never fetched by this call's caller, so rows may name hosts that do not
        // exist.
        const bool answer = banner.webViewShouldStartLoadWithRequestNavigationType(nullptr,
            NSURLRequest(NSURL::URLWithString(address)),
            tapped ? UIWebViewNavigationTypeLinkClicked : UIWebViewNavigationTypeOther);
        QCOMPARE(answer, loads);
        QCOMPARE(UIApplication::recordedOpenURLRequests(),
            opened ? QList<QUrl>({ QUrl(address) }) : QList<QUrl>());
        QCOMPARE(UIAlertView::visibleAlerts().size(), alert ? 1 : 0);
        if (alert) {
            UIAlertView *a = UIAlertView::visibleAlerts().first();
            QCOMPARE(a->title(), NSLocalizedString(QStringLiteral("Attenzione")));
            QCOMPARE(a->message(),
                NSLocalizedString(
                    QStringLiteral("Questa funzione non è supportata dal tuo dispositivo")));
            QCOMPARE(a->buttonTitleAtIndex(0), NSLocalizedString(QStringLiteral("OK")));
        }
        // The cast gives null both when no screen is open and when the open one is of another
        // type, so one comparison serves the rows with and without a browser.
        auto *shown = qobject_cast<UIWebAdvBrowser *>(home->modalViewController());
        QCOMPARE(shown != nullptr, browser);
    }

    void closingTheBrowser_data()
    {
        QTest::addColumn<int>("how"); // 0 close button, 1 load error, 2 cancelled load
        QTest::newRow("close button") << 0;
        QTest::newRow("load error") << 1;
        QTest::newRow("cancelled load stays") << 2;
    }

    void closingTheBrowser()
    {
        QFETCH(int, how);
        LoopbackServer::Answer silent;
        silent.silent = true;
        server().setAnswer(QStringLiteral("/mediation/config"), silent);
        // A page that is never answered keeps the browser loading, so its activity indicator still
        // runs when checked and no real result gets ahead of the one the test reports.
        server().setAnswer(QStringLiteral("/page"), silent);
        useServer();
        QVERIFY(m_app->start());
        MainViewController *home = m_app->app()->mainVC();
        // The Home screen as it was before the browser: it must be hidden while the browser is up
        // and shown again after the closing.
        UIViewController *before = qobject_cast<UINavigationController *>(
            m_app->app()->tabBarController()->selectedViewController())
                                       ->topViewController();
        QVERIFY(before->isShown());

        UIWebViewController banner;
        QVERIFY(!banner.webViewShouldStartLoadWithRequestNavigationType(nullptr,
            NSURLRequest(NSURL::URLWithString(server().url(QStringLiteral("/page")))),
            UIWebViewNavigationTypeLinkClicked));
        VirtualTime::advance(1);
        QPointer<UIWebAdvBrowser> browser(
            qobject_cast<UIWebAdvBrowser *>(home->modalViewController()));
        QVERIFY(browser);
        QCOMPARE(inWindow(browser->view()), QRectF(0, 20, 320, 460));
        QCOMPARE(browser->torna()->title(), NSLocalizedString(QStringLiteral("Chiudi")));
        QVERIFY(browser->act()->isAnimating());
        QVERIFY(!before->isShown());

        if (how == 0) {
            browser->tornaIndietro();
        } else {
            // A cancelled load is one that was stopped or replaced by another, not a page that
            // failed, so the browser must stay open for it; a refused connection closes it.
            const int code = how == 1 ? NSURLErrorCannotConnectToHost : NSURLErrorCancelled;
            browser->webViewDidFailLoadWithError(
                browser->webAdv(), NSURLError::error(code, QStringLiteral("x"), NSURL()));
        }
        VirtualTime::advance(1);
        if (how == 2) {
            QCOMPARE(home->modalViewController(), browser.data());
            return;
        }
        QVERIFY(!home->modalViewController());
        QVERIFY(before->isShown());
        // The browser is released in later steps, not within the dismissal: what is due now runs
        // first, then the deferred deletions, and only then may the pointer be null.
        VirtualTime::runDue();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!browser);
    }

    void releasedBannerStopsAndForgetsItsDelegate()
    {
        LoopbackServer::Answer silent;
        silent.silent = true;
        server().setAnswer(QStringLiteral("/adv.html"), silent);
        useServer();
        UIView strip(QRectF(0, 0, 320, 48));
        auto *banner = new UIWebViewController;
        banner->initUIWebViewR();
        QPointer<UIWebView> web(banner->webAdv());
        QCOMPARE(web->delegate(), banner);
        QVERIFY(banner->view()->backgroundColor().isClear());
        strip.addSubview(web);
        // Waiting for the request to arrive makes sure that the banner is deleted in the middle of
        // a load, the case in which late reports could still reach its delegate.
        QVERIFY(m_app->waitFor(
            [&] { return server().requestCount(QStringLiteral("/adv.html")) == 1; }));
        QVERIFY(web->isLoading());
        delete banner;
        // The view lives on in the strip, stopped and without a delegate.
        QVERIFY(web);
        // The superview keeps the web view after its controller is gone. The controller therefore
        // has to stop the load and clear the delegate in its destructor, or the view would report
        // to a deleted object.
        QCOMPARE(web->superview(), &strip);
        QVERIFY(!web->isLoading());
        QVERIFY(!web->delegate());
    }

    void noKeyNoRequest()
    {
        useServer();
        // Comes after useServer(), which writes the good key, and before start(), so that the
        // client sees only this one.
        m_app->setInfoValue("AdMediationKey", QStringLiteral("not-a-key"));
        QVERIFY(m_app->start());
        VirtualTime::runDue();
        QVERIFY(!host()->loadingIndicator()->isAnimating());
        // Twice the longest retry interval, so a retry that had been planned would have fallen due
        // by now. The real wait that follows gives a request sent over the socket time to reach
        // the server.
        VirtualTime::advance(AdMediationView::kMaximumRetryInterval * 2);
        QTest::qWait(50);
        // The Home screen's reports come from the data service; the strip
        // asks nothing of anyone.
        QCOMPARE(m_app->requestsBesideDataService().size(), 0);
    }
};

// Makes a full GUI application, which the views, pictures and web pages of these tests need.
QTEST_MAIN(TestBanner)
#include "tst_banner.moc"
