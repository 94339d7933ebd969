/*
 * Lists the favourites of the database, marks the one open on the Home screen, and deletes or
 * opens the row the user picks. m_tableData stands behind the row count, the cells, the deletion
 * and the selection; loadTableData replaces it and redraws the table each time the view is about
 * to appear. A deletion goes through the list, the table and the database in that order.
 */
#include "FavTableViewController.h"

#include "MainViewController.h"
#include "NSLocalizedString.h"
#include "SearchCell.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UIBarButtonItem.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UITabBarItem.h"

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");
const QString kDatabase = QStringLiteral("tavrelo.db");
const QString kId = QStringLiteral("id");
const QString kType = QStringLiteral("type");

bool isCurrentLocation(int lid, int type)
{
    // A location is known by id and type together, as in the DELETE statement below, so a match of
    // the id alone does not count. Without an application delegate no location is current.
    const TavreloAppDelegate *app = TavreloAppDelegate::shared();
    return app && lid == app->currentLid() && type == app->currentType();
}

} // namespace

FavTableViewController::FavTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{
    setTitle(NSLocalizedString(QStringLiteral("Preferiti")));
}

QString FavTableViewController::listStatement(bool english)
{
    // The left joins keep a favourite that has no matching province or nation; inner joins would
    // drop it from the list. `nome` in the ordering is the result column, the favourite's own
    // name, and equal names are ordered by type. The placeholder takes one of two fixed column
    // names, never outside text.
    return QStringLiteral("SELECT p.id as id, p.type as type, p.nome as nome, pr.nome as "
                          "provincia, %1 as nazione FROM preferiti as p LEFT JOIN province as "
                          "pr ON pr.pid = p.pid LEFT JOIN nazioni as n ON n.nid = p.nid ORDER "
                          "BY nome, type ASC")
        .arg(english ? QStringLiteral("n.nome_eng") : QStringLiteral("n.nome"));
}

QString FavTableViewController::subtitleForRow(const QueryRow &row)
{
    const QVariant provincia = row.value(QStringLiteral("provincia"));
    // The test is for null, not for empty text: a province with an empty name is returned as it
    // is, and the nation is not tried.
    if (!Sqlite::isNull(provincia))
        return provincia.toString();
    const QVariant nazione = row.value(QStringLiteral("nazione"));
    if (!Sqlite::isNull(nazione))
        return nazione.toString();
    return QString();
}

void FavTableViewController::loadTableData()
{
    // Cleared before the database is opened, so neither failure below leaves earlier rows behind.
    m_tableData.clear();
    if (std::unique_ptr<Sqlite> db = Sqlite::initWithFile(kDatabase)) {
        const bool english
            = NSLocalizedString(QStringLiteral("lingua")) == QLatin1String("english");
        if (std::optional<QueryResult> rows = db->executeQuery(listStatement(english)))
            m_tableData = *rows;
    }
    tableView()->reloadData();
}

void FavTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(editButtonItem());
}

void FavTableViewController::viewWillAppear(bool animated)
{
    UITableViewController::viewWillAppear(animated);
    // Reloading also redraws the check mark, which may belong to another row since the tab was
    // last in view.
    loadTableData();
}

int FavTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int FavTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

UITableViewCell *FavTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    // The cast gives null both when no cell is waiting for reuse and when the cell is of another
    // class, so one test covers both.
    auto *cell
        = qobject_cast<SearchCell *>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new SearchCell(UITableViewCellStyleDefault, kCellIdentifier);

    // A row the list no longer holds (the table redrawing while the list
    // changes) is drawn empty rather than read past the end.
    const QueryRow row = m_tableData.value(indexPath.row());
    const int type = row.value(kType).toInt();
    // A missing row reads as id 0 and type 0, so emptiness is tested first to keep those zeros
    // from matching the current location.
    cell->setAccessoryType(!row.isEmpty() && isCurrentLocation(row.value(kId).toInt(), type)
            ? UITableViewCellAccessoryCheckmark
            : UITableViewCellAccessoryNone);
    cell->nome()->setText(row.value(QStringLiteral("nome")).toString());
    cell->sottotitolo()->setText(subtitleForRow(row));
    cell->imageView()->setImage(UIImage::imageNamed(SearchCell::iconNameForType(type)));
    return cell;
}

bool FavTableViewController::tableViewCanEditRowAtIndexPath(UITableView *, const NSIndexPath &)
{
    return true;
}

void FavTableViewController::tableViewCommitEditingStyleForRowAtIndexPath(
    UITableView *tableView, UITableViewCellEditingStyle editingStyle, const NSIndexPath &indexPath)
{
    if (editingStyle != UITableViewCellEditingStyleDelete)
        return;
    const int index = indexPath.row();
    // takeAt requires an index inside the list, so a row that is already gone ends the deletion
    // here.
    if (index < 0 || index >= m_tableData.size())
        return;
    // The list has to shrink before the table removes its row: the table then asks for the row
    // count again and expects one less.
    const QueryRow row = m_tableData.takeAt(index);
    const int lid = row.value(kId).toInt();
    const int type = row.value(kType).toInt();
    tableView->deleteRowsAtIndexPathsWithRowAnimation({ indexPath }, UITableViewRowAnimationRight);

    bool deleted = false;
    // The values fill the question marks in order, id first. If the database does not open,
    // `deleted` stays false and the Home screen is not told.
    if (std::unique_ptr<Sqlite> db = Sqlite::initWithFile(kDatabase))
        deleted = db->executeNonQuery(
            QStringLiteral("DELETE FROM preferiti WHERE id = ? AND type = ?"), { lid, type });
    // A favourite the database still holds keeps its mark on the Home
    // screen; the list shows it again at the next appearance.
    if (deleted && isCurrentLocation(lid, type))
        TavreloAppDelegate::shared()->currentLidIsNotFavAnymore();
}

void FavTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *, const NSIndexPath &indexPath)
{
    const QueryRow row = m_tableData.value(indexPath.row());
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    if (row.isEmpty() || !app)
        return;
    const int lid = row.value(kId).toInt();
    const int type = row.value(kType).toInt();
    // The row stays selected until the tab comes into view again.
    if (MainViewController *home = app->mainVC())
        home->setPrevisioniPage(-1);
    if (TabBarController *tabs = app->tabBarController()) {
        // first() needs a list with something in it, hence the test before the item is enabled.
        const QList<UITabBarItem *> items = tabs->tabBar()->items();
        if (!items.isEmpty())
            items.first()->setEnabled(true);
    }
    app->loadLocationWithLidAndType(lid, type);
}
