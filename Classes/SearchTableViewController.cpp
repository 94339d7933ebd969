/*
 * Lets the user reach a location by browsing levels or by typing its name. Browsing starts from
 * six fixed categories; a tapped row without a location number opens another controller of this
 * class, which picks an SQL statement from its scope type and the codes it was given, runs it and
 * groups the rows in sections. A row with a location number is loaded by the app delegate instead.
 * Typed text goes through m_search, and its rows fill a second table that has this same controller
 * as data source and delegate.
 */
#include "SearchTableViewController.h"

#include "MainViewController.h"
#include "NSLocalizedString.h"
#include "NameSearch.h"
#include "SearchCell.h"
#include "Sqlite.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UIView.h"

#include <iterator>

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");
const QString kDatabaseFile = QStringLiteral("tavrelo.db");

const QString kNome = QStringLiteral("nome");
const QString kType = QStringLiteral("type");
const QString kLid = QStringLiteral("lid");
const QString kId = QStringLiteral("id");
const QString kProvincia = QStringLiteral("provincia");
const QString kNazione = QStringLiteral("nazione");
const QString kZid = QStringLiteral("zid");
const QString kNid = QStringLiteral("nid");
const QString kRid = QStringLiteral("rid");
const QString kPid = QStringLiteral("pid");

// Present and not the database's null marker.
bool holds(const QVariantMap &row, const QString &key)
{
    // The key alone is not enough: the sea statements select null as lid and as type for regions,
    // and such a row must not pass for a location.
    const auto it = row.constFind(key);
    return it != row.constEnd() && !Sqlite::isNull(*it);
}

// The language is read from the string table itself, through the text stored under "lingua". It
// decides between the nome_eng and the nome columns in the statements below, and it is passed on
// to the name search.
bool isEnglish()
{
    return NSLocalizedString(QStringLiteral("lingua")) == QLatin1String("english");
}

// ---------------------------------------------------------------- browse

// The statements of the browse levels. '%@' stands for the level's code:
// it is bound as a parameter (as text, as the quoted literal it stands in
// for), never pasted into the statement, since the codes come from a
// database that the data service refreshes.
const char *const kRegions = "SELECT * FROM regioni ORDER BY nome ASC;";
// Regions and provinces are listed by nome in both languages; only nations, continents and places
// have a nome_eng variant.
const char *const kProvinces = "SELECT * FROM province WHERE rid = '%@' ORDER BY nome ASC;";
const char *const kProvinceLocalitiesIt
    = "SELECT lid, nome, 0 as type FROM localita WHERE pid = '%@' ORDER BY nome ASC;";

// What a level is going to run. The functions below only choose it, and runStatement() executes
// it. A default one, with empty SQL, is what a scope type without a case in loadTableData() ends
// up with, and it gives an empty list.
struct Statement
{
    QString sql; // empty: no rows
    QVariant code; // invalid: the statement takes none
};

// Regions, then provinces, then places. The deepest code is tested first because a province row
// carries both its rid and its pid, and openLevel() copies both: with rid tested first, tapping a
// province would list the provinces again.
Statement italyStatement(const QVariant &pid, const QVariant &rid, bool english)
{
    if (pid.isValid())
        return { english ? "SELECT lid, nome_eng as nome, 0 as type FROM localita WHERE pid = "
                           "'%@' ORDER BY nome_eng ASC;"
                         : kProvinceLocalitiesIt,
            pid };
    if (rid.isValid())
        return { kProvinces, rid };
    return { kRegions, {} };
}

