/*
 * Shows sections of rows in a scroll view, with cell views only for the rows that meet the visible
 * bounds. reloadData asks for counts, titles and headers, computeGeometry turns them into y
 * positions, and layoutVisibleRows recycles the cells that left and asks for the missing ones.
 * Scrolling repeats the layout on the stored geometry. Row updates are checked against the data
 * source's new counts and fall back to a full reload when they disagree. Selection, touch and
 * delete confirmation are kept as index paths, so they must be remapped or cleared whenever rows
 * change, and m_inLayout keeps calls made during a layout from starting another.
 */
#include "UITableView.h"

#include "PlatformLog.h"
#include "PlatformScheduler.h"
#include "UIAnimationCompletion.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITableViewIndex.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Cells that wait for reuse, per identifier; a data source that never
// dequeues cannot make the queue grow past this.
constexpr int kMaxQueuedCells = 64;
constexpr qreal kGroupedInset = 10;
constexpr qreal kGroupedTitleHeight = 36;
// Serves both as the default header height and as the footer height of grouped sections, so by
// default two untitled sections lie 20 points apart.
constexpr qreal kGroupedSpacing = 10;

// The header the table draws for a plain section's title: a translucent
// gray-blue band with the title in white.
class PlainHeaderView : public UIView
{
public:
    void drawRect(QPainter *painter, const QRectF &rect) override
    {
        QLinearGradient g(rect.topLeft(), rect.bottomLeft());
        g.setColorAt(0, QColor(144, 159, 170, 235));
        g.setColorAt(1, QColor(183, 192, 199, 235));
        painter->fillRect(rect, g);
        painter->fillRect(
            QRectF(rect.left(), rect.top(), rect.width(), 1), QColor(113, 125, 133, 235));
    }
};

// Builds the header for a section that has a title but no view from the delegate. The caller adds
// it to the table and marks it as the table's own; layoutHeaders later sets its frame, and the
// label follows by its autoresizing mask.
UIView *makeTitleHeader(UITableViewStyle style, const QString &title, qreal width, qreal height)
{
    auto *label = new UILabel;
    label->setText(title);
    label->setBackgroundColor(UIColor::clearColor());
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    UIView *header = nullptr;
    if (style == UITableViewStylePlain) {
        header = new PlainHeaderView;
        header->setFrame(QRectF(0, 0, width, height));
        label->setFrame(QRectF(12, 0, qMax<qreal>(0, width - 24), height));
        label->setFont(UIFont::boldSystemFontOfSize(18));
        label->setTextColor(UIColor::whiteColor());
        label->setShadowColor(UIColor::colorWithRedGreenBlueAlpha(0.27, 0.3, 0.35, 1));
        label->setShadowOffset(QSizeF(0, 1));
    } else {
        header = new UIView(QRectF(0, 0, width, height));
        // The label hugs the bottom: in a 36-point header it starts at y 6 and is 24 high, which
        // leaves 6 points below it. The flexible top margin keeps that gap when the header grows.
        label->setFrame(QRectF(
            19, qMax<qreal>(0, height - 30), qMax<qreal>(0, width - 38), qMin<qreal>(height, 24)));
        label->setFont(UIFont::boldSystemFontOfSize(17));
        label->setTextColor(UIColor::colorWithRedGreenBlueAlpha(0.3, 0.34, 0.42, 1));
        label->setShadowColor(UIColor::whiteColor());
        label->setShadowOffset(QSizeF(0, 1));
        label->setAutoresizingMask(
            UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    }
    header->setBackgroundColor(UIColor::clearColor());
    header->setUserInteractionEnabled(false);
    header->addSubview(label);
    return header;
}

QString pathText(const NSIndexPath &p)
{
    return QStringLiteral("section %1 row %2").arg(p.section()).arg(p.row());
}

} // namespace

UITableView::UITableView(const QRectF &frame, UITableViewStyle style)
    : UIScrollView(frame)
    , m_style(style)
{
    if (style == UITableViewStyleGrouped) {
        m_sectionHeaderHeight = kGroupedSpacing;
        m_separatorColor = UIColor::colorWithWhiteAlpha(0.67, 1);
        setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.77, 0.8, 0.85, 1));
    } else {
        m_separatorColor = UIColor::colorWithWhiteAlpha(0.88, 1);
        setBackgroundColor(UIColor::whiteColor());
    }
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
    // The data source is not asked here; the height stays zero until the first load.
    setContentSize(QSizeF(bounds().width(), 0));
}

UITableView::~UITableView()
{
    // The scheduled highlight uses this table, so it must not run after the destructor.
    PlatformScheduler::cancel(m_highlightTask);
    // The cells waiting for reuse are out of the view tree: they are ours.
    for (const auto &queue : std::as_const(m_reuseQueues)) {
        for (const auto &cell : queue) {
            if (cell && !cell->superview())
                delete cell.data();
        }
    }
    // A cell handed out by dequeue and not yet placed is in neither the queue nor the view tree,
    // which is the case when the table is destroyed during a data source call.
    for (const auto &cell : std::as_const(m_dequeued)) {
        if (cell && !cell->superview())
            delete cell.data();
    }
}

void UITableView::setBackgroundColor(const UIColor &color)
{
    UIScrollView::setBackgroundColor(color);
    // Only plain cells take the table's color; configureCell gives grouped cells white.
    if (m_style != UITableViewStylePlain)
        return;
    for (const auto &cell : std::as_const(m_visible)) {
        if (cell)
            cell->setTableBackgroundColor(color);
    }
}

void UITableView::setDataSource(UITableViewDataSource *dataSource)
{
    m_dataSource.set(dataSource);
    // Only marks the data as stale. The new source is asked at the next layout, or earlier by a
    // query that goes through ensureLoaded.
    m_loaded = false;
    setNeedsLayout();
}

void UITableView::setDelegate(UITableViewDelegate *delegate)
{
    m_tableDelegate.set(delegate);
    UIScrollView::setDelegate(delegate);
    // The delegate supplies header views and heights, so a loaded table has to load again. Before
    // the first load there is nothing to replace.
    if (m_loaded) {
        m_loaded = false;
        setNeedsLayout();
    }
}

void UITableView::setRowHeight(qreal height)
{
    m_rowHeight = qMax<qreal>(0, height);
    // The order matters: the content size, the headers and the cells all read what computeGeometry
    // stores. Before the first load the new height simply waits for reloadData.
    if (m_loaded) {
        computeGeometry();
        updateContentSize();
        layoutHeaders();
        layoutVisibleRows();
    }
}

void UITableView::setSectionHeaderHeight(qreal height)
{
    // This height is a default: computeGeometry uses it for sections where the delegate gives no
    // height of its own, and for grouped headers it acts as a lower limit.
    m_sectionHeaderHeight = qMax<qreal>(0, height);
    if (m_loaded) {
        computeGeometry();
        updateContentSize();
        layoutHeaders();
        layoutVisibleRows();
    }
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    for (const auto &cell : std::as_const(m_visible)) {
        if (cell)
            cell->setSeparator(m_separatorStyle, m_separatorColor);
    }
    update();
}

void UITableView::setSeparatorColor(const UIColor &color)
{
    m_separatorColor = color;
    for (const auto &cell : std::as_const(m_visible)) {
        if (cell)
            cell->setSeparator(m_separatorStyle, m_separatorColor);
    }
    update();
}

