/*
 * Lets the user pick an Italian locality, either by going down from region to province to locality
 * or by typing a name, and writes the choice into the report form. Each level is another instance
 * of this class, and the codes set on it decide what loadTableData() lists, so they must be set
 * before that call. The level's own table and the search results table share the same data source
 * and delegate methods; isResultsTable() tells them apart, sending one to m_sections and the other
 * to m_searchData.
 */
#include "SearchLocalitaTableViewController2.h"

#include "NSLocalizedString.h"
#include "NameSearch.h"
#include "Sqlite.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");
const QString kDatabaseFile = QStringLiteral("tavrelo.db");
const QString kNome = QStringLiteral("nome");
const QString kLid = QStringLiteral("lid");
const QString kRid = QStringLiteral("rid");
const QString kPid = QStringLiteral("pid");

// The language is taken from the localized text of "lingua", so it follows the strings in use; any
// value but "english" selects the Italian names.
bool isEnglish()
{
    return NSLocalizedString(QStringLiteral("lingua")) == QLatin1String("english");
}

// A column the query did not select and a column holding an SQL null both count as not held. The
// kind of a row is told by the codes it holds.
bool holds(const QVariantMap &row, const QString &key)
{
    const auto it = row.constFind(key);
    return it != row.constEnd() && !Sqlite::isNull(*it);
}

// A database that does not open or a query that fails gives an empty list, so the level shows no
// rows. The rows are collected before the handle closes at the end of the if block.
QVariantList rowsOf(const QString &sql, const QVariantList &args)
{
    QVariantList list;
    if (std::unique_ptr<Sqlite> db = Sqlite::initWithFile(kDatabaseFile)) {
        if (const std::optional<QueryResult> rows = db->executeQueryArguments(sql, args)) {
            for (const QueryRow &row : *rows)
                list.append(row);
        }
    }
    return list;
}

} // namespace

// The search helper gets its slot as text, so renaming startSearch() means changing the string
// here too.
SearchLocalitaTableViewController2::SearchLocalitaTableViewController2(
    UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
    , m_search(this, "startSearch")
{
    setTitle(NSLocalizedString(QStringLiteral("Ricerca")));

    auto *bar = new UISearchBar(QRectF(0, 0, 320, 44));
    m_searchBar = bar;
    bar->setDelegate(this);
    bar->setPlaceholder(NSLocalizedString(QStringLiteral("RicercaLibera")));
    bar->setBarStyle(UIBarStyleBlack);
    tableView()->setTableHeaderView(bar);

    auto *display = new UISearchDisplayController(bar, this);
    m_searchDisplayController = display;
    // The results table asks this same object for its rows and reports its taps here, which is why
    // the table methods below check which table is calling.
    display->setSearchResultsDataSource(this);
    display->setDelegate(this);
    display->setSearchResultsDelegate(this);
}

// ---------------------------------------------------------------- levels

void SearchLocalitaTableViewController2::loadTableData()
{
    // The codes come from the level above; they are bound, never pasted in.
    if (!m_pid.isNull()) {
        // The narrowest code wins: with a pid the level lists localities even if a rid is set as
        // well. The English column is renamed to "nome", so the cells, the titles and the form
        // read one key in either language.
        m_tableData = rowsOf(isEnglish()
                ? QStringLiteral("SELECT lid, nome_eng as nome FROM localita WHERE pid = ? ORDER "
                                 "BY nome_eng ASC;")
                : QStringLiteral("SELECT lid, nome FROM localita WHERE pid = ? ORDER BY nome ASC;"),
            { m_pid });
    } else if (!m_rid.isNull()) {
        m_tableData = rowsOf(
            QStringLiteral("SELECT pid, nome FROM province WHERE rid = ? ORDER BY nome ASC;"),
            { m_rid });
    } else {
        m_tableData
            = rowsOf(QStringLiteral("SELECT rid, nome FROM regioni ORDER BY nome ASC;"), {});
    }
    // The level's own table is served from m_sections, not from m_tableData, so the sections must
    // be rebuilt before the reload.
    alphabeticalOrder(m_tableData);
    tableView()->reloadData();
}

void SearchLocalitaTableViewController2::alphabeticalOrder(const QVariantList &rows)
{
    m_sections.build(rows);
}

QVariantList SearchLocalitaTableViewController2::searchLocalities(const QString &text, bool english)
{
    return NameSearch().search(NameSearch::ItalianLocalities, text, english);
}

bool SearchLocalitaTableViewController2::isResultsTable(UITableView *tableView) const
{
    return m_searchDisplayController && tableView
        && tableView == m_searchDisplayController->searchResultsTableView();
}

// A results row outside the list gives an empty map, since value() returns an invalid variant
// there; the selection method ignores empty maps.
QVariantMap SearchLocalitaTableViewController2::rowAt(
    UITableView *tableView, const NSIndexPath &indexPath) const
{
    if (isResultsTable(tableView))
        return m_searchData.value(indexPath.row()).toMap();
    return m_sections.rowAt(indexPath);
}

int SearchLocalitaTableViewController2::numberOfSectionsInTableView(UITableView *tableView)
{
    // Search results form one flat list, without headers or an index.
    return isResultsTable(tableView) ? 1 : m_sections.numberOfSections();
}

int SearchLocalitaTableViewController2::tableViewNumberOfRowsInSection(
    UITableView *tableView, int section)
{
    if (isResultsTable(tableView))
        return int(m_searchData.size());
    return m_sections.numberOfRowsInSection(section);
}

QStringList SearchLocalitaTableViewController2::sectionIndexTitlesForTableView(
    UITableView *tableView)
{
    return isResultsTable(tableView) ? QStringList() : m_sections.indexTitles();
}

UIView *SearchLocalitaTableViewController2::tableViewViewForHeaderInSection(
    UITableView *tableView, int section)
{
    return isResultsTable(tableView) ? nullptr : m_sections.makeHeaderView(section);
}

qreal SearchLocalitaTableViewController2::tableViewHeightForHeaderInSection(UITableView *, int)
{
    return AlphabeticalSections::kHeaderHeight;
}

UITableViewCell *SearchLocalitaTableViewController2::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    UITableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = new UITableViewCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        cell->textLabel()->setHighlightedTextColor(UIColor::blackColor());
        // Long town names shrink rather than lose their end.
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
    }
    const QVariantMap row = rowAt(tableView, indexPath);
    cell->textLabel()->setText(row.value(kNome).toString());
    // A row with a lid is a locality, the end of the path; other rows lead to a further level.
    // Both branches set the accessory and the picture, so a reused cell keeps neither from its
    // former row.
    if (holds(row, kLid)) {
        cell->setAccessoryType(UITableViewCellAccessoryNone);
        cell->imageView()->setImage(UIImage::imageNamed(QStringLiteral("citta")));
    } else {
        cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        cell->imageView()->setImage(UIImage());
    }
    return cell;
}

