#pragma once

#include "NSIndexPath.h"
#include "UIScrollViewDelegate.h"
#include "UITableViewCell.h"

class UITableView;
class UIView;

// Told about a table's selections and asked about its look. Every operation
// answers the phone's default unless overridden; a height of -1 means "the
// table's own" (rowHeight, sectionHeaderHeight or what the header needs).
// Being a scroll view delegate it also hears of the table's scrolling.
class UITableViewDelegate : public UIScrollViewDelegate
{
public:
    // Before a row is selected by a tap: the path to select instead, or an
    // invalid path to select nothing.
    virtual NSIndexPath tableViewWillSelectRowAtIndexPath(
        UITableView *, const NSIndexPath &indexPath)
    {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(UITableView *, const NSIndexPath &) { }
    virtual void tableViewDidDeselectRowAtIndexPath(UITableView *, const NSIndexPath &) { }

    virtual qreal tableViewHeightForRowAtIndexPath(UITableView *, const NSIndexPath &)
    {
        return -1;
    }
    virtual qreal tableViewHeightForHeaderInSection(UITableView *, int) { return -1; }
    // A view to show as the section's header (it becomes the table's; a new
    // one may be made at every call). Null: the title's header, if any.
    virtual UIView *tableViewViewForHeaderInSection(UITableView *, int) { return nullptr; }

    // Just before the cell of the row comes on screen, after the table has
    // set its state (selection, editing).
    virtual void tableViewWillDisplayCellForRowAtIndexPath(
        UITableView *, UITableViewCell *, const NSIndexPath &)
    { }
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(
        UITableView *, const NSIndexPath &)
    { }

    // Editing: the row's style in editing mode (a swipe works only for delete).
    virtual UITableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(
        UITableView *, const NSIndexPath &)
    {
        return UITableViewCellEditingStyleDelete;
    }
    // A swipe shows the Delete button of the row / the swipe's editing ended.
    virtual void tableViewWillBeginEditingRowAtIndexPath(UITableView *, const NSIndexPath &) { }
    virtual void tableViewDidEndEditingRowAtIndexPath(UITableView *, const NSIndexPath &) { }
};
