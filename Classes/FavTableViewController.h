#pragma once

#include "Sqlite.h"
#include "UITableViewController.h"

// The favourites tab: the locations the user keeps (table preferiti of the
// location database), each in a two-line row with its type icon, its saved
// name and its province or nation. The list is read afresh each time the tab
// comes into view, so favourites added on the Home screen show up at once. A
// tap opens the location on the Home screen; the Edit button and a swipe
// delete a favourite.
class FavTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    explicit FavTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    // The rows of the list statement: id and type (numbers), nome, and
    // provincia and nazione (texts, or the null marker without a match).
    const QueryResult &tableData() const { return m_tableData; }
    void setTableData(const QueryResult &rows) { m_tableData = rows; }

    // Reads the favourites from the database and reloads the table; no
    // database or a failing statement gives an empty list.
    void loadTableData();

    // The list statement of the interface language: nation names follow it.
    static QString listStatement(bool english);
    // The province, else the nation, else nothing.
    static QString subtitleForRow(const QueryRow &row);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewCommitEditingStyleForRowAtIndexPath(UITableView *tableView,
        UITableViewCellEditingStyle editingStyle, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

private:
    QueryResult m_tableData;
};
