#pragma once

#include "NSIndexPath.h"
#include "UITableViewCell.h"
#include "UIWeakDelegate.h"

#include <QString>
#include <QStringList>

class UITableView;

// What a table shows: its sections, their rows and the cells for them. The
// two row operations are required; the others answer the phone's defaults.
// A table keeps the counts it was last given until its next reloadData (or
// a row deletion or insertion), and asks for cells only for rows it then
// believes exist and that come on screen. A data source that is destroyed is
// dropped by the table.
class UITableViewDataSource : public UIWeakDelegateTarget
{
public:
    virtual int numberOfSectionsInTableView(UITableView *) { return 1; }
    virtual int tableViewNumberOfRowsInSection(UITableView *tableView, int section) = 0;
    // A cell for the row, new or from dequeueReusableCellWithIdentifier. A
    // new cell becomes the table's. A null answer shows an empty row.
    virtual UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath)
        = 0;

    // The title drawn in a section's header; empty for none.
    virtual QString tableViewTitleForHeaderInSection(UITableView *, int) { return {}; }
    // The titles of the index strip at the right edge; empty for no strip.
    virtual QStringList sectionIndexTitlesForTableView(UITableView *) { return {}; }
    // The section that index entry `index` (titled `title`) leads to.
    virtual int tableViewSectionForSectionIndexTitleAtIndex(
        UITableView *, const QString &, int index)
    {
        return index;
    }

    // Whether the row takes part in editing: the delete control in editing
    // mode and a swipe to delete. The phone's default (yes whenever the data
    // source can commit edits) cannot be seen from C++, so a data source
    // that deletes rows answers true here.
    virtual bool tableViewCanEditRowAtIndexPath(UITableView *, const NSIndexPath &)
    {
        return false;
    }
    // The user confirmed an edit of the row (the Delete button). The data
    // source changes its data and then calls deleteRowsAtIndexPaths....
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(
        UITableView *, UITableViewCellEditingStyle, const NSIndexPath &)
    { }
};
