// The webcams in the whole application: the Home screen's list from a
// webcam report, the viewer pushed by a tapped row with its navigation bar,
// and the bar hidden again when the viewer is popped. Pictures of both go
// under $TAVRELO_TEST_OUTPUT.

#include "AppHarness.h"

#include "NSUserDefaults.h"
#include "NetworkActivity.h"
#include "PlatformLocale.h"
#include "UIBarButtonItem.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "WebcamCell.h"
#include "WebcamViewController.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

QByteArray jpegBytes()
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(0, 170, 320, 70), QColor(70, 110, 60));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

class TestWebcamScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppHarness::useItalianDevice(); }

    void cleanupTestCase() { PlatformLocale::reset(); }

    // One running scenario: each part works on the state the part before left, so the parts cannot
    // be reordered. The viewer opened from the list is later scrolled, refreshed and popped, and
    // the server's request counts add up over the whole test.
    void listAndViewer()
    {
        // Declared before the harness and so destroyed after it: the image server is still there
        // while the application shuts down.
        LoopbackServer images;
        images.setAnswer(
            QStringLiteral("/webcam/1.jpg"), LoopbackServer::Answer::ok(jpegBytes(), "image/jpeg"));
        images.setAnswer(
            QStringLiteral("/webcam/2.jpg"), LoopbackServer::Answer::ok(jpegBytes(), "image/jpeg"));

        AppHarness h(VirtualTime::secondsOf(QDate(2024, 3, 14), QTime(11, 50)));
        QByteArray report = fixture(QStringLiteral("report_type8.xml"));
        // The fixture names a fixed host and port for its pictures. They are swapped for those of
        // the running server before the report is registered as an answer, so the viewer's
        // downloads arrive where they can be counted.
        report.replace("http://127.0.0.1:8765", images.url(QString()).toUtf8());
        // The key joins the two numbers that show() gets below, 1234 and 8; the two have to change
        // together.
        h.answers.insert(QStringLiteral("1234_8"),
            LoopbackServer::Answer::ok(report, "text/xml; charset=utf-8"));
        QVERIFY(h.launch());
        NSUserDefaults::standardUserDefaults()->setBoolForKey(
            true, QStringLiteral("fumettoVisto_8"));
        QVERIFY(h.show(1234, 8));
        VirtualTime::advance(1);

        MainViewController *home = h.home();
        WebcamTableViewController *list = home->webcamController();
        QVERIFY(list);
        UITableView *table = list->tableview();
        // The layout is forced so that the table has built its rows before row 0 is asked for.
        table->layoutIfNeeded();
        auto *cell = qobject_cast<WebcamCell *>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(0, 0)));
        QVERIFY(cell);
        QCOMPARE(cell->textLabel()->text(), QStringLiteral("1. Piazza Marconi"));
        QCOMPARE(cell->detailTextLabel()->text(), QStringLiteral("Vista sulla piazza"));

        // The pictures are optional: with the variable unset nothing is written and the other
        // checks run the same.
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (!out.isEmpty()) {
            QVERIFY(QDir().mkpath(out));
            QVERIFY(h.window()->grabPng(QDir(out).filePath(QStringLiteral("webcam_list.png")), 2));
        }

        // The second row opens the viewer at page 1.
        UINavigationController *nav = home->navigationController();
        QVERIFY(nav);
        QVERIFY(nav->isNavigationBarHidden());
        // The delegate method is called directly in place of a touch. Rows and pages both count
        // from 0, so row 1 gives page 1, while the caption counts from 1 and reads "2.".
        list->tableViewDidSelectRowAtIndexPath(table, NSIndexPath::indexPathForRowInSection(1, 0));
        VirtualTime::advance(1);
        auto *viewer = qobject_cast<WebcamViewController *>(nav->topViewController());
        QVERIFY(viewer);
        QCOMPARE(viewer->title(), QStringLiteral("Webcam Abbiategrasso"));
        QCOMPARE(viewer->selectedPage(), 1);
        QVERIFY(!nav->isNavigationBarHidden());
        QCOMPARE(viewer->navigationItem()->rightBarButtonItem(), viewer->refreshButton());
        // The download runs over a real socket while timers follow the virtual clock, so each turn
        // serves both: runDue() fires what is due and qWait() lets the event loop deliver network
        // data. semaforo() holds the number of the page being loaded and falls to -1 when it is
        // done. After 500 turns of 5 ms, about 2.5 seconds, the loop gives up and the comparison
        // below reports it.
        for (int i = 0; i < 500 && viewer->semaforo() != -1; ++i) {
            VirtualTime::runDue();
            QTest::qWait(5);
        }
        QCOMPARE(viewer->semaforo(), -1);
        QCOMPARE(viewer->currentPage(), 1);
        // Opening page 1 fetches that page's picture once and leaves its neighbour alone; page 0
        // is requested when it is scrolled to.
        QCOMPARE(images.requestCount(QStringLiteral("/webcam/2.jpg")), 1);
        QCOMPARE(images.requestCount(QStringLiteral("/webcam/1.jpg")), 0);
        QCOMPARE(viewer->titolo()->text(), QStringLiteral("2. Naviglio & ponte"));
        VirtualTime::advance(1);

        if (!out.isEmpty())
            QVERIFY(
                h.window()->grabPng(QDir(out).filePath(QStringLiteral("webcam_viewer.png")), 2));

        // A camera that answers with no picture: the broken-image page.
        images.setAnswer(QStringLiteral("/webcam/1.jpg"),
            LoopbackServer::Answer::ok("<html>offline</html>", "text/html"));
        // Offset 0 is page 0, not loaded so far, so the scroll itself starts its download and
        // semaforo() is 0 before any event is processed. The HTML answer has to be in place by
        // then.
        viewer->scrollView()->setContentOffset(QPointF(0, 0));
        QCOMPARE(viewer->semaforo(), 0);
        for (int i = 0; i < 500 && viewer->semaforo() != -1; ++i) {
            VirtualTime::runDue();
            QTest::qWait(5);
        }
        QCOMPARE(viewer->pageViews(0).size(), 2);
        VirtualTime::advance(1);
        if (!out.isEmpty()) {
            QVERIFY(h.window()->grabPng(
                QDir(out).filePath(QStringLiteral("webcam_viewer_broken.png")), 2));
        }

        // Leaving while a download runs stops it and hides the bar again.
        LoopbackServer::Answer stalled = LoopbackServer::Answer::ok(jpegBytes(), "image/jpeg");
        // A body that stalls keeps the refresh running, so the pop below is sure to interrupt a
        // download.
        stalled.stallBody = true;
        images.setAnswer(QStringLiteral("/webcam/1.jpg"), stalled);
        VirtualTime::advance(30);
        QVERIFY(viewer->refreshButton()->isEnabled());
        viewer->refreshCurrentImage();
        QCOMPARE(viewer->semaforo(), 0);
        // This is the second request for the picture, after the broken one. Waiting until the
        // server has seen it makes sure the download is under way when the viewer is popped.
        QTRY_COMPARE(images.requestCount(QStringLiteral("/webcam/1.jpg")), 2);
        // The pop may delete the viewer. QPointer turns null in that case, so the checks below
        // accept either a deleted viewer or one that has stopped loading and no longer counts as
        // network activity.
        QPointer<WebcamViewController> gone = viewer;
        nav->popViewControllerAnimated(true);
        VirtualTime::advance(1);
        QVERIFY(nav->isNavigationBarHidden());
        QCOMPARE(nav->topViewController(), home);
        QVERIFY(gone.isNull() || gone->semaforo() == -1);
        QVERIFY(gone.isNull() || !NetworkActivity::isActive(gone.data()));
    }
};

QTEST_MAIN(TestWebcamScreens)
#include "tst_webcamscreens.moc"
