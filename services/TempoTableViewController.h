#pragma once

#include "ReportOptionsTableViewController.h"

using TempoTableViewControllerDelegate = ReportFormDelegate;

// The weather symbol picker: eleven weather symbols, each with its icon, written into the form's
// row 2 (the code is a weather symbol code).
class TempoTableViewController : public ReportOptionsTableViewController
{
    Q_OBJECT
public:
    explicit TempoTableViewController(
        UITableViewStyle style = UITableViewStyleGrouped, QObject *parent = nullptr);

    static Member member();
};
