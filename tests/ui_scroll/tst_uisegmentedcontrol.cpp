/*
 * Taps the segments of a segmented control through its window and checks the selected index, the
 * actions sent, the layout and the drawing. The Fixture connects a Receiver to the control's
 * value-changed event; the Receiver notes the selection at the moment of each action. Taps are
 * aimed with segmentCentre(), which asks the control for its layout, so they follow changed
 * widths. Changes made from code go straight to the control and are expected to leave the
 * Receiver's list empty.
 */
#include "PlatformClock.h"
#include "PlatformScheduler.h"
#include "UIColor.h"
#include "UISegmentedControl.h"
#include "UIWindow.h"

#include <QtTest>

namespace {

class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<int> selections; // the selected index at each action
public slots:
    // Reads the index during the action, so the control has to store the new selection before it
    // notifies.
    void changed(UISegmentedControl *sender) { selections << sender->selectedSegmentIndex(); }
};

// Three segments of 100 points side by side at (10, 100).
struct Fixture
{
    UIWindow window;
    UISegmentedControl *control = new UISegmentedControl(QStringList { "°C", "°F", "K" });
    Receiver receiver;
    Fixture()
    {
        // 300 points over three segments gives the round 100 each that the tests count on.
        control->setFrame(QRectF(10, 100, 300, 30));
        window.addSubview(control);
        control->addTargetActionForControlEvents(&receiver, "changed", UIControlEventValueChanged);
    }
    // Turns a centre inside the control into window points, which tapAtPoint() needs: segment 1
    // has its centre at (150, 15), which becomes (160, 115).
    QPointF segmentCentre(int i) const
    {
        return control->convertPointToView(control->rectForSegmentAtIndex(i).center(), nullptr);
    }
};

} // namespace

class TstUISegmentedControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PlatformClock::useVirtualTime(1'700'000'000); }
    void init() { PlatformScheduler::clear(); }

    void tapSelects_data();
    void tapSelects();
    void codeSelectionSendsNothing();
    void segmentsShareTheWidth();
    void drawsSelectedSegment();
};

void TstUISegmentedControl::tapSelects_data()
{
    QTest::addColumn<bool>("momentary");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("taps");
    QTest::addColumn<int>("finallySelected");
    QTest::addColumn<QList<int>>("actions");
    QTest::newRow("first tap") << false << -1 << QList<int> { 1 } << 1 << QList<int> { 1 };
    QTest::newRow("another segment") << false << 0 << QList<int> { 2 } << 2 << QList<int> { 2 };
    // The action reports a change of selection, so tapping what is already selected must stay
    // silent.
    QTest::newRow("the selected segment again: nothing")
        << false << 1 << QList<int> { 1 } << 1 << QList<int>();
    // In momentary mode repeated taps on one segment all send an action, as for push buttons. The
    // index of the last tap can still be read afterwards.
    QTest::newRow("momentary: every tap")
        << true << -1 << QList<int> { 0, 0, 2 } << 2 << QList<int> { 0, 0, 2 };
}

void TstUISegmentedControl::tapSelects()
{
    QFETCH(bool, momentary);
    QFETCH(int, selected);
    QFETCH(QList<int>, taps);
    QFETCH(int, finallySelected);
    QFETCH(QList<int>, actions);
    Fixture f;
    f.control->setMomentary(momentary);
    // Set before the taps and without an action, so the recorded list holds the taps' actions
    // alone.
    f.control->setSelectedSegmentIndex(selected);
    for (int i : taps)
        f.window.tapAtPoint(f.segmentCentre(i));
    QCOMPARE(f.control->selectedSegmentIndex(), finallySelected);
    QCOMPARE(f.receiver.selections, actions);
}

