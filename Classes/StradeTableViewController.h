#pragma once

#include "UIViewController.h"

#include <QVariantList>
#include <QVariantMap>

// The Home screen's panel for a road: the list of the road's sections
// (`tratto` rows of the report, in report order), titled with the road's
// code from its location record. This is the panel's frame for the Home
// screen: its area and its data; the list's rows come with the table view.
class StradeTableViewController : public UIViewController
{
    Q_OBJECT
public:
    explicit StradeTableViewController(QObject *parent = nullptr);

    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows) { m_tableData = rows; }
    QVariantMap localita() const { return m_localita; }
    void setLocalita(const QVariantMap &record) { m_localita = record; }

    // The list's area below the small header (0, 60, 320, 303).
    UIView *tableView() { return view(); }

    void loadView() override;

private:
    QVariantList m_tableData;
    QVariantMap m_localita;
};
