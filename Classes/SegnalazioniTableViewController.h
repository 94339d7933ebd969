#pragma once

#include "UITableViewController.h"

#include <QVariantList>

// The Home screen's panel for the weather reports that users sent for a
// municipality (`segnalazione` rows of the report, in report order): one
// read-only row per report with its time, reporter, temperature and symbol.
class SegnalazioniTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    // The list's place in the Home screen's central area.
    static constexpr QRectF kFrame { 0, 95, 320, 267 };

    explicit SegnalazioniTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);
    explicit SegnalazioniTableViewController(QObject *parent)
        : SegnalazioniTableViewController(UITableViewStylePlain, parent)
    { }

    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows) { m_tableData = rows; }

    void loadView() override;

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

private:
    QVariantList m_tableData;
};
