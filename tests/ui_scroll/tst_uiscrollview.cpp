/*
 * Drives scroll views with synthetic touches, wheel events and offsets set from code, and checks
 * where the content comes to rest and which delegate calls were made on the way. A Fixture puts
 * one scroll view in a window with a RecordingDelegate, whose list of calls most tests compare
 * with an expected sequence. Touches go in through the window, so hit testing and the handing of
 * touches to buttons inside the content are exercised too. Movement after a release runs on the
 * virtual clock: a test releases, looks at the state in between, then calls settle() before it
 * checks the final offset.
 */
#include "PlatformClock.h"
#include "PlatformScheduler.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIScrollView.h"
#include "UIWindow.h"

#include <QGraphicsScene>
#include <QGraphicsSceneWheelEvent>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

// Every delegate call in order; runs of scrollViewDidScroll count as one
// "scroll" in compact().
class RecordingDelegate : public UIScrollViewDelegate
{
public:
    QStringList calls;
    void scrollViewDidScroll(UIScrollView *) override { calls << QStringLiteral("scroll"); }
    void scrollViewWillBeginDragging(UIScrollView *) override { calls << QStringLiteral("begin"); }
    void scrollViewDidEndDraggingWillDecelerate(UIScrollView *, bool decelerate) override
    {
        // The flag goes into the recorded text, so a sequence comparison also checks whether the
        // release announced a deceleration.
        calls << (decelerate ? QStringLiteral("end-drag:decelerate") : QStringLiteral("end-drag"));
    }
    void scrollViewWillBeginDecelerating(UIScrollView *) override
    {
        calls << QStringLiteral("decel");
    }
    void scrollViewDidEndDecelerating(UIScrollView *) override { calls << QStringLiteral("rest"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView *) override
    {
        calls << QStringLiteral("animation-end");
    }
    // Shortens runs of "scroll" because their length depends on how many steps an animation takes.
    // "begin, scroll, scroll, rest" becomes "begin, scroll, rest", while any other call made twice
    // in a row stays visible as a fault in the sequence.
    QStringList compact() const
    {
        QStringList out;
        for (const QString &c : calls)
            if (out.isEmpty() || c != QLatin1String("scroll") || out.last() != c)
                out << c;
        return out;
    }
    // Counts in the full list, not the compacted one, so it can tell one scroll step from many.
    int count(const QString &call) const { return int(calls.count(call)); }
};

class Receiver : public QObject
{
    Q_OBJECT
public:
    int taps = 0;
public slots:
    void tapped() { ++taps; }
};

// A window with one scroll view at (0, 20, 320, 200).
struct Fixture
{
    UIWindow window;
    UIScrollView *scroll = new UIScrollView(QRectF(0, 20, 320, 200));
    // Declared after the window and so destroyed before it, while still set as the delegate;
    // delegateGoneWhileSettling() checks that the scroll view copes with this.
    RecordingDelegate delegate;
    Fixture()
    {
        window.addSubview(scroll);
        scroll->setDelegate(&delegate);
    }
    // Drags from `from` to `to` (window points) in `steps` moves, `dt`
    // seconds apart, and releases there.
    void drag(QPointF from, QPointF to, int steps = 10, double dt = 0.02)
    {
        window.touchBeganAtPoint(from);
        for (int i = 1; i <= steps; ++i) {
            // The clock moves before the touch does, so each move has a time of its own and the
            // scroll view can work out a speed. 200 points in 10 steps is 200 points a second at
            // dt = 0.1, but 1000 at the default 0.02.
            PlatformClock::advance(dt);
            window.touchMovedToPoint(from + (to - from) * (qreal(i) / steps));
        }
        // Released at the same instant and place as the last move, so the speed of the drag still
        // counts.
        window.touchEndedAtPoint(to);
    }
};

void settle()
{
    // Long enough for the animations and decelerations in these tests to finish; the checks after
    // it expect the content at rest.
    PlatformClock::advance(2);
}

} // namespace

