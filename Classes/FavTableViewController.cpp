#include "FavTableViewController.h"

#include "NSLocalizedString.h"

FavTableViewController::FavTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{
    setTitle(NSLocalizedString(QStringLiteral("Preferiti")));
}

int FavTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return 0;
}

UITableViewCell *FavTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *, const NSIndexPath &)
{
    return nullptr;
}