// Continents, then nations, then places, with regions and provinces in between for Italy. The
// tests run from the deepest code up, since a nation row carries zid as well as nid: were zid
// tested first, tapping a nation would show its continent's nations again.
Statement worldStatement(const QVariant &zid, const QVariant &nid, const QVariant &rid,
    const QVariant &pid, bool english)
{
    if (pid.isValid())
        return { english ? "SELECT lid,nome,type FROM(SELECT lid, nome_eng as nome, 0 as type "
                           "FROM localita WHERE pid = '%@' ORDER BY nome_eng ASC) A;"
                         : kProvinceLocalitiesIt,
            pid };
    if (rid.isValid())
        return { kProvinces, rid };
    if (nid.isValid()) {
        // Italy goes on to its regions, whose rid leads to the provinces and their pid to the
        // places. Other nations list their places directly.
        if (nid.toString() == QLatin1String("IT"))
            return { kRegions, {} };
        return { english ? "SELECT lid, nome_eng as nome, 0 as type FROM localita WHERE nid = "
                           "'%@' ORDER BY nome_eng ASC;"
                         : "SELECT lid, nome, 0 as type FROM localita WHERE nid = '%@' ORDER BY "
                           "nome ASC;",
            nid };
    }
    if (zid.isValid())
        return { english ? "SELECT rowid,nid,nome_eng as nome, zid FROM nazioni WHERE zid = '%@' "
                           "ORDER BY nome_eng ASC;"
                         : "SELECT rowid,nid,nome, zid FROM nazioni WHERE zid = '%@' ORDER BY "
                           "nome ASC;",
            zid };
    return { english ? "SELECT rowid,zid,nome_eng as nome FROM continenti ORDER BY nome_eng ASC;"
                     : "SELECT rowid,zid,nome FROM continenti ORDER BY nome ASC;",
        {} };
}

