/*
 * Stands between a table and the page's delegate: the table asks this view, which adds its page
 * number where the delegate's call takes one and passes the question on. Each question goes
 * through answering(), so an absent delegate or an unsupported operation gives zero, null or no
 * action. The page number should be set before pageWillAppear() reloads the table, since the
 * answers depend on it.
 */
#include "PanelView.h"

#include "UIColor.h"
#include "UITableView.h"

// The table is created with an empty frame here and gets its size from a later setFrame().
PanelView::PanelView(const QString &identifier)
    : PanelView(QRectF())
{
    m_identifier = identifier;
}

PanelView::PanelView(const QRectF &frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    auto *table
        = new UITableView(QRectF(0, 0, frame.width(), frame.height()), UITableViewStylePlain);
    table->setSeparatorColor(UIColor::clearColor());
    table->setDelegate(this);
    table->setDataSource(this);
    addSubview(table);
    m_tableView = table;
}

void PanelView::setFrame(const QRectF &frame)
{
    UIView::setFrame(frame);
    // The table is held by a QPointer, which turns null if the table is destroyed first.
    if (m_tableView) {
        const QRectF own = m_tableView->frame();
        m_tableView->setFrame(QRectF(own.topLeft(), frame.size()));
    }
}

void PanelView::pageWillAppear()
{
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    // Not animated, so a page appears already at its top row.
    m_tableView->setContentOffsetAnimated(QPointF(0, 0), false);
}

PanelIndexPath PanelView::panelIndexPathForPageIndexPath(
    int page, const NSIndexPath &indexPath) const
{
    return PanelIndexPath(indexPath.row(), indexPath.section(), page);
}

PanelViewDelegate *PanelView::answering(PanelViewDelegate::Operation operation) const
{
    PanelViewDelegate *delegate = m_delegate.get();
    return delegate && delegate->respondsToSelector(operation) ? delegate : nullptr;
}

int PanelView::tableViewNumberOfRowsInSection(UITableView *, int section)
{
    PanelViewDelegate *delegate = answering(PanelViewDelegate::NumberOfRows);
    return delegate ? delegate->panelViewNumberOfRowsInPageSection(this, m_pageNumber, section) : 0;
}

UITableViewCell *PanelView::tableViewCellForRowAtIndexPath(
    UITableView *, const NSIndexPath &indexPath)
{
    PanelViewDelegate *delegate = answering(PanelViewDelegate::CellForRow);
    return delegate ? delegate->panelViewCellForRowAtIndexPath(
               this, panelIndexPathForPageIndexPath(m_pageNumber, indexPath))
                    : nullptr;
}

UIView *PanelView::tableViewViewForHeaderInSection(UITableView *, int section)
{
    // This call passes no page number; the delegate can read it from the view it receives.
    PanelViewDelegate *delegate = answering(PanelViewDelegate::ViewForHeader);
    return delegate ? delegate->panelViewViewForHeaderInSection(this, section) : nullptr;
}

qreal PanelView::tableViewHeightForHeaderInSection(UITableView *, int section)
{
    // Section comes before page here, the reverse of the row count call: section 0 of page 2 is
    // passed as (0, 2), there as (2, 0).
    PanelViewDelegate *delegate = answering(PanelViewDelegate::HeightForHeader);
    return delegate ? delegate->panelViewHeightForHeaderInSectionPage(this, section, m_pageNumber)
                    : 0;
}

qreal PanelView::tableViewHeightForRowAtIndexPath(UITableView *, const NSIndexPath &indexPath)
{
    PanelViewDelegate *delegate = answering(PanelViewDelegate::HeightForRow);
    return delegate ? delegate->panelViewHeightForRowAtIndexPath(
               this, panelIndexPathForPageIndexPath(m_pageNumber, indexPath))
                    : 0;
}

void PanelView::tableViewDidSelectRowAtIndexPath(UITableView *, const NSIndexPath &indexPath)
{
    if (PanelViewDelegate *delegate = answering(PanelViewDelegate::DidSelectRow))
        delegate->panelViewDidSelectRowAtIndexPath(
            this, panelIndexPathForPageIndexPath(m_pageNumber, indexPath));
}
