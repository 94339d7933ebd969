// The webcam list panel and the webcam viewer, offscreen in virtual time,
// with the images served from the loopback.

#include "Alerts.h"
#include "LoopbackServer.h"
#include "NSLocalizedString.h"
#include "NSURLCache.h"
#include "NSURLConnection.h"
#include "NetworkActivity.h"
#include "TestHome.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScrollView.h"
#include "UIStringDrawing.h"
#include "UITableView.h"
#include "VirtualTime.h"
#include "WebcamCell.h"
#include "WebcamTableViewController.h"
#include "WebcamTableViewControllerDelegate.h"
#include "WebcamViewController.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <memory>

namespace {

// Draws and encodes a 40 by 30 picture in memory, so the tests need no image file. It has to be a
// real PNG, because the viewer tests check that the shown image is not null.
QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Stands in as the list's delegate and keeps the reported rows in order. A test can thus check the
// row number and also that a refused selection added nothing.
struct Recorder : WebcamTableViewControllerDelegate
{
    QList<int> pages;
    void showWebcamForPage(int row) override { pages << row; }
};

// Builds one table row with the keys the list and the viewer read. The url may be left out, as the
// list tests load no pictures.
QVariantMap row(const QString &nome, const QString &descrizione, const QString &url = {})
{
    return { { QStringLiteral("nome"), nome }, { QStringLiteral("descrizione"), descrizione },
        { QStringLiteral("url"), url } };
}

} // namespace

// Each test starts from init() and ends in cleanup(), with its own home, clock and server. Timers
// follow the virtual clock while requests really travel over the loopback, so waitForDownload()
// joins the two. The tests read semaforo() as the state of the viewer: the number of the page
// being downloaded, or -1 when no download runs.
class tst_Webcams : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listRows_data();
    void listRows();
    void descriptionHeight();
    void tapOpensViewerAtRow();

    void opensAtSelectedPage_data();
    void opensAtSelectedPage();
    void swipeCancelsRunningDownload();
    void farPagesAreDropped();
    void brokenImages_data();
    void brokenImages();
    void failureShowsAlert_data();
    void failureShowsAlert();
    void addressReferencesAreDecoded();
    void storedPictureOnlyWhileFresh_data();
    void storedPictureOnlyWhileFresh();
    void refreshButtonAfterThirtySeconds();
    void memoryWarningDropsPages();

private:
    QString camPath(int i) const { return QStringLiteral("/cam/%1.png").arg(i); }
    QVariantList cams(int n) const;
    WebcamViewController *openViewer(int rows, int selected);
    bool waitForDownload(WebcamViewController *viewer);

    // The clock and the server are created after the home. cleanup() releases the three in the
    // opposite order.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<LoopbackServer> m_server;
    // Viewers made by the tests, deleted in cleanup(). A QPointer turns null if its object is
    // deleted elsewhere, so nothing is deleted twice.
    QList<QPointer<QObject>> m_made;
};

