/*
 * Ties one table view to the controller, which serves it as both data source and delegate.
 * tableView() asks for view() first, so that loadView() has had its chance to build a table and
 * pass it to setTableView(), where the wiring is done and the table becomes the view. The first
 * appearance loads the rows, while later ones may clear the selection.
 */
#include "UITableViewController.h"

UITableViewController::UITableViewController(UITableViewStyle style, QObject *parent)
    : UIViewController(parent)
    , m_style(style)
{ }

UITableViewController::~UITableViewController()
{
    // The table may outlive us for a moment (a view still in a tree is
    // released later): it must not call back into a half-destroyed object.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

UITableView *UITableViewController::tableView()
{
    view();
    return m_tableView.data();
}

void UITableViewController::setTableView(UITableView *tableView)
{
    // Passing the current table again skips the unhooking; a replaced table must stop calling this
    // controller.
    if (m_tableView && m_tableView != tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    m_tableView = tableView;
    if (tableView) {
        tableView->setDataSource(this);
        tableView->setDelegate(this);
    }
    setView(tableView);
}

void UITableViewController::loadView()
{
    auto *table = new UITableView(QRectF(0, 0, 320, 460), m_style);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setTableView(table);
}

void UITableViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    UITableView *table = tableView();
    if (!table)
        return;
    // Later appearances keep the rows already loaded, so data changed in between needs its own
    // reloadData().
    if (!m_appeared) {
        m_appeared = true;
        table->reloadData();
    } else if (m_clearsSelection) {
        const NSIndexPath selected = table->indexPathForSelectedRow();
        if (selected.isValid())
            table->deselectRowAtIndexPathAnimated(selected, animated);
    }
}

void UITableViewController::setEditingAnimated(bool editing, bool animated)
{
    UIViewController::setEditingAnimated(editing, animated);
    if (UITableView *table = tableView())
        table->setEditingAnimated(editing, animated);
}
