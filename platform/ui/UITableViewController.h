#pragma once

#include "UITableView.h"
#include "UIViewController.h"

#include <QPointer>

// A screen that is one table: its view is a table view of the style given
// at construction (made on first use, 320 x 460 points until a container
// sizes it), whose data source and delegate are the controller itself.
// Subclasses answer the data source's row operations.
//
// When the screen is about to appear the first time the table loads its
// data; each time it is about to appear it deselects the selected row
// (animated as the appearance) unless clearsSelectionOnViewWillAppear is
// off. The controller's edit button (editButtonItem) switches the table's
// editing mode.
class UITableViewController : public UIViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate
{
    Q_OBJECT
public:
    explicit UITableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);
    ~UITableViewController() override;

    UITableViewStyle tableViewStyle() const { return m_style; }
    // The view, made on first use.
    UITableView *tableView();
    // Replaces the table (and the view); the controller becomes its data
    // source and delegate.
    void setTableView(UITableView *tableView);

    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelection; }
    void setClearsSelectionOnViewWillAppear(bool on) { m_clearsSelection = on; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void setEditingAnimated(bool editing, bool animated) override;

private:
    UITableViewStyle m_style;
    QPointer<UITableView> m_tableView;
    bool m_clearsSelection = true;
    bool m_appeared = false;
};
