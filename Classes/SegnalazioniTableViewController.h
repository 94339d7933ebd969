#pragma once

#include "UIViewController.h"

#include <QVariantList>

// The Home screen's panel for the weather reports that users sent for a
// municipality (`segnalazione` rows of the report, in report order). This is
// the panel's frame for the Home screen: its area and its data; the list's
// rows come with the table view.
class SegnalazioniTableViewController : public UIViewController
{
    Q_OBJECT
public:
    explicit SegnalazioniTableViewController(QObject *parent = nullptr);

    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows) { m_tableData = rows; }

    // The list's area below the header (0, 130, 320, 233).
    UIView *tableView() { return view(); }

    void loadView() override;

private:
    QVariantList m_tableData;
};
