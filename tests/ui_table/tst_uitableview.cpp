#include "PlatformClock.h"
#include "PlatformLog.h"
#include "PlatformScheduler.h"
#include "TestOutput.h"
#include "UIBarButtonItem.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "UITableViewController.h"
#include "UITableViewIndex.h"
#include "UITextField.h"
#include "UIWindow.h"

#include <QLineEdit>

#include <QPointer>
#include <QSet>
#include <QtTest>

#include <functional>

namespace {

// Rows by section, each row shown by its text in a reused "Cell".
class Model : public UITableViewDataSource, public UITableViewDelegate
{
public:
    QList<QStringList> rows;
    QStringList titles;
    QStringList index;
    QHash<QString, int> indexTargets; // index title -> section, when it differs
    bool editable = false;
    // What a commit does to the data: drop the row and tell the table.
    bool deleteOnCommit = true;
    qreal headerHeight = -1;
    std::function<UIView *(int)> headerView;
    std::function<qreal(const NSIndexPath &)> rowHeight;

    QList<NSIndexPath> asked;
    int made = 0;
    QList<NSIndexPath> selected, deselected, displayed;
    QList<QPair<int, NSIndexPath>> commits;

    static QList<QStringList> numbered(QList<int> counts)
    {
        QList<QStringList> out;
        for (int s = 0; s < counts.size(); ++s) {
            QStringList list;
            for (int r = 0; r < counts.at(s); ++r)
                list << QStringLiteral("%1.%2").arg(s).arg(r);
            out << list;
        }
        return out;
    }

    int numberOfSectionsInTableView(UITableView *) override { return int(rows.size()); }
    int tableViewNumberOfRowsInSection(UITableView *, int section) override
    {
        return int(rows.value(section).size());
    }
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *table, const NSIndexPath &path) override
    {
        asked << path;
        UITableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Cell"));
        if (!cell) {
            cell = new UITableViewCell(UITableViewCellStyleDefault, QStringLiteral("Cell"));
            ++made;
        }
        cell->textLabel()->setText(
            rows.value(path.section()).value(path.row(), QStringLiteral("?")));
        return cell;
    }
    QString tableViewTitleForHeaderInSection(UITableView *, int section) override
    {
        return titles.value(section);
    }
    QStringList sectionIndexTitlesForTableView(UITableView *) override { return index; }
    int tableViewSectionForSectionIndexTitleAtIndex(
        UITableView *, const QString &title, int i) override
    {
        return indexTargets.value(title, i);
    }
    bool tableViewCanEditRowAtIndexPath(UITableView *, const NSIndexPath &) override
    {
        return editable;
    }
    void tableViewCommitEditingStyleForRowAtIndexPath(
        UITableView *table, UITableViewCellEditingStyle style, const NSIndexPath &path) override
    {
        commits << qMakePair(int(style), path);
        if (!deleteOnCommit)
            return;
        rows[path.section()].removeAt(path.row());
        table->deleteRowsAtIndexPathsWithRowAnimation({ path }, UITableViewRowAnimationRight);
    }

    void tableViewDidSelectRowAtIndexPath(UITableView *, const NSIndexPath &path) override
    {
        selected << path;
    }
    void tableViewDidDeselectRowAtIndexPath(UITableView *, const NSIndexPath &path) override
    {
        deselected << path;
    }
    qreal tableViewHeightForHeaderInSection(UITableView *, int) override { return headerHeight; }
    UIView *tableViewViewForHeaderInSection(UITableView *, int section) override
    {
        return headerView ? headerView(section) : nullptr;
    }
    qreal tableViewHeightForRowAtIndexPath(UITableView *, const NSIndexPath &path) override
    {
        return rowHeight ? rowHeight(path) : -1;
    }
    void tableViewWillDisplayCellForRowAtIndexPath(
        UITableView *, UITableViewCell *, const NSIndexPath &path) override
    {
        displayed << path;
    }
};

NSIndexPath ip(int section, int row)
{
    return NSIndexPath::indexPathForRowInSection(row, section);
}

// The window point of a point of the table's content.
QPointF onScreen(UITableView *table, const QPointF &contentPoint)
{
    return table->convertPointToView(contentPoint, table->window());
}

QPointF rowCenter(UITableView *table, const NSIndexPath &path)
{
    return onScreen(table, table->rectForRowAtIndexPath(path).center());
}

// A table of the model in a window, below the status bar.
struct Screen
{
    UIWindow window;
    Model model;
    UITableView *table;

    explicit Screen(const QList<int> &counts, UITableViewStyle style = UITableViewStylePlain)
    {
        model.rows = Model::numbered(counts);
        table = new UITableView(QRectF(0, 20, 320, 460), style);
        table->setDataSource(&model);
        table->setDelegate(&model);
        window.addSubview(table);
    }
};

// A form: each row a caption and a text field whose text the form keeps.
class Form : public UITableViewDataSource, public UITextFieldDelegate
{
public:
    QStringList values = QStringList(20, QString());
    int made = 0;
    int tableViewNumberOfRowsInSection(UITableView *, int) override { return int(values.size()); }
    UITableViewCell *tableViewCellForRowAtIndexPath(UITableView *t, const NSIndexPath &p) override
    {
        UITableViewCell *cell = t->dequeueReusableCellWithIdentifier("Field");
        if (!cell) {
            cell = new UITableViewCell(UITableViewCellStyleDefault, "Field");
            cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
            auto *field = new UITextField(QRectF(120, 7, 175, 30));
            field->setDelegate(this);
            cell->contentView()->addSubview(field);
            ++made;
        }
        auto *field = static_cast<UITextField *>(cell->contentView()->subviews().last());
        field->setTag(p.row());
        field->setText(values.at(p.row()));
        return cell;
    }
    void textFieldDidEndEditing(UITextField *field) override
    {
        values[field->tag()] = field->text();
    }
};

} // namespace

