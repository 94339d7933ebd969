/*
 * Builds view trees in memory and checks their geometry, order, hit testing, rendering, touch
 * delivery and animation. Functions ending in _data supply rows to the test of the same name,
 * which builds a fresh tree for each row. Animations and deferred deletion run on a virtual clock,
 * so a test changes the tree, moves the clock with PlatformClock::advance() and then looks at what
 * is shown. Clock and scheduler are shared by the whole process, so init() drops left-over work
 * before each test. Two small helpers, a view and a delegate, record the callbacks they get so
 * that tests can compare them with an expected list.
 */
#include "PlatformClock.h"
#include "PlatformScheduler.h"
#include "TestOutput.h"
#include "UIStatusBar.h"
#include "UIView.h"
#include "UIWindow.h"

#include <QDir>
#include <QGraphicsView>
#include <QPointer>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// A view that reports its touches to a test.
class TouchView : public UIView
{
public:
    using UIView::UIView;
    // Runs as the last step of touchesEndedWithEvent, so a handler may release the view it is
    // given.
    std::function<void(TouchView *)> onEnded;
    QStringList log;
    QList<QPointF> points;
    // The position is taken in the view's own coordinates, so a touch at (110, 120) in the window
    // on a view at (100, 100) is logged as "began 10,20". The touch list must not be empty, as its
    // first entry is read without a check.
    void touchesBeganWithEvent(const QList<UITouch> &t, const UIEvent &) override
    {
        points << t.first().locationInView(this);
        log << QStringLiteral("began %1,%2")
                   .arg(t.first().locationInView(this).x())
                   .arg(t.first().locationInView(this).y());
    }
    // The log entry goes in before the callback runs: releaseDuringOwnTouch expects to find both
    // "began" and "ended" from inside its handler.
    void touchesEndedWithEvent(const QList<UITouch> &, const UIEvent &) override
    {
        log << QStringLiteral("ended");
        if (onEnded)
            onEnded(this);
    }
};

QRgb pixel(const QImage &img, int x, int y)
{
    return img.pixel(x, y) | 0;
}

// Compares with a tolerance because a rotation by M_PI / 2 has a cosine that is close to zero but
// not exactly zero, which leaves tiny errors in the frame.
bool fuzzyRect(const QRectF &a, const QRectF &b)
{
    return std::abs(a.x() - b.x()) < 1e-6 && std::abs(a.y() - b.y()) < 1e-6
        && std::abs(a.width() - b.width()) < 1e-6 && std::abs(a.height() - b.height()) < 1e-6;
}

} // namespace

// Records did-stop callbacks. The animation code is given the method as a string, such as
// "animationDidStop:finished:context:", so the methods have to be slots that can be found by name
// at run time; renaming one means changing the strings in the tests too.
class AnimationDelegate : public QObject
{
    Q_OBJECT
public:
    // Names in the order the callbacks came. Tests compare the whole list, so a missing, doubled
    // or misplaced callback shows up.
    QStringList stops;
    QVariant lastContext;
    bool lastFinished = false;
    std::function<void()> onStop;
public slots:
    void animationDidStop(
        const QString &animationID, const QVariant &finished, const QVariant &context)
    {
        stops << animationID;
        lastFinished = finished.toBool();
        lastContext = context;
        if (onStop)
            onStop();
    }
    // Takes no arguments, to check that a did-stop method may accept fewer than the three values
    // on offer.
    void shortStop() { stops << QStringLiteral("short"); }
};

// Qt Test runs the private slots in the order of their declaration, so a new test must be declared
// here to run at all. The _data slots are not tests themselves; each is called before its partner
// to fill the table that QFETCH reads.
class TstUIView : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. With virtual time an animation advances by exact steps, so tests
    // can check values in the middle of one without waiting.
    void initTestCase() { PlatformClock::useVirtualTime(1'700'000'000); }
    // Runs before each test, and again for each data row. Clearing the scheduler keeps an
    // animation or deferred deletion of one test from firing in the next, and the flag is reset in
    // case a test stopped while it was on.
    void init()
    {
        PlatformScheduler::clear();
        UIView::setAnimationsInstant(false);
    }

    void frameFollowsTransform_data();
    void frameFollowsTransform();
    void subviewOrder();
    void viewWithTag_data();
    void viewWithTag();
    void hitTest_data();
    void hitTest();
    void clippingInRender();
    void autoresizing_data();
    void autoresizing();
    void convertPoints();
    void touchFollowsItsView();
    void releaseDuringOwnTouch();
    void animationEaseInOutAndDidStop();
    void animationRotationStaysRigid();
    void animationInstantAndInterrupted();
    void flipTransition();
    void windowStatusBar();
    void desktopMouseIsTouch();
    void screenshotOfComposedView();
};

void TstUIView::frameFollowsTransform_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QRectF>("frame");
    // A 100 x 50 view centred at (100, 100).
    QTest::newRow("identity") << QTransform() << QRectF(50, 75, 100, 50);
    // A quarter turn swaps the sides about the fixed centre: x = 100 - 50 / 2 = 75, y = 100 - 100
    // / 2 = 50, size 50 x 100.
    QTest::newRow("rotate 90") << CGAffineTransformMakeRotation(M_PI / 2)
                               << QRectF(75, 50, 50, 100);
    QTest::newRow("scale 2") << CGAffineTransformMakeScale(2, 2) << QRectF(0, 50, 200, 100);
    // The size becomes 10 x 5, so the corner is at 100 - 5 = 95 and 100 - 2.5 = 97.5.
    QTest::newRow("scale 0.1") << CGAffineTransformMakeScale(0.1, 0.1) << QRectF(95, 97.5, 10, 5);
}

