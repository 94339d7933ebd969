#pragma once

#include "PanelIndexPath.h"
#include "PanelViewDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIView.h"
#include "UIWeakDelegate.h"

#include <QPointer>
#include <QString>

class UITableView;

// One page of a paging panels screen: a white view filled by a plain table
// with one section, whose rows, header and cells come from the page's
// delegate (the controller) by (page, section, row).
class PanelView : public UIView, public UITableViewDataSource, public UITableViewDelegate
{
    Q_OBJECT
public:
    // A page with an empty frame and the given reuse identifier.
    explicit PanelView(const QString &identifier);
    // A page without identifier, its table filling `frame`.
    explicit PanelView(const QRectF &frame);

    int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page) { m_pageNumber = page; }
    UITableView *tableView() const { return m_tableView.data(); }
    // Not owned; dropped when it goes away.
    PanelViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(PanelViewDelegate *delegate) { m_delegate.set(delegate); }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

    // Sets the frame and gives the table the page's size at its own origin.
    void setFrame(const QRectF &frame) override;

    // Reloads the table and scrolls it back to the top.
    virtual void pageWillAppear();
    virtual void pageDidAppear() { }
    virtual void pageWillDisappear() { }

    // The index of a table row of this page.
    PanelIndexPath panelIndexPathForPageIndexPath(int page, const NSIndexPath &indexPath) const;

    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    UIView *tableViewViewForHeaderInSection(UITableView *tableView, int section) override;
    qreal tableViewHeightForHeaderInSection(UITableView *tableView, int section) override;
    qreal tableViewHeightForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

private:
    PanelViewDelegate *answering(PanelViewDelegate::Operation operation) const;

    int m_pageNumber = 0;
    QPointer<UITableView> m_tableView;
    UIWeakDelegate<PanelViewDelegate> m_delegate;
    QString m_identifier;
};