class TstUITableView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PlatformClock::useVirtualTime(1'700'000'000); }
    void init()
    {
        PlatformScheduler::clear();
        UIView::setAnimationsInstant(false);
    }

    void sectionsWithHeaders();
    void groupedLayout();
    void indexStripJumps_data();
    void indexStripJumps();
    void indexStripBesideTheRows_data();
    void indexStripBesideTheRows();
    void indexStripDragWalksSections();
    void cellsReusedOnScroll();
    void countsKeptUntilReload();
    void stickyHeader();
    void scrollToRow_data();
    void scrollToRow();
    void selectAndDeselect();
    void dragDoesNotSelect();
    void swipeToDelete();
    void swipeOnFixedRowDoesNothing();
    void editingModeFromEditButton();
    void deleteRowsChecksCounts();
    void insertRows();
    void reloadRowsAsksOnlyForThoseOnScreen();
    void tableInsideAnotherScreen();
    void goneDataSourceIsDropped();
    void textFieldInCellKeepsText();
    void cellStyles_data();
    void cellStyles();
    void selectionClearedWhenScreenReturns_data();
    void selectionClearedWhenScreenReturns();
    void screenshotSectionsAndIndex();
};

void TstUITableView::sectionsWithHeaders()
{
    Screen s({ 3, 2, 4 });
    s.model.titles = { "Alfa", "Beta", "Gamma" };
    s.table->reloadData();

    QCOMPARE(s.table->numberOfSections(), 3);
    QCOMPARE(s.table->numberOfRowsInSection(2), 4);
    // Each header is 22 points above its rows; rows are 44 points.
    QCOMPARE(s.table->rectForHeaderInSection(0), QRectF(0, 0, 320, 22));
    QCOMPARE(s.table->rectForRowAtIndexPath(ip(0, 2)), QRectF(0, 22 + 88, 320, 44));
    QCOMPARE(s.table->rectForHeaderInSection(1), QRectF(0, 22 + 132, 320, 22));
    QCOMPARE(s.table->rectForRowAtIndexPath(ip(2, 0)), QRectF(0, 3 * 22 + 5 * 44, 320, 44));
    QCOMPARE(s.table->contentSize(), QSizeF(320, 3 * 22 + 9 * 44));

    for (int sec = 0; sec < 3; ++sec) {
        UIView *header = s.table->headerViewForSection(sec);
        QVERIFY(header);
        auto *label = qobject_cast<UILabel *>(header->subviews().value(0));
        QVERIFY(label);
        QCOMPARE(label->text(), s.model.titles.at(sec));
    }
    // Every row fits on the screen: each was asked for once and shows its text.
    QCOMPARE(s.model.asked.size(), 9);
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(1, 1))->textLabel()->text(), QStringLiteral("1.1"));
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(1, 1))->frame(),
        s.table->rectForRowAtIndexPath(ip(1, 1)));

    // A delegate's header views and heights take the titles' place.
    s.model.headerHeight = 20;
    QList<QPointer<UIView>> made;
    s.model.headerView = [&made](int section) {
        auto *v = new UIView(QRectF(0, 0, 320, 20));
        v->setTag(100 + section);
        made << v;
        return v;
    };
    QPointer<UIView> oldHeader = s.table->headerViewForSection(0);
    s.table->reloadData();
    QCOMPARE(s.table->headerViewForSection(2)->tag(), 102);
    QCOMPARE(s.table->rectForRowAtIndexPath(ip(1, 0)).top(), 20 + 3 * 44 + 20.0);
    PlatformClock::advance(0);
    QVERIFY(!oldHeader); // the table's own title header went with the reload
}

void TstUITableView::groupedLayout()
{
    Screen s({ 1, 3 }, UITableViewStyleGrouped);
    s.model.titles = { QString(), "Dati" };
    s.table->reloadData();
    // Rows are inset from the edges; a titled group has room for its title.
    const QRectF first = s.table->rectForRowAtIndexPath(ip(0, 0));
    QCOMPARE(first, QRectF(10, 10, 300, 44));
    const QRectF titled = s.table->rectForRowAtIndexPath(ip(1, 0));
    QCOMPARE(titled.top(), 10 + 44 + 10 + 36.0);
    using G = UITableViewCell::GroupPosition;
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(0, 0))->groupPosition(), G::GroupSingle);
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(1, 0))->groupPosition(), G::GroupTop);
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(1, 1))->groupPosition(), G::GroupMiddle);
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(1, 2))->groupPosition(), G::GroupBottom);
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(1, 2))->frame().width(), 300.0);
    // Deleting the last row makes the one above it the group's bottom.
    s.model.rows[1].removeLast();
    s.table->deleteRowsAtIndexPathsWithRowAnimation({ ip(1, 2) }, UITableViewRowAnimationNone);
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(1, 1))->groupPosition(), G::GroupBottom);
}

void TstUITableView::indexStripJumps_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("section");
    QTest::addColumn<bool>("remapped");
    QTest::newRow("first") << 0 << 0 << false;
    QTest::newRow("middle") << 2 << 2 << false;
    // The data source may send an entry elsewhere ("#" here leads to B).
    QTest::newRow("remapped") << 3 << 1 << true;
    // Near the end the table cannot scroll the section to the top: it stops
    // at the bottom of the content.
    QTest::newRow("last") << 4 << 4 << false;
}