// Grouping by a bare rid or pid over a join of two tables that both have the
// column is ambiguous to SQLite: the groups name their table.
Statement seaStatement(const QVariant &nid, const QVariant &rid, const QVariant &pid, bool english)
{
    // Beaches (type 1), seas (type 2) and surf spots (type 3) come from separate tables joined by
    // UNION, which also drops equal rows: a region with both beaches and surf spots is listed
    // once. The rows that lead deeper carry a single code here (nid, then rid, then pid), so the
    // order of these tests does not decide the level.
    if (nid.isValid()) {
        // The region rows fill lid and type with null to match the columns of the seas. The null
        // lid makes a tap open a level, and the null type makes that level keep this scope type.
        // The seas get the rid 'zzz' so that ORDER BY rid puts them after the regions.
        if (nid.toString() == QLatin1String("IT"))
            return { "SELECT null as lid, l.rid as rid, r.nome as nome, null as type FROM "
                     "localita as l, regioni as r WHERE mare = 1 AND l.nid = 'IT' AND l.rid = "
                     "r.rid GROUP BY l.rid UNION SELECT m.mid as lid, 'zzz' as rid, m.nome as "
                     "nome, 2 as type FROM localita as l, mari as m, regioni as r WHERE m.lid = "
                     "l.lid AND l.nid = 'IT' AND l.rid = 'SEA' UNION SELECT null as lid, l.rid as "
                     "rid, r.nome as nome, null as type FROM localita as l, surf_spot as s, "
                     "regioni as r WHERE l.lid = s.lid AND l.nid = 'IT' AND r.rid = l.rid GROUP "
                     "BY l.rid ORDER BY rid ASC, nome ASC",
                {} };
        // The same nid stands in three places, one for each part of the UNION; runStatement()
        // binds it once for each.
        return { english ? "SELECT l.lid as lid, l.nome_eng as nome, 1 as type FROM localita as "
                           "l WHERE l.mare = 1 AND l.nid = '%@' UNION SELECT m.mid as lid, "
                           "m.nome as nome, 2 as type FROM localita as l, mari as m WHERE m.lid = "
                           "l.lid AND l.nid = '%@' UNION SELECT s.sid as lid, s.nome as nome, 3 "
                           "as type FROM localita as l, surf_spot as s WHERE l.lid = s.lid AND "
                           "l.nid = '%@' ORDER BY nome ASC"
                         : "SELECT l.lid as lid, l.nome as nome, 1 as type FROM localita as l "
                           "WHERE l.mare = 1 AND l.nid = '%@' UNION SELECT m.mid as lid, m.nome "
                           "as nome, 2 as type FROM localita as l, mari as m WHERE m.lid = l.lid "
                           "AND l.nid = '%@' UNION SELECT s.sid as lid, s.nome as nome, 3 as "
                           "type FROM localita as l, surf_spot as s WHERE l.lid = s.lid AND "
                           "l.nid = '%@' ORDER BY nome ASC",
            nid };
    }
    // Each part joins the provinces to one kind of place, so a province without a beach, a sea or
    // a surf spot is not listed.
    if (rid.isValid())
        return { "SELECT l.pid as pid, p.nome as nome FROM localita as l, province as p WHERE "
                 "mare = 1 AND l.rid = '%@' AND l.pid = p.pid GROUP BY l.pid UNION SELECT l.pid "
                 "as pid, p.nome as nome FROM localita as l, mari as m, province as p WHERE m.lid "
                 "= l.lid AND l.rid = '%@' AND l.pid = p.pid GROUP BY l.pid UNION SELECT l.pid as "
                 "pid, p.nome as nome FROM localita as l, surf_spot as s, province as p WHERE "
                 "l.lid = s.lid AND l.rid = '%@' AND l.pid = p.pid GROUP BY l.pid ORDER BY nome "
                 "ASC",
            rid };
    if (pid.isValid())
        return { english ? "SELECT l.lid as lid, l.nome_eng as nome, 1 as type FROM localita as "
                           "l WHERE mare = 1 AND l.pid = '%@' UNION SELECT m.mid as lid, m.nome "
                           "as nome, 2 as type FROM localita as l, mari as m WHERE m.lid = l.lid "
                           "AND l.pid = '%@' UNION SELECT s.sid as lid, s.nome as nome, 3 as "
                           "type FROM localita as l, surf_spot as s WHERE l.lid = s.lid AND "
                           "l.pid = '%@' ORDER BY nome ASC"
                         : "SELECT l.lid as lid, l.nome as nome, 1 as type FROM localita as l "
                           "WHERE mare = 1 AND l.pid = '%@' UNION SELECT m.mid as lid, m.nome as "
                           "nome, 2 as type FROM localita as l, mari as m WHERE m.lid = l.lid "
                           "AND l.pid = '%@' UNION SELECT s.sid as lid, s.nome as nome, 3 as "
                           "type FROM localita as l, surf_spot as s WHERE l.lid = s.lid AND "
                           "l.pid = '%@' ORDER BY nome ASC",
            pid };
    return { english ? "SELECT l.nid as nid, n.nome_eng as nome FROM localita as l, nazioni as "
                       "n WHERE mare = 1 AND n.nid = l.nid GROUP BY l.nid UNION SELECT l.nid as "
                       "nid, n.nome_eng as nome FROM localita as l, mari as m, nazioni as n "
                       "WHERE m.lid = l.lid AND n.nid = l.nid GROUP BY l.nid UNION SELECT l.nid "
                       "as nid, n.nome_eng as nome FROM localita as l, surf_spot as s, nazioni "
                       "as n WHERE l.lid = s.lid AND n.nid = l.nid GROUP BY l.nid ORDER BY nome "
                       "ASC"
                     : "SELECT l.nid as nid, n.nome as nome FROM localita as l, nazioni as n "
                       "WHERE mare = 1 AND n.nid = l.nid GROUP BY l.nid UNION SELECT l.nid as "
                       "nid, n.nome as nome FROM localita as l, mari as m, nazioni as n WHERE "
                       "m.lid = l.lid AND n.nid = l.nid GROUP BY l.nid UNION SELECT l.nid as "
                       "nid, n.nome as nome FROM localita as l, surf_spot as s, nazioni as n "
                       "WHERE l.lid = s.lid AND n.nid = l.nid GROUP BY l.nid ORDER BY nome ASC",
        {} };
}

