#pragma once

#include "ImageTypeEntry.h"
#include "UITableViewController.h"

#include <QList>

// The list of satellite or radar image types that the more tab hands over;
// a tapped row opens the image screen of that type.
class SatelliteTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    explicit SatelliteTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    QList<ImageTypeEntry> tableData() const { return m_tableData; }
    void setTableData(const QList<ImageTypeEntry> &entries);

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

private:
    QList<ImageTypeEntry> m_tableData;
};