void SearchLocalitaTableViewController2::tableViewDidSelectRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    const QVariantMap row = rowAt(tableView, indexPath);
    if (row.isEmpty())
        return;
    if (holds(row, kLid))
        choose(row);
    else
        openLevel(row);
}

void SearchLocalitaTableViewController2::choose(const QVariantMap &locality)
{
    // The form may already be gone; then nothing is written and the screen just goes back one
    // step.
    ReportFormDelegate *form = m_delegate.get();
    if (form) {
        ReportFormRows rows = form->tableData();
        // Row 1 of the form is its locality.
        if (rows.size() > 1) {
            rows[1].descrizione = locality.value(kNome).toString();
            // The id goes into the form as decimal text, so a lid of 42 becomes "42".
            rows[1].valore = QString::number(locality.value(kLid).toLongLong());
            form->setTableData(rows);
        }
    }
    UINavigationController *nav = navigationController();
    if (!nav)
        return;
    // Back to the screen that opened the first level, every level at once.
    auto *formScreen = dynamic_cast<UIViewController *>(form);
    // The cast gives null when there is no form or the form is not a view controller. The stack is
    // checked too, as the form can be popped to only while it is on it; otherwise this goes back
    // one level.
    if (formScreen && nav->viewControllers().contains(formScreen))
        nav->popToViewControllerAnimated(formScreen, true);
    else
        nav->popViewControllerAnimated(true);
}

// Opens the level below a region or province. A region row holds rid and nome, so the new level
// gets a rid and lists provinces; a province row holds pid and nome, so the next one gets a pid
// and lists localities, whose rows end in choose().
void SearchLocalitaTableViewController2::openLevel(const QVariantMap &row)
{
    UINavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *level = new SearchLocalitaTableViewController2(UITableViewStylePlain);
    level->setDelegate(m_delegate.get());
    // Just the codes the row holds are set; the other stays null, and loadTableData() picks its
    // query by that.
    if (holds(row, kRid))
        level->setRid(row.value(kRid).toString());
    if (holds(row, kPid))
        level->setPid(row.value(kPid).toString());
    level->setTitle(row.value(kNome).toString());
    // The levels of one picking search on one connection.
    m_search.shareWith(level->m_search);
    nav->pushViewControllerAnimated(level, true);
    level->loadTableData();
}

// ---------------------------------------------------------------- search

bool SearchLocalitaTableViewController2::searchDisplayControllerShouldReloadTableForSearchString(
    UISearchDisplayController *, const QString &searchString)
{
    // False keeps the results table from reloading on each keystroke, when m_searchData still
    // holds the earlier results. startSearch() reloads it once the new ones are in.
    m_search.textDidChange(searchString);
    return false;
}

// Runs the search after a pause in the typing. The text is read from the bar at this moment, not
// remembered from the last keystroke; a text that is too short leaves m_searchData and the table
// as they are.
void SearchLocalitaTableViewController2::startSearch()
{
    m_search.pauseEnded();
    const QString text = m_searchBar ? m_searchBar->text() : QString();
    if (!TypedNameSearch::isLongEnough(text))
        return;
    m_searchData = m_search.search(NameSearch::ItalianLocalities, text, isEnglish());
    if (m_searchDisplayController)
        m_searchDisplayController->searchResultsTableView()->reloadData();
}
