/*
 * Runs a search over another controller's view, driven by the search bar's signals.
 * setActiveAnimated turns the search on and off, and updateCover then derives from m_active and
 * the bar's text what lies over the screen: nothing, the dimming view or the results table. Views
 * and contents are held by QPointer because they can be destroyed before this object. Delegates
 * can in turn destroy this object, so several steps check a QPointer to it before going on.
 */
#include "UISearchDisplayController.h"

#include "UIControl.h"
#include "UIViewController.h"

UISearchDisplayController::UISearchDisplayController(
    UISearchBar *searchBar, UIViewController *contentsController)
    : QObject(contentsController)
    , m_searchBar(searchBar)
    , m_contents(contentsController)
{
    // Without a bar the search can still be switched by setActive, but it only dims, as there is
    // no text to show results for.
    if (!searchBar)
        return;
    connect(searchBar, &UISearchBar::editingDidBegin, this,
        &UISearchDisplayController::barEditingBegan);
    connect(
        searchBar, &UISearchBar::textEditedByUser, this, &UISearchDisplayController::barTextEdited);
    connect(searchBar, &UISearchBar::scopeSelectedByUser, this,
        &UISearchDisplayController::barScopeSelected);
    connect(searchBar, &UISearchBar::searchButtonClicked, this,
        &UISearchDisplayController::barSearchClicked);
    connect(searchBar, &UISearchBar::cancelButtonClicked, this,
        &UISearchDisplayController::barCancelClicked);
}

UISearchDisplayController::~UISearchDisplayController()
{
    for (UIView *view :
        { static_cast<UIView *>(m_results.data()), static_cast<UIView *>(m_dimming.data()) }) {
        if (!view)
            continue;
        // A cover in a view tree is given up through release(); one taken off the screen by
        // updateCover has no parent to destroy it and is deleted here. Covers already destroyed
        // with their superview read as null.
        if (view->superview())
            view->release();
        else
            delete view;
    }
}

UIViewController *UISearchDisplayController::contentsController() const
{
    return m_contents.data();
}

// ---------------------------------------------------------------- results

UITableView *UISearchDisplayController::searchResultsTableView()
{
    // Also makes a new table if the earlier one was destroyed. Data source and delegate are
    // remembered apart from the table, so they can be set before it exists. The starting frame is
    // replaced by coverFrame when the table is shown.
    if (!m_results) {
        m_results = new UITableView(QRectF(0, 0, 320, 416), UITableViewStylePlain);
        m_results->setDataSource(m_resultsDataSource.get());
        m_results->setDelegate(m_resultsDelegate.get());
    }
    return m_results.data();
}

void UISearchDisplayController::setSearchResultsDataSource(UITableViewDataSource *dataSource)
{
    m_resultsDataSource.set(dataSource);
    if (m_results)
        m_results->setDataSource(dataSource);
}

void UISearchDisplayController::setSearchResultsDelegate(UITableViewDelegate *delegate)
{
    m_resultsDelegate.set(delegate);
    if (m_results)
        m_results->setDelegate(delegate);
}

bool UISearchDisplayController::isShowingResults() const
{
    return m_results && m_results->superview() && !m_results->isHidden();
}

bool UISearchDisplayController::isDimming() const
{
    return m_dimming && m_dimming->superview() && !m_dimming->isHidden();
}

UIView *UISearchDisplayController::dimmingView() const
{
    return m_dimming.data();
}

// ---------------------------------------------------------------- activity

void UISearchDisplayController::setActiveAnimated(bool active, bool animated)
{
    if (active == m_active)
        return;
    QPointer<UISearchDisplayController> self(this);
    UISearchBar *bar = m_searchBar.data();
    // Set only when the contents view is itself a table. isViewLoaded is asked first so that this
    // does not cause the view to load.
    auto *contentsTable = m_contents && m_contents->isViewLoaded()
        ? qobject_cast<UITableView *>(m_contents->view())
        : nullptr;
    if (active) {
        if (UISearchDisplayDelegate *d = delegate())
            d->searchDisplayControllerWillBeginSearch(this);
        if (!self)
            return;
        // Must precede becomeFirstResponder below: the bar then emits editingDidBegin, and
        // barEditingBegan would start the search a second time if it were still inactive.
        m_active = true;
        if (bar) {
            bar->setShowsCancelButtonAnimated(true, animated);
            if (!bar->showsScopeBar() && !bar->scopeButtonTitles().isEmpty()) {
                bar->setShowsScopeBar(true);
                // Remembers that the search brought the scope bar up, so that ending it leaves
                // alone one the screen was showing anyway.
                m_addedScopeBar = true;
            }
        }
        // The bar of a table screen comes to the top and the table stays
        // still under the search.
        if (contentsTable && bar && bar->isDescendantOfView(contentsTable)) {
            contentsTable->setContentOffset(contentsTable->minimumContentOffset());
            contentsTable->setScrollEnabled(false);
            m_contentsScrolled = true;
        }
        // Comes after the scope bar and the scrolling, since both move the bar's lower edge, where
        // the cover begins.
        updateCover();
        if (bar && !bar->isFirstResponder())
            bar->becomeFirstResponder();
        if (!self)
            return;
        if (UISearchDisplayDelegate *d = delegate())
            d->searchDisplayControllerDidBeginSearch(this);
        return;
    }
    // Told while the search is still active and the text still in the bar.
    if (UISearchDisplayDelegate *d = delegate())
        d->searchDisplayControllerWillEndSearch(this);
    if (!self)
        return;
    m_active = false;
    if (bar) {
        // Text set by code sends no textEditedByUser; with m_active already false, that signal
        // would start the search again.
        bar->setText(QString());
        bar->resignFirstResponder();
        bar->setShowsCancelButtonAnimated(false, animated);
        if (m_addedScopeBar)
            bar->setShowsScopeBar(false);
    }
    m_addedScopeBar = false;
    if (m_contentsScrolled && contentsTable)
        contentsTable->setScrollEnabled(true);
    m_contentsScrolled = false;
    // With m_active false this takes both covers off the screen.
    updateCover();
    if (UISearchDisplayDelegate *d = delegate())
        d->searchDisplayControllerDidEndSearch(this);
}

