#pragma once

#include "Sqlite.h"
#include "UISearchBar.h"
#include "UISearchBarDelegate.h"
#include "UITableViewController.h"

#include <QPointer>
#include <QString>

// The roads of the location database (table `strade`, by code), each shown
// as its code and name, under a search bar that filters the list as the
// user types: a road stays when the typed text begins one of the words of
// its text (words split at spaces), or the whole text, ignoring case and
// accents. A chosen road opens its traffic news.
//
// The keyboard: beginning to edit shows the Cancel button; Cancel empties
// the search and shows every road; the user dragging the list, or the
// Search key, hides the keyboard and the Cancel button and keeps the filter.
// The table's own offset changes (a shorter list after a filter) leave the
// keyboard up.
class TrafficoTableViewController : public UITableViewController, public UISearchBarDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kSearchBarHeight = 44;

    explicit TrafficoTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    // Every road: rows with `id`, `sigla` and `nome`.
    QueryResult tableData() const { return m_tableData; }
    QueryResult filteredTableData() const { return m_filteredTableData; }
    UISearchBar *searchBar() const { return m_searchBar.data(); }
    bool searching() const { return m_searching; }
    // The rows the table shows now.
    const QueryResult &shownRows() const { return m_searching ? m_filteredTableData : m_tableData; }

    // "<sigla> <nome>".
    static QString displayText(const QueryRow &road);

    void loadView() override;
    void viewDidLoad() override;

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    void searchBarTextDidChange(UISearchBar *searchBar, const QString &text) override;
    bool searchBarShouldBeginEditing(UISearchBar *searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar *searchBar) override;
    void searchBarSearchButtonClicked(UISearchBar *searchBar) override;
    void scrollViewDidScroll(UIScrollView *scrollView) override;

private:
    void endEditing();

    QueryResult m_tableData;
    QueryResult m_filteredTableData;
    QPointer<UISearchBar> m_searchBar;
    bool m_searching = false;
};
