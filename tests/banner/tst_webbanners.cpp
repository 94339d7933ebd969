#include "AdMediationView.h"
#include "AdViewController.h"
#include "CLLocationManager.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "PlatformLocale.h"
#include "SampleServiceProcess.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TestHome.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIWebAdvBrowser.h"
#include "UIWebView.h"
#include "UIWebViewController.h"
#include "UIWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Real loads end on their own events; this only bounds a wait that would
// otherwise hang.
constexpr int kWait = 30000;

bool waitFor(const std::function<bool()> &done, int ms = kWait)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// A web view whose page (not the empty document before it) has loaded.
bool pageShown(UIWebView *web)
{
    return web && !web->isLoading() && !web->request().URL().isNull()
        && web->stringByEvaluatingJavaScriptFromString(
               QStringLiteral("document.readyState + ' ' + location.protocol"))
        == QLatin1String("complete http:");
}

} // namespace

// The banners and the in-app browser of the running application against the
// sample data service: what the pages carry and how they look.
class TestWebBanners : public QObject
{
    Q_OBJECT

    std::unique_ptr<SampleServiceProcess> m_service;
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TavreloAppDelegate> m_delegate;
    QTemporaryDir m_infoDir;

    void screenshot(const QString &name)
    {
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            return;
        const QString dir = QDir(out).filePath(QStringLiteral("banner"));
        QVERIFY(QDir().mkpath(dir));
        // The page reaches the scene through the engine's own painting, a
        // few frames after the load: give it those frames.
        QTest::qWait(300);
        QVERIFY(m_delegate->window()->grabPng(QDir(dir).filePath(name), 2));
    }

