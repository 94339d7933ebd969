#pragma once

#include "ReportOptionsTableViewController.h"

using VentoDirezioneTableViewControllerDelegate = ReportFormDelegate;

// The wind direction picker: ten directions written into the form's row 6. "Not given" and
// "variable" both send "var".
class VentoDirezioneTableViewController : public ReportOptionsTableViewController
{
    Q_OBJECT
public:
    explicit VentoDirezioneTableViewController(
        UITableViewStyle style = UITableViewStyleGrouped, QObject *parent = nullptr);

    static Member member();
};
