#pragma once

#include "NSRange.h"
#include "UIWeakDelegate.h"

#include <QString>

class UISearchBar;

// Asked and told about a search bar; each operation answers YES or does
// nothing unless overridden. Text and scope set by code are not told; the
// user's typing, the field's clear button, the scope buttons, the Search key
// (Return) and the Cancel button are. A delegate that is destroyed is
// dropped by the bar.
class UISearchBarDelegate : public UIWeakDelegateTarget
{
public:
    virtual bool searchBarShouldBeginEditing(UISearchBar *) { return true; }
    virtual void searchBarTextDidBeginEditing(UISearchBar *) { }
    virtual bool searchBarShouldEndEditing(UISearchBar *) { return true; }
    virtual void searchBarTextDidEndEditing(UISearchBar *) { }
    // Asked before each edit by the user: NO keeps the text as it was.
    virtual bool searchBarShouldChangeTextInRangeReplacementText(
        UISearchBar *, NSRange, const QString &)
    {
        return true;
    }
    virtual void searchBarTextDidChange(UISearchBar *, const QString &) { }
    virtual void searchBarSearchButtonClicked(UISearchBar *) { }
    virtual void searchBarCancelButtonClicked(UISearchBar *) { }
    virtual void searchBarSelectedScopeButtonIndexDidChange(UISearchBar *, int) { }
};
