/*
 * Fills the road-section panel: a table of toll booths with a row of day buttons below it. The
 * table is made together with the view and asks this object for its rows, which come straight from
 * the table data. Taps leave by two ways: a booth goes to the application delegate, a day to the
 * panel's own delegate. The days must be in place before createButtons() runs, because the buttons
 * are built from the list as it stands then and later changes to it do not reach them.
 */
#include "TrattiTableViewController.h"

#include "DayButton.h"
#include "MainViewController.h"
#include "NSLocalizedString.h"
#include "NumberFormat.h"
#include "ReportDay.h"
#include "RoadListHeader.h"
#include "TavreloAppDelegate.h"
#include "TrattiTableViewControllerDelegate.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UIView.h"

namespace {
const QString kCellIdentifier = QStringLiteral("Cell");
}

TrattiTableViewController::TrattiTableViewController(QObject *parent)
    : UIViewController(parent)
{ }

TrattiTableViewController::~TrattiTableViewController()
{
    // The list may outlive the panel for a moment (a view still in a tree is
    // released later): it must not call back into a half-destroyed object.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void TrattiTableViewController::setGiorni(const QVariantList &days)
{
    m_giorni = days;
    // An empty list handed over still counts as a list, so appendGiorno() works after it; only
    // clearGiorni() goes back to having none.
    m_hasGiorni = true;
}

void TrattiTableViewController::clearGiorni()
{
    m_giorni.clear();
    m_hasGiorni = false;
}

void TrattiTableViewController::appendGiorno(const QVariant &day)
{
    if (m_hasGiorni)
        m_giorni.append(day);
}

void TrattiTableViewController::loadView()
{
    auto *area = new UIView(kFrame);
    area->setBackgroundColor(UIColor::clearColor());
    auto *table = new UITableView(kListFrame, UITableViewStylePlain);
    table->setBackgroundColor(UIColor::clearColor());
    table->setSeparatorColor(UIColor::colorWithRedGreenBlueAlpha(
        RoadListHeader::red(), RoadListHeader::green(), RoadListHeader::blue(), 1.0));
    area->addSubview(table);
    setTableview(table);
    setView(area);
}

UITableView *TrattiTableViewController::tableview()
{
    // Asking for the view makes loadView() run if it has not yet, and that is what fills
    // m_tableview.
    view();
    return m_tableview.data();
}

void TrattiTableViewController::setTableview(UITableView *table)
{
    // A list being replaced is detached first so that it stops calling this object. Passing the
    // same list again only sets both links once more.
    if (m_tableview && m_tableview != table) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
    m_tableview = table;
    if (table) {
        table->setDataSource(this);
        table->setDelegate(this);
    }
}

int TrattiTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int TrattiTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

qreal TrattiTableViewController::tableViewHeightForHeaderInSection(UITableView *, int)
{
    return RoadListHeader::kHeight;
}

UIView *TrattiTableViewController::tableViewViewForHeaderInSection(UITableView *, int)
{
    return RoadListHeader::make(NSLocalizedString(QStringLiteral("Caselli di questo tratto")));
}

UITableViewCell *TrattiTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    UITableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new UITableViewCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        cell->textLabel()->setFont(UIFont::boldSystemFontOfSize(14));
        cell->textLabel()->setHighlightedTextColor(UIColor::blackColor());
    }
    // The text is set on every pass, since a reused cell still holds another row's name. A row out
    // of range gives an empty map and so an empty text.
    cell->textLabel()->setText(
        m_tableData.value(indexPath.row()).toMap().value(QStringLiteral("nome")).toString());
    cell->textLabel()->setTextColor(UIColor::whiteColor());
    return cell;
}

void TrattiTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *, const NSIndexPath &indexPath)
{
    const QVariantMap row = m_tableData.value(indexPath.row()).toMap();
    // A booth without an id opens id 0, which the Home screen takes for no
    // location.
    const int lid = NumberFormat::integerValue(row.value(QStringLiteral("cid")).toString());
    // Under another application delegate shared() is null and the tap does nothing.
    if (TavreloAppDelegate *app = TavreloAppDelegate::shared())
        app->loadLocationWithLidAndType(lid, kBoothType);
}

void TrattiTableViewController::createButtons()
{
    if (!m_hasGiorni || m_giorni.isEmpty())
        return;
    UIView *area = view();
    // With the height of 303 from kFrame this is y = 218, just under the booth list, which ends at
    // 210; the 70-point buttons then end at 288.
    const qreal y = area->bounds().height() - 85;
    for (int i = 0; i < m_giorni.size(); ++i) {
        const QString title = DayButton::titleForDate(ReportDay::dateOfDay(i), 2);
        // Buttons are 44 wide and 60 apart: day 0 starts at x = 18 and day 4 at 258, ending at
        // 302, so five days fit the panel's width of 320.
        UIButton *button = DayButton::make(
            QRectF(18 + 60 * i, y, 44, 70), i, title, 3, this, "dayButtonPressed:");
        const QString code = m_giorni.at(i).toMap().value(QStringLiteral("simbolo")).toString();
        // The symbol fills the lowest 25 points of the button: 45 + 25 = 70, the button's full
        // height.
        auto *symbol = new UIImageView(QRectF(9, 45, 25, 25));
        // The code is the service's text: only a plain name reaches the bundle.
        symbol->setImage(MainViewController::reportImageNamed(QStringLiteral("w") + code));
        button->addSubview(symbol);
        // The title's lines were set after the title: lay it out again.
        button->setNeedsLayout();
        area->addSubview(button);
        // Buttons from an earlier call are neither removed nor reused, so call this once per view.
        m_dayButtons.append(button);
    }
}

QList<UIButton *> TrattiTableViewController::dayButtons() const
{
    QList<UIButton *> out;
    for (const QPointer<UIButton> &b : m_dayButtons) {
        // The pointers turn null when their buttons are deleted, so the result holds just the
        // buttons still alive, in day order.
        if (b)
            out.append(b.data());
    }
    return out;
}

void TrattiTableViewController::dayButtonPressed(QObject *sender)
{
    // A sender that is not a button casts to null, and the tap is dropped, as it is without a
    // delegate.
    auto *button = qobject_cast<UIButton *>(sender);
    if (m_delegate && button)
        m_delegate->showPrevisioniWithSelectedPage(button->tag());
}