void TstUITableView::indexStripJumps()
{
    QFETCH(int, entry);
    QFETCH(int, section);
    QFETCH(bool, remapped);
    Screen s({ 12, 12, 12, 12, 3 });
    s.model.titles = { "A", "B", "C", "D", "E" };
    s.model.index = { "A", "B", "C", "#", "E" };
    if (remapped)
        s.model.indexTargets.insert("#", 1);
    s.table->reloadData();
    auto *strip = s.table->sectionIndexView();
    QVERIFY(strip);
    // The strip stands at the right edge; the rows make room for it.
    QCOMPARE(
        strip->frame(), QRectF(320 - UITableView::kIndexWidth, 0, UITableView::kIndexWidth, 460));
    QCOMPARE(
        s.table->cellForRowAtIndexPath(ip(0, 0))->frame().width(), 320 - UITableView::kIndexWidth);

    auto *index = static_cast<UITableViewIndex *>(strip);
    const QRectF entryRect = index->rectForEntry(entry);
    s.window.tapAtPoint(strip->convertPointToView(entryRect.center(), &s.window));
    const qreal expected
        = qMin(s.table->rectForSection(section).top(), s.table->maximumContentOffset().y());
    QCOMPARE(s.table->contentOffset().y(), expected);
    QVERIFY(s.model.selected.isEmpty());
    // The strip stays put while the content moves under it.
    QCOMPARE(strip->frame().top(), s.table->contentOffset().y());
    QVERIFY(s.table->cellForRowAtIndexPath(ip(section, 0)) || section == 4);
}

void TstUITableView::indexStripBesideTheRows_data()
{
    QTest::addColumn<qreal>("offset");
    QTest::addColumn<qreal>("top"); // in the table's bounds
    QTest::newRow("header in view") << 0.0 << 88.0;
    QTest::newRow("header partly scrolled away") << 40.0 << 48.0;
    QTest::newRow("header scrolled away") << 200.0 << 0.0;
}

// A table header view (the search bar and its scope buttons) is never
// covered by the index strip: the strip starts below it while it is in view.
void TstUITableView::indexStripBesideTheRows()
{
    QFETCH(qreal, offset);
    QFETCH(qreal, top);
    Screen s({ 12, 12, 12, 12 });
    s.model.index = { "A", "B", "C", "D" };
    auto *header = new UIView(QRectF(0, 0, 320, 88));
    s.table->setTableHeaderView(header);
    s.table->reloadData();
    s.table->setContentOffset(QPointF(0, offset));
    auto *strip = s.table->sectionIndexView();
    QVERIFY(strip);
    const QRectF shown = strip->frame().translated(0, -s.table->contentOffset().y());
    QCOMPARE(
        shown, QRectF(320 - UITableView::kIndexWidth, top, UITableView::kIndexWidth, 460 - top));
    QVERIFY(!strip->frame().intersects(header->frame()));
}

void TstUITableView::indexStripDragWalksSections()
{
    Screen s({ 15, 15, 15, 15 });
    s.model.index = { "A", "B", "C", "D" };
    s.table->reloadData();
    auto *index = static_cast<UITableViewIndex *>(s.table->sectionIndexView());
    QVERIFY(index);
    QList<qreal> offsets;
    struct Watch : UITableViewDelegate
    {
        QList<qreal> *offsets;
        void scrollViewDidScroll(UIScrollView *v) override { *offsets << v->contentOffset().y(); }
    };
    // Dragging down the strip passes through B and C to D and never scrolls
    // the content as a drag would.
    const QPointF from = index->convertPointToView(index->rectForEntry(0).center(), &s.window);
    const QPointF to = index->convertPointToView(index->rectForEntry(3).center(), &s.window);
    s.window.touchBeganAtPoint(from);
    QVERIFY(index->isTracking());
    for (int i = 1; i <= 6; ++i)
        s.window.touchMovedToPoint(from + (to - from) * i / 6.0);
    QCOMPARE(s.table->contentOffset().y(), s.table->rectForSection(3).top());
    QVERIFY(!s.table->isDragging());
    s.window.touchEndedAtPoint(to);
    QVERIFY(!index->isTracking());
    PlatformClock::advance(1);
    QCOMPARE(s.table->contentOffset().y(), s.table->rectForSection(3).top());
}

void TstUITableView::cellsReusedOnScroll()
{
    Screen s({ 100 });
    s.table->reloadData();
    // 460 points show rows 0 to 10 (the eleventh is cut at the bottom).
    QCOMPARE(s.model.asked.size(), 11);
    QCOMPARE(s.model.asked.last(), ip(0, 10));
    QCOMPARE(s.table->visibleCells().size(), 11);
    QSet<UITableViewCell *> first;
    for (UITableViewCell *c : s.table->visibleCells())
        first.insert(c);

    s.model.asked.clear();
    s.table->setContentOffset(QPointF(0, 460));
    // Only the rows now on screen were asked for, each once.
    QList<NSIndexPath> expected;
    for (int r = 10; r <= 20; ++r)
        expected << ip(0, r);
    QCOMPARE(s.model.asked, QList<NSIndexPath>(expected.begin() + 1, expected.end()));
    // Row 10 stayed on screen in its own cell; the others are the cells that
    // scrolled out, the same objects.
    QSet<UITableViewCell *> second;
    for (UITableViewCell *c : s.table->visibleCells())
        second.insert(c);
    QCOMPARE(second, first);
    QCOMPARE(s.model.made, 11);
    QCOMPARE(
        s.table->cellForRowAtIndexPath(ip(0, 15))->textLabel()->text(), QStringLiteral("0.15"));
    QVERIFY(!s.table->cellForRowAtIndexPath(ip(0, 3)));

    // A user drag through the whole list never makes more cells than a
    // screen needs.
    s.table->setContentOffset(QPointF(0, 0));
    s.window.dragFromPointToPoint(QPointF(160, 400), QPointF(160, 60), 20);
    PlatformClock::advance(2);
    QVERIFY(s.table->contentOffset().y() > 0);
    QVERIFY(s.model.made <= 12);
    for (UITableViewCell *c : s.table->visibleCells()) {
        const NSIndexPath p = s.table->indexPathForCell(c);
        QCOMPARE(c->textLabel()->text(), QStringLiteral("0.%1").arg(p.row()));
        QCOMPARE(c->frame(), s.table->rectForRowAtIndexPath(p));
    }
}