// The frame is derived: it is the box around the transformed bounds, placed by the centre. Bounds
// and centre are the stored values and have to stay as they were.
void TstUIView::frameFollowsTransform()
{
    QFETCH(QTransform, transform);
    QFETCH(QRectF, frame);
    UIView v(CGRectMake(50, 75, 100, 50));
    v.setTransform(transform);
    QVERIFY2(fuzzyRect(v.frame(), frame),
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(v.frame().x())
                       .arg(v.frame().y())
                       .arg(v.frame().width())
                       .arg(v.frame().height())));
    // Bounds and centre are untouched by the transform.
    QCOMPARE(v.bounds(), QRectF(0, 0, 100, 50));
    QCOMPARE(v.center(), QPointF(100, 100));
    // The scene shows it where the frame says.
    UIWindow w;
    w.addSubview(&v);
    QVERIFY(fuzzyRect(v.sceneBoundingRect(), frame));
    // The window is destroyed before v because it was created later, and a superview deletes its
    // subviews. A view on the stack must therefore be taken out first, or it would be destroyed
    // twice.
    v.removeFromSuperview();
}

// The list runs from back to front: index 0 is drawn first and the last entry lies on top. The
// trailing comments give the order after each call.
void TstUIView::subviewOrder()
{
    UIView root(CGRectMake(0, 0, 100, 100));
    auto *a = new UIView, *b = new UIView, *c = new UIView, *d = new UIView;
    root.addSubview(a);
    root.addSubview(b);
    root.insertSubviewAtIndex(c, 0); // c a b
    QCOMPARE(root.subviews(), (QList<UIView *> { c, a, b }));
    root.insertSubviewAboveSubview(d, c); // c d a b
    QCOMPARE(root.subviews(), (QList<UIView *> { c, d, a, b }));
    // b is already a subview here, so the insert moves it instead of adding it a second time: it
    // leaves the end of the list and lands just before d.
    root.insertSubviewBelowSubview(b, d); // c b d a
    QCOMPARE(root.subviews(), (QList<UIView *> { c, b, d, a }));
    root.bringSubviewToFront(c); // b d a c
    root.sendSubviewToBack(a); // a b d c
    QCOMPARE(root.subviews(), (QList<UIView *> { a, b, d, c }));
    // Stacking in the scene follows the order.
    QVERIFY(a->zValue() < b->zValue() && b->zValue() < d->zValue() && d->zValue() < c->zValue());

    // Moving to another superview takes it out of the first.
    a->addSubview(d);
    QCOMPARE(root.subviews(), (QList<UIView *> { a, b, c }));
    QCOMPARE(d->superview(), a);
    // A view cannot become its own descendant.
    d->addSubview(&root);
    // a is the superview of d, so this would close a loop. The call has to leave the tree
    // unchanged, which the two checks below confirm.
    d->addSubview(a);
    QVERIFY(root.superview() == nullptr);
    QCOMPARE(a->superview(), &root);

    // Deleting a view takes it out of its superview; deleting a superview its subviews.
    QPointer<UIView> pd(d);
    delete b;
    QCOMPARE(root.subviews(), (QList<UIView *> { a, c }));
    // d was moved into a above, so it goes with it; the QPointer turns null when that happens.
    delete a;
    QVERIFY(pd.isNull());
    // A removed view belongs to its holder and survives.
    c->removeFromSuperview();
    QVERIFY(root.subviews().isEmpty());
    QVERIFY(c->superview() == nullptr);
    // Without a superview nothing else deletes c, so the test has to.
    delete c;
}

// Tags 5 and 7 occur twice on purpose, so the rows show which of two matches wins.
void TstUIView::viewWithTag_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("found");
    // root(1) > [a(2) > [a1(5) > [deep(7)]], b(5) > [b1(7)]]
    QTest::newRow("receiver first") << 1 << "root";
    // Both a1 and b carry tag 5. b is nearer to the root, but the search finishes the whole branch
    // under a before it looks at b.
    QTest::newRow("depth before breadth") << 5 << "a1";
    QTest::newRow("deep in first branch") << 7 << "deep";
    // No match gives a null view, which the test turns into a null QString; that compares equal to
    // the empty string here.
    QTest::newRow("missing") << 99 << "";
    QTest::newRow("first child") << 2 << "a";
}