void UITableView::setTableHeaderView(UIView *view)
{
    if (view == m_tableHeaderView)
        return;
    if (m_tableHeaderView)
        m_tableHeaderView->release();
    m_tableHeaderView = view;
    // Index 0 puts the view behind the cells, section headers and index strip already there.
    if (view)
        insertSubviewAtIndex(view, 0);
    if (m_loaded) {
        // The first section starts where this view ends, so a new view moves every section and the
        // full geometry is needed.
        computeGeometry();
        updateContentSize();
        layoutTableViews();
        layoutHeaders();
        layoutVisibleRows();
    }
}

void UITableView::setTableFooterView(UIView *view)
{
    if (view == m_tableFooterView)
        return;
    if (m_tableFooterView)
        m_tableFooterView->release();
    m_tableFooterView = view;
    if (view)
        insertSubviewAtIndex(view, 0);
    if (m_loaded) {
        // The footer view lies below the sections and moves none of them, so the content size and
        // the view frames are enough.
        updateContentSize();
        layoutTableViews();
    }
}

void UITableView::setSectionIndexMinimumDisplayRowCount(int rows)
{
    m_indexMinimumRows = qMax(0, rows);
    if (m_loaded)
        layoutIndex();
}

// ---------------------------------------------------------------- data

void UITableView::ensureLoaded()
{
    // The public queries come through here, so counts and rectangles can be asked for before the
    // first layout has run.
    if (!m_loaded)
        reloadData();
}

void UITableView::loadCounts(QVector<Section> &sections)
{
    UITableViewDataSource *ds = dataSource();
    const int n = ds ? qMax(0, ds->numberOfSectionsInTableView(this)) : 0;
    sections = QVector<Section>(n);
    for (int s = 0; s < n; ++s) {
        // The pointer is read again on each turn, because the call before may have cleared or
        // replaced the data source.
        if (!(ds = dataSource()))
            break;
        sections[s].rows = qMax(0, ds->tableViewNumberOfRowsInSection(this, s));
    }
}

// Replaces counts, headers and index titles, drops the selection, touch and delete state, and lays
// everything out again. During a running layout it only sets m_reloadAgain, and layoutVisibleRows
// calls it once that layout is finished.
void UITableView::reloadData()
{
    if (m_inLayout) {
        // Asked from inside a data source call of the running layout.
        m_reloadAgain = true;
        return;
    }
    // Set before the data source is asked, so that a query it makes on the table does not start a
    // second load through ensureLoaded.
    m_loaded = true;
    cancelTouchHighlight();
    m_touchPath = NSIndexPath();
    // Must come before the visible cells are recycled: it looks up the cell in m_visible to take
    // the button away, and it tells the delegate that a swipe edit has ended.
    hideDeleteConfirmation();
    m_selected = NSIndexPath();
    // The old cells go into the reuse queues now, so the data source can dequeue them for the new
    // rows below.
    recycleAllVisible();

    // The old sections are kept until the delegate has answered, since it may return the same
    // header views again. Only the views not returned are released further down.
    const QVector<Section> old = m_sections;
    QVector<Section> fresh;
    loadCounts(fresh);

    QSet<UIView *> kept;
    const qreal width = bounds().width();
    for (int s = 0; s < fresh.size(); ++s) {
        Section &sec = fresh[s];
        if (UITableViewDataSource *ds = dataSource())
            sec.title = ds->tableViewTitleForHeaderInSection(this, s);
        UIView *view = nullptr;
        if (UITableViewDelegate *d = delegate())
            view = d->tableViewViewForHeaderInSection(this, s);
        if (view) {
            sec.header = view;
            if (view->superview() != this)
                addSubview(view);
            kept.insert(view);
        } else if (!sec.title.isEmpty()) {
            UIView *header = makeTitleHeader(m_style, sec.title, width,
                m_style == UITableViewStylePlain ? m_sectionHeaderHeight : kGroupedTitleHeight);
            addSubview(header);
            sec.header = header;
            // Marks a header made here, so computeGeometry does not take its height for a size
            // chosen by the delegate.
            sec.ownHeader = true;
        }
    }
    for (const Section &sec : old) {
        if (sec.header && !kept.contains(sec.header.data()))
            sec.header->release();
    }
    m_sections = fresh;
    m_indexTitles.clear();
    if (UITableViewDataSource *ds = dataSource())
        m_indexTitles = ds->sectionIndexTitlesForTableView(this);

    computeGeometry();
    updateContentSize();
    layoutTableViews();
    layoutIndex();
    // Runs after the new content size is known, because a table that became shorter may be
    // scrolled past its end.
    clampContentOffset();
    layoutHeaders();
    layoutVisibleRows();
}

int UITableView::numberOfSections()
{
    ensureLoaded();
    return int(m_sections.size());
}

int UITableView::numberOfRowsInSection(int section)
{
    ensureLoaded();
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).rows : 0;
}

// ---------------------------------------------------------------- geometry

void UITableView::computeGeometry()
{
    // Walks down the content with a running y: table header view, then for each section its
    // header, rows and footer. A negative height from the delegate means the default, while 0 is a
    // real height and hides the header or row. The table footer view is not counted here;
    // updateContentSize adds it.
    UITableViewDelegate *d = delegate();
    qreal y = m_tableHeaderView ? qMax<qreal>(0, m_tableHeaderView->frame().height()) : 0;
    m_sectionsTop = y;
    for (int s = 0; s < m_sections.size(); ++s) {
        Section &sec = m_sections[s];
        sec.top = y;
        qreal hh = d ? d->tableViewHeightForHeaderInSection(this, s) : -1;
        if (hh < 0) {
            // A plain section without title and view gets no header at all. A grouped one keeps at
            // least the default gap, at least 36 points when it has a title, and otherwise at
            // least the height of the delegate's view.
            if (m_style == UITableViewStylePlain)
                hh = (sec.header || !sec.title.isEmpty()) ? m_sectionHeaderHeight : 0;
            else if (!sec.title.isEmpty())
                hh = qMax(m_sectionHeaderHeight, kGroupedTitleHeight);
            else if (sec.header && !sec.ownHeader)
                hh = qMax(m_sectionHeaderHeight, sec.header->frame().height());
            else
                hh = m_sectionHeaderHeight;
        }
        sec.headerHeight = hh;
        y += hh;
        // One entry more than there are rows: the last is the end of the rows, so the height of
        // row r is rowTops[r + 1] - rowTops[r]. A grouped section at 0 with a 10-point header and
        // three 44-point rows gets 10, 54, 98, 142 and ends at 152 with its footer.
        sec.rowTops.resize(sec.rows + 1);
        for (int r = 0; r < sec.rows; ++r) {
            sec.rowTops[r] = y;
            // The delegate is asked for every row, not just those on screen: a table of 1000 rows
            // makes 1000 calls each time the geometry is computed.
            qreal h = d ? d->tableViewHeightForRowAtIndexPath(
                          this, NSIndexPath::indexPathForRowInSection(r, s))
                        : -1;
            if (h < 0)
                h = m_rowHeight;
            y += h;
        }
        sec.rowTops[sec.rows] = y;
        sec.footerHeight = m_style == UITableViewStyleGrouped ? kGroupedSpacing : 0;
        y += sec.footerHeight;
    }
    m_sectionsBottom = y;
}

void UITableView::updateContentSize()
{
    const qreal footer = m_tableFooterView ? m_tableFooterView->frame().height() : 0;
    // The content is exactly as wide as the bounds, and layoutSubviews compares the two widths to
    // notice a change.
    setContentSize(QSizeF(bounds().width(), m_sectionsBottom + footer));
}