class TstUIScrollView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PlatformClock::useVirtualTime(1'700'000'000); }
    // Drops scheduled work before each test and data row, so a scroll view left settling by one
    // cannot run on during the next.
    void init() { PlatformScheduler::clear(); }

    void codeOffsetTellsDelegateAtOnce();
    void scrollRectToVisible_data();
    void scrollRectToVisible();
    void pagedDragSnaps_data();
    void pagedDragSnaps();
    void edgesBounceBack_data();
    void edgesBounceBack();
    void tapReachesContentDragDoesNot();
    void nestedScrollViewsSplitByAxis();
    void touchStopsSettlingContent();
    void contentIsClipped();
    void wheelTurnsPages();
    void delegateGoneWhileSettling();
};

void TstUIScrollView::codeOffsetTellsDelegateAtOnce()
{
    Fixture f;
    auto *child = new UIView(QRectF(100, 50, 10, 10));
    f.scroll->addSubview(child);
    f.scroll->setContentSize(QSizeF(1000, 200));

    f.scroll->setContentOffset(QPointF(60, 0));
    QCOMPARE(f.delegate.calls, QStringList { "scroll" });
    QCOMPARE(f.scroll->contentOffset(), QPointF(60, 0));
    // The content moved under the frame: the child now sits 60 points left.
    QCOMPARE(child->convertPointToView(QPointF(0, 0), nullptr), QPointF(40, 70));
    // The point lies inside the child, which now covers 40 to 50 by 70 to 80, yet the scroll view
    // is returned: it takes touches in its content itself, to decide between a tap and a drag.
    QCOMPARE(f.window.hitTestWithEvent(QPointF(45, 75)), f.scroll);

    f.scroll->setContentOffset(QPointF(60, 0)); // no change, no call
    // Offsets from code are not kept inside the content.
    f.scroll->setContentOffset(QPointF(-30, 5));
    // Three offsets were set but two calls were made, as the repeated (60, 0) added none.
    QCOMPARE(f.delegate.calls, (QStringList { "scroll", "scroll" }));
    QCOMPARE(f.scroll->contentOffset(), QPointF(-30, 5));

    // Animated: scrolls on the way, then tells the end of the animation.
    f.delegate.calls.clear();
    f.scroll->setContentOffsetAnimated(QPointF(300, 0), true);
    // Nothing is reported until the clock advances, unlike the plain setter, which tells the
    // delegate before it returns.
    QVERIFY(f.delegate.calls.isEmpty());
    settle();
    QCOMPARE(f.delegate.compact(), (QStringList { "scroll", "animation-end" }));
    // Shows that the content passed through positions on the way and did not jump to the end in a
    // single step.
    QVERIFY(f.delegate.count("scroll") > 3);
    QCOMPARE(f.scroll->contentOffset(), QPointF(300, 0));
    QVERIFY(!f.scroll->isShowingScrollIndicators());
}

