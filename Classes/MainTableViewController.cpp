/*
 * Shows a weather report as a table, one row per entry of m_tableData, each entry being a map of
 * values read by key. The date that the day labels count from and the temperature unit are not in
 * the rows: they are looked up through the application delegate each time a cell is filled, so a
 * change in either shows once the rows are drawn again. A tap goes to the delegate as a row index.
 */
#include "MainTableViewController.h"

#include "FrontCell.h"
#include "MainTableViewControllerDelegate.h"
#include "MainViewController.h"
#include "NSDateFormatter.h"
#include "NumberFormat.h"
#include "ReportDay.h"
#include "TavreloAppDelegate.h"
#include "TextCase.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");

} // namespace

MainTableViewController::MainTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{ }

void MainTableViewController::loadView()
{
    UITableViewController::loadView();
    UITableView *table = tableView();
    table->setAutoresizingMask(UIViewAutoresizingNone);
    table->setFrame(kFrame);
    table->setBackgroundColor(UIColor::clearColor());
    table->setSeparatorColor(UIColor::colorWithRedGreenBlueAlpha(0.329, 0.571, 0.811, 1.0));
    table->setScrollEnabled(true);
}

// The pattern gives the weekday name and the day of the month: a base of Monday 3 with offset 2
// reads "Wednesday 5" in an English locale. Capitalizing matters for languages such as Italian,
// which write weekdays in lower case.
QString MainTableViewController::dayLabel(const NSDate &base, int offset)
{
    NSDateFormatter formatter;
    formatter.setDateFormat(QStringLiteral("eeee d"));
    return TextCase::capitalized(formatter.stringFromDate(ReportDay::noonPlusDays(base, offset)));
}

int MainTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int MainTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

UITableViewCell *MainTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // class; either way a new one is made.
    auto *cell
        = qobject_cast<FrontCell *>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = new FrontCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    }

    // An index outside the list gives an empty map, so the texts looked up below come out empty.
    const QVariantMap row = m_tableData.value(indexPath.row()).toMap();
    const int offset = NumberFormat::integerValue(row.value(QStringLiteral("numero")).toString());

    // The report's own date: the cache file's when the report came from the
    // cache, else now.
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    const MainViewController *home = app ? app->mainVC() : nullptr;
    const NSDate base = home ? home->creationDate() : NSDate();
    cell->day()->setText(dayLabel(base, offset));

    const int unit = app ? app->temperatura() : TavreloAppDelegate::kDefaultTemperatura;
    // Unit 1 picks the Celsius keys, any other value the Fahrenheit ones. Nothing is converted, as
    // the row carries both: min "12" and max "21" show as "12 / 21".
    const bool celsius = unit == 1;
    const QString minimum
        = row.value(celsius ? QStringLiteral("min") : QStringLiteral("minF")).toString();
    const QString maximum
        = row.value(celsius ? QStringLiteral("max") : QStringLiteral("maxF")).toString();
    cell->temperature()->setText(QStringLiteral("%1 / %2").arg(minimum, maximum));

    const QString flag = row.value(QStringLiteral("flag")).toString();
    // A reused cell still holds its former row's flag, so a row without one must set an empty
    // image.
    cell->flag()->setImage(flag.isEmpty() ? UIImage() : MainViewController::reportImageNamed(flag));

    const int symbol = NumberFormat::integerValue(row.value(QStringLiteral("simbolo")).toString());
    cell->symbol()->setImage(
        MainViewController::reportImageNamed(QStringLiteral("w%1").arg(symbol)));
    return cell;
}

void MainTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPathAnimated(indexPath, true);
    // The row's index, not its day offset: the forecast pages are in row order.
    if (m_delegate)
        m_delegate->showPrevisioniWithSelectedPage(indexPath.row());
}