void TstUIView::viewWithTag()
{
    QFETCH(int, tag);
    QFETCH(QString, found);
    UIView root;
    root.setObjectName("root");
    root.setTag(1);
    // The new view is handed to its parent at once, so the whole tree goes away with the root on
    // the stack.
    auto make = [](UIView *parent, const char *name, int t) {
        auto *v = new UIView;
        v->setObjectName(name);
        v->setTag(t);
        parent->addSubview(v);
        return v;
    };
    UIView *a = make(&root, "a", 2);
    UIView *a1 = make(a, "a1", 5);
    make(a1, "deep", 7);
    UIView *b = make(&root, "b", 5);
    make(b, "b1", 7);
    UIView *v = root.viewWithTag(tag);
    QCOMPARE(v ? v->objectName() : QString(), found);
}

// The names are those of the views built in hitTest(). Where a view refuses the touch, the
// expected answer is "root", since the point still lies inside the root.
void TstUIView::hitTest_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("hit");
    QTest::newRow("empty area is the root") << QPointF(300, 400) << "root";
    QTest::newRow("inside parent") << QPointF(20, 20) << "parent";
    // The child covers 90 to 190 in root coordinates and the parent 10 to 110, so (95, 95) is
    // inside both and the deeper view wins.
    QTest::newRow("child inside parent") << QPointF(95, 95) << "child";
    // The child sticks out of its parent: the part outside takes no touch.
    QTest::newRow("child outside parent bounds") << QPointF(150, 150) << "root";
    QTest::newRow("hidden view") << QPointF(210, 20) << "root";
    QTest::newRow("transparent view") << QPointF(210, 120) << "root";
    // An alpha of 0.005 is not zero, yet the view has to be treated as invisible to touches.
    QTest::newRow("nearly transparent view") << QPointF(270, 120) << "root";
    // offChild is interactive itself and fills its parent, but a parent that takes no touches
    // shuts out its subviews as well.
    QTest::newRow("non-interactive view and its child") << QPointF(215, 215) << "root";
    // back and front overlap at this point. front was added later, so it lies on top and is asked
    // first.
    QTest::newRow("front-most of two") << QPointF(30, 330) << "front";
    QTest::newRow("rotated view by its shape") << QPointF(250, 330) << "rotated";
    QTest::newRow("rotated view, corner of old frame") << QPointF(205, 305) << "root";
}

void TstUIView::hitTest()
{
    QFETCH(QPointF, point);
    QFETCH(QString, hit);
    UIView root(CGRectMake(0, 0, 320, 480));
    root.setObjectName("root");
    auto make = [](UIView *parent, const char *name, QRectF f) {
        auto *v = new UIView(f);
        v->setObjectName(name);
        parent->addSubview(v);
        return v;
    };
    UIView *parent = make(&root, "parent", CGRectMake(10, 10, 100, 100));
    make(parent, "child", CGRectMake(80, 80, 100, 100));
    make(&root, "hidden", CGRectMake(200, 10, 50, 50))->setHidden(true);
    make(&root, "transparent", CGRectMake(200, 100, 50, 50))->setAlpha(0);
    make(&root, "faint", CGRectMake(260, 100, 50, 50))->setAlpha(0.005);
    UIView *off = make(&root, "off", CGRectMake(200, 200, 50, 50));
    off->setUserInteractionEnabled(false);
    make(off, "offChild", CGRectMake(0, 0, 50, 50));
    make(&root, "back", CGRectMake(10, 310, 50, 50));
    make(&root, "front", CGRectMake(20, 320, 50, 50));
    // A 100 x 10 bar turned upright about its centre (250, 330).
    UIView *rot = make(&root, "rotated", CGRectMake(200, 325, 100, 10));
    rot->setTransform(CGAffineTransformMakeRotation(M_PI / 2));
    UIView *v = root.hitTestWithEvent(point);
    QCOMPARE(v ? v->objectName() : QString(), hit);
}