// Prefers the parent of the contents view: a cover placed beside a table does not scroll with its
// rows. A view without a parent holds the cover itself.
UIView *UISearchDisplayController::container() const
{
    if (!m_contents || !m_contents->isViewLoaded())
        return nullptr;
    UIView *view = m_contents->view();
    return view->superview() ? view->superview() : view;
}

// Needs a loaded contents view, which container() has checked. The result is in the container's
// coordinates, hence bounds when the container is the view itself and frame when it is the parent.
QRectF UISearchDisplayController::coverFrame(UIView *container) const
{
    UIView *view = m_contents->view();
    const QRectF area = container == view ? view->bounds() : view->frame();
    qreal top = area.top();
    UISearchBar *bar = m_searchBar.data();
    if (bar && bar->window() && bar->window() == container->window()) {
        const QRectF barRect = bar->convertRectToView(bar->bounds(), container);
        // Starts the cover at the bar's lower edge, kept within the area. For a 320 by 416 view
        // with a 44 point bar at its top, the cover is 372 high from y = 44; with the scope bar it
        // is 328 from y = 88.
        top = qBound(area.top(), barRect.bottom(), area.bottom());
    }
    return QRectF(area.left(), top, area.width(), area.bottom() - top);
}

// Can be called at any time to bring the screen in line with the state; dimming view and results
// table are not shown together.
void UISearchDisplayController::updateCover()
{
    UIView *c = m_active ? container() : nullptr;
    const bool hasText = c && m_searchBar && !m_searchBar->text().isEmpty();

    if (c && !hasText) {
        if (!m_dimming) {
            m_dimming = new UIControl;
            m_dimming->setBackgroundColor(UIColor::colorWithWhiteAlpha(0, 0.8));
            m_dimming->addTargetActionForControlEvents(
                this, "dimmingTapped", UIControlEventTouchUpInside);
        }
        if (m_dimming->superview() != c)
            c->addSubview(m_dimming);
        else
            c->bringSubviewToFront(m_dimming);
        m_dimming->setFrame(coverFrame(c));
        m_dimming->setHidden(false);
    } else if (m_dimming && m_dimming->superview()) {
        // Taken off but kept, ready for the next time the text is empty.
        m_dimming->removeFromSuperview();
    }

    if (hasText) {
        UITableView *table = searchResultsTableView();
        // Taken before the table is added. Typing a first letter puts the table up and loads it
        // here; at the second it is already up, and barTextEdited decides about reloading.
        const bool wasShown = isShowingResults() && table->superview() == c;
        if (table->superview() != c)
            c->addSubview(table);
        else
            c->bringSubviewToFront(table);
        table->setFrame(coverFrame(c));
        table->setHidden(false);
        if (!wasShown)
            table->reloadData();
    } else if (m_results && m_results->superview()) {
        m_results->removeFromSuperview();
    }
}

// ---------------------------------------------------------------- the bar

void UISearchDisplayController::barEditingBegan()
{
    if (!m_active)
        setActiveAnimated(true, true);
}

void UISearchDisplayController::barTextEdited(const QString &text)
{
    if (!m_active) {
        setActiveAnimated(true, true);
        if (!m_active)
            return;
    }
    // The delegate may fill the results for the text before the table
    // shows them; a table that comes on screen now loads in any case.
    QPointer<UISearchDisplayController> self(this);
    bool reload = true;
    if (UISearchDisplayDelegate *d = delegate())
        reload = d->searchDisplayControllerShouldReloadTableForSearchString(this, text);
    if (!self)
        return;
    // updateCover loads a table it has just put up, so only one that was showing before is
    // reloaded here, which avoids loading twice.
    const bool wasShowing = isShowingResults();
    updateCover();
    if (reload && wasShowing && isShowingResults())
        m_results->reloadData();
}

void UISearchDisplayController::barScopeSelected(int index)
{
    QPointer<UISearchDisplayController> self(this);
    bool reload = true;
    if (UISearchDisplayDelegate *d = delegate())
        reload = d->searchDisplayControllerShouldReloadTableForSearchScope(this, index);
    // The text is unchanged, so the cover stays as it is; a table not showing is loaded when it
    // next appears.
    if (self && reload && isShowingResults())
        m_results->reloadData();
}

void UISearchDisplayController::barSearchClicked()
{
    // The Search key only ends editing; the search stays active and its results stay up.
    if (m_searchBar)
        m_searchBar->resignFirstResponder();
}

void UISearchDisplayController::barCancelClicked()
{
    setActiveAnimated(false, true);
}

void UISearchDisplayController::dimmingTapped()
{
    // Ends the search as Cancel does, but without searchBarCancelButtonClicked reaching the bar's
    // delegate.
    setActiveAnimated(false, true);
}
