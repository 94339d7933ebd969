/*
 * Lists the fixed options of one picker and copies the tapped one into the form set as its
 * delegate. The constructor stores the member, viewDidLoad() turns its choices into the options in
 * m_tableData, and both the cells and the taps read from there. The form is held weakly, so a tap
 * may find it gone and then just goes back.
 */
#include "ReportOptionsTableViewController.h"

#include "NSLocalizedString.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UINavigationController.h"

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");

} // namespace

ReportOptionsTableViewController::ReportOptionsTableViewController(
    UITableViewStyle style, Member member, QObject *parent)
    : UITableViewController(style, parent)
    , m_member(std::move(member))
{
    tableView()->setBackgroundColor(UIColor::clearColor());
    setTitle(NSLocalizedString(QString::fromUtf8(m_member.titleKey)));
}

void ReportOptionsTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    m_tableData.clear();
    // The text is localized here while the code is copied unchanged, so what the form sends does
    // not depend on the language.
    for (const Choice &choice : std::as_const(m_member.choices))
        m_tableData.append(
            { NSLocalizedString(QString::fromUtf8(choice.key)), QString::fromLatin1(choice.code) });
}

int ReportOptionsTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

UITableViewCell *ReportOptionsTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    UITableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new UITableViewCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.887, 0.878, 0.878, 1.0));
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        cell->textLabel()->setHighlightedTextColor(UIColor::blackColor());
        // The longest options shrink rather than lose their end.
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
    }
    const ReportOption option = m_tableData.value(indexPath.row());
    cell->textLabel()->setText(option.descrizione);
    // The code passes through toInt(), which drops leading zeros: a code of "03" would name the
    // picture "w3".
    if (m_member.icons)
        cell->imageView()->setImage(
            UIImage::imageNamed(QStringLiteral("w%1").arg(option.codice.toInt())));
    return cell;
}

void ReportOptionsTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *, const NSIndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= m_tableData.size())
        return;
    const ReportOption option = m_tableData.at(indexPath.row());
    if (ReportFormDelegate *form = m_delegate.get()) {
        // tableData() returns a copy, so the change reaches the form once setTableData() hands the
        // rows back.
        ReportFormRows rows = form->tableData();
        // A form whose rows are not built yet gives an empty list; the write is then skipped and
        // the picker still goes back.
        if (m_member.formRow < rows.size()) {
            rows[m_member.formRow].descrizione = option.descrizione;
            rows[m_member.formRow].valore = option.codice;
            form->setTableData(rows);
        }
    }
    if (UINavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}