void TstUITableView::countsKeptUntilReload()
{
    Screen s({ 30 });
    s.table->reloadData();
    // The data shrinks behind the table's back: it still believes in 30 rows.
    s.model.rows[0] = s.model.rows[0].mid(0, 5);
    s.model.rows << QStringList { "x" };
    QCOMPARE(s.table->numberOfSections(), 1);
    QCOMPARE(s.table->numberOfRowsInSection(0), 30);
    s.model.asked.clear();
    s.table->setContentOffset(QPointF(0, s.table->maximumContentOffset().y()));
    for (const NSIndexPath &p : std::as_const(s.model.asked))
        QVERIFY2(p.section() == 0 && p.row() < 30, qPrintable(QString::number(p.row())));
    QCOMPARE(s.model.asked.last(), ip(0, 29));

    s.model.asked.clear();
    s.table->reloadData();
    QCOMPARE(s.table->numberOfSections(), 2);
    QCOMPARE(s.table->numberOfRowsInSection(0), 5);
    // The offset came back inside the shorter content; all 6 rows show.
    QCOMPARE(s.table->contentOffset().y(), 0.0);
    QCOMPARE(s.model.asked.size(), 6);
}

void TstUITableView::stickyHeader()
{
    Screen s({ 20, 20 });
    s.model.titles = { "Uno", "Due" };
    s.table->reloadData();
    const qreal secondTop = s.table->rectForSection(1).top();
    UIView *header = s.table->headerViewForSection(1);
    // Scrolled into the middle of section 1, its header stays at the top.
    s.table->setContentOffset(QPointF(0, secondTop + 300));
    QCOMPARE(header->frame().top(), secondTop + 300);
    QVERIFY(!header->isHidden());
    QVERIFY(s.table->headerViewForSection(0)->isHidden());
    // Near the end of section 0, its header is pushed up by the section's end.
    s.table->setContentOffset(QPointF(0, secondTop - 10));
    QCOMPARE(s.table->headerViewForSection(0)->frame().bottom(), secondTop);
    QCOMPARE(header->frame().top(), secondTop);
}

void TstUITableView::scrollToRow_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("row");
    QTest::addColumn<qreal>("start");
    QTest::addColumn<qreal>("expected");
    // 50 rows of 44 points under a 22-point header; the screen is 460 high.
    const qreal h = 44, head = 22, screen = 460;
    QTest::newRow("top") << int(UITableViewScrollPositionTop) << 20 << 0.0 << head + 20 * h - head;
    QTest::newRow("middle") << int(UITableViewScrollPositionMiddle) << 20 << 0.0
                            << head + 20 * h + h / 2 - screen / 2;
    QTest::newRow("bottom") << int(UITableViewScrollPositionBottom) << 20 << 0.0
                            << head + 21 * h - screen;
    QTest::newRow("none, below") << int(UITableViewScrollPositionNone) << 20 << 0.0
                                 << head + 21 * h - screen;
    QTest::newRow("none, above") << int(UITableViewScrollPositionNone) << 5 << 600.0
                                 << head + 5 * h - head;
    QTest::newRow("none, shown") << int(UITableViewScrollPositionNone) << 5 << 100.0 << 100.0;
    QTest::newRow("top, clamped") << int(UITableViewScrollPositionTop) << 49 << 0.0
                                  << head + 50 * h - screen;
}

void TstUITableView::scrollToRow()
{
    QFETCH(int, position);
    QFETCH(int, row);
    QFETCH(qreal, start);
    QFETCH(qreal, expected);
    Screen s({ 50 });
    s.model.titles = { "Tutte" };
    s.table->reloadData();
    s.table->setContentOffset(QPointF(0, start));
    s.table->scrollToRowAtIndexPathAtScrollPositionAnimated(
        ip(0, row), UITableViewScrollPosition(position), false);
    QCOMPARE(s.table->contentOffset().y(), expected);
    QVERIFY(s.table->cellForRowAtIndexPath(ip(0, row)));

    // Animated, it gets there in virtual time; scrolling to the top goes back.
    s.table->scrollToTopAnimated(true);
    PlatformClock::advance(1);
    QCOMPARE(s.table->contentOffset().y(), 0.0);
}

void TstUITableView::selectAndDeselect()
{
    Screen s({ 10 });
    s.table->reloadData();
    UITableViewCell *cell = s.table->cellForRowAtIndexPath(ip(0, 2));
    // A finger resting on a row highlights it after a moment.
    s.window.touchBeganAtPoint(rowCenter(s.table, ip(0, 2)));
    QVERIFY(!cell->isHighlighted());
    PlatformClock::advance(UITableView::kHighlightDelay);
    QVERIFY(cell->isHighlighted());
    QVERIFY(cell->textLabel()->isHighlighted());
    s.window.touchEndedAtPoint(rowCenter(s.table, ip(0, 2)));
    // The release selects it: the delegate hears of it and it stays selected.
    QCOMPARE(s.model.selected, QList<NSIndexPath> { ip(0, 2) });
    QCOMPARE(s.table->indexPathForSelectedRow(), ip(0, 2));
    QVERIFY(cell->isSelected());
    QVERIFY(!cell->isHighlighted());
    QVERIFY(cell->textLabel()->isHighlighted());
    QVERIFY(!cell->selectedBackgroundView()->isHidden());
    PlatformClock::advance(5);
    QVERIFY(cell->isSelected());

    // Another row takes the selection from the first.
    s.window.tapAtPoint(rowCenter(s.table, ip(0, 4)));
    QCOMPARE(s.model.deselected, QList<NSIndexPath> { ip(0, 2) });
    QCOMPARE(s.table->indexPathForSelectedRow(), ip(0, 4));
    QVERIFY(!cell->isSelected());

    // Deselecting with animation fades the selected background out.
    UITableViewCell *fourth = s.table->cellForRowAtIndexPath(ip(0, 4));
    s.table->deselectRowAtIndexPathAnimated(ip(0, 4), true);
    QVERIFY(!s.table->indexPathForSelectedRow().isValid());
    QVERIFY(!fourth->isSelected());
    QVERIFY(!fourth->textLabel()->isHighlighted());
    PlatformClock::advance(1);
    QVERIFY(fourth->selectedBackgroundView()->isHidden());
    QCOMPARE(s.model.deselected.size(), 1); // deselecting from code tells no one

    // A cell with no selection style is selected without any highlight.
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    s.window.tapAtPoint(rowCenter(s.table, ip(0, 2)));
    QVERIFY(cell->isSelected());
    QVERIFY(!cell->textLabel()->isHighlighted());
    QVERIFY(cell->selectedBackgroundView()->isHidden());
}

