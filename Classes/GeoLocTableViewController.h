#pragma once

#include "UITableViewController.h"

// The nearby places tab: the locations around the device position.
//
// For now the screen with its title and an empty table; the position request
// and the list come next.
class GeoLocTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    explicit GeoLocTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
};