// In root coordinates the parent covers 10 to 50 and the child 30 to 70. The sample points on the
// diagonal pick one region each: 20 parent only, 40 both, 60 child only, 80 neither.
void TstUIView::clippingInRender()
{
    // A red child half outside its white parent, on a black root.
    UIView root(CGRectMake(0, 0, 100, 100));
    root.setBackgroundColor(UIColor::blackColor());
    auto *parent = new UIView(CGRectMake(10, 10, 40, 40));
    parent->setBackgroundColor(UIColor::whiteColor());
    root.addSubview(parent);
    auto *child = new UIView(CGRectMake(20, 20, 40, 40));
    child->setBackgroundColor(UIColor::redColor());
    parent->addSubview(child);

    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // A scale of 1 gives one pixel per point, so view coordinates can be used as pixel positions.
    QImage img = root.renderToImage(1);
    QCOMPARE(pixel(img, 20, 20), white); // parent only
    QCOMPARE(pixel(img, 40, 40), red); // child inside the parent
    QCOMPARE(pixel(img, 60, 60), red); // child outside the parent: drawn
    QCOMPARE(pixel(img, 80, 80), black);

    parent->setClipsToBounds(true);
    img = root.renderToImage(1);
    QCOMPARE(pixel(img, 40, 40), red);
    QCOMPARE(pixel(img, 60, 60), black); // clipped away

    // The scene draws it the same way in a window.
    UIWindow w;
    w.addSubview(&root);
    const QImage shot = w.renderWindowImage(1);
    QCOMPARE(pixel(shot, 40, 40), red);
    QCOMPARE(pixel(shot, 60, 60), black);
    // root lives on the stack and must leave the window before the window is destroyed. The
    // renders below also need no window.
    root.removeFromSuperview();

    // Alpha and hidden take effect in a render.
    parent->setClipsToBounds(false);
    child->setHidden(true);
    img = root.renderToImage(1);
    QCOMPARE(pixel(img, 60, 60), black);
    child->setHidden(false);
    child->setAlpha(0.5);
    img = root.renderToImage(1);
    // Half of red over the black root is 255 * 0.5 = 127.5; the margin of 2 allows for rounding in
    // the blend.
    QVERIFY(qAbs(qRed(pixel(img, 60, 60)) - 128) <= 2);
}

// Across, the child has a left margin of 20, a width of 60 and a right margin of 20; down, 10, 30
// and 10. The parent grows by 100 and 50. The flexible parts share that growth in proportion to
// their present size, and the rest stay fixed.
void TstUIView::autoresizing_data()
{
    // The column type has to match the type in QFETCH exactly, hence the casts to unsigned in the
    // rows.
    QTest::addColumn<unsigned>("mask");
    QTest::addColumn<QRectF>("after");
    // A 20,10 60x30 child of a 100x50 view that grows to 200x100.
    QTest::newRow("none") << unsigned(UIViewAutoresizingNone) << QRectF(20, 10, 60, 30);
    QTest::newRow("width and height")
        << unsigned(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight)
        << QRectF(20, 10, 160, 80);
    QTest::newRow("left margin") << unsigned(UIViewAutoresizingFlexibleLeftMargin)
                                 << QRectF(120, 10, 60, 30);
    // Both margins are 10, so each takes half of the 50: y = 10 + 25 = 35 and the height stays 30.
    QTest::newRow("top and bottom margins")
        << unsigned(UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin)
        << QRectF(20, 10 + 50 * 10.0 / 20.0, 60, 30);
    // Width 60 and right margin 20 share the 100 as 60 : 20, so the width gains 75 and becomes
    // 135.
    QTest::newRow("width and right margin")
        << unsigned(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin)
        << QRectF(20, 10, 60 + 100 * 60.0 / 80.0, 30);
}

void TstUIView::autoresizing()
{
    QFETCH(unsigned, mask);
    QFETCH(QRectF, after);
    UIView parent(CGRectMake(0, 0, 100, 50));
    auto *child = new UIView(CGRectMake(20, 10, 60, 30));
    child->setAutoresizingMask(mask);
    parent.addSubview(child);
    parent.setFrame(CGRectMake(0, 0, 200, 100));
    QVERIFY2(fuzzyRect(child->frame(), after),
        qPrintable(QStringLiteral("%1,%2 %3x%4")
                       .arg(child->frame().x())
                       .arg(child->frame().y())
                       .arg(child->frame().width())
                       .arg(child->frame().height())));
    // Shrinking back restores it.
    parent.setFrame(CGRectMake(0, 0, 100, 50));
    // Sharing in proportion is what makes this reversible: a width of 135 and a right margin of 45
    // lose 75 and 25, which gives 60 and 20 again.
    QVERIFY(fuzzyRect(child->frame(), QRectF(20, 10, 60, 30)));
}