// Nations, then for Italy regions and provinces, then the resorts as type 4. The neve table
// supplies the resorts, and localita the nid, rid and pid they are filtered by. Only the nation
// names differ by language; the resorts are listed by the nome of neve in both.
Statement snowStatement(const QVariant &nid, const QVariant &rid, const QVariant &pid, bool english)
{
    if (nid.isValid()) {
        if (nid.toString() == QLatin1String("IT"))
            return { "SELECT l.rid as rid, r.nome as nome FROM neve AS s, localita AS l, regioni "
                     "as r WHERE s.lid = l.lid AND l.nid = 'IT' AND l.rid = r.rid GROUP BY l.rid "
                     "ORDER BY nome",
                {} };
        return { "SELECT s.lid as lid, s.nome as nome, 4 as type FROM neve AS s, localita AS l "
                 "WHERE s.lid = l.lid AND l.nid = '%@' ORDER BY nome",
            nid };
    }
    if (rid.isValid())
        return { "SELECT l.pid as pid, p.nome as nome FROM neve AS s, localita AS l, province as "
                 "p WHERE s.lid = l.lid AND l.rid = '%@' AND l.pid = p.pid GROUP BY l.pid ORDER "
                 "BY nome",
            rid };
    if (pid.isValid())
        return { "SELECT s.lid as lid, s.nome as nome, 4 as type FROM neve AS s, localita AS l "
                 "WHERE s.lid = l.lid AND l.pid = '%@' ORDER BY nome",
            pid };
    return { english ? "SELECT l.nid, n.nome_eng as nome FROM neve AS s, localita AS l, nazioni "
                       "AS n WHERE s.lid = l.lid AND l.nid = n.nid GROUP BY n.nid\tORDER BY "
                       "n.nome_eng"
                     : "SELECT l.nid, n.nome FROM neve AS s, localita AS l, nazioni AS n WHERE "
                       "s.lid = l.lid AND l.nid = n.nid GROUP BY n.nid\tORDER BY n.nome",
        {} };
}

// Roads have a single level: each row has a lid, so a tap opens the road and not another list. The
// shown name joins the two columns, so a sigla "A1" and a nome "Nord" read "A1 Nord", while the
// order follows sigla alone.
Statement roadsStatement()
{
    return { "SELECT id as lid, sigla || ' ' || nome as nome, 5 as type FROM strade ORDER BY "
             "sigla ASC",
        {} };
}

Statement webcamStatement(
    const QVariant &nid, const QVariant &rid, const QVariant &pid, bool english)
{
    // A place with a webcam comes up twice, as type 8 and as type 9, since UNION merges only rows
    // equal in all columns. In a province with places A (webcam) and B the list is A as 8, A as 9
    // and B as 9.
    if (pid.isValid())
        return { english ? "SELECT l.lid as lid, l.nome_eng as nome, 8 as type FROM localita as "
                           "l WHERE l.webcam = 1 AND l.pid = '%@' UNION SELECT l.lid as lid, "
                           "l.nome_eng as nome, 9 as type FROM localita as l WHERE l.pid = '%@' "
                           "ORDER BY nome ASC"
                         : "SELECT l.lid as lid, l.nome as nome, 8 as type FROM localita as l "
                           "WHERE l.webcam = 1 AND l.pid = '%@' UNION SELECT l.lid as lid, "
                           "l.nome as nome, 9 as type FROM localita as l WHERE l.pid = '%@' "
                           "ORDER BY nome ASC",
            pid };
    if (rid.isValid())
        return { kProvinces, rid };
    if (nid.isValid()) {
        if (nid.toString() == QLatin1String("IT"))
            return { kRegions, {} };
        // Outside Italy there is no province level, and only places with a webcam are listed, as
        // type 8.
        return { english ? "SELECT l.lid as lid, l.nome_eng as nome, 8 as type FROM localita as "
                           "l WHERE l.nid = '%@' AND l.webcam = 1 ORDER BY nome ASC"
                         : "SELECT l.lid as lid, l.nome as nome, 8 as type FROM localita as l "
                           "WHERE l.nid = '%@' AND l.webcam = 1 ORDER BY nome ASC",
            nid };
    }
    return { english ? "SELECT l.nid, n.nome_eng as nome FROM localita as l, nazioni as "
                       "n\tWHERE l.webcam = 1 AND n.nid = l.nid GROUP BY l.nid ORDER BY l.nid ASC"
                     : "SELECT l.nid, n.nome FROM localita as l, nazioni as n\tWHERE l.webcam = "
                       "1 AND n.nid = l.nid GROUP BY l.nid ORDER BY l.nid ASC",
        {} };
}