void TstUITableView::dragDoesNotSelect()
{
    Screen s({ 40 });
    s.table->reloadData();
    s.window.dragFromPointToPoint(rowCenter(s.table, ip(0, 6)), QPointF(160, 80), 8);
    PlatformClock::advance(2);
    QVERIFY(s.model.selected.isEmpty());
    QVERIFY(s.table->contentOffset().y() > 0);
    for (UITableViewCell *c : s.table->visibleCells())
        QVERIFY(!c->isHighlighted() && !c->isSelected());
}

void TstUITableView::swipeToDelete()
{
    Screen s({ 6 });
    s.model.editable = true;
    s.table->reloadData();
    UITableViewCell *victim = s.table->cellForRowAtIndexPath(ip(0, 1));
    UITableViewCell *below = s.table->cellForRowAtIndexPath(ip(0, 2));
    const QPointF c = rowCenter(s.table, ip(0, 1));
    s.window.dragFromPointToPoint(c + QPointF(60, 0), c - QPointF(60, 0), 6);
    QCOMPARE(s.table->indexPathForDeleteConfirmation(), ip(0, 1));
    QVERIFY(victim->showingDeleteConfirmation());
    UIButton *button = victim->deleteConfirmationButton();
    QVERIFY(button && !button->isHidden());
    QVERIFY(s.model.selected.isEmpty());
    QCOMPARE(s.table->contentOffset(), QPointF(0, 0));

    // Tapping the Delete button commits the deletion; the row slides out and
    // the rows below move up.
    s.window.tapAtPoint(button->convertPointToView(button->bounds().center(), &s.window));
    QCOMPARE(s.model.commits.size(), 1);
    QCOMPARE(s.model.commits.first().first, int(UITableViewCellEditingStyleDelete));
    QCOMPARE(s.model.commits.first().second, ip(0, 1));
    QCOMPARE(s.table->numberOfRowsInSection(0), 5);
    QVERIFY(!s.table->indexPathForDeleteConfirmation().isValid());
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(0, 1)), below);
    QCOMPARE(below->frame(), s.table->rectForRowAtIndexPath(ip(0, 1)));
    PlatformClock::advance(1);
    QCOMPARE(below->presentationFrame(), s.table->rectForRowAtIndexPath(ip(0, 1)));
    // The deleted row's cell waits in the queue once its slide is over.
    QVERIFY(!victim->superview());
    QCOMPARE(s.table->dequeueReusableCellWithIdentifier("Cell"), victim);
    QVERIFY(!victim->showingDeleteConfirmation());

    // A swipe shows the button; a tap elsewhere takes it away, deleting nothing.
    const QPointF c3 = rowCenter(s.table, ip(0, 3));
    s.window.dragFromPointToPoint(c3 + QPointF(50, 0), c3 - QPointF(50, 0), 5);
    QCOMPARE(s.table->indexPathForDeleteConfirmation(), ip(0, 3));
    s.window.tapAtPoint(rowCenter(s.table, ip(0, 0)));
    QVERIFY(!s.table->indexPathForDeleteConfirmation().isValid());
    QCOMPARE(s.model.commits.size(), 1);
    QVERIFY(s.model.selected.isEmpty());
}

void TstUITableView::swipeOnFixedRowDoesNothing()
{
    Screen s({ 6 });
    s.table->reloadData();
    const QPointF c = rowCenter(s.table, ip(0, 1));
    s.window.dragFromPointToPoint(c + QPointF(60, 0), c - QPointF(60, 0), 6);
    QVERIFY(!s.table->indexPathForDeleteConfirmation().isValid());
    QVERIFY(!s.table->cellForRowAtIndexPath(ip(0, 1))->deleteConfirmationButton());
    QVERIFY(s.model.selected.isEmpty());
}

void TstUITableView::textFieldInCellKeepsText()
{
    UIWindow window;
    Form form;
    auto *table = new UITableView(QRectF(0, 20, 320, 460));
    table->setDataSource(&form);
    window.addSubview(table);
    table->reloadData();
    auto fieldOf = [table](int row) {
        UITableViewCell *cell = table->cellForRowAtIndexPath(ip(0, row));
        return cell ? static_cast<UITextField *>(cell->contentView()->subviews().last()) : nullptr;
    };
    UITextField *field = fieldOf(1);
    const QPointF before = field->convertPointToView(QPointF(0, 0), &window);
    QVERIFY(field->becomeFirstResponder());
    QTest::keyClicks(field->lineEdit(), "Mario");

    // A short scroll moves the field with its row; it keeps its text and
    // goes on editing.
    table->setContentOffset(QPointF(0, 30));
    QCOMPARE(fieldOf(1), field);
    QCOMPARE(field->convertPointToView(QPointF(0, 0), &window), before - QPointF(0, 30));
    QCOMPARE(field->mapToScene(QPointF(0, 0)), before - QPointF(0, 30));
    QCOMPARE(field->text(), QStringLiteral("Mario"));
    QVERIFY(field->isFirstResponder());

    // Scrolled away and back the row comes in a reused cell, filled again
    // from what the form kept when the editing ended.
    QVERIFY(field->resignFirstResponder());
    table->setContentOffset(QPointF(0, 500));
    QVERIFY(!table->cellForRowAtIndexPath(ip(0, 1)));
    QCOMPARE(fieldOf(12)->text(), QString());
    table->setContentOffset(QPointF(0, 0));
    QCOMPARE(fieldOf(1)->text(), QStringLiteral("Mario"));
    QCOMPARE(fieldOf(1)->tag(), 1);
    QVERIFY(form.made <= 12);

    // Cells waiting for reuse are out of the view tree: a search by tag
    // finds only the fields on screen.
    form.values = form.values.mid(0, 3);
    table->reloadData();
    QCOMPARE(table->visibleCells().size(), 3);
    QVERIFY(!table->viewWithTag(7));
    QCOMPARE(table->viewWithTag(2), fieldOf(2));
}