void TstUIView::convertPoints()
{
    UIView root(CGRectMake(0, 0, 320, 480));
    auto *a = new UIView(CGRectMake(10, 20, 100, 100));
    root.addSubview(a);
    auto *b = new UIView(CGRectMake(5, 5, 50, 50));
    a->addSubview(b);
    // A null view stands for the top of the tree. Each step adds a frame origin: (1, 1) + (5, 5) =
    // (6, 6) in a, and + (10, 20) = (16, 26) in the root.
    QCOMPARE(b->convertPointToView(QPointF(1, 1), nullptr), QPointF(16, 26));
    QCOMPARE(b->convertPointToView(QPointF(1, 1), a), QPointF(6, 6));
    QCOMPARE(a->convertPointFromView(QPointF(16, 26), nullptr), QPointF(6, 6));
    QCOMPARE(b->convertRectToView(QRectF(0, 0, 10, 10), &root), QRectF(15, 25, 10, 10));
    // A bounds origin shifts what the subviews show (scrolling).
    a->setBounds(QRectF(0, 10, 100, 100));
    // b sits at (5, 5) in a. Taking off the bounds origin (0, 10) and adding a's place (10, 20)
    // gives (15, 15), ten points higher than before.
    QCOMPARE(b->convertPointToView(QPointF(0, 0), nullptr), QPointF(15, 15));
    // A scaled view maps about its centre.
    a->setBounds(QRectF(0, 0, 100, 100));
    a->setTransform(CGAffineTransformMakeScale(2, 2));
    QCOMPARE(a->convertPointToView(QPointF(50, 50), nullptr), QPointF(60, 70));
    // The centre of a stays at (60, 70), and the corner is 50 points away from it on each axis,
    // doubled to 100: 60 - 100 = -40 and 70 - 100 = -30.
    QCOMPARE(a->convertPointToView(QPointF(0, 0), nullptr), QPointF(-40, -30));
}

// A touch belongs to the view where it began until it ends, wherever the finger goes. Leaving the
// window is what breaks that bond.
void TstUIView::touchFollowsItsView()
{
    UIWindow w;
    auto *v = new TouchView(CGRectMake(100, 100, 50, 50));
    w.addSubview(v);
    w.touchBeganAtPoint(QPointF(110, 120));
    w.touchMovedToPoint(QPointF(300, 300)); // leaves the view: still its touch
    QCOMPARE(w.trackingView(), v);
    w.touchEndedAtPoint(QPointF(300, 300));
    QCOMPARE(v->log, (QStringList { "began 10,20", "ended" }));
    // A touch that starts on the window itself reaches no TouchView.
    v->log.clear();
    w.tapAtPoint(QPointF(10, 10));
    QVERIFY(v->log.isEmpty());
    // A view that leaves the window mid-touch gets no more of it.
    w.touchBeganAtPoint(QPointF(110, 120));
    v->removeFromSuperview();
    w.touchEndedAtPoint(QPointF(110, 120));
    // There is no "ended" entry, although the touch was lifted over the place where the view had
    // been.
    QCOMPARE(v->log, (QStringList { "began 10,20" }));
    delete v;
}

// A handler may throw away its own view and the panel around it. release() takes a view out of the
// tree at once but deletes it later, when the clock is next advanced, so code still running in the
// view does not lose its object.
void TstUIView::releaseDuringOwnTouch()
{
    UIWindow w;
    auto *panel = new UIView(CGRectMake(0, 20, 320, 200));
    w.addSubview(panel);
    auto *row = new TouchView(CGRectMake(0, 0, 320, 44));
    panel->addSubview(row);
    QPointer<UIView> pPanel(panel), pRow(row);
    bool ranAfterRelease = false;
    // Capturing by reference works because the handler runs inside tapAtPoint(), while the locals
    // are alive.
    row->onEnded = [&](TouchView *self) {
        // Replace the panel that holds the tapped row, the row first.
        self->release();
        panel->release();
        // The view is still usable until the handler returns.
        ranAfterRelease = self->log.size() == 2 && self->isHidden();
        w.addSubview(new UIView(CGRectMake(0, 20, 320, 200)));
    };
    w.tapAtPoint(QPointF(10, 30));
    QVERIFY(ranAfterRelease);
    QVERIFY(!pRow.isNull() && !pPanel.isNull()); // alive until the next turn
    QVERIFY(pPanel->superview() == nullptr);
    QCOMPARE(w.subviews().size(), 1);
    // A second tap at the same place reaches the new panel, not the released row.
    w.tapAtPoint(QPointF(10, 30));
    // Advancing by zero moves no time but runs the work that is due, here the deferred deletions.
    PlatformClock::advance(0);
    QVERIFY(pRow.isNull());
    QVERIFY(pPanel.isNull());
}