void UITableView::clampContentOffset()
{
    // While a finger or a running deceleration moves the content, the offset is left alone.
    // Otherwise only an offset past the end is pulled back: 500 with a new maximum of 200 becomes
    // 200.
    if (isDragging() || isTracking() || isDecelerating())
        return;
    const QPointF offset = contentOffset();
    const qreal maxY = maximumContentOffset().y();
    if (offset.y() > maxY)
        setContentOffset(QPointF(offset.x(), maxY));
}

qreal UITableView::visibleTop() const
{
    return bounds().top();
}

qreal UITableView::cellWidth() const
{
    // A grouped table 320 points wide without an index strip has cells of 300 points, 10 less on
    // each side. The strip takes its width off only while it is shown.
    qreal w = bounds().width();
    if (indexShown())
        w -= kIndexWidth;
    if (m_style == UITableViewStyleGrouped)
        w -= 2 * kGroupedInset;
    return qMax<qreal>(0, w);
}

QRectF UITableView::cellFrame(const NSIndexPath &path) const
{
    // The path must name an existing row, since nothing is checked here. Callers pass keys of
    // m_visible or paths they have checked against the counts.
    const Section &sec = m_sections.at(path.section());
    const qreal top = sec.rowTops.at(path.row());
    const qreal x = m_style == UITableViewStyleGrouped ? kGroupedInset : 0;
    return QRectF(x, top, cellWidth(), sec.rowTops.at(path.row() + 1) - top);
}

QRectF UITableView::rectForSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= m_sections.size())
        return {};
    const Section &sec = m_sections.at(section);
    return QRectF(0, sec.top, bounds().width(), sec.bottom() - sec.top);
}

QRectF UITableView::rectForHeaderInSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= m_sections.size())
        return {};
    const Section &sec = m_sections.at(section);
    // This is the header's resting place in the content. In a plain table the header view itself
    // may float lower while its section scrolls under the top edge.
    return QRectF(0, sec.top, bounds().width(), sec.headerHeight);
}

QRectF UITableView::rectForRowAtIndexPath(const NSIndexPath &indexPath)
{
    ensureLoaded();
    if (indexPath.section() < 0 || indexPath.section() >= m_sections.size() || indexPath.row() < 0
        || indexPath.row() >= m_sections.at(indexPath.section()).rows)
        return {};
    return cellFrame(indexPath);
}

QList<NSIndexPath> UITableView::indexPathsForRowsInRect(const QRectF &rect)
{
    ensureLoaded();
    QList<NSIndexPath> paths;
    // Only the vertical range counts; the x and width of the rectangle are ignored.
    const qreal top = rect.top(), bottom = rect.bottom();
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section &sec = m_sections.at(s);
        if (sec.rows == 0 || sec.rowTops.last() < top || sec.rowTops.first() >= bottom)
            continue;
        const auto begin = sec.rowTops.cbegin();
        // upper_bound finds the first row that starts below the top edge, and the row before it
        // contains that edge. With tops 0, 44, 88 and an edge at 50 it finds index 2, so the walk
        // starts at row 1. An edge above the first row gives -1, which the loop raises to 0.
        int r = int(std::upper_bound(begin, begin + sec.rows, top) - begin) - 1;
        for (r = qMax(0, r); r < sec.rows && sec.rowTops.at(r) < bottom; ++r) {
            // Rejects the last row of a section when it ends exactly at the top edge, a case the
            // skip above lets through. A row of zero height that starts at the edge still counts.
            if (sec.rowTops.at(r + 1) > top || sec.rowTops.at(r) >= top)
                paths.append(NSIndexPath::indexPathForRowInSection(r, s));
        }
    }
    return paths;
}

NSIndexPath UITableView::indexPathForRowAtPoint(const QPointF &point)
{
    ensureLoaded();
    for (int s = 0; s < m_sections.size(); ++s) {
        const Section &sec = m_sections.at(s);
        // Only y is compared, so a point beside a grouped cell still finds its row, while one on a
        // header or in a gap finds none. The start of a row belongs to it and the end does not:
        // with 44-point rows from 0, y 44 is row 1.
        if (sec.rows == 0 || point.y() < sec.rowTops.first() || point.y() >= sec.rowTops.last())
            continue;
        const auto begin = sec.rowTops.cbegin();
        const int r = int(std::upper_bound(begin, begin + sec.rows, point.y()) - begin) - 1;
        return NSIndexPath::indexPathForRowInSection(qBound(0, r, sec.rows - 1), s);
    }
    return {};
}

// ---------------------------------------------------------------- layout

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    // A layout pass caused by a data source or delegate call must not replace m_visible while
    // layoutVisibleRows is filling it.
    if (m_inLayout)
        return;
    ensureLoaded();
    // A header view that changed its height moves every section.
    const qreal headerHeight = m_tableHeaderView ? m_tableHeaderView->frame().height() : 0;
    // m_sectionsTop is the header height that the stored geometry was computed with, so a
    // difference means the row positions are out of date.
    if (headerHeight != m_sectionsTop) {
        computeGeometry();
        updateContentSize();
    } else if (contentSize().width() != bounds().width()) {
        updateContentSize();
    }
    layoutTableViews();
    layoutIndex();
    layoutHeaders();
    layoutVisibleRows();
}

void UITableView::boundsSizeChanged(const QSizeF &oldSize)
{
    UIScrollView::boundsSizeChanged(oldSize);
    if (!m_loaded || m_inLayout)
        return;
    // A new size leaves the row heights and tops as they are. Only the widths, the strip and the
    // range of visible rows have to follow.
    updateContentSize();
    layoutTableViews();
    layoutIndex();
    layoutHeaders();
    layoutVisibleRows();
}

void UITableView::contentOffsetDidChange()
{
    if (!m_loaded)
        return;
    // The index strip and the floating headers have positions in content coordinates, so they must
    // be moved on every scroll step to stay in place on screen. The geometry itself is reused.
    layoutIndex();
    layoutHeaders();
    layoutVisibleRows();
}

void UITableView::drawRect(QPainter *painter, const QRectF &rect)
{
    // Draws separator lines for the empty space below the last row of a plain table, as if rows
    // went on. The test for a positive row height also prevents a division by zero and a loop that
    // never ends below.
    if (!m_loaded || m_style != UITableViewStylePlain || m_tableFooterView || m_rowHeight <= 0
        || m_separatorStyle == UITableViewCellSeparatorStyleNone || m_separatorColor.isClear())
        return;
    const QColor color = m_separatorColor.toQColor();
    // Starts near the top of the rectangle instead of walking down from the last row. With
    // sections ending at 132 and a row height of 44, the lines lie at 175, 219 and so on, on the
    // last point of each imagined row.
    const int first = qMax(1, int(std::floor((rect.top() - m_sectionsBottom) / m_rowHeight)));
    for (int k = first;; ++k) {
        const qreal y = m_sectionsBottom + k * m_rowHeight - 1;
        if (y >= rect.bottom())
            break;
        painter->fillRect(QRectF(rect.left(), y, rect.width(), 1), color);
    }
}

void UITableView::layoutTableViews()
{
    // The header and footer views keep the height they were given; the table sets only their
    // position and width.
    const qreal width = bounds().width();
    if (m_tableHeaderView) {
        const QRectF f = m_tableHeaderView->frame();
        m_tableHeaderView->setFrame(QRectF(0, 0, width, f.height()));
    }
    if (m_tableFooterView) {
        const QRectF f = m_tableFooterView->frame();
        m_tableFooterView->setFrame(QRectF(0, m_sectionsBottom, width, f.height()));
    }
}