// Runs a statement with its code bound wherever '%@' stood.
QVariantList runStatement(Sqlite &db, const Statement &statement)
{
    if (statement.sql.isEmpty())
        return {};
    QString sql = statement.sql;
    // The quotes are part of the marker: replacing '%@' with its quotes leaves a bare ?, whereas a
    // ? between quotes would be plain text to SQL. The uses must be counted before the
    // replacement. A sea statement for pid "RM" has three, so args holds "RM" three times; a
    // statement without a code has none and args stays empty.
    const qsizetype uses = sql.count(QLatin1String("'%@'"));
    sql.replace(QLatin1String("'%@'"), QLatin1String("?"));
    const QVariant code = Sqlite::isNull(statement.code) ? Sqlite::nullMarker()
                                                         : QVariant(statement.code.toString());
    const QVariantList args(uses, code);
    const std::optional<QueryResult> rows = db.executeQuery(sql, args);
    QVariantList list;
    // A query without a result gives the same empty list as one that finds no rows, so callers
    // need no error path.
    if (rows) {
        list.reserve(rows->size());
        for (const QueryRow &row : *rows)
            list.append(row);
    }
    return list;
}

// An empty name sets an empty image and does not just skip the call: a reused cell would otherwise
// keep the icon of the row it showed before.
void setImage(UITableViewCell *cell, const QString &name)
{
    cell->imageView()->setImage(name.isEmpty() ? UIImage() : UIImage::imageNamed(name));
}

} // namespace

// Sets up the search bar and the results display but loads no rows. Whoever makes a level sets its
// scope type and codes first and then calls loadTableData(), as openLevel() does.
SearchTableViewController::SearchTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
    , m_search(this, "startSearch")
{
    setTitle(NSLocalizedString(QStringLiteral("Cerca")));

    auto *bar = new UISearchBar(QRectF(0, 0, 320, 44));
    m_searchBar = bar;
    bar->setBarStyle(UIBarStyleBlack);
    bar->setDelegate(this);
    // The position of a title is the scope index used by placeholderForScope(), scopeForCategory()
    // and the name query: 0 Città, 1 Mare, 2 Neve, 3 Strade, 4 Altro. A change of order has to be
    // made in all of them.
    bar->setScopeButtonTitles({
        NSLocalizedString(QStringLiteral("Città")),
        NSLocalizedString(QStringLiteral("Mare")),
        NSLocalizedString(QStringLiteral("Neve")),
        NSLocalizedString(QStringLiteral("Strade")),
        NSLocalizedString(QStringLiteral("Altro")),
    });
    bar->setShowsScopeBar(true);
    tableView()->setTableHeaderView(bar);

    auto *display = new UISearchDisplayController(bar, this);
    m_searchDisplayController = display;
    display->setDelegate(this);
    display->setSearchResultsDataSource(this);
    display->setSearchResultsDelegate(this);
}

// ---------------------------------------------------------------- levels

