#pragma once

#include "UIWeakDelegate.h"

#include <QString>

class UISearchDisplayController;

// Told when a search display comes and goes, and asked whether a change of
// the search text or scope reloads the results table (YES unless
// overridden: a delegate that fills the results later answers NO and reloads
// the table itself). A delegate that is destroyed is dropped.
class UISearchDisplayDelegate : public UIWeakDelegateTarget
{
public:
    virtual void searchDisplayControllerWillBeginSearch(UISearchDisplayController *) { }
    virtual void searchDisplayControllerDidBeginSearch(UISearchDisplayController *) { }
    virtual void searchDisplayControllerWillEndSearch(UISearchDisplayController *) { }
    virtual void searchDisplayControllerDidEndSearch(UISearchDisplayController *) { }
    virtual bool searchDisplayControllerShouldReloadTableForSearchString(
        UISearchDisplayController *, const QString &)
    {
        return true;
    }
    virtual bool searchDisplayControllerShouldReloadTableForSearchScope(
        UISearchDisplayController *, int)
    {
        return true;
    }
};
