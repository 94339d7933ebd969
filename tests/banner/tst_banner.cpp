#include "AdMediationConfiguration.h"
#include "AdMediationLandingController.h"
#include "AdMediationView.h"
#include "AdViewController.h"
#include "LoopbackServer.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSURLError.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TestHome.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIApplication.h"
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
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr double kStart = 1'300'000'000.0;
// Real loads (loopback HTTP, the web engine) end on their own events; this
// only bounds a wait that would otherwise hang.
constexpr int kWait = 20000;

const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

[[maybe_unused]] QByteArray customConfig(const QStringList &events, int refresh = 30)
{
    QStringList networks;
    for (const QString &e : events)
        networks << QStringLiteral("{\"type\":\"custom\",\"event\":\"%1\"}").arg(e);
    return QStringLiteral("{\"refresh\":%1,\"networks\":[%2]}")
        .arg(refresh)
        .arg(networks.join(QLatin1Char(',')))
        .toUtf8();
}

[[maybe_unused]] QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 80));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Runs the run loop and the virtual scheduler's due tasks until `done`.
bool waitFor(const std::function<bool()> &done, int ms = kWait)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        VirtualTime::runDue();
        QTest::qWait(5);
    }
    return true;
}

QRectF inWindow(UIView *view)
{
    return view->convertRectToView(view->bounds(), view->window());
}

} // namespace

class TestBanner : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<TavreloAppDelegate> m_delegate;
    std::unique_ptr<LoopbackServer> m_server;
    QTemporaryDir m_infoDir;

    void useInfo(const QHash<QString, QString> &values)
    {
        QFile shipped(NSBundle::mainBundle()->resourcePath() + QStringLiteral("/Info.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QByteArray &raw : shipped.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QString key = line.section(QLatin1Char('='), 0, 0);
            lines << (values.contains(key) ? key + QLatin1Char('=') + values.value(key) : line);
        }
        const QString path = m_infoDir.filePath(QStringLiteral("Info.ini"));
        QFile info(path);
        QVERIFY(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        info.write(lines.join('\n').toUtf8());
        info.close();
        NSBundle::setInfoFilePath(path);
    }

    // The mediation service and the banners' pages on the loopback server.
    void useServer(const QByteArray &config = {})
    {
        if (!config.isEmpty())
            m_server->setAnswer(QStringLiteral("/mediation/config"),
                LoopbackServer::Answer::ok(config, "application/json"));
        useInfo({ { QStringLiteral("AdMediationURL"),
                      m_server->url(QStringLiteral("/mediation/config")) },
            { QStringLiteral("AdMediationKey"), kKey },
            { QStringLiteral("AdServerBaseURL"), m_server->url(QString()).chopped(0) },
            { QStringLiteral("DataServiceBaseURL"),
                m_server->url(QStringLiteral("/")).chopped(1) } });
    }

    TavreloAppDelegate *launch()
    {
        m_delegate = std::make_unique<TavreloAppDelegate>();
        m_delegate->setWindow(new UIWindow);
        UIApplication *app = UIApplication::sharedApplication();
        app->setDelegate(m_delegate.get());
        if (!m_delegate->applicationDidFinishLaunchingWithOptions(app, {}))
            return nullptr;
        return m_delegate.get();
    }

    AdViewController *host() const
    {
        return m_delegate ? m_delegate->tabBarController()->adcontroller() : nullptr;
    }

    void screenshot(const QString &name)
    {
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            return;
        const QString dir = QDir(out).filePath(QStringLiteral("banner"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(m_delegate->window()->grabPng(QDir(dir).filePath(name), 2));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_infoDir.isValid());
        UIApplication::setRecordsOpenURLRequests(true);
    }

    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_time = std::make_unique<VirtualTime>(kStart);
        m_server = std::make_unique<LoopbackServer>();
        QVERIFY(m_server->isListening());
        UIView::setAnimationsInstant(true);
        NSBundle::setLanguage(QStringLiteral("it"));
        NSBundle::resetInfoFilePath();
        UIApplication::clearRecordedOpenURLRequests();
    }

    void cleanup()
    {
        for (UIAlertView *a : UIAlertView::visibleAlerts())
            a->dismissWithClickedButtonIndexAnimated(0, false);
        UIApplication::sharedApplication()->setDelegate(nullptr);
        m_delegate.reset();
        VirtualTime::runDue();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        NSBundle::resetInfoFilePath();
        m_server.reset();
        m_time.reset();
        m_home.reset();
    }

    // ------------------------------------------------------ the strip

    void everyTabEndsAboveTheStrip()
    {
        // A service that never answers: the strip waits with its spinner.
        LoopbackServer::Answer silent;
        silent.silent = true;
        m_server->setAnswer(QStringLiteral("/mediation/config"), silent);
        useServer();
        QVERIFY(launch());
        TabBarController *tabs = m_delegate->tabBarController();
        AdViewController *strip = host();
        QVERIFY(strip);
        QCOMPARE(strip->view()->superview(), tabs->view());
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
        m_server->setAnswer(QStringLiteral("/mediation/config"), silent);
        useServer();
        QVERIFY(launch());
        AdViewController *strip = host();
        QVERIFY(waitFor(
            [&] { return m_server->requestCount(QStringLiteral("/mediation/config")) == 1; }));
        // The key goes in the header, never in the address.
        LoopbackServer::Request asked;
        for (const LoopbackServer::Request &r : m_server->requests()) {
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
        QCOMPARE(spinner->center(), QPointF(160, 24));
        QVERIFY(strip->view()->backgroundColor().isPattern());
        QCOMPARE(strip->bannerView()->frame(), QRectF(0, 0, 320, 48));
        // The banner view stands above the spinner.
        QVERIFY(strip->view()->subviews().indexOf(strip->bannerView())
            > strip->view()->subviews().indexOf(spinner));
        screenshot(QStringLiteral("strip_waiting.png"));
    }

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
        m_server->setAnswer(
            QStringLiteral("/mediation/config"), LoopbackServer::Answer::withStatus(status, body));
        useServer();
        QVERIFY(launch());
        AdViewController *strip = host();
        QVERIFY(waitFor([&] { return !strip->loadingIndicator()->isAnimating(); }));
        QVERIFY(strip->loadingIndicator()->isHidden());
        QVERIFY(strip->view()->backgroundColor().isPattern());
        QCOMPARE(strip->view()->frame(), QRectF(0, 383, 320, 48));
        QVERIFY(!strip->bannerView()->currentBannerView());
        QVERIFY(!strip->webView());

        // The client asks again later, not at once; the spinner stays hidden.
        QCOMPARE(m_server->requestCount(QStringLiteral("/mediation/config")), 1);
        VirtualTime::advance(AdMediationView::kRetryInterval + 1);
        QVERIFY(waitFor(
            [&] { return m_server->requestCount(QStringLiteral("/mediation/config")) == 2; }));
        QVERIFY(!strip->loadingIndicator()->isAnimating());
    }

    void noKeyNoRequest()
    {
        useServer();
        useInfo({ { QStringLiteral("AdMediationURL"),
                      m_server->url(QStringLiteral("/mediation/config")) },
            { QStringLiteral("AdMediationKey"), QStringLiteral("not-a-key") } });
        QVERIFY(launch());
        VirtualTime::runDue();
        QVERIFY(!host()->loadingIndicator()->isAnimating());
        VirtualTime::advance(AdMediationView::kMaximumRetryInterval * 2);
        QTest::qWait(50);
        QCOMPARE(m_server->requestCount(), 0);
    }
};

QTEST_MAIN(TestBanner)
#include "tst_banner.moc"