// A setter between begin and commit stores the new value in the view at once, while the
// presentation value moves there over time. Tests read the first with alpha() and the second with
// presentationAlpha().
void TstUIView::animationEaseInOutAndDidStop()
{
    UIView v(CGRectMake(0, 0, 100, 100));
    // Set outside a block, so it applies directly and becomes the start value of the fade.
    v.setAlpha(0);
    AnimationDelegate delegate;
    UIView::beginAnimationsContext(QStringLiteral("Compaio"), QVariant(42));
    UIView::setAnimationDuration(0.4);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    UIView::setAnimationDelegate(&delegate);
    UIView::setAnimationDidStopSelector("animationDidStop:finished:context:");
    v.setAlpha(1);
    v.setCenter(QPointF(150, 50));
    UIView::commitAnimations();

    // The model has the new values at once; the screen starts at the old ones.
    QCOMPARE(v.alpha(), 1.0);
    QCOMPARE(v.center(), QPointF(150, 50));
    QCOMPARE(v.presentationAlpha(), 0.0);
    QVERIFY(v.isAnimating());

    // A quarter of the time: ease-in-out is behind the linear value.
    PlatformClock::advance(0.1);
    const qreal quarter = v.presentationAlpha();
    // A quarter of the way a linear fade would show 0.25; the slow start has to keep it below 0.2.
    QVERIFY2(quarter > 0.05 && quarter < 0.2, qPrintable(QString::number(quarter)));
    // Half way the curve is at one half.
    PlatformClock::advance(0.1);
    QVERIFY(qAbs(v.presentationAlpha() - 0.5) < 0.05);
    // The centre goes from x = 50 to x = 150, so half way it is near 100.
    QVERIFY(qAbs(v.presentationCenter().x() - 100) < 5);
    QVERIFY(delegate.stops.isEmpty());
    // This brings the total to 0.45, a little past the duration of 0.4, so the last step and the
    // callback have both happened.
    PlatformClock::advance(0.25);
    QCOMPARE(v.presentationAlpha(), 1.0);
    QCOMPARE(v.presentationCenter(), QPointF(150, 50));
    QCOMPARE(v.opacity(), 1.0);
    QCOMPARE(delegate.stops, QStringList { "Compaio" });
    QVERIFY(delegate.lastFinished);
    QCOMPARE(delegate.lastContext.toInt(), 42);
    QVERIFY(!v.isAnimating());
    QCOMPARE(UIView::runningAnimationCount(), 0);

    // A did-stop method that takes fewer arguments works too.
    UIView::beginAnimationsContext(QStringLiteral("x"));
    UIView::setAnimationDelegate(&delegate);
    UIView::setAnimationDidStopSelector("shortStop");
    v.setAlpha(0.5);
    UIView::commitAnimations();
    // No duration was set for this block, so the step is long enough to cover the default one.
    PlatformClock::advance(1);
    QCOMPARE(delegate.stops.last(), QStringLiteral("short"));
}

// Scale and angle have to be interpolated separately. Averaging the two matrices instead would
// give m11 = 0.05 and m12 = 0.5 half way: a scale of about 0.50 and an angle of about 84 degrees,
// and both checks below would fail.
void TstUIView::animationRotationStaysRigid()
{
    UIView v(CGRectMake(0, 0, 100, 100));
    v.setTransform(CGAffineTransformMakeScale(0.1, 0.1));
    UIView::beginAnimationsContext(QStringLiteral("Compaio"));
    UIView::setAnimationDuration(0.2);
    UIView::setAnimationCurve(UIViewAnimationCurveLinear);
    v.setTransform(CGAffineTransformMakeRotation(M_PI / 2));
    UIView::commitAnimations();
    PlatformClock::advance(0.1);
    // Half way: a rotation by 45 degrees at the mean scale, not a flattened matrix.
    const QTransform t = v.presentationTransform();
    const qreal scale = std::hypot(t.m11(), t.m12());
    // The mean of the scales 0.1 and 1 is 0.55.
    QVERIFY2(qAbs(scale - 0.55) < 0.03, qPrintable(QString::number(scale)));
    QVERIFY(qAbs(std::atan2(t.m12(), t.m11()) - M_PI / 4) < 0.05);
    // The rows of a rotation with even scale are at right angles, so their dot product is zero.
    QVERIFY(qAbs(t.m11() * t.m21() + t.m12() * t.m22()) < 1e-6); // no shear
    PlatformClock::advance(0.2);
    QCOMPARE(v.presentationTransform(), CGAffineTransformMakeRotation(M_PI / 2));
}

