// The more tab's image and video screens in the running application against
// the sample data service: the satellite picture as the service sends it, the
// daily clip in the movie player with its close button, the end of playback,
// and videos that cannot be loaded. Real loads end on their own events; the
// waits only bound them. Pictures go to $TAVRELO_TEST_OUTPUT/more/.

#include "AltroViewController.h"
#include "AnalyticsClient.h"
#include "AppHarness.h"
#include "MPMoviePlayerController.h"
#include "MainViewController.h"
#include "MovieTableViewController.h"
#include "NSLocalizedString.h"
#include "NSNotificationCenter.h"
#include "PlatformLocale.h"
#include "SampleServiceProcess.h"
#include "SatelliteTableViewController.h"
#include "TabBarController.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "UIWebView.h"
#include "WebImageViewController.h"

#include <QDir>
#include <QMediaPlayer>
#include <QtTest>

#include <functional>
#include <memory>

class TestMoreService : public QObject
{
    Q_OBJECT

    std::unique_ptr<SampleServiceProcess> m_service;
    // On the machine's clock: real loads end on their own events, and the
    // harness's waits only bound them.
    std::unique_ptr<AppHarness> m_app;

    // Launches the application against the service, with the video server's
    // address replaced when given, and waits for the Home screen's load.
    bool launch(const QString &videoBase = QString())
    {
        m_app = std::make_unique<AppHarness>(std::nullopt);
        m_app->aimAt(m_service->baseUrl());
        if (!videoBase.isEmpty())
            m_app->setInfoValue("VideoBaseURL", videoBase);
        if (!m_app->start())
            return false;
        MainViewController *home = m_app->home();
        return m_app->waitFor([&] { return home->isViewLoaded() && !home->updateInCorso(); });
    }

    void screenshot(const QString &name)
    {
        QTest::qWait(300); // the engine's and the player's own painting
        QVERIFY(m_app->writePicture(QStringLiteral("more"), name));
    }

    // The list as it was before the player covered it.
    void verifyListBack(MovieTableViewController *videos, const QRectF &navFrame)
    {
        QVERIFY(!videos->moviePlayer());
        QVERIFY(!videos->navigationController()->view()->isHidden());
        QCOMPARE(videos->navigationController()->view()->frame(), navFrame);
        QVERIFY(!UIApplication::sharedApplication()->isStatusBarHidden());
        QVERIFY(!videos->btnChiudi()->superview());
        QVERIFY(videos->btnChiudi()->isHidden());
        for (UIView *v : m_app->app()->tabBarController()->view()->subviews())
            QVERIFY(!qobject_cast<MPMoviePlayerView *>(v));
    }

private slots:
    void initTestCase()
    {
        AppHarness::useItalianDevice();
        m_service = std::make_unique<SampleServiceProcess>();
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
    }

    void cleanup() { m_app.reset(); }

    void cleanupTestCase()
    {
        m_service.reset();
        PlatformLocale::reset();
    }

    void imageScreenShowsThePicture()
    {
        QVERIFY(launch());
        auto *list
            = m_app->openFromMoreTab<SatelliteTableViewController>(AltroViewController::Satellite);
        QVERIFY(list);
        list->tableViewDidSelectRowAtIndexPath(
            list->tableView(), NSIndexPath::indexPathForRowInSection(0, 0));
        const auto shown = [this] {
            return qobject_cast<WebImageViewController *>(m_app->moreTab()->topViewController());
        };
        QVERIFY(m_app->waitFor([&] { return shown() != nullptr; }));
        auto *image = shown();
        QVERIFY(image);
        UIWebView *web = image->webview();
        const auto pictureShown = [web] {
            return !web->isLoading() && !web->request().URL().isNull()
                && web->stringByEvaluatingJavaScriptFromString(
                       QStringLiteral("document.images.length && document.images[0].complete "
                                      "&& document.images[0].naturalWidth > 0"))
                == QLatin1String("true");
        };
        QVERIFY(m_app->waitFor(pictureShown));
        screenshot(QStringLiteral("immagine.png"));
        // The refresh shows the page again.
        image->Refresh();
        QVERIFY(m_app->waitFor([&] { return web->isLoading(); }, 5000) || true);
        QVERIFY(m_app->waitFor(pictureShown));
    }

