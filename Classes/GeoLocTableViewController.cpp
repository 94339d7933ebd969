#include "GeoLocTableViewController.h"

#include "NSLocalizedString.h"

GeoLocTableViewController::GeoLocTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{
    setTitle(NSLocalizedString(QStringLiteral("Posizione")));
}

int GeoLocTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return 0;
}

UITableViewCell *GeoLocTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *, const NSIndexPath &)
{
    return nullptr;
}