// Covers the ways an animation ends other than by running its course: instant mode, a newer
// animation, a direct change, and deletion of the view.
void TstUIView::animationInstantAndInterrupted()
{
    AnimationDelegate delegate;
    UIView v(CGRectMake(0, 0, 100, 100));

    UIView::setAnimationsInstant(true);
    UIView::beginAnimationsContext(QStringLiteral("Scompaio"));
    UIView::setAnimationDuration(0.2);
    UIView::setAnimationDelegate(&delegate);
    UIView::setAnimationDidStopSelector("animationDidStop:finished:context:");
    v.setTransform(CGAffineTransformMakeScale(0.1, 0.1));
    UIView::commitAnimations();
    QCOMPARE(v.presentationTransform(), CGAffineTransformMakeScale(0.1, 0.1));
    QVERIFY(delegate.stops.isEmpty()); // not inside commit
    // Even in instant mode the callback waits for the next turn of the clock, so a delegate is not
    // called while the caller is still inside commitAnimations().
    PlatformClock::advance(0);
    QCOMPARE(delegate.stops, QStringList { "Scompaio" });
    UIView::setAnimationsInstant(false);

    // A second animation of the same property takes over from the shown value;
    // the first one ends unfinished.
    delegate.stops.clear();
    UIView::beginAnimationsContext(QStringLiteral("first"));
    UIView::setAnimationDuration(1);
    UIView::setAnimationCurve(UIViewAnimationCurveLinear);
    UIView::setAnimationDelegate(&delegate);
    UIView::setAnimationDidStopSelector("animationDidStop:finished:context:");
    v.setAlpha(0);
    UIView::commitAnimations();
    PlatformClock::advance(0.5);
    const qreal mid = v.presentationAlpha();
    QVERIFY(qAbs(mid - 0.5) < 0.05);
    UIView::beginAnimationsContext(QStringLiteral("second"));
    UIView::setAnimationDuration(1);
    UIView::setAnimationCurve(UIViewAnimationCurveLinear);
    UIView::setAnimationDelegate(&delegate);
    UIView::setAnimationDidStopSelector("animationDidStop:finished:context:");
    v.setAlpha(1);
    UIView::commitAnimations();
    // The second animation starts from the shown value, not from the stored 0, so the view does
    // not jump when it takes over.
    QCOMPARE(v.presentationAlpha(), mid);
    PlatformClock::advance(0.1);
    QCOMPARE(delegate.stops, QStringList { "first" });
    QVERIFY(!delegate.lastFinished);
    PlatformClock::advance(1);
    QCOMPARE(delegate.stops, (QStringList { "first", "second" }));
    QVERIFY(delegate.lastFinished);
    QCOMPARE(v.presentationAlpha(), 1.0);

    // A change outside any block while animating shows at once.
    UIView::beginAnimationsContext(QStringLiteral("third"));
    v.setAlpha(0);
    UIView::commitAnimations();
    PlatformClock::advance(0.05);
    v.setAlpha(0.3);
    QCOMPARE(v.presentationAlpha(), 0.3);
    PlatformClock::advance(1);
    // The replaced animation must not write alpha again later; a full second is enough for it to
    // have run out.
    QCOMPARE(v.presentationAlpha(), 0.3);

    // A view deleted while it animates ends the animation without harm.
    delegate.stops.clear();
    auto *gone = new UIView(CGRectMake(0, 0, 10, 10));
    UIView::beginAnimationsContext(QStringLiteral("gone"));
    UIView::setAnimationDelegate(&delegate);
    UIView::setAnimationDidStopSelector("animationDidStop:finished:context:");
    gone->setCenter(QPointF(100, 100));
    UIView::commitAnimations();
    PlatformClock::advance(0.05);
    delete gone;
    PlatformClock::advance(1);
    // The callback still comes for a deleted view, so a delegate waiting for it is not left
    // hanging.
    QCOMPARE(delegate.stops, QStringList { "gone" });
}

void TstUIView::flipTransition()
{
    AnimationDelegate delegate;
    UIView container(CGRectMake(0, 0, 100, 100));
    auto *front = new UIView(CGRectMake(0, 0, 100, 100));
    front->setBackgroundColor(UIColor::redColor());
    container.addSubview(front);
    auto *back = new UIView(CGRectMake(0, 0, 100, 100));
    back->setBackgroundColor(UIColor::blueColor());

    UIView::beginAnimationsContext(QStringLiteral("flip"));
    UIView::setAnimationDuration(0.6);
    UIView::setAnimationDelegate(&delegate);
    UIView::setAnimationDidStopSelector("animationDidStop:finished:context:");
    // Called before the subviews are swapped, since the flip needs the old look of the container
    // as its first face.
    UIView::setAnimationTransitionForViewCache(
        UIViewAnimationTransitionFlipFromRight, &container, true);
    front->removeFromSuperview();
    container.addSubview(back);
    UIView::commitAnimations();
    // The old view is gone before the first frame is drawn, yet red still has to appear, so the
    // first face cannot depend on the live view.
    delete front;

    UIView root(CGRectMake(0, 0, 100, 100));
    root.addSubview(&container);
    // First half: the old face (red) turns away; the view is narrower.
    PlatformClock::advance(0.2);
    QImage img = root.renderToImage(1);
    QCOMPARE(qRed(img.pixel(50, 50)), 255);
    // The root has no background, so the strip beside the narrowed container stays fully
    // transparent.
    QCOMPARE(img.pixel(2, 50), qRgba(0, 0, 0, 0));
    // Second half: the new face (blue) turns in.
    PlatformClock::advance(0.25);
    img = root.renderToImage(1);
    QCOMPARE(qBlue(img.pixel(50, 50)), 255);
    PlatformClock::advance(0.3);
    QCOMPARE(delegate.stops, QStringList { "flip" });
    img = root.renderToImage(1);
    QCOMPARE(img.pixel(2, 50), qRgb(0, 0, 255));
    QCOMPARE(container.presentationFrame(), QRectF(0, 0, 100, 100));
    // container was created before root and so outlives it; it has to leave root before root
    // deletes its subviews.
    container.removeFromSuperview();
}