// Qt Test runs this before each test function and again before each of its data rows, so rows
// share no server answers or clock.
void tst_Webcams::init()
{
    m_home = std::make_unique<TestHome>();
    m_time = std::make_unique<VirtualTime>(1'800'000'000);
    m_server = std::make_unique<LoopbackServer>();
    // The URL cache and the activity record are reached through static calls and outlive a single
    // test. Without clearing them, a picture stored by an earlier row could change the request
    // counts.
    NSURLCache::removeAllCachedResponses();
    NetworkActivity::reset();
    // Ten cameras cover the largest viewer used here, which has nine rows. A test that needs
    // another answer replaces the one for its path.
    for (int i = 0; i < 10; ++i)
        m_server->setAnswer(camPath(i), LoopbackServer::Answer::ok(pngBytes(), "image/png"));
}

// This also runs after a failed check, which leaves the test function early. That is why viewers
// are deleted here and not at the end of each test.
void tst_Webcams::cleanup()
{
    Alerts::dismissAll();
    for (const QPointer<QObject> &o : m_made)
        delete o.data();
    m_made.clear();
    // Work that is already due runs while the virtual clock and the server still exist, but after
    // the viewers are gone.
    VirtualTime::runDue();
    m_server.reset();
    m_time.reset();
    m_home.reset();
}

// Names and views are numbered from 0, like the camera paths. The addresses come from m_server, so
// init() must have run first.
QVariantList tst_Webcams::cams(int n) const
{
    QVariantList rows;
    for (int i = 0; i < n; ++i)
        rows << row(QStringLiteral("Cam %1").arg(i), QStringLiteral("View %1").arg(i),
            m_server->url(camPath(i)));
    return rows;
}

// Rows and page are set before view() is first asked for, since that call loads the view. The
// viewer is returned without waiting: opensAtSelectedPage() finds the download still running, and
// callers that need the picture call waitForDownload(). Ownership stays with m_made.
WebcamViewController *tst_Webcams::openViewer(int rows, int selected)
{
    auto *viewer = new WebcamViewController;
    m_made << viewer;
    viewer->setTableData(cams(rows));
    viewer->setSelectedPage(selected);
    viewer->setLocalita(QStringLiteral("Abbiategrasso"));
    viewer->view()->setFrame(QRectF(0, 0, 320, 319));
    return viewer;
}

// Alternates due virtual work with 5 ms of real event handling, for at most 500 rounds or about
// 2.5 seconds. It does not advance the virtual clock, so the 30-second refresh delay is not used
// up here. The result is true if no download was running at all, and false on a timeout.
bool tst_Webcams::waitForDownload(WebcamViewController *viewer)
{
    for (int i = 0; i < 500 && viewer->semaforo() != -1; ++i) {
        VirtualTime::runDue();
        QTest::qWait(5);
    }
    // One more pass, so that work which fell due in the last wait is done before the test looks at
    // the viewer.
    VirtualTime::runDue();
    return viewer->semaforo() == -1;
}

// ------------------------------------------------------------------ the list

void tst_Webcams::listRows_data()
{
    QTest::addColumn<QVariantMap>("data");
    // The zero-based row under test. It also sets the list's length, and the expected title counts
    // from 1, so index 2 gives "3. ".
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");

    QTest::newRow("first is 1") << row("Piazza", "Vista") << 0 << "1. Piazza"
                                << "Vista";
    QTest::newRow("third is 3") << row("Ponte", "") << 2 << "3. Ponte"
                                << "";
    // Tags are dropped and entities decoded: "Naviglio &amp; <i>ponte</i>" becomes "Naviglio &
    // ponte".
    QTest::newRow("markup and entities")
        << row("Naviglio &amp; <i>ponte</i>", "Vista sulla <b>piazza</b> &egrave; bella") << 0
        << "1. Naviglio & ponte" << QString::fromUtf8("Vista sulla piazza è bella");
    // Markup inside a report attribute arrives XML-escaped.
    QTest::newRow("escaped markup")
        << row("Naviglio &amp; ponte", "Vista sulla &lt;b&gt;piazza&lt;/b&gt;&lt;br&gt;") << 0
        << "1. Naviglio & ponte"
        << "Vista sulla piazza";
    // These texts need two rounds of decoding: "&amp;eacute;" becomes "&eacute;" and then "é". The
    // "<" that appears in the second round must stay as text and not be taken for the start of a
    // tag.
    QTest::newRow("escaped entity") << row("Caf&amp;eacute; &#38;lt;3", "a &amp;lt; b") << 0
                                    << QString::fromUtf8("1. Café <3") << "a < b";
    // A missing name shows as "(null)", while a missing description gives an empty text.
    QTest::newRow("no keys") << QVariantMap() << 1 << "2. (null)"
                             << "";
}

void tst_Webcams::listRows()
{
    QFETCH(QVariantMap, data);
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, detail);

    WebcamTableViewController list;
    QVariantList rows;
    // Filler rows come first, so the row under test lands at index and the list ends with it.
    for (int i = 0; i <= index; ++i)
        rows << (i == index ? QVariant(data) : QVariant(row("x", "y")));
    list.setTableData(rows);
    QCOMPARE(list.view()->frame(), QRectF(0, 60, 320, 300));
    UITableView *table = list.tableview();
    QCOMPARE(table->frame(), QRectF(0, 0, 320, 300));
    QCOMPARE(table->rowHeight(), 70.0);
    // Lays out the cells now, as cellForRowAtIndexPath() is asked for a cell right after. With
    // rows of 70 points, index 2 spans 140 to 210 and so lies inside the 300-point table.
    table->layoutIfNeeded();
    QCOMPARE(table->numberOfRowsInSection(0), index + 1);

    auto *cell = qobject_cast<WebcamCell *>(
        table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(index, 0)));
    QVERIFY(cell);
    QCOMPARE(cell->textLabel()->text(), title);
    QCOMPARE(cell->detailTextLabel()->text(), detail);
    QCOMPARE(cell->selectionStyle(), UITableViewCellSelectionStyleGray);
    QVERIFY(cell->clipsToBounds());
}

