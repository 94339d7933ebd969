/*
 * Lists the roads read from the local database and narrows them as the user types. viewDidLoad()
 * fills m_tableData, each non-empty search text rebuilds m_filteredTableData from it, and
 * m_searching decides which of the two shownRows() returns. Row count, cells and selection all
 * read through shownRows(), so a change of the flag or of the filtered rows on screen needs a
 * table reload after it, or the rows drawn and the rows chosen would differ.
 */
#include "TrafficoTableViewController.h"

#include "NSLocalizedString.h"
#include "StradaTrafficoTableViewController.h"
#include "TextMatch.h"
#include "UIFont.h"
#include "UINavigationController.h"
#include "UITableView.h"

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");

} // namespace

TrafficoTableViewController::TrafficoTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{ }

QString TrafficoTableViewController::displayText(const QueryRow &road)
{
    // Both values go in with one arg() call, so a percent sign followed by a digit in the first is
    // not taken for a placeholder. With sigla "A1" and nome "Autostrada del Sole" the text is "A1
    // Autostrada del Sole".
    return QStringLiteral("%1 %2").arg(road.value(QStringLiteral("sigla")).toString(),
        road.value(QStringLiteral("nome")).toString());
}

void TrafficoTableViewController::loadView()
{
    // The base call comes first because the table that carries the search bar is made there.
    UITableViewController::loadView();
    UITableView *table = tableView();
    auto *bar = new UISearchBar(QRectF(0, 0, table->bounds().width(), kSearchBarHeight));
    bar->setDelegate(this);
    bar->setBarStyle(UIBarStyleBlack);
    bar->setTranslucent(false);
    bar->setPlaceholder(NSLocalizedString(QStringLiteral("CercaStrada")));
    table->setTableHeaderView(bar);
    m_searchBar = bar;
    // A new bar has no text, so the list must start unfiltered.
    m_searching = false;
}

void TrafficoTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    // If the database does not open, m_tableData is left as it was; if the query fails, it becomes
    // empty. Either way the screen still loads.
    if (std::unique_ptr<Sqlite> db = Sqlite::initWithFile(QStringLiteral("tavrelo.db")))
        m_tableData = db->executeQuery(QStringLiteral("SELECT * FROM strade ORDER BY sigla ASC;"))
                          .value_or(QueryResult());
    m_filteredTableData.clear();
    // A filter can at most keep every road, so this capacity is enough for any search.
    m_filteredTableData.reserve(m_tableData.size());
}

int TrafficoTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int TrafficoTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(shownRows().size());
}

UITableViewCell *TrafficoTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    UITableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        // What is set here is the same for every road and survives reuse; the text is set below on
        // each call, since a reused cell still carries another road's.
        cell = new UITableViewCell(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        cell->textLabel()->setHighlightedTextColor(UIColor::blackColor());
        cell->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.887, 0.878, 0.878, 1.0));
    }
    cell->textLabel()->setText(displayText(shownRows().value(indexPath.row())));
    cell->textLabel()->setFont(UIFont::boldSystemFontOfSize(14));
    cell->setAccessoryType(UITableViewCellAccessoryNone);
    return cell;
}

void TrafficoTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *, const NSIndexPath &indexPath)
{
    // value() gives an empty row for an index outside the list, which the next check turns into no
    // action.
    const QueryRow road = shownRows().value(indexPath.row());
    if (road.isEmpty())
        return;
    // Title, code and id are set before the push, so the news screen has them when its view loads.
    // It has no parent here, so it is deleted when there is no navigation controller to take it.
    auto *news = new StradaTrafficoTableViewController(UITableViewStylePlain);
    news->setTitle(displayText(road));
    news->setSigla(road.value(QStringLiteral("sigla")).toString());
    news->setAid(road.value(QStringLiteral("id")).toInt());
    if (UINavigationController *nav = navigationController())
        nav->pushViewControllerAnimated(news, true);
    else
        delete news;
}

void TrafficoTableViewController::searchBarTextDidChange(UISearchBar *, const QString &text)
{
    if (text.isEmpty()) {
        // The filtered rows stay, unseen, until the next search.
        m_searching = false;
        tableView()->reloadData();
        return;
    }
    m_searching = true;
    // Each change filters the full list again, so deleting a letter brings roads back. For "A1
    // Autostrada del Sole", typing "so" keeps the road because "Sole" begins with it, while "tos"
    // drops it.
    m_filteredTableData.clear();
    for (const QueryRow &road : std::as_const(m_tableData)) {
        if (TextMatch::isPrefixOfAnyWord(displayText(road), text))
            m_filteredTableData.append(road);
    }
    tableView()->reloadData();
}

bool TrafficoTableViewController::searchBarShouldBeginEditing(UISearchBar *searchBar)
{
    searchBar->setShowsCancelButtonAnimated(true, true);
    return true;
}

void TrafficoTableViewController::searchBarCancelButtonClicked(UISearchBar *searchBar)
{
    searchBar->setText(QString());
    endEditing();
    // The flag is cleared here directly, so showing every road does not depend on setText()
    // reporting a text change.
    m_searching = false;
    tableView()->reloadData();
}

void TrafficoTableViewController::searchBarSearchButtonClicked(UISearchBar *)
{
    endEditing();
}

void TrafficoTableViewController::scrollViewDidScroll(UIScrollView *scrollView)
{
    // Only the user's drag puts the keyboard away: a reload that shortens
    // the list moves the offset by code, while the user is typing.
    if (scrollView->isDragging())
        endEditing();
}

void TrafficoTableViewController::endEditing()
{
    // The pointer is null until loadView() has run and again once the bar is destroyed.
    if (!m_searchBar)
        return;
    if (m_searchBar->isFirstResponder())
        m_searchBar->resignFirstResponder();
    m_searchBar->setShowsCancelButtonAnimated(false, true);
}