void TstUIScrollView::scrollRectToVisible_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("animated");
    QTest::addColumn<QPointF>("expected");
    QTest::addColumn<QStringList>("calls");
    const QStringList once { "scroll" };
    QTest::newRow("already shown") << QPointF(100, 0) << QRectF(150, 10, 100, 100) << false
                                   << QPointF(100, 0) << QStringList();
    // The view is 320 by 200 and the content 1000 by 600. The rectangle ends at 500, so the
    // smallest move that shows it is to 500 - 320 = 180.
    QTest::newRow("right of the bounds: right edges meet")
        << QPointF(0, 0) << QRectF(400, 0, 100, 50) << false << QPointF(180, 0) << once;
    QTest::newRow("left of the bounds: left edges meet")
        << QPointF(600, 0) << QRectF(200, 0, 100, 50) << false << QPointF(200, 0) << once;
    QTest::newRow("below: bottom edges meet")
        << QPointF(0, 0) << QRectF(0, 300, 50, 100) << false << QPointF(0, 200) << once;
    // The rectangle cannot fit. Lining up its right edge would give 900 - 320 = 580 and hide its
    // start at 500, so the left and top edges win.
    QTest::newRow("larger than the bounds: top-left first")
        << QPointF(0, 0) << QRectF(500, 100, 400, 300) << false << QPointF(500, 100) << once;
    // The right edge alone would ask for 1200 - 320 = 880, but the content allows at most 1000 -
    // 320 = 680. Vertically 420 - 200 = 220 is within the limit of 400 and stands.
    QTest::newRow("past the content: kept inside")
        << QPointF(0, 0) << QRectF(900, 390, 300, 30) << false << QPointF(680, 220) << once;
    QTest::newRow("paging step of a page strip")
        << QPointF(0, 0) << QRectF(640, 10, 320, 180) << false << QPointF(640, 0) << once;
    QTest::newRow("animated: no deceleration calls")
        << QPointF(0, 0) << QRectF(640, 0, 320, 100) << true << QPointF(640, 0)
        << QStringList { "scroll", "animation-end" };
}

void TstUIScrollView::scrollRectToVisible()
{
    QFETCH(QPointF, start);
    QFETCH(QRectF, rect);
    QFETCH(bool, animated);
    QFETCH(QPointF, expected);
    QFETCH(QStringList, calls);
    Fixture f;
    f.scroll->setContentSize(QSizeF(1000, 600));
    f.scroll->setContentOffset(start);
    // Moving to the start offset was reported as well, so the list is emptied before the call
    // under test.
    f.delegate.calls.clear();
    f.scroll->scrollRectToVisibleAnimated(rect, animated);
    // Compares the full list, so exactly one "scroll" must have arrived before the call returned.
    // The check after settle() then shows that nothing was added later.
    if (!animated) // synchronous, like a code offset
        QCOMPARE(f.delegate.calls, calls);
    settle();
    QCOMPARE(f.delegate.compact(), calls);
    QCOMPARE(f.scroll->contentOffset(), expected);
}

// A negative dx moves the finger left and the content on to later pages. A page is 320 points
// wide, so without a flick the turning point is 160.
void TstUIScrollView::pagedDragSnaps_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<qreal>("dx");
    QTest::addColumn<double>("stepSeconds");
    QTest::addColumn<int>("page");
    // Slow drags (0.1 s between moves) carry no flick speed.
    QTest::newRow("past half a page: next") << 0 << qreal(-200) << 0.1 << 1;
    QTest::newRow("short: back") << 0 << qreal(-100) << 0.1 << 0;
    QTest::newRow("past half backwards: previous") << 2 << qreal(170) << 0.1 << 1;
    // 6 points every 0.01 s is 600 points a second. The content stands at 380, nearer to page 1
    // than to page 2, so it is the speed that turns the page.
    QTest::newRow("short quick flick: next") << 1 << qreal(-60) << 0.01 << 2;
    QTest::newRow("quick flick backwards: previous") << 1 << qreal(60) << 0.01 << 0;
    // The strip is 1280 wide and page 3 starts at 960, the largest offset inside the content, so
    // the drag has nowhere to go but back.
    QTest::newRow("past the last page: springs back") << 3 << qreal(-200) << 0.1 << 3;
    QTest::newRow("flick before the first page: stays") << 0 << qreal(80) << 0.01 << 0;
    QTest::newRow("released on a page") << 0 << qreal(-320) << 0.1 << 1;
}