bool UITableView::indexShown() const
{
    return m_index && !m_index->isHidden();
}

UIView *UITableView::sectionIndexView() const
{
    return indexShown() ? m_index : nullptr;
}

void UITableView::layoutIndex()
{
    int rows = 0;
    for (const Section &sec : std::as_const(m_sections))
        rows += sec.rows;
    // The strip needs titles, at least one section and enough rows in all sections together. When
    // one of these fails it is hidden, not destroyed, and used again later.
    const bool show
        = !m_indexTitles.isEmpty() && !m_sections.isEmpty() && rows >= m_indexMinimumRows;
    const bool wasShown = indexShown();
    if (show) {
        if (!m_index) {
            m_index = new UITableViewIndex(this);
            addSubview(m_index);
        }
        if (m_index->titles() != m_indexTitles)
            m_index->setTitles(m_indexTitles);
        m_index->setHidden(false);
        // Beside the rows: a table header view (a search bar with its scope
        // buttons) keeps its full width while it is in view.
        const QRectF b = bounds();
        qreal top = b.top();
        // With the bounds at 0 and a 44-point header view the strip starts at 44. Scrolled to 100,
        // the header is out of view and the strip starts at 100, the top of the bounds.
        if (m_tableHeaderView && !m_tableHeaderView->isHidden())
            top = qBound(b.top(), m_tableHeaderView->frame().bottom(), b.bottom());
        m_index->setFrame(QRectF(b.right() - kIndexWidth, top, kIndexWidth, b.bottom() - top));
        const QList<UIView *> subs = subviews();
        // Section headers are added on top of the other subviews, so the strip may have to come
        // forward again. The test avoids reordering on every scroll step.
        if (subs.last() != m_index)
            bringSubviewToFront(m_index);
    } else if (m_index) {
        m_index->setHidden(true);
    }
    if (wasShown != indexShown()) {
        // The rows narrow (or widen) by the strip.
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
            if (it.value())
                it.value()->setFrame(cellFrame(it.key()));
        }
    }
}

void UITableView::layoutHeaders()
{
    const QRectF b = bounds();
    const qreal top = b.top(), bottom = b.bottom();
    const qreal width = b.width();
    for (const Section &sec : std::as_const(m_sections)) {
        if (!sec.header)
            continue;
        const qreal hh = sec.headerHeight;
        qreal y = sec.top;
        if (m_style == UITableViewStylePlain) {
            // The header of the section under the top edge stays there until
            // the section's end pushes it out.
            y = qMax(y, top);
            // Take a section at 0 with a 22-point header and rows ending at 154. With the top edge
            // at 140 the header would stay at 140, but the limit is 132, so it is pushed 8 points
            // out of view.
            y = qMin(y, sec.rowTops.last() - hh);
            y = qMax(y, sec.top);
        }
        const bool visible = hh > 0 && y < bottom && y + hh > top;
        sec.header->setHidden(!visible);
        if (visible)
            sec.header->setFrame(QRectF(0, y, width, hh));
    }
}

// Makes m_visible match the rows inside the bounds: cells still wanted are kept, the others
// recycled, then the missing ones asked for. Recycling comes first so that the cells that leave
// can serve the rows that arrive. With animateMoves the kept cells slide to their new frames,
// while new cells are put in place at once. The geometry must be up to date before the call.
void UITableView::layoutVisibleRows(bool animateMoves)
{
    if (m_inLayout || !m_loaded)
        return;
    m_inLayout = true;
    // The data source and delegate calls below may destroy the table. After each of them this
    // pointer is checked, and the method leaves without touching a member.
    QPointer<UITableView> self(this);
    const QRectF b = bounds();
    const QList<NSIndexPath> wanted = indexPathsForRowsInRect(QRectF(0, b.top(), 1, b.height()));

    QMap<NSIndexPath, QPointer<UITableViewCell>> next;
    for (const NSIndexPath &p : wanted) {
        const auto it = m_visible.constFind(p);
        // An entry whose cell has been destroyed is not carried over, so its row gets a new cell
        // below.
        if (it != m_visible.cend() && it.value())
            next.insert(p, it.value());
    }
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() && !next.contains(it.key()))
            recycleCell(it.value());
    }
    m_visible = next;

    if (animateMoves && UIView::areAnimationsEnabled()) {
        UIView::beginAnimationsContext(QStringLiteral("UITableViewRows"));
        UIView::setAnimationDuration(kRowAnimationDuration);
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
            it.value()->setFrame(cellFrame(it.key()));
        UIView::commitAnimations();
    } else {
        // Kept cells are placed again too, since the row tops or the cell width may have changed
        // since the last pass.
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
            it.value()->setFrame(cellFrame(it.key()));
    }
    // The place of a row in its group depends on the row count. After an insertion the former
    // bottom row may be a middle one, so the kept cells are configured again.
    if (m_style == UITableViewStyleGrouped) {
        for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
            configureCell(it.value(), it.key());
    }

    for (const NSIndexPath &p : wanted) {
        if (m_visible.contains(p))
            continue;
        UITableViewCell *cell = makeCell(p);
        if (!self)
            return;
        // A reload asked for during the call makes the remaining paths stale, so the pass stops
        // here and the reload runs at the end.
        if (!cell || m_reloadAgain)
            break;
        m_visible.insert(p, cell);
        configureCell(cell, p);
        cell->setFrame(cellFrame(p));
        // The cell gets its frame and layout before the delegate hears of it, so the delegate
        // finds it at its final size.
        cell->layoutIfNeeded();
        cell->setHidden(false);
        if (UITableViewDelegate *d = delegate())
            d->tableViewWillDisplayCellForRowAtIndexPath(this, cell, p);
        if (!self)
            return;
    }

    // Cells taken from the queue but not shown go back to it.
    const QList<QPointer<UITableViewCell>> dequeued = m_dequeued;
    m_dequeued.clear();
    for (const auto &cell : dequeued) {
        if (cell && indexPathForCell(cell).isValid() == false)
            recycleCell(cell);
    }
    // Must be cleared before the postponed reload, which would otherwise only set m_reloadAgain
    // once more and return.
    m_inLayout = false;
    if (m_reloadAgain) {
        m_reloadAgain = false;
        reloadData();
    }
}

UITableViewCell *UITableView::makeCell(const NSIndexPath &path)
{
    UITableViewCell *cell = nullptr;
    if (UITableViewDataSource *ds = dataSource())
        cell = ds->tableViewCellForRowAtIndexPath(this, path);
    if (!cell) {
        NSLog(QStringLiteral("UITableView: no cell for %1; showing an empty row")
                  .arg(pathText(path)));
        cell = new UITableViewCell(UITableViewCellStyleDefault, QString());
    }
    // The cell is now in use, so the cleanup at the end of layoutVisibleRows must not find it
    // among the unused ones.
    m_dequeued.removeAll(cell);
    // One cell object shows one row.
    for (auto it = m_visible.begin(); it != m_visible.end(); ++it) {
        if (it.value() == cell) {
            m_visible.erase(it);
            break;
        }
    }
    if (cell->superview() != this)
        insertSubviewAtIndex(cell, 0);
    return cell;
}