void tst_Webcams::descriptionHeight()
{
    const QString shortText = QStringLiteral("Una riga");
    // Eight repeats of 41 characters make 328, more than three lines of 300 points can hold at
    // this font size.
    const QString longText
        = QStringLiteral("La vista sul lago dal pontile del paese, ").repeated(8);
    WebcamTableViewController list;
    list.setTableData({ row("a", shortText), row("b", longText) });
    list.view();
    UITableView *table = list.tableview();
    table->layoutIfNeeded();

    // Gives null when the row has no cell of the expected type, so the checks below stop the test
    // before the label is used.
    auto detailOf = [&](int i) {
        auto *cell = qobject_cast<WebcamCell *>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(i, 0)));
        return cell ? cell->detailTextLabel() : nullptr;
    };
    // The line height is measured from the font, so the expected frames follow the font in use
    // instead of a fixed number.
    const qreal line = UIStringDrawing::lineHeight(UIFont::systemFontOfSize(12));
    UILabel *shortLabel = detailOf(0);
    QVERIFY(shortLabel);
    QCOMPARE(shortLabel->frame().topLeft(), QPointF(10, 20));
    // Less than one and a half lines means a single line, with some room for rounding.
    QVERIFY(shortLabel->frame().height() < line * 1.5);

    // A long description gets a frame of three lines, right under the title
    // and inside the 70-point row, and is cut at the end of the third line.
    UILabel *longLabel = detailOf(1);
    QVERIFY(longLabel);
    QCOMPARE(longLabel->numberOfLines(), 3);
    QCOMPARE(longLabel->frame(), QRectF(10, 20, 300, 3 * line));
    // The label starts at 20, so three lines fit the row only while one line is at most 50 / 3,
    // about 16.7 points.
    QVERIFY(longLabel->frame().bottom() <= 70);
    const QList<UIStringDrawing::Line> lines = longLabel->visibleLines();
    QCOMPARE(lines.size(), 3);
    // The last visible line must end in the ellipsis character, the sign that the text was cut and
    // not merely wrapped.
    QVERIFY(lines.last().text.endsWith(QChar(0x2026)));
}

void tst_Webcams::tapOpensViewerAtRow()
{
    // Declared before the list, so the delegate outlives the list that is given its address.
    Recorder recorder;
    WebcamTableViewController list;
    list.setDelegate(&recorder);
    list.setTableData(cams(4));
    list.view();
    UITableView *table = list.tableview();
    table->layoutIfNeeded();
    const NSIndexPath third = NSIndexPath::indexPathForRowInSection(2, 0);
    list.tableViewDidSelectRowAtIndexPath(table, third);
    QCOMPARE(recorder.pages, QList<int> { 2 });
    // The row is deselected again once the tap has been passed on.
    QVERIFY(!table->indexPathForSelectedRow().isValid());

    // Four rows have the indexes 0 to 3, so 4 is the first one outside. The delegate must not hear
    // of it, and the recorded list stays as it was.
    list.selectRow(4); // beyond the list
    QCOMPARE(recorder.pages, QList<int> { 2 });
}

// ---------------------------------------------------------------- the viewer

void tst_Webcams::opensAtSelectedPage_data()
{
    // The row asked for, which may lie outside the list. With six rows the page is held within 0
    // to 5, so -2 opens page 0 and 9 opens page 5.
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("page");
    QTest::newRow("row 0") << 0 << 0;
    QTest::newRow("negative") << -2 << 0;
    QTest::newRow("row 3") << 3 << 3;
    QTest::newRow("last row") << 5 << 5;
    QTest::newRow("beyond the end") << 9 << 5;
}