void TstUIScrollView::pagedDragSnaps()
{
    QFETCH(int, startPage);
    QFETCH(qreal, dx);
    QFETCH(double, stepSeconds);
    QFETCH(int, page);
    Fixture f;
    f.scroll->setPagingEnabled(true);
    f.scroll->setShowsHorizontalScrollIndicator(false);
    f.scroll->setContentSize(QSizeF(320 * 4, 200));
    f.scroll->setContentOffset(QPointF(320 * startPage, 0));
    f.delegate.calls.clear();

    // Left drags start near the right side and right drags near the left. The longest one ends at
    // x = -60, outside the window, and must still be followed.
    const QPointF from(dx < 0 ? 260 : 60, 100);
    f.window.touchBeganAtPoint(from);
    for (int i = 1; i <= 10; ++i) {
        PlatformClock::advance(stepSeconds);
        // The constant 3 points downwards make the drag slightly slanted; the vertical offset
        // checked below must stay at zero regardless.
        f.window.touchMovedToPoint(from + QPointF(dx * i / 10, 3));
        if (i == 10) {
            QVERIFY(f.scroll->isDragging());
        }
    }
    // The content follows the finger (with resistance past the last page).
    const qreal followed = f.scroll->contentOffset().x() - 320 * startPage;
    // Rows that pull past either end are left out, since resistance makes the content lag there.
    // In the others it has moved by the full dx, so the distance covered before the drag was
    // recognised is not lost.
    if (startPage < 3 && !(startPage == 0 && dx > 0))
        QCOMPARE(followed, -dx);
    QCOMPARE(f.scroll->contentOffset().y(), 0.0); // the strip is not taller than the view
    f.window.touchEndedAtPoint(from + QPointF(dx, 3));
    QVERIFY(!f.scroll->isDragging());
    // Holds even for the row released exactly on a page, which has no distance left: that release
    // also goes through a deceleration and a "rest".
    QVERIFY(f.scroll->isDecelerating());
    const QStringList beforeRest = f.delegate.compact();
    QCOMPARE(
        beforeRest.mid(0, 4), (QStringList { "begin", "scroll", "end-drag:decelerate", "decel" }));
    // The content comes to rest when the clock advances, not within the release itself.
    QVERIFY(!beforeRest.contains("rest"));

    settle();
    QVERIFY(!f.scroll->isDecelerating());
    QCOMPARE(f.scroll->contentOffset(), QPointF(320 * page, 0));
    QStringList expected { "begin", "scroll", "end-drag:decelerate", "decel", "scroll", "rest" };
    // Index 4 is the second "scroll", the one between "decel" and "rest".
    if (std::abs(dx) == 320)
        expected.removeAt(4); // already on the page: nothing left to move
    QCOMPARE(f.delegate.compact(), expected);
    QCOMPARE(f.delegate.count("rest"), 1);
}

void TstUIScrollView::edgesBounceBack_data()
{
    QTest::addColumn<bool>("bounces");
    QTest::addColumn<bool>("alwaysBounce");
    QTest::addColumn<qreal>("contentWidth");
    QTest::addColumn<qreal>("dx");
    QTest::addColumn<qreal>("whileDragging");
    // Past an edge the content moves half as far as the finger: 100 points to the right give an
    // offset of -50. The offset is negative because the content's start is pulled into the view.
    QTest::newRow("content as wide, always bouncing: pulled right")
        << true << true << qreal(320) << qreal(100) << qreal(-50);
    QTest::newRow("content as wide, always bouncing: pulled left")
        << true << true << qreal(320) << qreal(-100) << qreal(50);
    QTest::newRow("wide content pulled past its start")
        << true << false << qreal(900) << qreal(120) << qreal(-60);
    QTest::newRow("without bounces: stops at the edge")
        << false << false << qreal(900) << qreal(120) << qreal(0);
}