void SearchTableViewController::loadTableData()
{
    m_tableData.clear();
    // Scope type 0 is the starting list. Its rows are numbered from 1 to 6, and the number of the
    // tapped row becomes the next level's scope type, so the order of the categories must match
    // the cases below, iconForCategory() and scopeForCategory().
    if (m_scopeType == 0) {
        static const char *const categories[] = {
            "Località in Italia",
            "Località nel Mondo",
            "Mari, spiagge e spot surf",
            "Neve e impianti sciistici",
            "Strade e Autostrade",
            "Webcam e segnalazioni meteo",
        };
        int type = 1;
        for (const char *key : categories) {
            m_tableData.append(QVariantMap {
                { kNome, NSLocalizedString(QString::fromUtf8(key)) },
                { kType, type++ },
            });
        }
    } else if (std::unique_ptr<Sqlite> db = Sqlite::initWithFile(kDatabaseFile)) {
        const bool english = isEnglish();
        Statement statement;
        switch (m_scopeType) {
        case 1:
            statement = italyStatement(m_pid, m_rid, english);
            break;
        case 2:
            statement = worldStatement(m_zid, m_nid, m_rid, m_pid, english);
            break;
        case 3:
            statement = seaStatement(m_nid, m_rid, m_pid, english);
            break;
        case 4:
            statement = snowStatement(m_nid, m_rid, m_pid, english);
            break;
        case 5:
            statement = roadsStatement();
            break;
        case 6:
            statement = webcamStatement(m_nid, m_rid, m_pid, english);
            break;
        default:
            break;
        }
        m_tableData = runStatement(*db, statement);
    }
    // Reached on each path, also when the database could not be opened, so the sections are built
    // from the current rows even when there are none.
    alphabeticalOrder(m_tableData);
}

void SearchTableViewController::alphabeticalOrder(const QVariantList &rows)
{
    m_sections.build(rows);
}

// The level's own table and the results table call the same data source and delegate methods.
// Those methods ask here which one is calling, because the two read different lists: m_sections or
// m_searchData.
bool SearchTableViewController::isResultsTable(UITableView *tableView) const
{
    return m_searchDisplayController && tableView
        && tableView == m_searchDisplayController->searchResultsTableView();
}

QVariantMap SearchTableViewController::levelRow(const NSIndexPath &indexPath) const
{
    return m_sections.rowAt(indexPath);
}

QVariantMap SearchTableViewController::rowAt(
    UITableView *tableView, const NSIndexPath &indexPath) const
{
    // value() gives an invalid variant for a row past the end, which becomes an empty map and not
    // a crash.
    if (isResultsTable(tableView))
        return m_searchData.value(indexPath.row()).toMap();
    return levelRow(indexPath);
}

int SearchTableViewController::numberOfSectionsInTableView(UITableView *tableView)
{
    if (isResultsTable(tableView))
        return 1;
    return m_sections.numberOfSections();
}

int SearchTableViewController::tableViewNumberOfRowsInSection(UITableView *tableView, int section)
{
    if (isResultsTable(tableView))
        return int(m_searchData.size());
    return m_sections.numberOfRowsInSection(section);
}

UITableViewCell *SearchTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    // One identifier serves both tables because a table view reuses only its own cells: subtitle
    // cells stay with the results and default ones with the level.
    UITableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);

    if (isResultsTable(tableView)) {
        if (!cell) {
            cell = new UITableViewCell(UITableViewCellStyleSubtitle, kCellIdentifier);
            cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
            cell->textLabel()->setHighlightedTextColor(UIColor::blackColor());
            cell->detailTextLabel()->setHighlightedTextColor(UIColor::blackColor());
            cell->setAccessoryType(UITableViewCellAccessoryNone);
        }
        const QVariantMap row = m_searchData.value(indexPath.row()).toMap();
        cell->textLabel()->setText(row.value(kNome).toString());
        cell->detailTextLabel()->setText(detailTextForRow(row));
        setImage(cell, SearchCell::iconNameForType(row.value(kType).toInt()));
        return cell;
    }

    if (!cell) {
        cell = new UITableViewCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        UILabel *label = cell->textLabel();
        label->setHighlightedTextColor(UIColor::blackColor());
        label->setAdjustsFontSizeToFitWidth(true);
        label->setFont(UIFont::boldSystemFontOfSize(16));
    }
    // Everything that depends on the row is set again below, accessory and image included, since a
    // reused cell still has those of its former row.
    const QVariantMap row = levelRow(indexPath);
    cell->textLabel()->setText(row.value(kNome).toString());
    // A lid marks a location, where browsing ends, so the row has no arrow. It also decides how
    // type is read: 2 is a location type with the icon "mare" here, but a category with the icon
    // "world2" in the other branch.
    if (holds(row, kLid)) {
        cell->setAccessoryType(UITableViewCellAccessoryNone);
        setImage(cell, SearchCell::iconNameForType(row.value(kType).toInt()));
    } else {
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        // A row with a type but no lid is one of the starting categories. Otherwise the nid in
        // lower case names the image, "IT" giving "it", and a row with neither gets no image.
        if (holds(row, kType))
            setImage(cell, iconForCategory(row.value(kType).toInt()));
        else if (holds(row, kNid))
            setImage(cell, row.value(kNid).toString().toLower());
        else
            setImage(cell, QString());
    }
    return cell;
}

