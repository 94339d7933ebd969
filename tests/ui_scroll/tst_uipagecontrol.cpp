/*
 * Draws page controls and taps them through a window, then compares lit pixels, the current page
 * and the actions sent. Most tests build a Fixture, act on its window or control, and read the
 * result from the control, the Receiver or a rendered image. The last test instead joins a control
 * to a paged scroll view through PageFollower, so a drag reaches the dots by way of the scroll
 * view's delegate. Time is virtual, so a settling scroll view moves on when a test advances the
 * clock.
 */
#include "PlatformClock.h"
#include "PlatformScheduler.h"
#include "TestOutput.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UIWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<int> pages; // the control's page at each action
public slots:
    // Reads the page while the action is being sent, so the control must have moved to the new
    // page before it notifies its targets.
    void changed(UIPageControl *sender) { pages << sender->currentPage(); }
};

// The first and last columns of `img` in row band [top, bottom) holding a
// pixel brighter than `level`.
QPair<int, int> litColumns(const QImage &img, int top, int bottom, int level)
{
    // -1 stands for no lit pixel at all; singlePageHides() relies on it.
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x) {
        for (int y = top; y < bottom; ++y) {
            if (qGray(img.pixel(x, y)) > level) {
                if (first < 0)
                    first = x;
                last = x;
                // One bright pixel settles the column, so this leaves the inner loop and goes on
                // with the next x.
                break;
            }
        }
    }
    return { first, last };
}

// A black screen with a 20-point page control centred at the top, wider
// dots than its frame, as the paging screens place it.
struct Fixture
{
    UIWindow window;
    UIPageControl *control = new UIPageControl(QRectF(150, 40, 20, 20));
    Receiver receiver;
    // The page count is set before the current page because the control keeps the page within the
    // count; the other order could cut `current` down.
    Fixture(int pages, int current)
    {
        window.setBackgroundColor(UIColor::blackColor());
        window.addSubview(control);
        control->setNumberOfPages(pages);
        control->setCurrentPage(current);
        control->addTargetActionForControlEvents(&receiver, "changed", UIControlEventValueChanged);
    }
};

// Keeps a page control on the page a paged scroll view shows.
class PageFollower : public UIScrollViewDelegate
{
public:
    // Must be set before the scroll view first reports a scroll, since scrollViewDidScroll() uses
    // it unchecked.
    UIPageControl *control = nullptr;
    void scrollViewDidScroll(UIScrollView *s) override
    {
        const qreal w = s->bounds().width();
        // Adding half a width before rounding down picks the page that fills more of the view.
        // With w = 340, offset 169 gives 339 / 340, page 0, and offset 170 gives 340 / 340, page
        // 1.
        control->setCurrentPage(int(std::floor((s->contentOffset().x() + w / 2) / w)));
    }
};

} // namespace

class TstUIPageControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PlatformClock::useVirtualTime(1'700'000'000); }
    // Qt Test runs this before each test function and each data row, so work scheduled by one row
    // does not carry over into the next.
    void init() { PlatformScheduler::clear(); }

    void dotsCentredOnFrame_data();
    void dotsCentredOnFrame();
    void tapMovesOnePage_data();
    void tapMovesOnePage();
    void pageSetByCodeSendsNothing();
    void singlePageHides();
    void pagedScreenScreenshot();
};

void TstUIPageControl::dotsCentredOnFrame_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("current");
    QTest::newRow("one dot") << 1 << 0;
    QTest::newRow("five dots, wider than the frame") << 5 << 2;
    QTest::newRow("eight dots, last current") << 8 << 7;
}

void TstUIPageControl::dotsCentredOnFrame()
{
    QFETCH(int, pages);
    QFETCH(int, current);
    Fixture f(pages, current);
    // At two pixels per point the frame's rows 40 to 60 become 80 to 120, and its centre, point
    // 160, becomes pixel 320.
    const QImage img = f.window.renderWindowImage(2);
    // Every dot (dim ones included), in pixels at two per point.
    const auto [first, last] = litColumns(img, 80, 120, 40);
    const qreal width
        = pages * UIPageControl::kDotDiameter + (pages - 1) * UIPageControl::kDotSpacing;
    // `last` is inclusive, so last + 1 is the right edge. Five dots from 124.5 to 195.5 points
    // light about pixels 249 to 390, and (249 + 391) / 2 = 320. The tolerance leaves room for
    // softened dot edges.
    QVERIFY2(std::abs((first + last + 1) / 2.0 - 320) <= 1.5,
        qPrintable(QStringLiteral("dots from %1 to %2").arg(first).arg(last)));
    QVERIFY(std::abs((last + 1 - first) - width * 2) <= 3);
    if (pages > 1) {
        QVERIFY(first < 300); // drawn past the 20-point frame
    }
    // Only the current dot is bright.
    const auto [brightFirst, brightLast] = litColumns(img, 80, 120, 200);
    // Converting to a null view gives window points, which is why the pixel columns are halved
    // before they are compared.
    const QRectF dot = f.control->convertRectToView(f.control->rectForDot(current), nullptr);
    QVERIFY(std::abs(brightFirst / 2.0 - dot.left()) <= 1);
    QVERIFY(std::abs((brightLast + 1) / 2.0 - dot.right()) <= 1);
}