bool UITableView::rowIsEditable(const NSIndexPath &path)
{
    UITableViewDataSource *ds = dataSource();
    return ds && ds->tableViewCanEditRowAtIndexPath(this, path);
}

// Sets everything on a cell that depends on the table or the row. A reused cell still carries the
// state of its former row, so each value is set even when it is the default, and without animation
// because the cell is just coming into view.
void UITableView::configureCell(UITableViewCell *cell, const NSIndexPath &path)
{
    cell->setSeparator(m_separatorStyle, m_separatorColor);
    cell->setTableBackgroundColor(
        m_style == UITableViewStylePlain ? backgroundColor() : UIColor::whiteColor());
    if (m_style == UITableViewStyleGrouped) {
        const int rows = m_sections.at(path.section()).rows;
        const int r = path.row();
        // A single row is both first and last, so it is tested before the other cases. Three rows
        // give top, middle, bottom.
        cell->setGroupPosition(rows == 1 ? UITableViewCell::GroupSingle
                : r == 0                 ? UITableViewCell::GroupTop
                : r == rows - 1          ? UITableViewCell::GroupBottom
                                         : UITableViewCell::GroupMiddle);
    } else {
        cell->setGroupPosition(UITableViewCell::NotGrouped);
    }
    UITableViewCellEditingStyle style = UITableViewCellEditingStyleNone;
    // A row the data source does not allow to be edited keeps the style None. An editable row
    // without a delegate gets Delete.
    if (rowIsEditable(path)) {
        UITableViewDelegate *d = delegate();
        style = d ? d->tableViewEditingStyleForRowAtIndexPath(this, path)
                  : UITableViewCellEditingStyleDelete;
    }
    cell->setEditingStyle(style);
    cell->setEditingAnimated(m_editing, false);
    cell->setShowingDeleteConfirmationAnimated(path == m_deletePath, false);
    // The row under the finger keeps its highlight when a layout runs during the touch.
    if (path != m_touchPath)
        cell->setHighlighted(false);
    // Selection is remembered by path, so a row selected while off screen shows it as soon as its
    // cell comes in.
    cell->setSelected(path == m_selected);
}

void UITableView::recycleCell(UITableViewCell *cell)
{
    if (!cell)
        return;
    const QString id = cell->reuseIdentifier();
    // Without an identifier the cell is not queued for reuse, so it is let go: taken out of its
    // superview when it has a parent, released when it has none.
    if (id.isEmpty()) {
        if (cell->QObject::parent())
            cell->removeFromSuperview();
        else
            cell->release();
        return;
    }
    QList<QPointer<UITableViewCell>> &queue = m_reuseQueues[id];
    // Cells destroyed elsewhere leave null entries, which would otherwise count toward the limit
    // of 64.
    queue.removeAll(nullptr);
    // A cell queued twice could be handed out for two rows.
    if (queue.contains(cell))
        return;
    if (queue.size() >= kMaxQueuedCells) {
        cell->release();
        return;
    }
    // Out of the view tree while it waits, as on the phone: a search by tag
    // or a hit test finds only the rows on screen.
    cell->removeFromSuperview();
    queue.append(cell);
}

void UITableView::recycleAllVisible()
{
    // The map is emptied before the cells are recycled, so no lookup on the way finds a row whose
    // cell is already waiting in a queue.
    const auto visible = m_visible;
    m_visible.clear();
    for (const auto &cell : visible)
        recycleCell(cell);
}

// ---------------------------------------------------------------- cells

UITableViewCell *UITableView::cellForRowAtIndexPath(const NSIndexPath &indexPath)
{
    ensureLoaded();
    // Null for a row that is not on screen; the data source is not asked to make a cell.
    return m_visible.value(indexPath).data();
}

NSIndexPath UITableView::indexPathForCell(const UITableViewCell *cell) const
{
    if (!cell)
        return {};
    // Searches the visible cells only, so the result is an invalid path for a cell that is queued,
    // leaving or from another table.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return {};
}

QList<UITableViewCell *> UITableView::visibleCells()
{
    ensureLoaded();
    QList<UITableViewCell *> cells;
    for (const auto &cell : std::as_const(m_visible)) {
        if (cell)
            cells.append(cell.data());
    }
    return cells;
}

QList<NSIndexPath> UITableView::indexPathsForVisibleRows()
{
    ensureLoaded();
    return m_visible.keys();
}

UITableViewCell *UITableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    auto it = m_reuseQueues.find(identifier);
    if (it == m_reuseQueues.end())
        return nullptr;
    // Entries whose cell was destroyed meanwhile are dropped on the way. When none is left the
    // result is null, and the data source has to make a cell itself.
    while (!it->isEmpty()) {
        QPointer<UITableViewCell> cell = it->takeLast();
        if (!cell)
            continue;
        // Noted as handed out until makeCell sees it come back. If the data source returns another
        // cell instead, layoutVisibleRows puts this one back into its queue.
        m_dequeued.append(cell);
        cell->prepareForReuse();
        return cell.data();
    }
    return nullptr;
}

UIView *UITableView::headerViewForSection(int section)
{
    ensureLoaded();
    if (section < 0 || section >= m_sections.size())
        return nullptr;
    return m_sections.at(section).header.data();
}

// ---------------------------------------------------------------- selection