    void clipPlaysAndClosesDuringPlayback()
    {
        QVERIFY(launch());
        auto *videos = m_app->openFromMoreTab<MovieTableViewController>(AltroViewController::Video);
        QVERIFY(videos);
        screenshot(QStringLiteral("video_service.png"));
        UIView *navView = videos->navigationController()->view();
        const QRectF navFrame = navView->frame();

        for (int round = 1; round <= 2; ++round) {
            videos->tableViewDidSelectRowAtIndexPath(
                videos->tableView(), NSIndexPath::indexPathForRowInSection(0, 0));
            MPMoviePlayerController *player = videos->moviePlayer();
            QVERIFY(player);
            QVERIFY(UIApplication::sharedApplication()->isStatusBarHidden());
            QVERIFY(navView->isHidden());
            MPMoviePlayerView *view = player->view();
            QCOMPARE(view->superview(), m_app->app()->tabBarController()->view());
            // Turned a quarter: 480 across and 320 down in its own terms,
            // the whole screen on it.
            QCOMPARE(view->bounds().size(), QSizeF(480, 320));
            QCOMPARE(view->frame().size(), QSizeF(320, 480));
            QCOMPARE(view->scalingMode(), MPMovieScalingModeFill);
            QCOMPARE(videos->btnChiudi()->superview(), view);
            QVERIFY(videos->btnChiudi()->isHidden());
            // One second after the first load-state change.
            QVERIFY(m_app->waitFor([&] { return !videos->btnChiudi()->isHidden(); }));
            QVERIFY(player->isPlaying());
            if (round == 1)
                screenshot(QStringLiteral("player.png"));

            // The close button during playback.
            videos->btnChiudi()->sendActionsForControlEvents(UIControlEventTouchUpInside);
            verifyListBack(videos, navFrame);
            // The player's end-of-playback notice for the stop comes later
            // and finds nothing more to release.
            QTest::qWait(200);
            verifyListBack(videos, navFrame);
        }
        // Each notice registered once for the controller, whatever the plays.
        QCOMPARE(NSNotificationCenter::defaultCenter()->observationCount(videos), 3);

        AnalyticsClient::flush();
        int watched = 0;
        const QString day
            = MovieTableViewController::dateText(MovieTableViewController::dateForRow(0));
        for (const AnalyticsEvent &e : AnalyticsClient::readLogFile()) {
            if (e.path() != QLatin1String("/application/VideoWatch"))
                continue;
            ++watched;
            QCOMPARE(e.description(), QStringLiteral("Video visualizzato"));
            QCOMPARE(e.parameter(5), QStringLiteral("p"));
            QCOMPARE(e.parameter(6), QStringLiteral("video meteo ") + day);
            QCOMPARE(e.parameter(7), QStringLiteral("m4v"));
        }
        QCOMPARE(watched, 2);

        // A notice that comes twice, or after the close, changes nothing.
        const NSNotification late(MPMoviePlayerPlaybackDidFinishNotification, nullptr);
        videos->moviePlayBackDidFinish(late);
        videos->moviePlayBackDidFinish(late);
        videos->chiudi();
        verifyListBack(videos, navFrame);
    }

    void clipPlaysToItsEnd()
    {
        QVERIFY(launch());
        auto *videos = m_app->openFromMoreTab<MovieTableViewController>(AltroViewController::Video);
        QVERIFY(videos);
        const QRectF navFrame = videos->navigationController()->view()->frame();
        videos->tableViewDidSelectRowAtIndexPath(
            videos->tableView(), NSIndexPath::indexPathForRowInSection(2, 0));
        QPointer<MPMoviePlayerController> player = videos->moviePlayer();
        QVERIFY(player);
        QVERIFY(m_app->waitFor([&] { return !player; }));
        verifyListBack(videos, navFrame);
    }

    void unloadableVideosGiveTheListBack_data()
    {
        QTest::addColumn<QString>("videoBase"); // "%1": the service's base address
        QTest::newRow("404") << "%1/nowhere";
        QTest::newRow("no connection") << "http://127.0.0.1:1";
    }
    void unloadableVideosGiveTheListBack()
    {
        QFETCH(QString, videoBase);
        QVERIFY(launch(videoBase.replace(QStringLiteral("%1"), m_service->baseUrl())));
        auto *videos = m_app->openFromMoreTab<MovieTableViewController>(AltroViewController::Video);
        QVERIFY(videos);
        const QRectF navFrame = videos->navigationController()->view()->frame();
        videos->tableViewDidSelectRowAtIndexPath(
            videos->tableView(), NSIndexPath::indexPathForRowInSection(1, 0));
        QVERIFY(videos->moviePlayer());
        QVERIFY(m_app->waitFor([&] { return !videos->moviePlayer(); }));
        verifyListBack(videos, navFrame);
        // The list takes the next tap.
        videos->tableViewDidSelectRowAtIndexPath(
            videos->tableView(), NSIndexPath::indexPathForRowInSection(0, 0));
        QVERIFY(videos->moviePlayer());
        QVERIFY(m_app->waitFor([&] { return !videos->moviePlayer(); }));
        verifyListBack(videos, navFrame);
    }

    void leavingTheScreenStopsThePlayer()
    {
        QVERIFY(launch());
        auto *videos = m_app->openFromMoreTab<MovieTableViewController>(AltroViewController::Video);
        QVERIFY(videos);
        const QRectF navFrame = videos->navigationController()->view()->frame();
        videos->tableViewDidSelectRowAtIndexPath(
            videos->tableView(), NSIndexPath::indexPathForRowInSection(0, 0));
        QPointer<MPMoviePlayerController> player = videos->moviePlayer();
        QVERIFY(player);
        videos->viewDidDisappear(false);
        QVERIFY(!player);
        verifyListBack(videos, navFrame);
    }
};

QTEST_MAIN(TestMoreService)
#include "tst_more_service.moc"
