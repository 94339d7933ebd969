/*
 * Shows a list of report maps as a table with one section and one row per map. Setting the list
 * only stores it, so the table has to be reloaded before a new list shows. Cells are recycled,
 * which is why the cell method writes all four subviews on each pass.
 */
#include "SegnalazioniTableViewController.h"

#include "MainViewController.h"
#include "SegnalazioniCell.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"

namespace {
const QString kCellIdentifier = QStringLiteral("Cell");
}

SegnalazioniTableViewController::SegnalazioniTableViewController(
    UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{ }

void SegnalazioniTableViewController::loadView()
{
    // The base class loads first, so that the settings below are applied on top of its own.
    UITableViewController::loadView();
    UITableView *table = tableView();
    table->setAutoresizingMask(UIViewAutoresizingNone);
    table->setFrame(kFrame);
    table->setBackgroundColor(UIColor::clearColor());
    table->setSeparatorColor(UIColor::colorWithRedGreenBlueAlpha(0.329, 0.571, 0.811, 1.0));
}

int SegnalazioniTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int SegnalazioniTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

UITableViewCell *SegnalazioniTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    // The cast gives null both when no cell is waiting and when it has another class, so either
    // case leads to a new cell.
    auto *cell = qobject_cast<SegnalazioniCell *>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = new SegnalazioniCell(UITableViewCellStyleDefault, kCellIdentifier);
        // The list is read-only: a tap shows nothing.
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    }
    // A row past the end gives an empty map, hence blank texts and the bare image name "w".
    const QVariantMap row = m_tableData.value(indexPath.row()).toMap();
    cell->ora()->setText(row.value(QStringLiteral("ora")).toString());
    cell->reporter()->setText(row.value(QStringLiteral("reporter")).toString());
    // The report's own text, whatever the temperature setting.
    cell->temperatura()->setText(row.value(QStringLiteral("temperatura")).toString());
    // The code is used as written ("03" names "w03"); only a plain name
    // reaches the bundle.
    cell->simbolo()->setImage(MainViewController::reportImageNamed(
        QStringLiteral("w") + row.value(QStringLiteral("simbolo")).toString()));
    return cell;
}