void TstUIScrollView::edgesBounceBack()
{
    QFETCH(bool, bounces);
    QFETCH(bool, alwaysBounce);
    QFETCH(qreal, contentWidth);
    QFETCH(qreal, dx);
    QFETCH(qreal, whileDragging);
    Fixture f;
    f.scroll->setBounces(bounces);
    f.scroll->setAlwaysBounceHorizontal(alwaysBounce);
    f.scroll->setContentSize(QSizeF(contentWidth, 200));

    // Slow steps with a rest before the release: no fling.
    f.window.touchBeganAtPoint(QPointF(160, 100));
    for (int i = 1; i <= 10; ++i) {
        PlatformClock::advance(0.05);
        f.window.touchMovedToPoint(QPointF(160 + dx * i / 10, 100));
    }
    QCOMPARE(f.scroll->contentOffset(), QPointF(whileDragging, 0));
    // Content exactly as wide as the view can be pulled, yet shows no indicator, as there is
    // nowhere to scroll to.
    QCOMPARE(f.scroll->isShowingScrollIndicators(), contentWidth > 320);
    // The horizontal bar is drawn along the bottom edge, nowhere else.
    auto barPixels = [&](int y) {
        // The scroll view is rendered on its own, with no background or content set, so a pixel
        // that is not transparent belongs to the bar.
        const QImage img = f.scroll->renderToImage();
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
        return n;
    };
    if (contentWidth > 320) {
        QVERIFY(barPixels(196) > 20);
        QCOMPARE(barPixels(190), 0);
    }
    // Half a second without a move lets the drag's speed die away, so what follows the release is
    // the return to the edge alone.
    PlatformClock::advance(0.5);
    f.window.touchEndedAtPoint(QPointF(160 + dx, 100));
    settle();
    QCOMPARE(f.scroll->contentOffset(), QPointF(0, 0));
    QVERIFY(!f.scroll->isShowingScrollIndicators());
    QCOMPARE(barPixels(196), 0);
    QStringList expected { "begin", "scroll", "end-drag:decelerate", "decel", "scroll", "rest" };
    // Without bounces the offset stays at 0, so no "scroll" is reported and the release has
    // nothing to decelerate.
    if (whileDragging == 0)
        expected = QStringList { "begin", "end-drag" }; // never left the edge
    QCOMPARE(f.delegate.compact(), expected);
}

void TstUIScrollView::tapReachesContentDragDoesNot()
{
    Fixture f;
    f.scroll->setContentSize(QSizeF(320, 600));
    auto *button = new UIButton(QRectF(50, 50, 100, 40));
    // The button covers 50 to 150 by 70 to 110 in window points, as the scroll view starts at y =
    // 20.
    f.scroll->addSubview(button);
    Receiver receiver;
    button->addTargetActionForControlEvents(&receiver, "tapped", UIControlEventTouchUpInside);

    // A touch in the content goes to the scroll view, which hands it on.
    QCOMPARE(f.window.hitTestWithEvent(QPointF(100, 90)), f.scroll);
    f.window.tapAtPoint(QPointF(100, 90));
    QCOMPARE(receiver.taps, 1);

    // Small wobble under the threshold is still a tap.
    f.window.touchBeganAtPoint(QPointF(100, 90));
    // About 6.7 points away from the start, which does not yet make a drag; the button keeps its
    // touch.
    f.window.touchMovedToPoint(QPointF(103, 84));
    QVERIFY(button->isHighlighted());
    f.window.touchEndedAtPoint(QPointF(103, 84));
    QCOMPARE(receiver.taps, 2);
    QVERIFY(f.delegate.calls.isEmpty());

    // A drag that starts on the button and ends on it moves the content.
    f.window.touchBeganAtPoint(QPointF(100, 90));
    QVERIFY(button->isHighlighted());
    f.window.touchMovedToPoint(QPointF(100, 70));
    QVERIFY(!button->isHighlighted()); // its touch was cancelled
    QVERIFY(!button->isTracking());
    // Ends 4 points above the start, so the content and the button have moved up by 4 and the
    // finger is over the button again. The cancelled touch must not turn back into a tap.
    f.window.touchMovedToPoint(QPointF(100, 86));
    f.window.touchEndedAtPoint(QPointF(100, 86));
    QCOMPARE(receiver.taps, 2);
    QCOMPARE(f.delegate.calls.first(), QStringLiteral("begin"));

    // A sideways drag of a view that only scrolls vertically stays a touch
    // of the button.
    settle();
    // Setting the offset is itself reported if it changes anything, so the calls are cleared after
    // it, not before.
    f.scroll->setContentOffset(QPointF(0, 0));
    f.delegate.calls.clear();
    f.window.touchBeganAtPoint(QPointF(60, 90));
    // 80 points sideways but 2 down. The content is as wide as the view, so the sideways part
    // starts no drag, and both ends lie on the button.
    f.window.touchMovedToPoint(QPointF(140, 92));
    QVERIFY(button->isHighlighted());
    f.window.touchEndedAtPoint(QPointF(140, 92));
    QCOMPARE(receiver.taps, 3);
    QCOMPARE(f.delegate.calls, QStringList());
}

