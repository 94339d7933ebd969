#pragma once

#include "AlphabeticalSections.h"
#include "NSTimer.h"
#include "ReportFormDelegate.h"
#include "TypedNameSearch.h"
#include "UISearchBar.h"
#include "UISearchBarDelegate.h"
#include "UISearchDisplayController.h"
#include "UISearchDisplayDelegate.h"
#include "UITableViewController.h"
#include "UIWeakDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

using SearchLocalitaTableViewController2Delegate = ReportFormDelegate;

// The report form's locality picker: one level of the location database's
// Italy per screen (the regions, the provinces of a region, the localities
// of a province), in alphabetical sections as the search tab shows them,
// with a name search over every Italian locality that runs half a second
// after the typing pauses. Choosing a locality writes its name and id into
// the form's locality row and goes straight back to the form, however deep
// the levels went.
class SearchLocalitaTableViewController2 : public UITableViewController,
                                           public UISearchDisplayDelegate,
                                           public UISearchBarDelegate
{
    Q_OBJECT
public:
    static constexpr double kSearchDelay = TypedNameSearch::kDelay;
    static constexpr int kMinimumSearchLength = TypedNameSearch::kMinimumLength;

    explicit SearchLocalitaTableViewController2(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    // The form whose locality row takes the choice; every level hands it on.
    // Its screen is the one the picker goes back to.
    ReportFormDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ReportFormDelegate *delegate) { m_delegate.set(delegate); }

    // The codes of this level (null: not given): the provinces of `rid`,
    // the localities of `pid`, else the regions.
    QString rid() const { return m_rid; }
    void setRid(const QString &rid) { m_rid = rid; }
    QString pid() const { return m_pid; }
    void setPid(const QString &pid) { m_pid = pid; }

    // Reads this level's rows and sections them; called by the creator once
    // the screen is pushed. No database or a failing statement: no rows.
    void loadTableData();
    void alphabeticalOrder(const QVariantList &rows);

    QVariantList tableData() const { return m_tableData; }
    QVariantMap lettersDictionary() const { return m_sections.lettersDictionary(); }
    QStringList sectionKeys() const { return m_sections.keys(); }
    QVariantList searchData() const { return m_searchData; }
    UISearchBar *searchBar() const { return m_searchBar.data(); }
    UISearchDisplayController *searchDisplayController() const
    {
        return m_searchDisplayController.data();
    }
    NSTimer *timer() const { return m_search.timer(); }

    // The name search: up to 50 Italian localities whose name (the English
    // one in English) begins with `text`, the text bound as a parameter, on
    // a connection of its own. The screens search on the one their levels
    // share (NameSearch).
    static QVariantList searchLocalities(const QString &text, bool english);

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    QStringList sectionIndexTitlesForTableView(UITableView *tableView) override;
    UIView *tableViewViewForHeaderInSection(UITableView *tableView, int section) override;
    qreal tableViewHeightForHeaderInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    bool searchDisplayControllerShouldReloadTableForSearchString(
        UISearchDisplayController *controller, const QString &searchString) override;

public slots:
    // The pause's end: searches the bar's text as it now stands.
    void startSearch();

private:
    bool isResultsTable(UITableView *tableView) const;
    QVariantMap rowAt(UITableView *tableView, const NSIndexPath &indexPath) const;
    void choose(const QVariantMap &locality);
    void openLevel(const QVariantMap &row);

    UIWeakDelegate<ReportFormDelegate> m_delegate;
    QString m_rid;
    QString m_pid;
    QVariantList m_tableData;
    AlphabeticalSections m_sections;
    QVariantList m_searchData;
    QPointer<UISearchBar> m_searchBar;
    QPointer<UISearchDisplayController> m_searchDisplayController;
    // The pause before a search, and the NameSearch the levels of one
    // picking share (made at the first search or push).
    TypedNameSearch m_search;
};
