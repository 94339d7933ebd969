#pragma once

#include "ReportOptionsTableViewController.h"

using VisibilitaTableViewControllerDelegate = ReportFormDelegate;

// The visibility picker: six grades, from "not given" (0) to good (5), written into the form's
// row 8.
class VisibilitaTableViewController : public ReportOptionsTableViewController
{
    Q_OBJECT
public:
    explicit VisibilitaTableViewController(
        UITableViewStyle style = UITableViewStyleGrouped, QObject *parent = nullptr);

    static Member member();
};