void tst_Webcams::opensAtSelectedPage()
{
    QFETCH(int, selected);
    QFETCH(int, page);

    WebcamViewController *viewer = openViewer(6, selected);
    QCOMPARE(viewer->title(), QStringLiteral("Webcam Abbiategrasso"));
    // The strip is one 320-point page per row, 1920 points for six rows. Page 3 therefore starts
    // at 960.
    QCOMPARE(viewer->scrollView()->contentSize(), QSizeF(6 * 320, 299));
    QCOMPARE(viewer->scrollView()->contentOffset().x(), 320.0 * page);
    QCOMPARE(viewer->currentPage(), page);
    // Checked before any waiting: the download of the opening page has already begun when
    // openViewer() returns.
    QCOMPARE(viewer->semaforo(), page);
    QVERIFY(viewer->loadingIndicator()->isAnimating());
    QVERIFY(NetworkActivity::isActive(viewer));
    QVERIFY(!viewer->refreshButton()->isEnabled());

    QVERIFY(waitForDownload(viewer));
    // The total must be 1 as well as the count for this page, which shows that neighbouring pages
    // are not fetched ahead.
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(m_server->requestCount(camPath(page)), 1);
    const QList<UIView *> views = viewer->pageViews(page);
    QCOMPARE(views.size(), 1);
    auto *image = qobject_cast<UIImageView *>(views.first());
    QVERIFY(image && !image->image().isNull());
    // Page views are placed in the coordinates of the whole strip: for page 3 the picture starts
    // at 970.
    QCOMPARE(image->frame(), QRectF(320 * page + 10, 30, 300, 280));
    QCOMPARE(viewer->titolo()->text(), QStringLiteral("%1. Cam %2").arg(page + 1).arg(page));
    QCOMPARE(viewer->descrizione()->text(), QStringLiteral("View %1").arg(page));
    QVERIFY(!viewer->loadingIndicator()->isAnimating());
    QVERIFY(!NetworkActivity::isActive(viewer));
}

void tst_Webcams::swipeCancelsRunningDownload()
{
    LoopbackServer::Answer stalled = LoopbackServer::Answer::ok(pngBytes(), "image/png");
    // The answer for page 0 never completes, so the swipe is sure to meet a running download.
    stalled.stallBody = true;
    m_server->setAnswer(camPath(0), stalled);
    WebcamViewController *viewer = openViewer(3, 0);
    // Waits until the server has seen the request. Otherwise the swipe could come first and the
    // later count of 2 would not be reliable.
    QTRY_COMPARE(m_server->requestCount(camPath(0)), 1);
    // A QPointer, because the cancelled connection may be deleted or merely stopped. Both outcomes
    // are accepted below.
    QPointer<NSURLConnection> first = viewer->feedConnection();

    viewer->scrollView()->setContentOffset(QPointF(320, 0));
    QCOMPARE(viewer->semaforo(), 1);
    QVERIFY(first.isNull() || !first->isRunning());
    QVERIFY(waitForDownload(viewer));
    QCOMPARE(viewer->pageViews(1).size(), 1);
    QVERIFY(viewer->pageViews(0).isEmpty());

    m_server->setAnswer(camPath(0), LoopbackServer::Answer::ok(pngBytes(), "image/png"));
    viewer->scrollView()->setContentOffset(QPointF(0, 0));
    QCOMPARE(viewer->semaforo(), 0);
    QVERIFY(waitForDownload(viewer));
    // One request was cancelled by the swipe and one is new: a download broken off leaves nothing
    // to show, so the page is fetched again.
    QCOMPARE(m_server->requestCount(camPath(0)), 2);
    QCOMPARE(viewer->pageViews(0).size(), 1);
    // Page 1 was kept: going back to it downloads nothing.
    viewer->scrollView()->setContentOffset(QPointF(320, 0));
    // No wait is needed, as a kept page starts no download and semaforo() is -1 at once.
    QCOMPARE(viewer->semaforo(), -1);
    QCOMPARE(m_server->requestCount(camPath(1)), 1);
}