void TstUISegmentedControl::codeSelectionSendsNothing()
{
    Fixture f;
    f.control->setSelectedSegmentIndex(2);
    // An index out of range leaves the old selection in place; it is neither moved to the last
    // segment nor taken as a deselection.
    f.control->setSelectedSegmentIndex(7); // no such segment: ignored
    QCOMPARE(f.control->selectedSegmentIndex(), 2);
    f.control->setSelectedSegmentIndex(UISegmentedControlNoSegment);
    QCOMPARE(f.control->selectedSegmentIndex(), UISegmentedControlNoSegment);

    // A press that leaves its segment before the release selects nothing.
    f.window.dragFromPointToPoint(f.segmentCentre(0), f.segmentCentre(1));
    // Nor does a disabled segment.
    f.control->setEnabledForSegmentAtIndex(false, 1);
    f.window.tapAtPoint(f.segmentCentre(1));
    QCOMPARE(f.control->selectedSegmentIndex(), UISegmentedControlNoSegment);
    // Covers the changes from code as well as the abandoned press and the tap on the disabled
    // segment.
    QVERIFY(f.receiver.selections.isEmpty());

    // Removing the selected segment leaves none selected.
    f.control->setSelectedSegmentIndex(0);
    // The selection belongs to the segment, not to its number: a segment inserted in front moves
    // the selected one from index 0 to 1.
    f.control->insertSegmentWithTitleAtIndexAnimated(QStringLiteral("new"), 0, false);
    QCOMPARE(f.control->selectedSegmentIndex(), 1);
    f.control->removeSegmentAtIndexAnimated(1, false);
    QCOMPARE(f.control->selectedSegmentIndex(), UISegmentedControlNoSegment);
    QVERIFY(f.receiver.selections.isEmpty());
}

void TstUISegmentedControl::segmentsShareTheWidth()
{
    Fixture f;
    QCOMPARE(f.control->rectForSegmentAtIndex(1), QRectF(100, 0, 100, 30));
    // A fixed width is taken off the total first and the rest is shared: (300 - 60) / 2 = 120 for
    // each of the other two.
    f.control->setWidthForSegmentAtIndex(60, 0);
    QCOMPARE(f.control->rectForSegmentAtIndex(0), QRectF(0, 0, 60, 30));
    QCOMPARE(f.control->rectForSegmentAtIndex(1), QRectF(60, 0, 120, 30));
    QCOMPARE(f.control->rectForSegmentAtIndex(2), QRectF(180, 0, 120, 30));
    // A segment includes its left edge but not its right one, so x = 60 belongs to segment 1 and x
    // = 300, the control's own right edge, to none.
    QCOMPARE(f.control->segmentAtPoint(QPointF(59, 10)), 0);
    QCOMPARE(f.control->segmentAtPoint(QPointF(60, 10)), 1);
    QCOMPARE(f.control->segmentAtPoint(QPointF(300, 10)), UISegmentedControlNoSegment);
    // Local x = 65 would be in segment 0 at equal widths; with the 60-point segment it falls into
    // segment 1, so touches must use the new layout.
    f.window.tapAtPoint(QPointF(10 + 65, 115));
    QCOMPARE(f.receiver.selections, QList<int> { 1 });

    // Titles and images replace each other.
    f.control->setImageForSegmentAtIndex(
        UIImage::fromQImage(QImage(8, 8, QImage::Format_ARGB32)), 2);
    // Setting the image must clear the title, and the title set next must clear the image, so a
    // segment holds one of the two at a time.
    QVERIFY(f.control->titleForSegmentAtIndex(2).isEmpty());
    f.control->setTitleForSegmentAtIndex(QStringLiteral("nodi"), 2);
    QVERIFY(f.control->imageForSegmentAtIndex(2).isNull());
    QCOMPARE(f.control->titleForSegmentAtIndex(2), QStringLiteral("nodi"));
}

void TstUISegmentedControl::drawsSelectedSegment()
{
    // In the bar style with a tint, the selected segment is drawn darker
    // than the others.
    Fixture f;
    f.control->setSegmentedControlStyle(UISegmentedControlStyleBar);
    f.control->setTintColor(UIColor::colorWithRedGreenBlueAlpha(0.2, 0.4, 0.8, 1));
    f.control->setSelectedSegmentIndex(1);
    const QImage img = f.control->renderToImage();
    // The tests below sample x = 50, 150 and 250, the middles of the three segments, in one row
    // near the top edge.
    auto lightness = [&](int x) { return qGray(img.pixel(x, 4)); };
    // The margin of 20 grey levels out of 255 demands a difference that can be seen, beyond small
    // variations in shading.
    QVERIFY(lightness(150) < lightness(50) - 20);
    QVERIFY(lightness(150) < lightness(250) - 20);
    f.control->setSelectedSegmentIndex(UISegmentedControlNoSegment);
    const QImage none = f.control->renderToImage();
    // With nothing selected the middle segment must look like its neighbour again, which shows
    // that the darker shade came from the selection.
    QCOMPARE(qGray(none.pixel(150, 4)), qGray(none.pixel(50, 4)));
}

QTEST_MAIN(TstUISegmentedControl)
#include "tst_uisegmentedcontrol.moc"