void UITableView::selectRowAtIndexPathAnimatedScrollPosition(
    const NSIndexPath &indexPath, bool animated, UITableViewScrollPosition position)
{
    ensureLoaded();
    // Selection by code sends no delegate calls. A path that names no row clears the present
    // selection and selects nothing.
    const bool valid = indexPath.section() >= 0 && indexPath.section() < m_sections.size()
        && indexPath.row() >= 0 && indexPath.row() < m_sections.at(indexPath.section()).rows;
    if (m_selected.isValid() && m_selected != indexPath) {
        if (UITableViewCell *old = m_visible.value(m_selected))
            old->setSelectedAnimated(false, animated);
        m_selected = NSIndexPath();
    }
    if (!valid)
        return;
    m_selected = indexPath;
    if (UITableViewCell *cell = m_visible.value(indexPath))
        cell->setSelectedAnimated(true, animated);
    if (position != UITableViewScrollPositionNone)
        scrollToRowAtIndexPathAtScrollPositionAnimated(indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPathAnimated(const NSIndexPath &indexPath, bool animated)
{
    // The selection is forgotten even when the row is off screen and has no cell to update.
    if (indexPath == m_selected)
        m_selected = NSIndexPath();
    if (UITableViewCell *cell = m_visible.value(indexPath)) {
        cell->setHighlighted(false);
        cell->setSelectedAnimated(false, animated);
    }
}

// ---------------------------------------------------------------- scrolling

void UITableView::scrollToRowAtIndexPathAtScrollPositionAnimated(
    const NSIndexPath &indexPath, UITableViewScrollPosition position, bool animated)
{
    const QRectF r = rectForRowAtIndexPath(indexPath);
    if (r.isNull())
        return;
    // In a plain table the section's header floats over the top rows.
    const qreal cover
        = m_style == UITableViewStylePlain ? m_sections.at(indexPath.section()).headerHeight : 0;
    const qreal h = bounds().height();
    qreal y = contentOffset().y();
    switch (position) {
    case UITableViewScrollPositionTop:
        // With a 22-point header and a row at 242 the offset becomes 220, so the row lies just
        // below the floating header and not under it.
        y = r.top() - cover;
        break;
    case UITableViewScrollPositionMiddle:
        y = r.center().y() - h / 2;
        break;
    case UITableViewScrollPositionBottom:
        y = r.bottom() - h;
        break;
    case UITableViewScrollPositionNone:
        // Scrolls the least distance that shows the row, and not at all when it is already in full
        // view. In a view 400 high at offset 0, a row ending at 440 moves the offset to 40.
        if (r.top() - cover < y)
            y = r.top() - cover;
        else if (r.bottom() > y + h)
            y = r.bottom() - h;
        break;
    }
    // Rows near either end cannot reach the asked position, so the offset stops at the limits of
    // the content.
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    const QPointF target(contentOffset().x(), y);
    if (target != contentOffset())
        setContentOffsetAnimated(target, animated);
}

void UITableView::scrollToTopAnimated(bool animated)
{
    const QPointF target(contentOffset().x(), minimumContentOffset().y());
    if (target != contentOffset())
        setContentOffsetAnimated(target, animated);
}

void UITableView::jumpToSectionIndexEntry(int index)
{
    UITableViewDataSource *ds = dataSource();
    if (!ds || index < 0 || index >= m_indexTitles.size())
        return;
    // The data source maps titles to sections, because the strip may have more titles than there
    // are sections. An answer out of range leaves the table where it is.
    const int section
        = ds->tableViewSectionForSectionIndexTitleAtIndex(this, m_indexTitles.at(index), index);
    if (section < 0 || section >= m_sections.size())
        return;
    const qreal y = std::clamp(
        m_sections.at(section).top, minimumContentOffset().y(), maximumContentOffset().y());
    // Set without animation, so the content keeps up with a finger that slides along the strip.
    setContentOffset(QPointF(contentOffset().x(), y));
}

// ---------------------------------------------------------------- editing

void UITableView::setEditingAnimated(bool editing, bool animated)
{
    // Done before the comparison, so the call takes an open Delete button away even when the mode
    // stays the same.
    hideDeleteConfirmation();
    if (editing == m_editing)
        return;
    m_editing = editing;
    cancelTouchHighlight();
    // Only visible cells are changed here. Rows that scroll in later get the mode from
    // configureCell.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        UITableViewCell *cell = it.value();
        if (!cell)
            continue;
        UITableViewCellEditingStyle style = UITableViewCellEditingStyleNone;
        if (rowIsEditable(it.key())) {
            UITableViewDelegate *d = delegate();
            style = d ? d->tableViewEditingStyleForRowAtIndexPath(this, it.key())
                      : UITableViewCellEditingStyleDelete;
        }
        cell->setEditingStyle(style);
        cell->setEditingAnimated(editing, animated);
    }
}

void UITableView::showDeleteConfirmation(const NSIndexPath &path, bool fromSwipe)
{
    if (path == m_deletePath)
        return;
    // At most one row shows the button, so the earlier one is closed before the new path is
    // stored.
    hideDeleteConfirmation();
    m_deletePath = path;
    m_deleteFromSwipe = fromSwipe;
    QPointer<UITableView> self(this);
    if (fromSwipe) {
        if (UITableViewDelegate *d = delegate())
            d->tableViewWillBeginEditingRowAtIndexPath(this, path);
        // The delegate may have destroyed the table, or closed or moved the confirmation during
        // the call. The button is then not shown.
        if (!self || m_deletePath != path)
            return;
    }
    if (UITableViewCell *cell = m_visible.value(path))
        cell->setShowingDeleteConfirmationAnimated(true, true);
}

void UITableView::hideDeleteConfirmation()
{
    if (!m_deletePath.isValid())
        return;
    // The state is copied and cleared before the cell and the delegate are called, so a nested
    // call returns at the first test and the delegate hears of the end only once.
    const NSIndexPath old = m_deletePath;
    const bool swipe = m_deleteFromSwipe;
    m_deletePath = NSIndexPath();
    m_deleteFromSwipe = false;
    if (UITableViewCell *cell = m_visible.value(old))
        cell->setShowingDeleteConfirmationAnimated(false, true);
    if (swipe) {
        if (UITableViewDelegate *d = delegate())
            d->tableViewDidEndEditingRowAtIndexPath(this, old);
    }
}

void UITableView::cellEditingControlTapped(UITableViewCell *cell)
{
    const NSIndexPath path = indexPathForCell(cell);
    if (!path.isValid())
        return;
    // A second tap on the same control closes the button again. Opened this way, the row causes no
    // begin and end messages to the delegate, which belong to swipes.
    if (path == m_deletePath)
        hideDeleteConfirmation();
    else
        showDeleteConfirmation(path, false);
}

void UITableView::cellDeleteConfirmed(UITableViewCell *cell)
{
    const NSIndexPath path = indexPathForCell(cell);
    UITableViewDataSource *ds = dataSource();
    if (!path.isValid() || !ds)
        return;
    QPointer<UITableView> self(this);
    // The data source is expected to change its rows and then call the delete or insert method of
    // the table. For a deleted row applyRowUpdate clears m_deletePath, so the test below finds
    // nothing to close.
    ds->tableViewCommitEditingStyleForRowAtIndexPath(this,
        cell->editingStyle() == UITableViewCellEditingStyleNone ? UITableViewCellEditingStyleDelete
                                                                : cell->editingStyle(),
        path);
    // A data source that kept the row leaves it as it was before the swipe.
    if (self && m_deletePath == path)
        hideDeleteConfirmation();
}

void UITableView::cellAccessoryButtonTapped(UITableViewCell *cell)
{
    const NSIndexPath path = indexPathForCell(cell);
    if (!path.isValid())
        return;
    if (UITableViewDelegate *d = delegate())
        d->tableViewAccessoryButtonTappedForRowWithIndexPath(this, path);
}

void UITableView::deleteRowsAtIndexPathsWithRowAnimation(
    const QList<NSIndexPath> &indexPaths, UITableViewRowAnimation animation)
{
    applyRowUpdate(indexPaths, {}, animation);
}

void UITableView::insertRowsAtIndexPathsWithRowAnimation(
    const QList<NSIndexPath> &indexPaths, UITableViewRowAnimation animation)
{
    applyRowUpdate({}, indexPaths, animation);
}

bool UITableView::countsUnchanged()
{
    UITableViewDataSource *ds = dataSource();
    if (!ds || qMax(0, ds->numberOfSectionsInTableView(this)) != m_sections.size())
        return false;
    for (int s = 0; s < m_sections.size(); ++s) {
        if (!(ds = dataSource())
            || qMax(0, ds->tableViewNumberOfRowsInSection(this, s)) != m_sections.at(s).rows)
            return false;
    }
    return true;
}

void UITableView::reloadRowsAtIndexPathsWithRowAnimation(
    const QList<NSIndexPath> &indexPaths, UITableViewRowAnimation animation)
{
    // Single rows cannot be exchanged before the first load or inside a layout. In the second case
    // reloadData only notes the request for later.
    if (!m_loaded || m_inLayout) {
        reloadData();
        return;
    }
    if (!countsUnchanged()) {
        NSLog(QStringLiteral("UITableView: rows reloaded while the counts changed; reloading the "
                             "table"));
        reloadData();
        return;
    }
    QList<NSIndexPath> shown;
    for (const NSIndexPath &p : indexPaths) {
        const auto it = m_visible.find(p);
        // Rows off screen need no work, since their cells are asked for when they scroll in.
        if (it == m_visible.end() || shown.contains(p))
            continue;
        shown.append(p);
        QPointer<UITableViewCell> cell = it.value();
        // Once the entry is gone, layoutVisibleRows sees the row as missing and asks the data
        // source for its cell again.
        m_visible.erase(it);
        if (cell)
            recycleCell(cell);
    }
    if (shown.isEmpty())
        return;
    layoutVisibleRows();
    if (animation == UITableViewRowAnimationNone || !UIView::areAnimationsEnabled())
        return;
    for (const NSIndexPath &p : std::as_const(shown)) {
        UITableViewCell *cell = m_visible.value(p);
        if (!cell)
            continue;
        // The start value is set outside the animation block and the end value inside it, so only
        // the way from 0 to 1 is animated.
        cell->setAlpha(0);
        UIView::beginAnimationsContext(QStringLiteral("UITableViewRowReload"));
        UIView::setAnimationDuration(kRowAnimationDuration);
        cell->setAlpha(1);
        UIView::commitAnimations();
    }
}

// Deleted paths count rows as they were before the change, inserted paths as they are after it.
// The data source must already hold the new rows, because its counts are compared with the old
// ones before the table's rows are changed. When they disagree, the reason is logged, the whole
// table is reloaded and the result is false.
bool UITableView::applyRowUpdate(const QList<NSIndexPath> &deleted,
    const QList<NSIndexPath> &inserted, UITableViewRowAnimation animation)
{
    if (!m_loaded || m_inLayout) {
        reloadData();
        return false;
    }
    UITableViewDataSource *ds = dataSource();
    auto mismatch = [this](const QString &why) {
        NSLog(QStringLiteral("UITableView: %1; reloading the table").arg(why));
        reloadData();
        return false;
    };
    if (!ds)
        return mismatch(QStringLiteral("rows changed without a data source"));

    const int sections = int(m_sections.size());
    // As sets, a path given twice counts once; otherwise the expected row counts below would be
    // wrong.
    const QSet<NSIndexPath> gone(deleted.cbegin(), deleted.cend());
    const QSet<NSIndexPath> added(inserted.cbegin(), inserted.cend());
    for (const NSIndexPath &p : gone) {
        if (p.section() < 0 || p.section() >= sections || p.row() < 0
            || p.row() >= m_sections.at(p.section()).rows)
            return mismatch(QStringLiteral("no row to delete at %1").arg(pathText(p)));
    }
    const int newSections = qMax(0, ds->numberOfSectionsInTableView(this));
    if (newSections != sections)
        return mismatch(QStringLiteral("the data source answers %1 sections instead of %2")
                            .arg(newSections)
                            .arg(sections));
    QVector<int> newCounts(sections);
    for (int s = 0; s < sections; ++s) {
        int removed = 0, put = 0;
        for (const NSIndexPath &p : gone)
            removed += p.section() == s;
        for (const NSIndexPath &p : added)
            put += p.section() == s;
        newCounts[s] = qMax(0, ds->tableViewNumberOfRowsInSection(this, s));
        // A section of 5 rows with 2 deleted and 1 inserted must now have 4.
        const int expected = m_sections.at(s).rows - removed + put;
        if (newCounts[s] != expected)
            return mismatch(QStringLiteral("section %1 has %2 rows, %3 expected after the change")
                                .arg(s)
                                .arg(newCounts[s])
                                .arg(expected));
    }
    for (const NSIndexPath &p : added) {
        if (p.section() < 0 || p.section() >= sections || p.row() < 0
            || p.row() >= newCounts.at(p.section()))
            return mismatch(QStringLiteral("no place to insert at %1").arg(pathText(p)));
    }

    // Where each surviving row goes.
    QHash<NSIndexPath, NSIndexPath> moves;
    for (int s = 0; s < sections; ++s) {
        QList<int> survivors;
        for (int r = 0; r < m_sections.at(s).rows; ++r) {
            if (!gone.contains(NSIndexPath::indexPathForRowInSection(r, s)))
                survivors.append(r);
        }
        // Surviving rows keep their order and fill the places not taken by inserted ones. With 5
        // rows, row 1 deleted and a row inserted at 0, the moves are 0 to 1, 2 to 2, 3 to 3 and 4
        // to 4.
        int next = 0;
        for (int r = 0; r < newCounts.at(s); ++r) {
            const NSIndexPath to = NSIndexPath::indexPathForRowInSection(r, s);
            if (!added.contains(to) && next < survivors.size())
                moves.insert(NSIndexPath::indexPathForRowInSection(survivors.at(next++), s), to);
        }
    }

    cancelTouchHighlight();
    m_touchPath = NSIndexPath();
    // A deleted row has no entry in moves, so value() gives an invalid path and the selection is
    // dropped.
    m_selected = moves.value(m_selected);
    if (m_deletePath.isValid()) {
        // An open Delete button follows its row to the new place. When the row itself was deleted,
        // the state is cleared, and after a swipe the delegate is told under the old path.
        if (moves.contains(m_deletePath)) {
            m_deletePath = moves.value(m_deletePath);
        } else {
            const NSIndexPath old = m_deletePath;
            const bool swipe = m_deleteFromSwipe;
            m_deletePath = NSIndexPath();
            m_deleteFromSwipe = false;
            if (swipe) {
                QPointer<UITableView> self(this);
                if (UITableViewDelegate *d = delegate())
                    d->tableViewDidEndEditingRowAtIndexPath(this, old);
                if (!self)
                    return false;
            }
        }
    }

    // The cells of surviving rows change only their key here; they move when layoutVisibleRows
    // sets their frames. Cells of deleted rows leave m_visible, so the layout cannot mistake them
    // for present rows.
    QMap<NSIndexPath, QPointer<UITableViewCell>> kept;
    QList<QPointer<UITableViewCell>> leaving;
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (!it.value())
            continue;
        if (moves.contains(it.key()))
            kept.insert(moves.value(it.key()), it.value());
        else
            leaving.append(it.value());
    }
    m_visible = kept;
    // The counts must be set before computeGeometry, which sizes the row tops by them.
    for (int s = 0; s < sections; ++s)
        m_sections[s].rows = newCounts.at(s);
    computeGeometry();
    updateContentSize();
    for (const auto &cell : std::as_const(leaving))
        animateOut(cell, animation);
    clampContentOffset();
    layoutTableViews();
    layoutIndex();
    layoutHeaders();
    const bool animate = animation != UITableViewRowAnimationNone;
    layoutVisibleRows(animate);
    if (animate && UIView::areAnimationsEnabled()) {
        // Only inserted rows fade in. Rows that come into view because others above were deleted
        // appear at once.
        for (const NSIndexPath &p : added) {
            UITableViewCell *cell = m_visible.value(p);
            if (!cell)
                continue;
            cell->setAlpha(0);
            UIView::beginAnimationsContext(QStringLiteral("UITableViewRowInsert"));
            UIView::setAnimationDuration(kRowAnimationDuration);
            cell->setAlpha(1);
            UIView::commitAnimations();
        }
    }
    return true;
}