UIView *SearchTableViewController::tableViewViewForHeaderInSection(
    UITableView *tableView, int section)
{
    return isResultsTable(tableView) ? nullptr : m_sections.makeHeaderView(section);
}

qreal SearchTableViewController::tableViewHeightForHeaderInSection(UITableView *, int)
{
    return AlphabeticalSections::kHeaderHeight;
}

QStringList SearchTableViewController::sectionIndexTitlesForTableView(UITableView *tableView)
{
    return isResultsTable(tableView) ? QStringList() : m_sections.indexTitles();
}

void SearchTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    const QVariantMap row = rowAt(tableView, indexPath);
    // An index path that matches no row gives an empty map, and the tap is ignored.
    if (row.isEmpty())
        return;
    // Search rows keep the location's number under id, level rows under lid. A search row is a
    // location in any case, so it never opens a level.
    if (isResultsTable(tableView)) {
        openLocation(row.value(kId).toInt(), row.value(kType).toInt());
        return;
    }
    if (holds(row, kLid))
        openLocation(row.value(kLid).toInt(), row.value(kType).toInt());
    else
        openLevel(row);
}

// Both ways of choosing a place, browsing and searching, end here. The Home screen's forecast page
// is set to -1 and the first tab is enabled before the load is asked for. Without an app delegate
// nothing happens; a missing Home controller or tab bar only skips its own step.
void SearchTableViewController::openLocation(int lid, int type)
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    if (!app)
        return;
    if (MainViewController *home = app->mainVC())
        home->setPrevisioniPage(-1);
    if (TabBarController *tabs = app->tabBarController()) {
        const QList<UITabBarItem *> items = tabs->tabBar()->items();
        if (!items.isEmpty())
            items.first()->setEnabled(true);
    }
    app->loadLocationWithLidAndType(lid, type);
}

// Pushes another controller of this class for the tapped row. It gets the codes of the row, not
// those of the current level, and they must all be set before loadTableData(), which chooses the
// statement from them.
void SearchTableViewController::openLevel(const QVariantMap &row)
{
    auto *level = new SearchTableViewController(UITableViewStylePlain);
    level->setTitle(row.value(kNome).toString());
    // A category row brings its own number: tapping type 4 opens scope type 4. Deeper rows have no
    // type, or a null one as the sea regions do, and stay in the current category.
    level->setScopeType(holds(row, kType) ? row.value(kType).toInt() : m_scopeType);
    // The statement functions take any valid code as chosen, even an empty text, so a code missing
    // from the row is not set at all.
    if (row.contains(kZid))
        level->setZid(row.value(kZid));
    if (row.contains(kNid))
        level->setNid(row.value(kNid));
    if (row.contains(kRid))
        level->setRid(row.value(kRid));
    if (row.contains(kPid))
        level->setPid(row.value(kPid));
    // The levels of the tab search on one connection.
    m_search.shareWith(level->m_search);
    level->loadTableData();
    // The navigation controller takes the new level over; without one nothing would hold it, so it
    // is deleted.
    if (UINavigationController *nav = navigationController())
        nav->pushViewControllerAnimated(level, true);
    else
        delete level;
}

// ---------------------------------------------------------------- search

QString SearchTableViewController::placeholderForScope(int scope)
{
    static const char *const keys[] = {
        "città italiane o estere",
        "spiagge, mari e surf",
        "località sciistiche",
        "strade, tratti e caselli",
        "webcam e segnalazioni realtime",
    };
    // A scope without an entry gives an empty placeholder and no read past the array.
    if (scope < 0 || scope >= int(std::size(keys)))
        return QString();
    return NSLocalizedString(QString::fromUtf8(keys[scope]));
}

