#pragma once

#include "ReportFormRow.h"
#include "UIWeakDelegate.h"

// What the report form's pickers need of the form: its rows, which a picker
// reads, changes (one row) and hands back. The pickers hold the form weakly.
class ReportFormDelegate : public UIWeakDelegateTarget
{
public:
    virtual ReportFormRows tableData() const = 0;
    virtual void setTableData(const ReportFormRows &rows) = 0;
};