void tst_Webcams::farPagesAreDropped()
{
    WebcamViewController *viewer = openViewer(9, 0);
    QVERIFY(waitForDownload(viewer));
    // Lists the pages that hold views, in rising order, so one comparison shows both what was kept
    // and what was dropped.
    auto shown = [&] {
        QList<int> pages;
        for (int page = 0; page < 9; ++page) {
            if (!viewer->pageViews(page).isEmpty())
                pages << page;
        }
        return pages;
    };
    // Scrolls to the page and waits. Each page is thus complete before the next step, and no
    // download is cancelled on the way.
    auto show = [&](int page) {
        viewer->scrollView()->setContentOffset(QPointF(320 * page, 0));
        return waitForDownload(viewer);
    };
    // Paging one at a time keeps the page in view and its neighbours.
    for (int page = 1; page <= 7; ++page)
        QVERIFY(show(page));
    // Page 8 would be a neighbour too, but it was never shown and so holds no views.
    QCOMPARE(shown(), (QList<int> { 6, 7 }));
    QVERIFY(show(6));
    QCOMPARE(shown(), (QList<int> { 6, 7 }));

    // Jumps: 3, 4 and 7 hold views; showing 5 drops 3 and 7 and keeps 4.
    QVERIFY(show(3));
    QVERIFY(show(4));
    QVERIFY(show(7));
    // A jump does not clear all distant pages: showing 7 leaves 3 and 4 in place. Showing 5 then
    // drops 3 and 7, which are both two pages away from it.
    QCOMPARE(shown(), (QList<int> { 3, 4, 7 }));
    QVERIFY(show(5));
    QCOMPARE(shown(), (QList<int> { 4, 5 }));
}

void tst_Webcams::brokenImages_data()
{
    QTest::addColumn<QByteArray>("body");
    // A chunked answer carries no length in its header, so its size shows only as the data
    // arrives. Otherwise the length is known before the body.
    QTest::addColumn<bool>("chunked");
    // Whether the refresh button comes back after the delay. It does for a body that is no
    // picture, but not for one over the size limit.
    QTest::addColumn<bool>("refreshLater");

    QTest::newRow("announced over the limit") << QByteArray(500001, 'x') << false << false;
    QTest::newRow("no image") << QByteArray("<html>not found</html>") << false << true;
    // An empty body is still a completed answer, and it is treated like one that holds no image.
    QTest::newRow("empty") << QByteArray() << false << true;
    QTest::newRow("no length, over the limit") << QByteArray(600000, 'x') << true << false;
    // A drawing is no camera picture: its references could draw local files.
    QTest::newRow("svg drawing") << QByteArray(
        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
        "<rect width='40' height='30' fill='red'/></svg>")
                                 << false << true;
}

void tst_Webcams::brokenImages()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, chunked);
    QFETCH(bool, refreshLater);

    // Each body is labelled as a JPEG, so it is the content or the size that leads to the
    // replacement, not the announced type.
    LoopbackServer::Answer answer = LoopbackServer::Answer::ok(body, "image/jpeg");
    answer.chunked = chunked;
    m_server->setAnswer(camPath(1), answer);
    WebcamViewController *viewer = openViewer(3, 1);
    QVERIFY(waitForDownload(viewer));
    const QList<UIView *> views = viewer->pageViews(1);
    // A page that failed this way holds a replacement picture first and a text second, where a
    // good page holds one view. The casts below rely on that order.
    QCOMPARE(views.size(), 2);
    auto *picture = qobject_cast<UIImageView *>(views.at(0));
    auto *text = qobject_cast<UILabel *>(views.at(1));
    QVERIFY(picture && text);
    QCOMPARE(picture->contentMode(), UIViewContentModeCenter);
    QVERIFY(!picture->image().isNull());
    QCOMPARE(text->text(), NSLocalizedString(QStringLiteral("ImgNonDisponibile")));
    // NSLocalizedString() gives back the key when there is no translation, so the check above
    // would pass even without one. This one makes sure a real text exists.
    QVERIFY(text->text() != QStringLiteral("ImgNonDisponibile"));
    // Page 1 starts at 320 and the text is centred on it: 320 + (320 - 200) / 2 = 380.
    QCOMPARE(text->frame().x(), 380.0);
    QCOMPARE(text->frame().size(), QSizeF(200, 30));
    // The text stands clear of the picture drawn centred in its frame.
    const QSizeF drawn = picture->image().size();
    // In centre mode the picture is drawn at its own size, not stretched to the frame. Its true
    // area is the frame's centre less half the picture's size.
    const QRectF pictureRect(
        picture->frame().center() - QPointF(drawn.width(), drawn.height()) / 2, drawn);
    QVERIFY2(!text->frame().intersects(pictureRect),
        qPrintable(QStringLiteral("text at y %1, picture to y %2")
                       .arg(text->frame().y())
                       .arg(pictureRect.bottom())));
    QVERIFY(text->frame().bottom() <= picture->frame().bottom());
    QVERIFY(!viewer->loadingIndicator()->isAnimating());
    QVERIFY(!NetworkActivity::isActive(viewer));

    // One second past the 30-second delay, so a button that is still disabled is staying disabled.
    VirtualTime::advance(31);
    QCOMPARE(viewer->refreshButton()->isEnabled(), refreshLater);
}