    // The links of the page in `web`, as absolute addresses.
    static QStringList links(UIWebView *web)
    {
        return web
            ->stringByEvaluatingJavaScriptFromString(QStringLiteral(
                "Array.from(document.querySelectorAll('a')).map(a => a.href).join('\\n')"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The centre of link `index` of the banner in `web`, in window points.
    static QPointF linkCentre(UIWebView *web, int index)
    {
        const QStringList box
            = web->stringByEvaluatingJavaScriptFromString(
                     QStringLiteral(
                         "(() => { const r = document.querySelectorAll('a')[%1]"
                         ".getBoundingClientRect(); return (r.left + r.width / 2) + ',' + "
                         "(r.top + r.height / 2); })()")
                         .arg(index))
                  .split(QLatin1Char(','));
        const QPointF inView(box.value(0).toDouble(), box.value(1).toDouble());
        return web->convertPointToView(inView, web->window());
    }

    void checkLinks(UIWebView *web)
    {
        // A banner tag writes its links from its script, which may run after
        // the page reports it is complete: wait for the page's own links.
        QVERIFY(waitFor([&] { return links(web).size() >= 5; }));
        const QStringList found = links(web);
        const QString base = m_service->baseUrl();
        QCOMPARE(found.size(), 5);
        QCOMPARE(found.value(0), base + QStringLiteral("/"));
        QVERIFY2(found.value(1).contains(QStringLiteral("itunes.apple.com")),
            qPrintable(found.value(1)));
        QVERIFY(found.value(2).startsWith(QStringLiteral("tel:")));
        QVERIFY(found.value(3).startsWith(QStringLiteral("mailto:")));
        QVERIFY(found.value(4).startsWith(base + QStringLiteral("/video/iphone/")));
        QVERIFY(found.value(4).endsWith(QStringLiteral(".mp4")));
    }

private slots:
    void initTestCase()
    {
        PlatformLocale::setCurrent(QLocale(QStringLiteral("it_IT")));
        NSBundle::setLanguage(QStringLiteral("it"));
        UIView::setAnimationsInstant(true);
        UIApplication::setRecordsOpenURLRequests(true);
        CLLocationManager::setSourceFactory([](QObject *) { return nullptr; });
        // Banners change only when the test asks.
        m_service = std::make_unique<SampleServiceProcess>(SampleServiceProcess::Options {
            {}, {}, { QStringLiteral("--ad-refresh"), QStringLiteral("3600") } });
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        QVERIFY(m_infoDir.isValid());
        const QString info = m_infoDir.filePath(QStringLiteral("Info.ini"));
        QVERIFY(m_service->writeInfoFile(info));
        QFile f(info);
        QVERIFY(f.open(QIODevice::Append));
        f.write("\nAdMediationURL=" + m_service->baseUrl().toUtf8() + "/mediation/config\n");
        f.close();
        NSBundle::setInfoFilePath(info);
    }

    void cleanupTestCase()
    {
        NSBundle::resetInfoFilePath();
        CLLocationManager::setSourceFactory({});
        m_service.reset();
        PlatformLocale::reset();
    }

    void bannersAndBrowser()
    {
        m_home = std::make_unique<TestHome>();
        m_delegate = std::make_unique<TavreloAppDelegate>();
        m_delegate->setWindow(new UIWindow);
        UIApplication::sharedApplication()->setDelegate(m_delegate.get());
        QVERIFY(m_delegate->applicationDidFinishLaunchingWithOptions(
            UIApplication::sharedApplication(), {}));
        MainViewController *home = m_delegate->mainVC();
        AdViewController *strip = m_delegate->tabBarController()->adcontroller();
        QVERIFY(waitFor([&] { return home->isViewLoaded() && !home->updateInCorso(); }));

        // The configuration's first custom event: the outside ad server's tag.
        QVERIFY(waitFor([&] { return strip->webView() && pageShown(strip->webView()->webAdv()); }));
        UIWebView *adServer = strip->webView()->webAdv();
        QVERIFY(adServer->request().URL().toQUrl().path().startsWith(QStringLiteral("/adi/")));
        checkLinks(adServer);
        screenshot(QStringLiteral("home_with_ad_server_banner.png"));

        // Its next turn: the data service's own banner page.
        strip->bannerView()->requestFreshAd();
        QVERIFY(waitFor([&] { return pageShown(strip->webView()->webAdv()); }));
        UIWebView *own = strip->webView()->webAdv();
        QCOMPARE(own->request().URL().toQUrl().path(), QStringLiteral("/adv.html"));
        QCOMPARE(strip->bannerView()->currentBannerView(), own);
        checkLinks(own);
        screenshot(QStringLiteral("home_with_service_banner.png"));

        // A tap on the banner's telephone link: this device makes no calls.
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());
        m_delegate->window()->tapAtPoint(linkCentre(own, 2));
        QVERIFY(waitFor([] { return !UIAlertView::visibleAlerts().isEmpty(); }));
        QCOMPARE(UIAlertView::visibleAlerts().first()->title(),
            NSLocalizedString(QStringLiteral("Attenzione")));
        QVERIFY(!home->modalViewController());
        UIAlertView::visibleAlerts().first()->tapButtonAtIndex(0);
        QCOMPARE(UIApplication::recordedOpenURLRequests().value(0).scheme(), QStringLiteral("tel"));

        // A tap on its web link opens the page over the Home screen.
        m_delegate->window()->tapAtPoint(linkCentre(own, 0));
        QVERIFY(waitFor([&] { return home->modalViewController() != nullptr; }));
        auto *browser = qobject_cast<UIWebAdvBrowser *>(home->modalViewController());
        QVERIFY(browser);
        QVERIFY(waitFor([&] { return pageShown(browser->webAdv()); }));
        QVERIFY(browser->act()->isHidden());
        screenshot(QStringLiteral("in_app_browser.png"));

        browser->tornaIndietro();
        QVERIFY(waitFor([&] { return !home->modalViewController(); }));
        QCOMPARE(strip->bannerView()->currentBannerView(), own);

        UIApplication::sharedApplication()->setDelegate(nullptr);
        m_delegate.reset();
        m_home.reset();
    }
};

QTEST_MAIN(TestWebBanners)
#include "tst_webbanners.moc"
