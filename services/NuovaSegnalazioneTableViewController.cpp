#include "NuovaSegnalazioneTableViewController.h"

NuovaSegnalazioneTableViewController::NuovaSegnalazioneTableViewController(
    UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{ }

int NuovaSegnalazioneTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return 0;
}

UITableViewCell *NuovaSegnalazioneTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *, const NSIndexPath &)
{
    return nullptr;
}