void TstUIView::windowStatusBar()
{
    UIWindow w;
    auto *screen = new UIView(CGRectMake(0, 20, 320, 460));
    screen->setBackgroundColor(UIColor::whiteColor());
    w.addSubview(screen);
    QImage shot = w.renderWindowImage(1);
    QCOMPARE(shot.size(), QSize(320, 480));
    QVERIFY(qGray(shot.pixel(100, 5)) < 100); // the bar is dark
    QCOMPARE(shot.pixel(100, 25), qRgb(255, 255, 255));

    // The spinner shows only while the indicator is on.
    const QImage before = shot.copy(30, 2, 16, 16);
    w.setNetworkActivityIndicatorVisible(true);
    QVERIFY(w.isNetworkActivityIndicatorVisible());
    shot = w.renderWindowImage(1);
    QVERIFY(shot.copy(30, 2, 16, 16) != before);

    w.setStatusBarHidden(true);
    QVERIFY(w.isStatusBarHidden());
    // The screen began at y = 20, below the bar. It has to move up for the pixel at y = 5 to show
    // its white background.
    screen->setFrame(CGRectMake(0, 0, 320, 480));
    shot = w.renderWindowImage(1);
    QCOMPARE(shot.pixel(100, 5), qRgb(255, 255, 255));

    // The time comes from the platform clock.
    w.setStatusBarHidden(false);
    const QString t0 = w.statusBar()->timeText();
    // The clock counts in seconds, so this is one hour: the minutes read the same and the hour has
    // to change.
    PlatformClock::advance(3600);
    QVERIFY(w.statusBar()->timeText() != t0);
}

void TstUIView::desktopMouseIsTouch()
{
    UIWindow w;
    auto *v = new TouchView(CGRectMake(40, 40, 20, 20));
    w.addSubview(v);
    w.makeKeyAndVisible();
    QCOMPARE(UIWindow::keyWindow(), &w);
    QGraphicsView *host = w.hostView();
    // Twice the size of the 320 x 480 window, so the scene has to be scaled up to fill it.
    host->resize(640, 960);
    QVERIFY(QTest::qWaitForWindowExposed(host));
    // The scene is scaled to the window: the pixel showing point (50, 50)
    // touches 10,10 into the view.
    const QPoint px = host->mapFromScene(QPointF(50, 50));
    QVERIFY(px.x() > 60); // scaled up, not shown at one pixel per point
    // mapFromScene() gives viewport coordinates, so the click is sent to the viewport and not to
    // the view around it.
    QTest::mouseClick(host->viewport(), Qt::LeftButton, {}, px);
    QCOMPARE(v->log.size(), 2);
    QCOMPARE(v->log.last(), QStringLiteral("ended"));
    // The mapping rounds to whole pixels, so the point comes back only roughly as (10, 10).
    QVERIFY(QLineF(v->points.first(), QPointF(10, 10)).length() < 2);
    v->log.clear();
    QTest::mouseClick(host->viewport(), Qt::LeftButton, {}, host->mapFromScene(QPointF(100, 100)));
    QVERIFY(v->log.isEmpty());
}

// Border, rounded corners and a rotated subview are drawn together, written to a PNG file and read
// back, so saving is tested along with drawing.
void TstUIView::screenshotOfComposedView()
{
    UIView card(CGRectMake(0, 0, 160, 100));
    card.setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.07, 0.333, 0.677, 1));
    card.layer()->setBorderWidth(2);
    card.layer()->setBorderColor(UIColor::whiteColor());
    card.layer()->setCornerRadius(8);
    auto *arrow = new UIView(CGRectMake(60, 30, 40, 8));
    arrow->setBackgroundColor(UIColor::yellowColor());
    arrow->setTransform(CGAffineTransformMakeRotation(M_PI / 4));
    card.addSubview(arrow);
    const QString path = testOutputDir() + QStringLiteral("/uiview-composed.png");
    // Two pixels per point: the 160 x 100 card becomes 320 x 200, and the pixel positions below
    // are doubled view coordinates.
    QVERIFY(card.writePng(path, 2));
    const QImage img(path);
    QCOMPARE(img.size(), QSize(320, 200));
    // The arrow's centre is (60 + 20, 30 + 4) = (80, 34), which a rotation leaves in place;
    // doubled it is (160, 68).
    QCOMPARE(qRed(img.pixel(160, 68)), 255); // the arrow's middle
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0); // a rounded corner
    // The border is 2 points wide, so it covers pixel rows 0 to 3 along the top edge.
    QCOMPARE(img.pixel(160, 1), qRgb(255, 255, 255)); // the border
}

// Supplies main(). The .moc include after it is needed because classes with Q_OBJECT are defined
// in this source file and not in a header.
QTEST_MAIN(TstUIView)
#include "tst_uiview.moc"