// A table screen whose rows delete themselves.
class ListController : public UITableViewController
{
public:
    Model model;
    ListController()
    {
        model.rows = Model::numbered({ 4 });
        model.editable = true;
    }
    int tableViewNumberOfRowsInSection(UITableView *t, int s) override
    {
        return model.tableViewNumberOfRowsInSection(t, s);
    }
    UITableViewCell *tableViewCellForRowAtIndexPath(UITableView *t, const NSIndexPath &p) override
    {
        return model.tableViewCellForRowAtIndexPath(t, p);
    }
    bool tableViewCanEditRowAtIndexPath(UITableView *t, const NSIndexPath &p) override
    {
        return model.tableViewCanEditRowAtIndexPath(t, p);
    }
    void tableViewCommitEditingStyleForRowAtIndexPath(
        UITableView *t, UITableViewCellEditingStyle style, const NSIndexPath &p) override
    {
        model.tableViewCommitEditingStyleForRowAtIndexPath(t, style, p);
    }
};

void TstUITableView::editingModeFromEditButton()
{
    UIWindow window;
    auto *list = new ListController;
    window.addSubview(list->view());
    UITableView *table = list->tableView();
    QCOMPARE(table->dataSource(), static_cast<UITableViewDataSource *>(list));
    table->reloadData();

    // The edit button switches the table into editing mode: each row shows
    // its delete control and its content moves right.
    QVERIFY(list->editButtonItem()->trigger());
    QVERIFY(table->isEditing());
    UITableViewCell *cell = table->cellForRowAtIndexPath(ip(0, 2));
    QVERIFY(cell->isEditing());
    QVERIFY(cell->editingControl() && !cell->editingControl()->isHidden());
    QCOMPARE(cell->contentView()->frame().left(), UITableViewCell::kEditingIndent);
    // Taps on rows select nothing while editing.
    window.tapAtPoint(rowCenter(table, ip(0, 0)) + QPointF(60, 0));
    QVERIFY(!table->indexPathForSelectedRow().isValid());

    // The delete control shows the Delete button, whose tap commits.
    UIButton *control = cell->editingControl();
    window.tapAtPoint(control->convertPointToView(control->bounds().center(), &window));
    QCOMPARE(table->indexPathForDeleteConfirmation(), ip(0, 2));
    UIButton *button = cell->deleteConfirmationButton();
    window.tapAtPoint(button->convertPointToView(button->bounds().center(), &window));
    QCOMPARE(list->model.commits.size(), 1);
    QCOMPARE(list->model.commits.first().second, ip(0, 2));
    QCOMPARE(table->numberOfRowsInSection(0), 3);
    QCOMPARE(table->cellForRowAtIndexPath(ip(0, 2))->textLabel()->text(), QStringLiteral("0.3"));

    // Done ends editing on every row.
    QVERIFY(list->editButtonItem()->trigger());
    QVERIFY(!table->isEditing());
    for (UITableViewCell *c : table->visibleCells()) {
        QVERIFY(!c->isEditing());
        QVERIFY(c->editingControl() == nullptr || c->editingControl()->isHidden());
        QCOMPARE(c->contentView()->frame().left(), 0.0);
    }
    list->view()->removeFromSuperview();
    delete list;
}

void TstUITableView::deleteRowsChecksCounts()
{
    Screen s({ 5 });
    s.table->reloadData();
    QStringList log;
    PlatformLog::setSink([&log](const QString &line) { log << line; });
    // The data source says it deleted a row but its count did not change:
    // the table notes it and reloads instead of showing rows that are not there.
    s.model.rows[0] << "extra";
    s.table->deleteRowsAtIndexPathsWithRowAnimation({ ip(0, 1) }, UITableViewRowAnimationFade);
    PlatformLog::resetSink();
    QCOMPARE(log.size(), 1);
    QVERIFY(log.first().contains("reloading"));
    QCOMPARE(s.table->numberOfRowsInSection(0), 6);
    QCOMPARE(
        s.table->cellForRowAtIndexPath(ip(0, 5))->textLabel()->text(), QStringLiteral("extra"));
}

void TstUITableView::insertRows()
{
    Screen s({ 3 });
    s.table->reloadData();
    s.table->selectRowAtIndexPathAnimatedScrollPosition(
        ip(0, 1), false, UITableViewScrollPositionNone);
    UITableViewCell *old1 = s.table->cellForRowAtIndexPath(ip(0, 1));
    s.model.rows[0].insert(0, "nuova");
    s.table->insertRowsAtIndexPathsWithRowAnimation({ ip(0, 0) }, UITableViewRowAnimationFade);
    QCOMPARE(s.table->numberOfRowsInSection(0), 4);
    QCOMPARE(
        s.table->cellForRowAtIndexPath(ip(0, 0))->textLabel()->text(), QStringLiteral("nuova"));
    // The selection follows its row down.
    QCOMPARE(s.table->indexPathForSelectedRow(), ip(0, 2));
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(0, 2)), old1);
    QVERIFY(old1->isSelected());
    PlatformClock::advance(1);
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(0, 0))->presentationAlpha(), 1.0);
}