// Categories 3 to 6 have a scope button of their own, two places lower: snow is category 4 and
// button 2. The starting list and the two place categories, 1 and 2, share button 0.
int SearchTableViewController::scopeForCategory(int scopeType)
{
    return scopeType >= 3 && scopeType <= 6 ? scopeType - 2 : 0;
}

// Categories count from 1 and the array from 0, so category 1 reads "italia". The empty name for
// any other number makes setImage() clear the icon.
QString SearchTableViewController::iconForCategory(int category)
{
    static const char *const icons[]
        = { "italia", "world2", "mare", "snow", "autostrada", "webcam" };
    if (category < 1 || category > int(std::size(icons)))
        return QString();
    return QString::fromLatin1(icons[category - 1]);
}

QString SearchTableViewController::detailTextForRow(const QVariantMap &row)
{
    const bool province = holds(row, kProvincia);
    const bool nation = holds(row, kNazione);
    // Nation "Italia" and province "Roma" read "Italia - Roma". Passing both texts in one arg()
    // call fills the markers in a single pass, so a percent sign and digit inside the first name
    // are not taken for a marker.
    if (province && nation)
        return QStringLiteral("%1 - %2").arg(
            row.value(kNazione).toString(), row.value(kProvincia).toString());
    if (province)
        return row.value(kProvincia).toString();
    if (nation)
        return row.value(kNazione).toString();
    return QString();
}

// A search starts in the scope of the category being browsed: from a snow level, button 2 is
// selected and the placeholder speaks of ski resorts. The user can still switch to another scope.
void SearchTableViewController::searchDisplayControllerWillBeginSearch(UISearchDisplayController *)
{
    if (!m_searchBar)
        return;
    m_searchBar->setSelectedScopeButtonIndex(scopeForCategory(m_scopeType));
    m_searchBar->setPlaceholder(placeholderForScope(m_searchBar->selectedScopeButtonIndex()));
}

void SearchTableViewController::searchDisplayControllerDidEndSearch(UISearchDisplayController *)
{
    if (m_searchBar)
        m_searchBar->setPlaceholder(NSLocalizedString(QStringLiteral("Cerca")));
}

bool SearchTableViewController::searchDisplayControllerShouldReloadTableForSearchString(
    UISearchDisplayController *, const QString &searchString)
{
    // The new rows are not there yet when this returns. false keeps the display controller from
    // reloading the table now; getTableDataForScopeAndText() reloads it once the rows have been
    // fetched.
    m_search.textDidChange(searchString);
    return false;
}

// The slot whose name the constructor gives to m_search. It reads scope and text from the bar
// again, so the search uses what the bar holds at this moment and not what it held when the typing
// was reported.
void SearchTableViewController::startSearch()
{
    m_search.pauseEnded();
    if (m_searchBar)
        getTableDataForScopeAndText(m_searchBar->selectedScopeButtonIndex(), m_searchBar->text());
}

void SearchTableViewController::searchBarSelectedScopeButtonIndexDidChange(
    UISearchBar *searchBar, int index)
{
    // A change of scope searches at once, without going through textDidChange() as typing does.
    getTableDataForScopeAndText(index, searchBar->text());
    searchBar->setPlaceholder(placeholderForScope(index));
}

void SearchTableViewController::getTableDataForScopeAndText(int scope, const QString &text)
{
    // Too short a text leaves at this point, before the clearing, so the rows already found stay
    // as they are.
    if (!TypedNameSearch::isLongEnough(text))
        return;
    m_searchData.clear();
    // A scope without a query leaves the list empty.
    if (const std::optional<NameSearch::Query> query = NameSearch::queryForScope(scope))
        m_searchData = m_search.search(*query, text, isEnglish());
    // The reload also follows an empty result; without it the table would still show rows that
    // m_searchData no longer has.
    if (m_searchDisplayController)
        m_searchDisplayController->searchResultsTableView()->reloadData();
}