// A tap's side of the current dot decides the direction, and its distance does not matter: 126
// lies over the dots of page 0, yet from page 2 it goes back to page 1.
void TstUIPageControl::tapMovesOnePage_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<qreal>("x"); // window points; the dots of 5 pages span 124.5 to 195.5
    QTest::addColumn<int>("page");
    QTest::newRow("left of the current dot: back") << 2 << qreal(152) << 1;
    QTest::newRow("right of the current dot: on") << 2 << qreal(168) << 3;
    QTest::newRow("far left, on the dots past the frame: one back") << 2 << qreal(126) << 1;
    QTest::newRow("far right, past the frame: one on") << 2 << qreal(194) << 3;
    QTest::newRow("on the current dot: stays") << 2 << qreal(160) << 2;
    QTest::newRow("left of the first page: stays") << 0 << qreal(120) << 0;
    QTest::newRow("right of the last page: stays") << 4 << qreal(197) << 4;
    QTest::newRow("first page, tap right of it") << 0 << qreal(140) << 1;
}

void TstUIPageControl::tapMovesOnePage()
{
    QFETCH(int, current);
    QFETCH(qreal, x);
    QFETCH(int, page);
    Fixture f(5, current);
    // y = 50 is the middle of the frame. Several x values lie outside its 150 to 170 span, so
    // these rows also need hit testing to reach past the frame.
    f.window.tapAtPoint(QPointF(x, 50));
    QCOMPARE(f.control->currentPage(), page);
    // A tap that leaves the page as it was must send no action, not one repeating the old page.
    QCOMPARE(f.receiver.pages, page == current ? QList<int>() : QList<int> { page });
}

void TstUIPageControl::pageSetByCodeSendsNothing()
{
    Fixture f(5, 1);
    f.control->setCurrentPage(3);
    f.control->setCurrentPage(9); // kept within the pages
    QCOMPARE(f.control->currentPage(), 4);
    // Lowering the count pulls the current page along: page 4 no longer exists among three pages,
    // so the last one, 2, becomes current.
    f.control->setNumberOfPages(3);
    QCOMPARE(f.control->currentPage(), 2);
    QVERIFY(f.receiver.pages.isEmpty());
}

void TstUIPageControl::singlePageHides()
{
    Fixture f(1, 0);
    f.control->setHidesForSinglePage(true);
    const QImage img = f.window.renderWindowImage();
    QCOMPARE(litColumns(img, 40, 60, 40).first, -1);
    // While hidden for its single page the control takes no touches either, and the point falls
    // through to the window.
    QCOMPARE(f.window.hitTestWithEvent(QPointF(160, 50)), &f.window);
    // A second page brings the control back with the hiding flag still set.
    f.control->setNumberOfPages(2);
    QCOMPARE(f.window.hitTestWithEvent(QPointF(160, 50)), f.control);
}

void TstUIPageControl::pagedScreenScreenshot()
{
    // Three coloured pages in a strip 20 points wider than the screen, the
    // dots at the top, as the forecast pages lay them out.
    UIWindow window;
    window.setBackgroundColor(UIColor::blackColor());
    auto *root = new UIView(QRectF(0, 20, 320, 460));
    root->setBackgroundColor(UIColor::blackColor());
    window.addSubview(root);
    // The view reaches 10 points past the screen on both sides, which makes a paging step 340
    // points instead of 320.
    auto *scroll = new UIScrollView(QRectF(-10, 0, 340, 410));
    scroll->setPagingEnabled(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setContentSize(QSizeF(340 * 3, 340));
    root->addSubview(scroll);
    const QList<UIColor> colors { UIColor::colorWithRedGreenBlueAlpha(0.1098, 0.2784, 0.6275, 1),
        UIColor::colorWithRedGreenBlueAlpha(0.2, 0.55, 0.3, 1),
        UIColor::colorWithRedGreenBlueAlpha(0.7, 0.35, 0.1, 1) };
    for (int i = 0; i < 3; ++i) {
        // At offset 340 * i, page i starts at 20 - 10 = 10 on the screen and ends at 310, leaving
        // a black strip 10 points wide on either side.
        auto *page = new UILabel(QRectF(340 * i + 20, 20, 300, 380));
        page->setBackgroundColor(colors.at(i));
        page->setTextColor(UIColor::whiteColor());
        page->setFont(UIFont::boldSystemFontOfSize(28));
        page->setTextAlignment(UITextAlignmentCenter);
        page->setText(QStringLiteral("Page %1").arg(i + 1));
        scroll->addSubview(page);
    }
    auto *control = new UIPageControl(QRectF(150, 0, 20, 20));
    control->setNumberOfPages(3);
    root->addSubview(control);
    // Destroyed before the window, as it is declared later. The scroll view lets go of a delegate
    // that is destroyed, so it keeps no dangling pointer.
    PageFollower follower;
    follower.control = control;
    scroll->setDelegate(&follower);

    // Moves the content 200 points, past half of the 340-point page (170), so it settles on the
    // second page even without a flick.
    window.dragFromPointToPoint(QPointF(280, 200), QPointF(80, 200), 8);
    PlatformClock::advance(1);
    QCOMPARE(scroll->contentOffset(), QPointF(340, 0));
    QCOMPARE(control->currentPage(), 1);

    const QImage img = window.renderWindowImage(2);
    // Pixel (40, 300) is point (20, 150), inside the page that starts at 10; pixel (10, 300) is
    // point (5, 150), in the strip before it.
    QCOMPARE(img.pixel(40, 300), colors.at(1).toQColor().rgb()); // page 2 fills the screen
    QCOMPARE(img.pixel(10, 300), qRgb(0, 0, 0)); // the gap beside it
    const QString path = testOutputDir() + QStringLiteral("/ui_scroll_paged_pages.png");
    QVERIFY(window.grabPng(path, 2));
    QVERIFY(QFileInfo(path).size() > 1000);
}

QTEST_MAIN(TstUIPageControl)
#include "tst_uipagecontrol.moc"