void tst_Webcams::failureShowsAlert_data()
{
    QTest::addColumn<bool>("unloadableAddress");
    QTest::newRow("camera gone") << false;
    // No connection can be made for it: the page fails as at once.
    QTest::newRow("address that cannot be loaded") << true;
}

void tst_Webcams::failureShowsAlert()
{
    QFETCH(bool, unloadableAddress);
    WebcamViewController *viewer = nullptr;
    if (unloadableAddress) {
        // Built by hand, because openViewer() fills its rows with server addresses only. No page
        // is selected, so the mailto row is the one shown.
        viewer = new WebcamViewController;
        m_made << viewer;
        viewer->setTableData(
            { row(QStringLiteral("Cam"), QString(), QStringLiteral("mailto:cam@example.org")),
                row(QStringLiteral("Cam 1"), QString(), m_server->url(camPath(1))) });
        viewer->view()->setFrame(QRectF(0, 0, 320, 319));
    } else {
        viewer = openViewer(2, 0);
        // The server goes away after the viewer has opened but before the download is waited for,
        // so the failure reaches a viewer that is already loading.
        m_server->stop();
    }
    QVERIFY(waitForDownload(viewer));
    QCOMPARE(UIAlertView::visibleAlerts().size(), 1);
    QCOMPARE(UIAlertView::visibleAlerts().first()->message(),
        NSLocalizedString(QStringLiteral("ConnessioneNonDisponibile")));
    QVERIFY(viewer->pageViews(0).isEmpty());
    QVERIFY(!viewer->loadingIndicator()->isAnimating());
    QVERIFY(!NetworkActivity::isActive(viewer));
    VirtualTime::advance(31);
    // Unlike a body that is no picture, a failed connection does not bring the refresh button back
    // after the delay.
    QVERIFY(!viewer->refreshButton()->isEnabled());
}

void tst_Webcams::addressReferencesAreDecoded()
{
    // The answer is set for the path alone. The query is read separately from lastRequest().
    m_server->setAnswer(
        QStringLiteral("/snap"), LoopbackServer::Answer::ok(pngBytes(), "image/png"));
    auto *viewer = new WebcamViewController;
    m_made << viewer;
    // The address mixes a named and a numeric reference for "&". Both must be decoded before the
    // request, or the server would see "amp;size" instead of "size".
    viewer->setTableData({ row(QStringLiteral("Cam"), QString(),
        m_server->url(QStringLiteral("/snap?cam=3&amp;size=big&#38;t=1"))) });
    viewer->view()->setFrame(QRectF(0, 0, 320, 319));
    QVERIFY(waitForDownload(viewer));
    QCOMPARE(m_server->lastRequest().query, QStringLiteral("cam=3&size=big&t=1"));
    QCOMPARE(viewer->pageViews(0).size(), 1);
}

void tst_Webcams::storedPictureOnlyWhileFresh_data()
{
    QTest::addColumn<QByteArray>("cacheControl"); // empty: no freshness header
    QTest::addColumn<double>("later"); // seconds until the viewer opens again
    // The total over both openings: 1 means the second was served from the stored picture, 2 means
    // the camera was asked again.
    QTest::addColumn<int>("requests"); // for the second opening

    QTest::newRow("fresh for 10 minutes, opened again after 1")
        << QByteArray("max-age=600") << 60.0 << 1;
    // Three days are 259200 seconds, far beyond the 600 for which the picture is fresh.
    QTest::newRow("fresh for 10 minutes, opened again days later")
        << QByteArray("max-age=600") << 3 * 86400.0 << 2;
    QTest::newRow("no freshness given") << QByteArray() << 60.0 << 2;
    QTest::newRow("no-cache") << QByteArray("no-cache") << 1.0 << 2;
}