void TstUIScrollView::nestedScrollViewsSplitByAxis()
{
    // A sideways page strip holding a vertical list per page.
    Fixture f;
    f.scroll->setPagingEnabled(true);
    // Twice as wide as the view but no taller, so the outer view scrolls sideways only; the inner
    // one is 300 wide with 300-wide content and scrolls vertically only.
    f.scroll->setContentSize(QSizeF(640, 200));
    auto *inner = new UIScrollView(QRectF(10, 0, 300, 200));
    inner->setContentSize(QSizeF(300, 800));
    RecordingDelegate innerDelegate;
    inner->setDelegate(&innerDelegate);
    f.scroll->addSubview(inner);
    auto *button = new UIButton(QRectF(0, 0, 300, 40));
    inner->addSubview(button);
    Receiver receiver;
    button->addTargetActionForControlEvents(&receiver, "tapped", UIControlEventTouchUpInside);

    f.window.tapAtPoint(QPointF(150, 40));
    QCOMPARE(receiver.taps, 1);

    // Mostly vertical, so the inner list takes it. At 12 points per 0.1 s there is no fling, and
    // the list stays exactly where the finger left it, at 120.
    f.drag(QPointF(150, 180), QPointF(155, 60), 10, 0.1);
    settle();
    QCOMPARE(inner->contentOffset(), QPointF(0, 120));
    QCOMPARE(f.scroll->contentOffset(), QPointF(0, 0));
    QVERIFY(f.delegate.calls.isEmpty());

    // Mostly sideways, so the outer strip takes it: 210 points is past half of the 320-point page.
    // The 10 points downwards must not move the list.
    f.drag(QPointF(250, 100), QPointF(40, 110), 10, 0.1);
    settle();
    QCOMPARE(f.scroll->contentOffset(), QPointF(320, 0));
    QCOMPARE(inner->contentOffset(), QPointF(0, 120));
    QCOMPARE(receiver.taps, 1);
}

void TstUIScrollView::touchStopsSettlingContent()
{
    Fixture f;
    f.scroll->setPagingEnabled(true);
    f.scroll->setContentSize(QSizeF(320 * 3, 200));
    // Covers the whole strip, so a tap at any point of the view would count if it were handed on.
    auto *button = new UIButton(QRectF(0, 0, 960, 200));
    f.scroll->addSubview(button);
    Receiver receiver;
    button->addTargetActionForControlEvents(&receiver, "tapped", UIControlEventTouchUpInside);

    f.drag(QPointF(300, 100), QPointF(100, 100), 10, 0.1);
    PlatformClock::advance(0.1);
    QVERIFY(f.scroll->isDecelerating());
    const qreal caught = f.scroll->contentOffset().x();
    // The release was at 200 and the target is 320, so the content is caught between two pages.
    QVERIFY(caught > 200 && caught < 320);
    f.window.tapAtPoint(QPointF(160, 100));
    QCOMPARE(receiver.taps, 0); // the tap only stopped the content
    // Content stopped between pages must not stay there: after the tap is lifted it settles again.
    // "rest" is reported once for both decelerations together.
    settle();
    QCOMPARE(f.scroll->contentOffset(), QPointF(320, 0));
    QCOMPARE(f.delegate.calls.last(), QStringLiteral("rest"));
    QCOMPARE(f.delegate.count("rest"), 1);
}