void TstUITableView::reloadRowsAsksOnlyForThoseOnScreen()
{
    Screen s({ 30 });
    s.table->reloadData();
    UITableViewCell *keep = s.table->cellForRowAtIndexPath(ip(0, 1));
    s.model.rows[0][2] = "nuova";
    s.model.rows[0][25] = "lontana";
    s.model.asked.clear();
    s.model.displayed.clear();
    // Rows 2 (shown) and 25 (off screen), one of them twice.
    s.table->reloadRowsAtIndexPathsWithRowAnimation(
        { ip(0, 2), ip(0, 25), ip(0, 2) }, UITableViewRowAnimationNone);
    QCOMPARE(s.model.asked, QList<NSIndexPath> { ip(0, 2) });
    QCOMPARE(s.model.displayed, QList<NSIndexPath> { ip(0, 2) });
    QCOMPARE(
        s.table->cellForRowAtIndexPath(ip(0, 2))->textLabel()->text(), QStringLiteral("nuova"));
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(0, 2))->frame(),
        s.table->rectForRowAtIndexPath(ip(0, 2)));
    QCOMPARE(s.table->cellForRowAtIndexPath(ip(0, 1)), keep);
    QCOMPARE(s.table->visibleCells().size(), 11);
    QCOMPARE(s.model.made, 11); // the reloaded row took a cell from the queue

    // Counts that changed behind the table's back: it says so and reloads.
    QStringList log;
    PlatformLog::setSink([&log](const QString &line) { log << line; });
    s.model.rows[0].removeLast();
    s.table->reloadRowsAtIndexPathsWithRowAnimation({ ip(0, 0) }, UITableViewRowAnimationFade);
    PlatformLog::resetSink();
    QCOMPARE(log.size(), 1);
    QCOMPARE(s.table->numberOfRowsInSection(0), 29);
}

void TstUITableView::tableInsideAnotherScreen()
{
    // A list panel inside a screen's view, at the frame the screen gives it,
    // under a table header view.
    UIWindow window;
    auto *screen = new UIView(QRectF(0, 20, 320, 460));
    window.addSubview(screen);
    Model model;
    model.rows = Model::numbered({ 10 });
    auto *table = new UITableView(QRectF(0, 95, 320, 267));
    table->setBackgroundColor(UIColor::clearColor());
    table->setDataSource(&model);
    table->setDelegate(&model);
    table->setTableHeaderView(new UIView(QRectF(0, 0, 100, 30)));
    screen->addSubview(table);
    PlatformClock::advance(0); // the first layout loads the data
    QCOMPARE(table->tableHeaderView()->frame(), QRectF(0, 0, 320, 30));
    QCOMPARE(table->rectForRowAtIndexPath(ip(0, 0)).top(), 30.0);
    // 267 points below a 30-point header show rows 0 to 5.
    QCOMPARE(table->indexPathsForVisibleRows().size(), 6);
    QCOMPARE(model.displayed.size(), 6);
    // The rows show the panel's clear background, unless a cell has a
    // colour of its own.
    UITableViewCell *first = table->cellForRowAtIndexPath(ip(0, 0));
    QVERIFY(first->backgroundColor().isClear());
    first->setBackgroundColor(UIColor::redColor());
    table->reloadData();
    QVERIFY(table->indexPathForCell(first).isValid());
    QCOMPARE(first->backgroundColor(), UIColor::redColor());
    for (UITableViewCell *c : table->visibleCells())
        QVERIFY(c == first || c->backgroundColor().isClear());
    window.tapAtPoint(QPointF(100, 20 + 95 + 30 + 44 + 10));
    QCOMPARE(model.selected, QList<NSIndexPath> { ip(0, 1) });
    // A later frame from the screen shows more rows.
    table->setFrame(QRectF(0, 60, 320, 400));
    QCOMPARE(table->indexPathsForVisibleRows().size(), 9);
}

void TstUITableView::goneDataSourceIsDropped()
{
    UIWindow window;
    auto *table = new UITableView(QRectF(0, 20, 320, 460));
    window.addSubview(table);
    {
        Model model;
        model.rows = Model::numbered({ 5 });
        table->setDataSource(&model);
        table->setDelegate(&model);
        table->reloadData();
        QCOMPARE(table->visibleCells().size(), 5);
    }
    QVERIFY(!table->dataSource());
    QVERIFY(!table->delegate());
    table->reloadData();
    QCOMPARE(table->numberOfSections(), 0);
    table->setContentOffset(QPointF(0, 30));
    window.tapAtPoint(QPointF(100, 100));
}

void TstUITableView::cellStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("accessory");
    QTest::newRow("default") << int(UITableViewCellStyleDefault)
                             << int(UITableViewCellAccessoryNone);
    QTest::newRow("subtitle, disclosure")
        << int(UITableViewCellStyleSubtitle) << int(UITableViewCellAccessoryDisclosureIndicator);
    QTest::newRow("value1, checkmark")
        << int(UITableViewCellStyleValue1) << int(UITableViewCellAccessoryCheckmark);
    QTest::newRow("value2, detail button")
        << int(UITableViewCellStyleValue2) << int(UITableViewCellAccessoryDetailDisclosureButton);
}