void UITableView::animateOut(UITableViewCell *cell, UITableViewRowAnimation animation)
{
    // Takes a cell that is no longer in m_visible off the screen. It becomes available for reuse
    // only when the animation is over, so no new row can dequeue it while it still moves.
    if (!cell)
        return;
    if (animation == UITableViewRowAnimationNone || !UIView::areAnimationsEnabled()) {
        recycleCell(cell);
        return;
    }
    cell->setHighlighted(false);
    QPointer<UITableViewCell> guard(cell);
    const QRectF f = cell->frame();
    UIAnimationCompletion::animate(
        QStringLiteral("UITableViewRowDelete"), kRowAnimationDuration, this,
        [cell, f, animation] {
            if (animation == UITableViewRowAnimationRight)
                cell->setFrame(f.translated(f.width(), 0));
            else if (animation == UITableViewRowAnimationLeft)
                cell->setFrame(f.translated(-f.width(), 0));
            else
                cell->setAlpha(0);
        },
        [this, guard] {
            // The cell may have been destroyed, or given to a row again by the data source, while
            // the animation ran. In both cases it must not be queued.
            if (!guard || indexPathForCell(guard).isValid())
                return;
            // A cell that faded out would otherwise be invisible in its next row.
            guard->setAlpha(1);
            recycleCell(guard);
        });
}