void tst_Webcams::storedPictureOnlyWhileFresh()
{
    QFETCH(QByteArray, cacheControl);
    QFETCH(double, later);
    QFETCH(int, requests);
    LoopbackServer::Answer answer = LoopbackServer::Answer::ok(pngBytes(), "image/png");
    // The header is left out altogether when the row gives no value, which is a different case
    // from sending it empty.
    if (!cacheControl.isEmpty())
        answer.header("Cache-Control", cacheControl);
    m_server->setAnswer(camPath(0), answer);

    QVERIFY(waitForDownload(openViewer(1, 0)));
    QCOMPARE(m_server->requestCount(camPath(0)), 1);
    // Moves the virtual clock, so a picture can grow days old without real waiting.
    VirtualTime::advance(later);
    // A new viewer with no pages of its own, so a picture without a second request can only come
    // from the cache.
    WebcamViewController *again = openViewer(1, 0);
    QVERIFY(waitForDownload(again));
    QCOMPARE(m_server->requestCount(camPath(0)), requests);
    QCOMPARE(again->pageViews(0).size(), 1);
}

void tst_Webcams::refreshButtonAfterThirtySeconds()
{
    WebcamViewController *viewer = openViewer(3, 0);
    QVERIFY(waitForDownload(viewer));
    VirtualTime::advance(29);
    QVERIFY(!viewer->refreshButton()->isEnabled());
    // Brings the time since the image to 30.5 seconds, just past the limit that 29 seconds had not
    // reached.
    VirtualTime::advance(1.5);
    QVERIFY(viewer->refreshButton()->isEnabled());

    // The refresh asks the camera again, past the URL cache.
    viewer->refreshCurrentImage();
    QVERIFY(!viewer->refreshButton()->isEnabled());
    // The old picture is removed as soon as the refresh starts, not when the new one arrives.
    QVERIFY(viewer->pageViews(0).isEmpty());
    QVERIFY(waitForDownload(viewer));
    QCOMPARE(m_server->requestCount(camPath(0)), 2);
    QCOMPARE(viewer->pageViews(0).size(), 1);

    // Showing a page disables the button until 30 s after its image.
    viewer->scrollView()->setContentOffset(QPointF(320, 0));
    QVERIFY(waitForDownload(viewer));
    QVERIFY(!viewer->refreshButton()->isEnabled());
    // The delay for page 1 counts from its own image. The time already spent on page 0 does not
    // shorten it.
    VirtualTime::advance(30.5);
    QVERIFY(viewer->refreshButton()->isEnabled());
}

void tst_Webcams::memoryWarningDropsPages()
{
    LoopbackServer::Answer stalled = LoopbackServer::Answer::ok(pngBytes(), "image/png");
    // Page 1 never finishes, so the warning meets a finished page 0 and a running download
    // together.
    stalled.stallBody = true;
    m_server->setAnswer(camPath(1), stalled);
    WebcamViewController *viewer = openViewer(3, 0);
    QVERIFY(waitForDownload(viewer));
    viewer->scrollView()->setContentOffset(QPointF(320, 0));
    QCOMPARE(viewer->semaforo(), 1);

    viewer->didReceiveMemoryWarning();
    QCOMPARE(viewer->semaforo(), -1);
    // The warning ends the running download at once, along with its connection and its activity
    // mark, without waiting for events.
    QVERIFY(!viewer->feedConnection());
    QVERIFY(!NetworkActivity::isActive(viewer));
    // The page in view is emptied like the others, so this goes further than the dropping done
    // while paging.
    for (int page = 0; page < 3; ++page)
        QVERIFY(viewer->pageViews(page).isEmpty());
    // The strip's own views stay.
    QCOMPARE(viewer->scrollView()->superview(), viewer->view());
}

// Supplies main() with the application object that widgets and fonts need. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_Webcams)
#include "tst_webcams.moc"
