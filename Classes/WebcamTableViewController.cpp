/*
 * Shows webcam rows as numbered table cells and passes the tapped row's index to the delegate.
 * Names and descriptions go through two decoders in a fixed order, first the XML references and
 * then the HTML. Cells are reused, so title, description and the description's height are set anew
 * for each row. Rows may be set before or after the view is loaded: an existing list is reloaded,
 * a later one reads them when it first asks.
 */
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

#include <QRegularExpression>

namespace {
const QString kCellIdentifier = QStringLiteral("Cell");

// The XML document's own references, decoded once: the five predefined
// entities and character references. Anything else is left for the HTML.
QString xmlUnescaped(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    // The digit limits keep the numbers well inside 32 bits: at most 9999999 in decimal and FFFFFF
    // in hexadecimal.
    static const QRegularExpression reference(
        QStringLiteral("&(lt|gt|amp|quot|apos|#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6});"));
    QString out;
    // This marks the end of the previous match, so the text between matches is copied unchanged.
    // Decoded text is not scanned again: "&amp;lt;" becomes "&lt;" and stays that way for the HTML
    // step.
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        QString decoded;
        if (name == QLatin1String("lt"))
            decoded = QStringLiteral("<");
        else if (name == QLatin1String("gt"))
            decoded = QStringLiteral(">");
        else if (name == QLatin1String("amp"))
            decoded = QStringLiteral("&");
        else if (name == QLatin1String("quot"))
            decoded = QStringLiteral("\"");
        else if (name == QLatin1String("apos"))
            decoded = QStringLiteral("'");
        else {
            bool ok = false;
            // The name still begins with '#', so decimal digits start at index 1 and hexadecimal
            // ones at index 2: "#65" and "#x41" both give 65, the letter A.
            const bool hex = name.size() > 1
                && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'));
            const uint code = hex ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
            // Zero, the surrogate range and numbers past the end of Unicode are refused, and the
            // reference stays as written; "&#55296;", which is 0xD800, is kept as text.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t c = code;
                decoded = QString::fromUcs4(&c, 1);
            } else {
                decoded = m.captured(0);
            }
        }
        out += decoded;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}
} // namespace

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
    // Without this check, setting the same list again would release the one in use.
    if (tableView == m_tableview)
        return;
    if (m_tableview)
        m_tableview->release();
    // Only the pointer changes here. Data source, delegate and row height are set in loadView(),
    // so a list passed in from elsewhere needs its own.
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

QString WebcamTableViewController::displayText(const QString &reportText)
{
    return HTMLText::plainText(xmlUnescaped(reportText));
}

QString WebcamTableViewController::xmlDecoded(const QString &reportText)
{
    // Stops after the XML step, so HTML tags and entities are still in the result, unlike in
    // displayText().
    return xmlUnescaped(reportText);
}

QString WebcamTableViewController::titleForRow(const QVariantMap &row, int index)
{
    // A row without a name still shows its number, with the formatter's
    // text for a missing object.
    const QVariant name = row.value(QStringLiteral("nome"));
    const QString text = name.isValid() ? displayText(name.toString()) : QStringLiteral("(null)");
    // Index 0 is shown as 1, so a first row without a name reads "1. (null)". The text goes in
    // last, so a "%1" inside a name is not taken for a placeholder.
    return QStringLiteral("%1. %2").arg(index + 1).arg(text);
}

QString WebcamTableViewController::descriptionForRow(const QVariantMap &row)
{
    return displayText(row.value(QStringLiteral("descrizione")).toString());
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
    auto *cell
        = qobject_cast<WebcamCell *>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new WebcamCell(QRectF(), kCellIdentifier);

    const int index = indexPath.row();
    const QVariantMap row = m_tableData.value(index).toMap();
    cell->textLabel()->setText(titleForRow(row, index));

    UILabel *detail = cell->detailTextLabel();
    const QString description = descriptionForRow(row);
    // Measured within the label's three lines: a frame as tall as a long
    // text would centre those lines far below the title, and the row would
    // clip them.
    const qreal lines = detail->numberOfLines() > 0
        ? detail->numberOfLines() * UIStringDrawing::lineHeight(detail->font())
        : kDetailMaxHeight;
    // The lower limit wins: three lines of 15 points, for example, cap the height at 45 unless
    // kDetailMaxHeight is smaller.
    const QSizeF size
        = UIStringDrawing::sizeWithFontConstrainedToSizeLineBreakMode(description, detail->font(),
            QSizeF(kDetailWidth, qMin(lines, kDetailMaxHeight)), detail->lineBreakMode());
    const QRectF frame = detail->frame();
    // Only the height follows the text. Without this a reused cell would keep the height of the
    // row it showed before.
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
    // A row outside the data, such as -1 or the row count itself, is dropped, so the delegate gets
    // only indexes that are valid in the current rows.
    if (m_delegate && row >= 0 && row < m_tableData.size())
        m_delegate->showWebcamForPage(row);
}
