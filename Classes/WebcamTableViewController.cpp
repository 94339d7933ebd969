#include "WebcamTableViewController.h"

#include "HTMLText.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIStringDrawing.h"
#include "UITableView.h"
#include "UIView.h"
#include "WebcamCell.h"
#include "WebcamTableViewControllerDelegate.h"

namespace {
const QString kCellIdentifier = QStringLiteral("Cell");
}

WebcamTableViewController::WebcamTableViewController(QObject *parent)
    : UIViewController(parent)
{ }

void WebcamTableViewController::setTableData(const QVariantList &rows)
{
    m_tableData = rows;
    if (m_tableview)
        m_tableview->reloadData();
}

void WebcamTableViewController::setTableview(UITableView *tableView)
{
    if (tableView == m_tableview)
        return;
    if (m_tableview)
        m_tableview->release();
    m_tableview = tableView;
}

void WebcamTableViewController::loadView()
{
    auto *area = new UIView(QRectF(0, 60, 320, 300));
    area->setBackgroundColor(UIColor::clearColor());
    setView(area);

    auto *table = new UITableView(QRectF(QPointF(0, 0), area->bounds().size()));
    table->setBackgroundColor(UIColor::clearColor());
    table->setDelegate(this);
    table->setDataSource(this);
    table->setRowHeight(kRowHeight);
    table->setSeparatorColor(UIColor::colorWithRedGreenBlueAlpha(0.329, 0.571, 0.811, 1.0));
    area->addSubview(table);
    setTableview(table);
}

QString WebcamTableViewController::titleForRow(const QVariantMap &row, int index)
{
    // A row without a name still shows its number, with the formatter's
    // text for a missing object.
    const QVariant name = row.value(QStringLiteral("nome"));
    const QString text
        = name.isValid() ? HTMLText::plainText(name.toString()) : QStringLiteral("(null)");
    return QStringLiteral("%1. %2").arg(index + 1).arg(text);
}

QString WebcamTableViewController::descriptionForRow(const QVariantMap &row)
{
    return HTMLText::plainText(row.value(QStringLiteral("descrizione")).toString());
}

int WebcamTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int WebcamTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return m_tableData.size();
}

UITableViewCell *WebcamTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    auto *cell = qobject_cast<WebcamCell *>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new WebcamCell(QRectF(), kCellIdentifier);

    const int index = indexPath.row();
    const QVariantMap row = m_tableData.value(index).toMap();
    cell->textLabel()->setText(titleForRow(row, index));

    UILabel *detail = cell->detailTextLabel();
    const QString description = descriptionForRow(row);
    const QSizeF size = UIStringDrawing::sizeWithFontConstrainedToSizeLineBreakMode(description,
        detail->font(), QSizeF(kDetailWidth, kDetailMaxHeight), detail->lineBreakMode());
    const QRectF frame = detail->frame();
    detail->setFrame(QRectF(frame.x(), frame.y(), frame.width(), size.height()));
    detail->setText(description);
    return cell;
}

void WebcamTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    tableView->deselectRowAtIndexPathAnimated(indexPath, true);
    selectRow(indexPath.row());
}

void WebcamTableViewController::selectRow(int row)
{
    if (m_delegate && row >= 0 && row < m_tableData.size())
        m_delegate->showWebcamForPage(row);
}
