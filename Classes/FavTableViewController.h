#pragma once

#include "UITableViewController.h"

// The favourites tab: the locations the user keeps, read afresh from the
// location database each time the tab comes into view.
//
// For now the screen with its title and an empty table; the list comes next.
class FavTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    explicit FavTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
};
