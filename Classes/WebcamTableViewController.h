#pragma once

#include "UIViewController.h"

#include <QVariantList>

class WebcamTableViewControllerDelegate;

// The Home screen's panel for the webcams of a locality (`webcam` rows of
// the report, in report order); a tapped row asks the delegate to open the
// viewer at it. This is the panel's frame for the Home screen: its area and
// its data; the list's rows come with the table view.
class WebcamTableViewController : public UIViewController
{
    Q_OBJECT
public:
    explicit WebcamTableViewController(QObject *parent = nullptr);

    // Not owned.
    WebcamTableViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(WebcamTableViewControllerDelegate *delegate) { m_delegate = delegate; }

    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows) { m_tableData = rows; }

    // The list's area below the small header (0, 60, 320, 303).
    UIView *tableView() { return view(); }

    void loadView() override;

    // A row was chosen: the delegate opens the viewer at it (rows outside the
    // list are ignored).
    void selectRow(int row);

private:
    WebcamTableViewControllerDelegate *m_delegate = nullptr;
    QVariantList m_tableData;
};
