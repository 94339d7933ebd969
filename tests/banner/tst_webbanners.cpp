#include "AdMediationView.h"
#include "AdViewController.h"
#include "AppHarness.h"
#include "MainViewController.h"
#include "NSLocalizedString.h"
#include "PlatformLocale.h"
#include "SampleServiceProcess.h"
#include "TabBarController.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIWebAdvBrowser.h"
#include "UIWebView.h"
#include "UIWebViewController.h"

#include <QDir>
#include <QtTest>

#include <memory>

namespace {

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
    // On the machine's clock: real loads end on their own events, and the
    // harness's waits only bound them.
    std::unique_ptr<AppHarness> m_app;

    void screenshot(const QString &name)
    {
        // The page reaches the scene through the engine's own painting, a
        // few frames after the load: give it those frames.
        QTest::qWait(300);
        QVERIFY(m_app->writePicture(QStringLiteral("banner"), name));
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
        QVERIFY(m_app->waitFor([&] { return links(web).size() >= 5; }));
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
        AppHarness::useItalianDevice();
        UIApplication::setRecordsOpenURLRequests(true);
        // Banners change only when the test asks.
        m_service = std::make_unique<SampleServiceProcess>(SampleServiceProcess::Options {
            {}, {}, { QStringLiteral("--ad-refresh"), QStringLiteral("3600") } });
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_app.reset();
        m_service.reset();
        PlatformLocale::reset();
    }

    void bannersAndBrowser()
    {
        m_app = std::make_unique<AppHarness>(std::nullopt);
        m_app->aimAt(m_service->baseUrl());
        m_app->setInfoValue("AdMediationURL", m_service->baseUrl() + "/mediation/config");
        QVERIFY(m_app->start());
        MainViewController *home = m_app->home();
        AdViewController *strip = m_app->app()->tabBarController()->adcontroller();
        QVERIFY(m_app->waitFor([&] { return home->isViewLoaded() && !home->updateInCorso(); }));

        // The configuration's first custom event: the outside ad server's tag.
        QVERIFY(m_app->waitFor(
            [&] { return strip->webView() && pageShown(strip->webView()->webAdv()); }));
        UIWebView *adServer = strip->webView()->webAdv();
        QVERIFY(adServer->request().URL().toQUrl().path().startsWith(QStringLiteral("/adi/")));
        checkLinks(adServer);
        screenshot(QStringLiteral("home_with_ad_server_banner.png"));

        // Its next turn: the data service's own banner page.
        strip->bannerView()->requestFreshAd();
        QVERIFY(m_app->waitFor([&] { return pageShown(strip->webView()->webAdv()); }));
        UIWebView *own = strip->webView()->webAdv();
        QCOMPARE(own->request().URL().toQUrl().path(), QStringLiteral("/adv.html"));
        QCOMPARE(strip->bannerView()->currentBannerView(), own);
        checkLinks(own);
        screenshot(QStringLiteral("home_with_service_banner.png"));

        // A tap on the banner's telephone link: this device makes no calls.
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());
        m_app->app()->window()->tapAtPoint(linkCentre(own, 2));
        QVERIFY(m_app->waitFor([] { return !UIAlertView::visibleAlerts().isEmpty(); }));
        QCOMPARE(UIAlertView::visibleAlerts().first()->title(),
            NSLocalizedString(QStringLiteral("Attenzione")));
        QVERIFY(!home->modalViewController());
        UIAlertView::visibleAlerts().first()->tapButtonAtIndex(0);
        QCOMPARE(UIApplication::recordedOpenURLRequests().value(0).scheme(), QStringLiteral("tel"));

        // A tap on its web link opens the page over the Home screen.
        m_app->app()->window()->tapAtPoint(linkCentre(own, 0));
        QVERIFY(m_app->waitFor([&] { return home->modalViewController() != nullptr; }));
        auto *browser = qobject_cast<UIWebAdvBrowser *>(home->modalViewController());
        QVERIFY(browser);
        QVERIFY(m_app->waitFor([&] { return pageShown(browser->webAdv()); }));
        QVERIFY(browser->act()->isHidden());
        screenshot(QStringLiteral("in_app_browser.png"));

        browser->tornaIndietro();
        QVERIFY(m_app->waitFor([&] { return !home->modalViewController(); }));
        QCOMPARE(strip->bannerView()->currentBannerView(), own);

        m_app.reset();
    }
};

QTEST_MAIN(TestWebBanners)
#include "tst_webbanners.moc"
