#pragma once

#include "NSIndexPath.h"
#include "UIScrollView.h"
#include "UITableViewCell.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIWeakDelegate.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

class UITableViewIndex;

enum UITableViewStyle {
    UITableViewStylePlain,
    UITableViewStyleGrouped,
};

enum UITableViewScrollPosition {
    UITableViewScrollPositionNone, // as little as needed
    UITableViewScrollPositionTop,
    UITableViewScrollPositionMiddle,
    UITableViewScrollPositionBottom,
};

enum UITableViewRowAnimation {
    UITableViewRowAnimationFade,
    UITableViewRowAnimationRight, // a deleted row slides out to the right
    UITableViewRowAnimationLeft,
    UITableViewRowAnimationTop,
    UITableViewRowAnimationBottom,
    UITableViewRowAnimationNone,
};

// A list of rows in sections, on a scroll view that scrolls vertically.
//
// Plain tables draw full-width rows with separator lines and section headers
// that stay at the top while their section scrolls under them; grouped
// tables draw each section as a rounded box inset from the edges, its title
// above it. An optional header view (tableHeaderView) sits above the first
// section and scrolls with the rows.
//
// Data: the table asks its data source for the counts at reloadData (the
// first layout reloads by itself) and keeps them until the next reload or a
// deleteRows/insertRows call; it asks for cells only for rows it then
// believes exist and that are visible, laying out only those. A cell that
// scrolls out goes to the table's reuse queue of its identifier, where
// dequeueReusableCellWithIdentifier hands the same object out again (a
// waiting cell is out of the view tree, still owned by the table); a cell
// without an identifier is released (or left to its QObject parent).
//
// Touches: a tap on a row highlights it and selects it (the delegate hears
// of it); the row stays selected until deselectRowAtIndexPathAnimated or the
// next reload. A horizontal swipe on an editable row shows its Delete button,
// whose tap commits the deletion through the data source; in editing mode
// each editable row shows the delete control at its left, which shows the
// same button. A section index strip (the data source's titles) stands at
// the right edge: touching or dragging along it jumps to the sections.
//
// The delegate and the data source are held weakly: one that is destroyed is
// dropped. Both may be the controller that owns the table.
class UITableView : public UIScrollView
{
    Q_OBJECT
public:
    static constexpr qreal kDefaultRowHeight = 44;
    static constexpr qreal kIndexWidth = 30;
    // How far a finger moves sideways on a row before it counts as a swipe.
    static constexpr qreal kSwipeDistance = 30;
    // How long a finger rests on a row before the row highlights (a tap
    // highlights it at the release).
    static constexpr double kHighlightDelay = 0.1;
    static constexpr double kRowAnimationDuration = 0.3;

    explicit UITableView(
        const QRectF &frame = QRectF(), UITableViewStyle style = UITableViewStylePlain);
    ~UITableView() override;

    UITableViewStyle style() const { return m_style; }

    UITableViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDataSource(UITableViewDataSource *dataSource);
    // Also the scroll view's delegate.
    UITableViewDelegate *delegate() const { return m_tableDelegate.get(); }
    void setDelegate(UITableViewDelegate *delegate);

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    // The header height of a section that has a title or a header view when
    // the delegate gives none (22 plain, 10 grouped).
    qreal sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(qreal height);

    UITableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style);
    UIColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const UIColor &color);

    // Views above the first section and below the last, as wide as the
    // table, as high as their frames. Owned by the table; a replaced one is
    // released.
    UIView *tableHeaderView() const { return m_tableHeaderView.data(); }
    void setTableHeaderView(UIView *view);
    UIView *tableFooterView() const { return m_tableFooterView.data(); }
    void setTableFooterView(UIView *view);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool on) { m_allowsSelection = on; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool on) { m_allowsSelectionDuringEditing = on; }
    // The index strip shows only when the table has at least this many rows.
    int sectionIndexMinimumDisplayRowCount() const { return m_indexMinimumRows; }
    void setSectionIndexMinimumDisplayRowCount(int rows);

    // --- data ----------------------------------------------------------------
    // Asks the data source again for everything, drops the selection and any
    // Delete button, and shows the rows now visible.
    void reloadData();
    // The counts as the table last got them.
    int numberOfSections();
    int numberOfRowsInSection(int section);

    // --- geometry (content coordinates) ---------------------------------------
    QRectF rectForSection(int section);
    QRectF rectForHeaderInSection(int section);
    QRectF rectForRowAtIndexPath(const NSIndexPath &indexPath);
    NSIndexPath indexPathForRowAtPoint(const QPointF &point);
    QList<NSIndexPath> indexPathsForRowsInRect(const QRectF &rect);

    // --- cells -----------------------------------------------------------------
    // The cell shown for the row; null when it is not on screen.
    UITableViewCell *cellForRowAtIndexPath(const NSIndexPath &indexPath);
    NSIndexPath indexPathForCell(const UITableViewCell *cell) const;
    // Top to bottom.
    QList<UITableViewCell *> visibleCells();
    QList<NSIndexPath> indexPathsForVisibleRows();
    // A cell of `identifier` that left the screen, or null.
    UITableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    // The header view shown for the section (the delegate's or the title's),
    // or null.
    UIView *headerViewForSection(int section);

    // --- selection -----------------------------------------------------------
    NSIndexPath indexPathForSelectedRow() const { return m_selected; }
    // Selects from code (no delegate calls), scrolling the row to `position`.
    void selectRowAtIndexPathAnimatedScrollPosition(
        const NSIndexPath &indexPath, bool animated, UITableViewScrollPosition position);
    void deselectRowAtIndexPathAnimated(const NSIndexPath &indexPath, bool animated);

    // --- scrolling -----------------------------------------------------------
    void scrollToRowAtIndexPathAtScrollPositionAnimated(
        const NSIndexPath &indexPath, UITableViewScrollPosition position, bool animated);
    void scrollToTopAnimated(bool animated);

    // --- editing ---------------------------------------------------------------
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { setEditingAnimated(editing, false); }
    void setEditingAnimated(bool editing, bool animated);
    // The row whose Delete button shows (from a swipe or the delete control).
    NSIndexPath indexPathForDeleteConfirmation() const { return m_deletePath; }
    // After the data source has removed (inserted) rows from its data: the
    // rows go (come) with the animation and the rows after them move. The
    // data source's new counts must agree with the change; when they do not,
    // the table says so in the log and reloads.
    void deleteRowsAtIndexPathsWithRowAnimation(
        const QList<NSIndexPath> &indexPaths, UITableViewRowAnimation animation);
    void insertRowsAtIndexPathsWithRowAnimation(
        const QList<NSIndexPath> &indexPaths, UITableViewRowAnimation animation);
    // Asks the data source again for the cells of those rows that are on
    // screen (an off-screen row asks when it scrolls in); every other row
    // keeps its cell. The counts must not have changed: when they have, the
    // table says so in the log and reloads.
    void reloadRowsAtIndexPathsWithRowAnimation(
        const QList<NSIndexPath> &indexPaths, UITableViewRowAnimation animation);

    // --- section index ---------------------------------------------------------
    QStringList sectionIndexTitles() const { return m_indexTitles; }
    // The strip, or null while the table shows none.
    UIView *sectionIndexView() const;
    // What a touch on entry `index` of the strip does: the data source names
    // the section, and the table scrolls its header to the top.
    void jumpToSectionIndexEntry(int index);

    // --- from the cells --------------------------------------------------------
    void cellAccessoryButtonTapped(UITableViewCell *cell);
    void cellEditingControlTapped(UITableViewCell *cell);
    void cellDeleteConfirmed(UITableViewCell *cell);

    // A plain table's rows show its background colour unless a cell has
    // one of its own.
    void setBackgroundColor(const UIColor &color) override;
    void layoutSubviews() override;
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

