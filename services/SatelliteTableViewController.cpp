/*
 * Shows a list of image types handed in from outside and opens an image screen for the tapped one.
 * setTableData() replaces the entries; the cell and selection methods look them up by row number,
 * so the list's order is the order on screen. A tap passes the entry's title and image name to a
 * new screen and pushes it.
 */
#include "SatelliteTableViewController.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "WebImageViewController.h"

namespace {
const QString kCellIdentifier = QStringLiteral("Cell");
} // namespace

SatelliteTableViewController::SatelliteTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{ }

void SatelliteTableViewController::setTableData(const QList<ImageTypeEntry> &entries)
{
    m_tableData = entries;
    // Before the view loads there is nothing on screen to refresh.
    if (isViewLoaded())
        tableView()->reloadData();
}

int SatelliteTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int SatelliteTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

UITableViewCell *SatelliteTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    UITableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new UITableViewCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        cell->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.887, 0.878, 0.878, 1.0));
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        cell->textLabel()->setHighlightedTextColor(UIColor::blackColor());
        cell->textLabel()->setFont(UIFont::boldSystemFontOfSize(18));
    }
    // Set on each call, because a reused cell still shows its former row's text.
    cell->textLabel()->setText(m_tableData.value(indexPath.row()).nome);
    return cell;
}

void SatelliteTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *, const NSIndexPath &indexPath)
{
    // at() below needs a valid index, so a row outside the list is ignored.
    if (indexPath.row() < 0 || indexPath.row() >= m_tableData.size())
        return;
    const ImageTypeEntry &entry = m_tableData.at(indexPath.row());
    auto *screen = new WebImageViewController;
    screen->setTitle(entry.titolo);
    screen->setImageName(entry.immagine);
    // Without a navigation controller nothing takes the new screen over, so it is deleted here
    // instead of leaking.
    if (UINavigationController *nav = navigationController())
        nav->pushViewControllerAnimated(screen, true);
    else
        delete screen;
}
