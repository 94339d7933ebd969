#pragma once

#include "PanelIndexPath.h"
#include "UIWeakDelegate.h"

#include <QtGlobal>

class PanelView;
class UITableViewCell;
class UIView;

// What a page of a paging panels screen asks of its controller to fill its
// table. A page falls back to its own defaults (no rows, no header, no
// cell, height 0) for every operation its delegate says it lacks.
class PanelViewDelegate : public UIWeakDelegateTarget
{
public:
    enum Operation {
        NumberOfRows,
        ViewForHeader,
        CellForRow,
        DidSelectRow,
        HeightForRow,
        HeightForHeader,
    };

    virtual int panelViewNumberOfRowsInPageSection(PanelView *view, int page, int section) = 0;
    virtual UIView *panelViewViewForHeaderInSection(PanelView *view, int section) = 0;
    virtual UITableViewCell *panelViewCellForRowAtIndexPath(
        PanelView *view, const PanelIndexPath &indexPath)
        = 0;
    virtual void panelViewDidSelectRowAtIndexPath(PanelView *view, const PanelIndexPath &indexPath)
        = 0;
    virtual qreal panelViewHeightForRowAtIndexPath(PanelView *view, const PanelIndexPath &indexPath)
        = 0;
    virtual qreal panelViewHeightForHeaderInSectionPage(PanelView *view, int section, int page) = 0;
    // Whether the delegate implements an operation; all of them by default.
    virtual bool respondsToSelector(Operation operation) const
    {
        Q_UNUSED(operation);
        return true;
    }
};