protected:
    void contentOffsetDidChange() override;
    void boundsSizeChanged(const QSizeF &oldSize) override;
    // The separator lines of the empty space below the last row (plain style).
    void drawRect(QPainter *painter, const QRectF &rect) override;
    bool touchesShouldCancelInContentView(UIView *view) override;

private:
    struct Section
    {
        int rows = 0;
        qreal top = 0; // the header's top
        qreal headerHeight = 0;
        qreal footerHeight = 0;
        QVector<qreal> rowTops; // rows + 1 entries: each row's top, then the rows' end
        QString title;
        QPointer<UIView> header;
        bool ownHeader = false; // made by the table from the title
        qreal bottom() const
        {
            return rowTops.isEmpty() ? top + headerHeight : rowTops.last() + footerHeight;
        }
    };

    void ensureLoaded();
    void loadCounts(QVector<Section> &sections);
    void computeGeometry();
    void layoutTableViews();
    void layoutHeaders();
    void layoutIndex();
    // Shows the rows in the visible rect: reuses the cells already shown,
    // asks for the new ones, sends the ones that left to the queue.
    void layoutVisibleRows(bool animateMoves = false);
    void updateContentSize();
    void configureCell(UITableViewCell *cell, const NSIndexPath &path);
    QRectF cellFrame(const NSIndexPath &path) const;
    qreal cellWidth() const;
    void recycleCell(UITableViewCell *cell);
    void recycleAllVisible();
    UITableViewCell *makeCell(const NSIndexPath &path);
    UITableViewCell *cellFromTouch(const UITouch &touch) const;
    void cancelTouchHighlight();
    void selectFromTouch(const NSIndexPath &path);
    void showDeleteConfirmation(const NSIndexPath &path, bool fromSwipe);
    void hideDeleteConfirmation();
    bool rowIsEditable(const NSIndexPath &path);
    void clampContentOffset();
    // The rows that survive an update: old path -> new path.
    bool countsUnchanged();
    bool applyRowUpdate(const QList<NSIndexPath> &deleted, const QList<NSIndexPath> &inserted,
        UITableViewRowAnimation animation);
    void animateOut(UITableViewCell *cell, UITableViewRowAnimation animation);
    qreal visibleTop() const;
    bool indexShown() const;

    UITableViewStyle m_style;
    UIWeakDelegate<UITableViewDataSource> m_dataSource;
    UIWeakDelegate<UITableViewDelegate> m_tableDelegate;
    qreal m_rowHeight = kDefaultRowHeight;
    qreal m_sectionHeaderHeight = 22;
    UITableViewCellSeparatorStyle m_separatorStyle = UITableViewCellSeparatorStyleSingleLine;
    UIColor m_separatorColor;
    QPointer<UIView> m_tableHeaderView;
    QPointer<UIView> m_tableFooterView;
    bool m_allowsSelection = true;
    bool m_allowsSelectionDuringEditing = false;
    int m_indexMinimumRows = 0;

    bool m_loaded = false;
    bool m_inLayout = false;
    bool m_reloadAgain = false;
    QVector<Section> m_sections;
    qreal m_sectionsTop = 0;
    qreal m_sectionsBottom = 0;
    QMap<NSIndexPath, QPointer<UITableViewCell>> m_visible;
    QHash<QString, QList<QPointer<UITableViewCell>>> m_reuseQueues;
    QList<QPointer<UITableViewCell>> m_dequeued;

    NSIndexPath m_selected;
    bool m_editing = false;
    NSIndexPath m_deletePath;
    bool m_deleteFromSwipe = false;

    QStringList m_indexTitles;
    UITableViewIndex *m_index = nullptr;

    // The running touch on a row.
    NSIndexPath m_touchPath;
    QPointF m_touchStart;
    bool m_touchDone = false;
    quint64 m_highlightTask = 0;
};
