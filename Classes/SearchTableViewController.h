#pragma once

#include "AlphabeticalSections.h"
#include "NSTimer.h"
#include "TypedNameSearch.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"
#include "UITableViewController.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class UIView;

// The search tab: a browser of the location database by category, level by
// level, and a name search from the search bar at the top of every level.
//
// The first level (scopeType 0) is the tab's root screen and lists the six
// categories; a tap on a row that is not a location pushes a new instance for
// the next level, which carries the category and the codes (zid, nid, rid,
// pid) of the tapped row. A level's rows are read once, by loadTableData(),
// and grouped by their initial letter; lists of more than 9 rows show section
// headers and an index.
//
// The name search runs in one of five scopes (the search bar's scope
// buttons), half a second after the typing pauses, once the text has at least
// two characters; the tab's levels share one NameSearch, so the searches of
// the tab's life run on one connection with their statements prepared once.
// A location row in either table opens the location on the Home screen.
class SearchTableViewController : public UITableViewController,
                                  public UISearchDisplayDelegate,
                                  public UISearchBarDelegate
{
    Q_OBJECT
public:
    // Lists longer than this get section headers and a section index.
    static constexpr int kSectioningThreshold = AlphabeticalSections::kThreshold;
    // The pause in typing before a name search runs, in seconds.
    static constexpr double kSearchDelay = TypedNameSearch::kDelay;
    // A name search needs at least this many characters.
    static constexpr int kMinimumSearchLength = TypedNameSearch::kMinimumLength;
    static constexpr qreal kHeaderHeight = AlphabeticalSections::kHeaderHeight;

    explicit SearchTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    // 0 at the first level, else the category (1 to 6) of this level.
    int scopeType() const { return m_scopeType; }
    void setScopeType(int scope) { m_scopeType = scope; }

    // The codes that select this level's rows; an invalid QVariant when not
    // given. They hold what the database gave (texts or numbers).
    QVariant zid() const { return m_zid; }
    void setZid(const QVariant &code) { m_zid = code; }
    QVariant nid() const { return m_nid; }
    void setNid(const QVariant &code) { m_nid = code; }
    QVariant rid() const { return m_rid; }
    void setRid(const QVariant &code) { m_rid = code; }
    QVariant pid() const { return m_pid; }
    void setPid(const QVariant &code) { m_pid = code; }

    // The level's rows in the order of its statement, each a map with `nome`.
    QVariantList tableData() const { return m_tableData; }
    // The level's rows by initial: a one-character key to its rows.
    QVariantMap lettersDictionary() const { return m_sections.lettersDictionary(); }
    // The keys of lettersDictionary in section order.
    QStringList sectionKeys() const { return m_sections.keys(); }
    // The rows of the last name search.
    QVariantList searchData() const { return m_searchData; }

    UISearchBar *searchBar() const { return m_searchBar.data(); }
    UISearchDisplayController *searchDisplayController() const
    {
        return m_searchDisplayController.data();
    }
    // The pending debounce of the name search; null when none is pending.
    NSTimer *timer() const { return m_search.timer(); }

    // Reads this level's rows (the six categories at the first level, else
    // one statement chosen by category and codes) and sections them. A
    // database that cannot be opened or a failing statement gives no rows.
    void loadTableData();
    // Groups `rows` by the first character of their `nome` into
    // lettersDictionary and sorts the keys case-insensitively.
    void alphabeticalOrder(const QVariantList &rows);
    // Runs one name search of `scope` (0 to 4) for `text` into searchData
    // and reloads the results table; a text shorter than two characters
    // leaves the results as they are.
    void getTableDataForScopeAndText(int scope, const QString &text);

    // The placeholder text of a scope; empty outside 0 to 4.
    static QString placeholderForScope(int scope);
    // The scope button a level of category `scopeType` starts its search on.
    static int scopeForCategory(int scopeType);
    static QString iconForCategory(int category);
    // The second line of a search result row.
    static QString detailTextForRow(const QVariantMap &row);

    // --- both tables ---------------------------------------------------
    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    UIView *tableViewViewForHeaderInSection(UITableView *tableView, int section) override;
    qreal tableViewHeightForHeaderInSection(UITableView *tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView *tableView) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    // --- search ----------------------------------------------------------
    void searchDisplayControllerWillBeginSearch(UISearchDisplayController *controller) override;
    void searchDisplayControllerDidEndSearch(UISearchDisplayController *controller) override;
    bool searchDisplayControllerShouldReloadTableForSearchString(
        UISearchDisplayController *controller, const QString &searchString) override;
    void searchBarSelectedScopeButtonIndexDidChange(UISearchBar *searchBar, int index) override;

public slots:
    // The debounce timer's action: searches the selected scope for the
    // search bar's text.
    void startSearch();

private:
    bool isResultsTable(UITableView *tableView) const;
    QVariantMap levelRow(const NSIndexPath &indexPath) const;
    QVariantMap rowAt(UITableView *tableView, const NSIndexPath &indexPath) const;
    void openLocation(int lid, int type);
    void openLevel(const QVariantMap &row);

    int m_scopeType = 0;
    QVariant m_zid;
    QVariant m_nid;
    QVariant m_rid;
    QVariant m_pid;
    QVariantList m_tableData;
    AlphabeticalSections m_sections;
    QVariantList m_searchData;
    QPointer<UISearchBar> m_searchBar;
    QPointer<UISearchDisplayController> m_searchDisplayController;
    // The pause before a search, and the NameSearch the levels of the tab
    // share (made at the first search or push).
    TypedNameSearch m_search;
};
