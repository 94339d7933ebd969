/*
 * Serves a table straight from m_tableData: row n shows the map at index n, and a tap reads that
 * same map again for the location id. The header takes its text from m_localita instead. Both
 * setters just store their value, so rows set after the table has been shown need a reload from
 * the caller. A tap ends in the app delegate, which switches to the Home tab and loads the section
 * there.
 */
#include "StradeTableViewController.h"

#include "FrontCell.h"
#include "MainViewController.h"
#include "NSLocalizedString.h"
#include "NumberFormat.h"
#include "RoadListHeader.h"
#include "TavreloAppDelegate.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITableView.h"

namespace {
const QString kCellIdentifier = QStringLiteral("Cell");
}

StradeTableViewController::StradeTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{ }

void StradeTableViewController::loadView()
{
    UITableViewController::loadView();
    UITableView *table = tableView();
    // With no autoresizing the list stays at kFrame when its superview changes size.
    table->setAutoresizingMask(UIViewAutoresizingNone);
    table->setFrame(kFrame);
    table->setBackgroundColor(UIColor::clearColor());
    table->setSeparatorColor(UIColor::colorWithRedGreenBlueAlpha(
        RoadListHeader::red(), RoadListHeader::green(), RoadListHeader::blue(), 1.0));
}

QString StradeTableViewController::headerTitle() const
{
    // Both values go into one arg() call, so a percent sign in the localized text is not taken for
    // a placeholder. A record without "sigla" leaves the code empty.
    return QStringLiteral("%1 %2").arg(NSLocalizedString(QStringLiteral("Tratti della")),
        m_localita.value(QStringLiteral("sigla")).toString());
}

int StradeTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int StradeTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

qreal StradeTableViewController::tableViewHeightForHeaderInSection(UITableView *, int)
{
    return RoadListHeader::kHeight;
}

UIView *StradeTableViewController::tableViewViewForHeaderInSection(UITableView *, int)
{
    return RoadListHeader::make(headerTitle());
}

UITableViewCell *StradeTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    auto *cell
        = qobject_cast<FrontCell *>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    // The cast gives null both for an empty reuse queue and for a cell of another class; either
    // way a new cell is made. Settings made here last through reuse, while texts and image are set
    // again below for the new row.
    if (!cell) {
        cell = new FrontCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setAccessoryType(UITableViewCellAccessoryNone);
        // Section names are longer than day names.
        cell->day()->setAdjustsFontSizeToFitWidth(true);
    }

    // An index past the end gives an empty map, hence empty texts.
    const QVariantMap row = m_tableData.value(indexPath.row()).toMap();
    cell->day()->setText(row.value(QStringLiteral("nome")).toString());
    // The report writes both temperatures in its own unit; the setting does
    // not choose between fields here.
    cell->temperature()->setText(
        QStringLiteral("%1 / %2").arg(row.value(QStringLiteral("minima")).toString(),
            row.value(QStringLiteral("massima")).toString()));
    // The number picks the image by name: "12" loads "w12".
    const int symbol = NumberFormat::integerValue(row.value(QStringLiteral("simbolo")).toString());
    cell->symbol()->setImage(
        MainViewController::reportImageNamed(QStringLiteral("w%1").arg(symbol)));
    return cell;
}

void StradeTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *, const NSIndexPath &indexPath)
{
    const QVariantMap row = m_tableData.value(indexPath.row()).toMap();
    // A row without an id opens id 0, which the Home screen takes for no
    // location.
    const int lid = NumberFormat::integerValue(row.value(QStringLiteral("id")).toString());
    if (TavreloAppDelegate *app = TavreloAppDelegate::shared())
        app->loadLocationWithLidAndType(lid, kSectionType);
}