void TstUIScrollView::contentIsClipped()
{
    Fixture f;
    f.window.setBackgroundColor(UIColor::whiteColor());
    f.scroll->setFrame(QRectF(50, 100, 200, 100));
    f.scroll->setContentSize(QSizeF(600, 100));
    auto *red = new UIView(QRectF(0, 0, 600, 100));
    red->setBackgroundColor(UIColor::redColor());
    f.scroll->addSubview(red);
    // Unclipped, the red view would now cover -50 to 550 in the window, so the white pixels at x =
    // 40 and 260 prove the cut at the frame's 50 and 250.
    f.scroll->setContentOffset(QPointF(100, 0));
    const QImage img = f.window.renderWindowImage();
    QCOMPARE(img.pixel(60, 150), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(240, 150), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(40, 150), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(260, 150), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(100, 210), qRgb(255, 255, 255));
    // Touches are clipped like the drawing: the red view would extend to this point, but the
    // window gets it.
    QCOMPARE(f.window.hitTestWithEvent(QPointF(260, 150)), &f.window);
}

void TstUIScrollView::wheelTurnsPages()
{
    Fixture f;
    f.scroll->setPagingEnabled(true);
    f.scroll->setContentSize(QSizeF(320 * 3, 200));
    auto *label = new UIView(QRectF(0, 0, 960, 200));
    f.scroll->addSubview(label);

    // Sends a vertical wheel event straight to the scene and lets it settle, so each turn starts
    // from a page at rest. Qt reports 120 for one notch of a common wheel.
    auto turn = [&](int delta) {
        QGraphicsSceneWheelEvent event(QEvent::GraphicsSceneWheel);
        event.setScenePos(QPointF(160, 100));
        event.setDelta(delta);
        event.setOrientation(Qt::Vertical);
        QCoreApplication::sendEvent(f.window.graphicsScene(), &event);
        settle();
    };
    turn(-120);
    QCOMPARE(f.scroll->contentOffset(), QPointF(320, 0));
    // There is no "scroll" between "begin" and "end-drag", as a wheel turn moves nothing by hand;
    // the whole way is covered while decelerating.
    QCOMPARE(f.delegate.compact(),
        (QStringList { "begin", "end-drag:decelerate", "decel", "scroll", "rest" }));
    turn(-120);
    turn(-120); // no page after the last
    QCOMPARE(f.scroll->contentOffset(), QPointF(640, 0));
    // Two notches in one event go back two pages, from 640 to 0.
    turn(240);
    QCOMPARE(f.scroll->contentOffset(), QPointF(0, 0));
}

void TstUIScrollView::delegateGoneWhileSettling()
{
    Fixture f;
    f.scroll->setPagingEnabled(true);
    f.scroll->setContentSize(QSizeF(640, 200));
    auto gone = std::make_unique<RecordingDelegate>();
    // Takes the place of the fixture's own delegate, so this one can be destroyed while the scroll
    // view lives on.
    f.scroll->setDelegate(gone.get());
    f.drag(QPointF(300, 100), QPointF(100, 100), 10, 0.1);
    QVERIFY(f.scroll->isDecelerating());
    // Destroyed in mid-deceleration, when "scroll" and "rest" calls are still due. The scroll view
    // must notice and finish its way to the page without them.
    gone.reset();
    QCOMPARE(f.scroll->delegate(), nullptr);
    settle();
    QCOMPARE(f.scroll->contentOffset(), QPointF(320, 0));
}

QTEST_MAIN(TstUIScrollView)
#include "tst_uiscrollview.moc"