void TstUITableView::cellStyles()
{
    QFETCH(int, style);
    QFETCH(int, accessory);
    UITableViewCell cell(UITableViewCellStyle(style), "Cell");
    cell.setFrame(QRectF(0, 0, 320, 44));
    cell.textLabel()->setText("Temperatura");
    if (cell.detailTextLabel())
        cell.detailTextLabel()->setText("21");
    cell.setAccessoryType(UITableViewCellAccessoryType(accessory));
    cell.layoutIfNeeded();

    const QRectF content = cell.contentView()->frame();
    const QRectF text = cell.textLabel()->frame();
    UIView *mark = cell.shownAccessory();
    if (accessory == UITableViewCellAccessoryNone) {
        QVERIFY(!mark);
        QCOMPARE(content.width(), 320.0);
    } else {
        // The accessory stands at the right edge, centred, beside the content.
        QVERIFY(mark && !mark->isHidden());
        QCOMPARE(mark->frame().right(), 310.0);
        QVERIFY(qAbs(mark->frame().center().y() - 22) <= 1);
        QVERIFY(content.right() <= mark->frame().left());
    }
    QVERIFY(text.right() <= content.width());
    switch (style) {
    case UITableViewCellStyleDefault:
        QVERIFY(!cell.detailTextLabel());
        QCOMPARE(text.height(), content.height());
        break;
    case UITableViewCellStyleSubtitle: {
        const QRectF detail = cell.detailTextLabel()->frame();
        QCOMPARE(detail.left(), text.left());
        QCOMPARE(detail.top(), text.bottom());
        QVERIFY(text.top() >= 0 && detail.bottom() <= content.height());
        break;
    }
    case UITableViewCellStyleValue1: {
        const QRectF detail = cell.detailTextLabel()->frame();
        QCOMPARE(detail.right(), content.width() - 10);
        QVERIFY(detail.left() > text.left() && text.right() <= detail.left());
        QCOMPARE(cell.detailTextLabel()->textAlignment(), UITextAlignmentRight);
        break;
    }
    case UITableViewCellStyleValue2: {
        const QRectF detail = cell.detailTextLabel()->frame();
        QCOMPARE(text.width(), 67.0);
        QCOMPARE(cell.textLabel()->textAlignment(), UITextAlignmentRight);
        QVERIFY(detail.left() > text.right());
        break;
    }
    }
    // Highlighting reaches the labels and the accessory's mark.
    cell.setHighlighted(true);
    QVERIFY(cell.textLabel()->isHighlighted());
    if (auto *image = qobject_cast<UIImageView *>(mark))
        QVERIFY(image->isHighlighted());
    cell.setHighlighted(false);
    QVERIFY(!cell.textLabel()->isHighlighted());
}

void TstUITableView::selectionClearedWhenScreenReturns_data()
{
    QTest::addColumn<bool>("clears");
    QTest::newRow("clears") << true;
    QTest::newRow("keeps") << false;
}

void TstUITableView::selectionClearedWhenScreenReturns()
{
    QFETCH(bool, clears);
    UIWindow window;
    auto *list = new ListController;
    list->setClearsSelectionOnViewWillAppear(clears);
    UINavigationController nav(list);
    window.addSubview(nav.view());
    UITableView *table = list->tableView();
    window.tapAtPoint(rowCenter(table, ip(0, 1)));
    QCOMPARE(table->indexPathForSelectedRow(), ip(0, 1));
    nav.pushViewControllerAnimated(new UIViewController, false);
    nav.popViewControllerAnimated(false);
    QCOMPARE(table->indexPathForSelectedRow().isValid(), !clears);
    QCOMPARE(table->cellForRowAtIndexPath(ip(0, 1))->isSelected(), !clears);
    nav.view()->removeFromSuperview();
}

// A section list in a navigation stack, alphabetical, with its index.
class CitiesController : public UITableViewController
{
public:
    QList<QPair<QString, QStringList>> sections {
        { "A", { "Ancona", "Aosta", "Arezzo", "Asti" } },
        { "B", { "Bari", "Bergamo", "Bologna", "Bolzano", "Brescia" } },
        { "C", { "Cagliari", "Catania", "Como", "Cosenza", "Cremona" } },
        { "F", { "Ferrara", "Firenze", "Foggia" } },
        { "G", { "Genova", "Grosseto" } },
    };
    CitiesController() { setTitle("Località"); }
    int numberOfSectionsInTableView(UITableView *) override { return int(sections.size()); }
    int tableViewNumberOfRowsInSection(UITableView *, int s) override
    {
        return int(sections.at(s).second.size());
    }
    UITableViewCell *tableViewCellForRowAtIndexPath(UITableView *t, const NSIndexPath &p) override
    {
        UITableViewCell *cell = t->dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = new UITableViewCell(UITableViewCellStyleDefault, "Cell");
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
            cell->textLabel()->setFont(UIFont::boldSystemFontOfSize(16));
        }
        cell->textLabel()->setText(sections.at(p.section()).second.at(p.row()));
        return cell;
    }
    QString tableViewTitleForHeaderInSection(UITableView *, int s) override
    {
        return sections.at(s).first;
    }
    QStringList sectionIndexTitlesForTableView(UITableView *) override
    {
        QStringList t;
        for (const auto &s : sections)
            t << s.first;
        return t;
    }
};

void TstUITableView::screenshotSectionsAndIndex()
{
    UIWindow window;
    auto *cities = new CitiesController;
    auto *nav = new UINavigationController(cities);
    nav->view()->setFrame(QRectF(0, 20, 320, 460));
    window.addSubview(nav->view());
    UITableView *table = cities->tableView();
    QCOMPARE(table->frame(), QRectF(0, 0, 320, 416));
    QCOMPARE(table->numberOfSections(), 5);
    // The selected row of the shown screen is cleared when it comes back.
    table->selectRowAtIndexPathAnimatedScrollPosition(
        ip(1, 1), false, UITableViewScrollPositionNone);
    window.tapAtPoint(rowCenter(table, ip(0, 2)));
    QCOMPARE(table->indexPathForSelectedRow(), ip(0, 2));

    const QString path = testOutputDir() + "/ui_table_sections_index.png";
    QVERIFY(window.grabPng(path, 2));
    QImage shot(path);
    QCOMPARE(shot.size(), QSize(640, 960));
    // The selected row shows its blue band; the header band is gray-blue.
    const QRectF sel = table->convertRectToView(table->rectForRowAtIndexPath(ip(0, 2)), &window);
    const QColor blue = shot.pixelColor(QPoint(440, int(sel.center().y() * 2)));
    QVERIFY2(blue.blue() > 200 && blue.red() < 60, qPrintable(blue.name()));
    const QRectF head = table->convertRectToView(table->rectForHeaderInSection(0), &window);
    const QColor band = shot.pixelColor(QPoint(500, int(head.center().y() * 2)));
    QVERIFY2(
        band.blue() > band.red() && band.red() > 120 && band.red() < 200, qPrintable(band.name()));

    nav->view()->removeFromSuperview();
    delete nav;
}

QTEST_MAIN(TstUITableView)
#include "tst_uitableview.moc"