// ---------------------------------------------------------------- touches

UITableViewCell *UITableView::cellFromTouch(const UITouch &touch) const
{
    for (UIView *v = touch.view(); v && v != this; v = v->superview()) {
        // The walk stops at the first cell above the touched view. If that cell sits in some other
        // view, such as a table nested in one of our rows, it is not one of this table's rows.
        if (auto *cell = qobject_cast<UITableViewCell *>(v))
            return cell->superview() == this ? cell : nullptr;
    }
    return nullptr;
}

void UITableView::cancelTouchHighlight()
{
    // Stops a highlight that is still waiting and takes away one already shown. The touch path is
    // kept, so a finger that moved too far for a tap can still become a swipe.
    PlatformScheduler::cancel(m_highlightTask);
    m_highlightTask = 0;
    if (m_touchPath.isValid()) {
        if (UITableViewCell *cell = m_visible.value(m_touchPath))
            cell->setHighlighted(false);
    }
}

bool UITableView::touchesShouldCancelInContentView(UIView *view)
{
    // A finger dragging along the index strip moves through the sections,
    // not the content.
    return !(m_index && view && view->isDescendantOfView(m_index));
}

void UITableView::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    // Touches on the table itself, or without a view, are left to the scroll view. The rest of the
    // method handles touches on subviews, and the other touch methods divide them the same way.
    if (touches.isEmpty() || touches.first().view() == this || !touches.first().view()) {
        UIScrollView::touchesBeganWithEvent(touches, event);
        return;
    }
    const UITouch &t = touches.first();
    cancelTouchHighlight();
    m_touchPath = NSIndexPath();
    m_touchDone = false;
    // Measured from the visible top edge, so that content moving under a still finger does not
    // count: 250 at offset 200 and 280 at offset 230 are both 50.
    m_touchStart = t.locationInView(this) - contentOffset();
    if (m_deletePath.isValid()) {
        // A touch anywhere but on the Delete button takes the button away.
        hideDeleteConfirmation();
        // The touch that closed the button is used up, so it neither selects a row nor starts a
        // swipe.
        m_touchDone = true;
        return;
    }
    UITableViewCell *cell = cellFromTouch(t);
    const NSIndexPath path = indexPathForCell(cell);
    if (!path.isValid()) {
        m_touchDone = true;
        UIScrollView::touchesBeganWithEvent(touches, event);
        return;
    }
    m_touchPath = path;
    if (m_allowsSelection && (!m_editing || m_allowsSelectionDuringEditing)) {
        // The delay lets a touch that turns into a drag cancel the highlight before it shows. The
        // cell is looked up when the time is over, as the row may have another cell by then.
        m_highlightTask = PlatformScheduler::schedule(kHighlightDelay, this, [this] {
            m_highlightTask = 0;
            if (UITableViewCell *c = m_visible.value(m_touchPath))
                c->setHighlighted(true);
        });
    }
}

void UITableView::touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (touches.isEmpty() || touches.first().view() == this || !touches.first().view()) {
        UIScrollView::touchesMovedWithEvent(touches, event);
        return;
    }
    if (m_touchDone || !m_touchPath.isValid())
        return;
    const QPointF d = touches.first().locationInView(this) - contentOffset() - m_touchStart;
    const qreal dx = std::abs(d.x()), dy = std::abs(d.y());
    if (qMax(dx, dy) > kDragThreshold)
        cancelTouchHighlight();
    // A swipe must be long enough and clearly sideways: a dx of 40 passes the second test with a
    // dy of 15 but not with 20.
    if (!m_editing && dx >= kSwipeDistance && dx > 2 * dy) {
        const NSIndexPath path = m_touchPath;
        // Set before the row is examined, so a swipe counts only once and cannot end as a tap,
        // even on a row that cannot be deleted.
        m_touchDone = true;
        if (UITableViewCell *cell = m_visible.value(path); cell
            && cell->editingStyle() == UITableViewCellEditingStyleDelete && rowIsEditable(path))
            showDeleteConfirmation(path, true);
    }
}

void UITableView::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (touches.isEmpty() || touches.first().view() == this || !touches.first().view()) {
        UIScrollView::touchesEndedWithEvent(touches, event);
        return;
    }
    const NSIndexPath path = m_touchPath;
    const QPointF d = touches.first().locationInView(this) - contentOffset() - m_touchStart;
    const bool tap = !m_touchDone && path.isValid()
        && qMax(std::abs(d.x()), std::abs(d.y())) <= kDragThreshold;
    // Stops only the waiting highlight. One already shown stays lit until selectFromTouch has
    // asked the delegate.
    PlatformScheduler::cancel(m_highlightTask);
    m_highlightTask = 0;
    m_touchDone = true;
    if (tap && m_allowsSelection && (!m_editing || m_allowsSelectionDuringEditing))
        selectFromTouch(path);
    else
        cancelTouchHighlight();
    m_touchPath = NSIndexPath();
}

void UITableView::touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (touches.isEmpty() || touches.first().view() == this || !touches.first().view()) {
        UIScrollView::touchesCancelledWithEvent(touches, event);
        return;
    }
    cancelTouchHighlight();
    m_touchPath = NSIndexPath();
    m_touchDone = true;
}

void UITableView::selectFromTouch(const NSIndexPath &path)
{
    QPointer<UITableView> self(this);
    UITableViewDelegate *d = delegate();
    // The delegate may answer with another row, which is selected instead, or with an invalid
    // path, which leaves the selection unchanged.
    const NSIndexPath target = d ? d->tableViewWillSelectRowAtIndexPath(this, path) : path;
    if (!self)
        return;
    if (UITableViewCell *touched = m_visible.value(path))
        touched->setHighlighted(false);
    // Checked after the call, since the delegate may have changed the rows, and a redirected
    // target has not been checked before.
    const bool valid = target.section() >= 0 && target.section() < m_sections.size()
        && target.row() >= 0 && target.row() < m_sections.at(target.section()).rows;
    if (!valid)
        return;
    // The old row is cleared, and the delegate told, before the new one is set. A tap on the row
    // already selected skips this part but still reports the selection again.
    if (m_selected.isValid() && m_selected != target) {
        const NSIndexPath old = m_selected;
        m_selected = NSIndexPath();
        if (UITableViewCell *cell = m_visible.value(old))
            cell->setSelected(false);
        // Read again because the calls in between may have changed the delegate.
        if ((d = delegate()))
            d->tableViewDidDeselectRowAtIndexPath(this, old);
        if (!self)
            return;
    }
    m_selected = target;
    if (UITableViewCell *cell = m_visible.value(target))
        cell->setSelected(true);
    if ((d = delegate()))
        d->tableViewDidSelectRowAtIndexPath(this, target);
}
