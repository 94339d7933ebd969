#pragma once

#include "UISearchBar.h"
#include "UISearchDisplayDelegate.h"
#include "UITableView.h"

#include <QObject>
#include <QPointer>

class UIControl;
class UIViewController;

// Shows a search over a screen (the contents controller): while active, the
// screen below its search bar is dimmed as long as the search text is empty,
// and covered by the results table once there is text. The search becomes
// active when the user starts editing the bar (or setActive is called) and
// ends with the bar's Cancel button, a tap on the dimmed area or setActive
// NO, which also empties the text. The results table's data source and
// delegate are set by the screen (usually itself, telling the two tables
// apart by the table it is asked about).
//
// While active the bar shows its Cancel button and, when it has scope
// titles, its scope bar; a contents table holding the bar scrolls to the top
// and stays put.
//
// Ownership: a QObject child of the contents controller; the results table
// and the dimmed area go with it.
class UISearchDisplayController : public QObject
{
    Q_OBJECT
public:
    UISearchDisplayController(UISearchBar *searchBar, UIViewController *contentsController);
    ~UISearchDisplayController() override;

    UISearchBar *searchBar() const { return m_searchBar.data(); }
    UIViewController *contentsController() const;

    UISearchDisplayDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(UISearchDisplayDelegate *delegate) { m_delegate.set(delegate); }

    bool isActive() const { return m_active; }
    void setActive(bool active) { setActiveAnimated(active, false); }
    void setActiveAnimated(bool active, bool animated);

    // Made on first use.
    UITableView *searchResultsTableView();
    UITableViewDataSource *searchResultsDataSource() const { return m_resultsDataSource.get(); }
    void setSearchResultsDataSource(UITableViewDataSource *dataSource);
    UITableViewDelegate *searchResultsDelegate() const { return m_resultsDelegate.get(); }
    void setSearchResultsDelegate(UITableViewDelegate *delegate);

    // What covers the screen now (for tests and screens that look).
    bool isShowingResults() const;
    bool isDimming() const;
    UIView *dimmingView() const;

private slots:
    void barEditingBegan();
    void barTextEdited(const QString &text);
    void barScopeSelected(int index);
    void barSearchClicked();
    void barCancelClicked();
    void dimmingTapped();

private:
    UIView *container() const;
    QRectF coverFrame(UIView *container) const;
    void updateCover();

    QPointer<UISearchBar> m_searchBar;
    QPointer<UIViewController> m_contents;
    UIWeakDelegate<UISearchDisplayDelegate> m_delegate;
    UIWeakDelegate<UITableViewDataSource> m_resultsDataSource;
    UIWeakDelegate<UITableViewDelegate> m_resultsDelegate;
    QPointer<UITableView> m_results;
    QPointer<UIControl> m_dimming;
    bool m_active = false;
    bool m_addedScopeBar = false;
    bool m_contentsScrolled = false;
};
