#pragma once

#include "UITableViewController.h"

#include <QVariantList>
#include <QVariantMap>

// The Home screen's panel for a road: the list of the road's sections
// (`tratto` rows of the report, in report order) with each section's name,
// its minimum and maximum temperature and its weather symbol, under a header
// with the road's code from its location record. A tapped section is shown
// on the Home screen as a road section.
class StradeTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    // The list's place in the Home screen's central area.
    static constexpr QRectF kFrame { 0, 60, 320, 303 };
    // The location type a tapped row opens.
    static constexpr int kSectionType = 6;

    explicit StradeTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);
    explicit StradeTableViewController(QObject *parent)
        : StradeTableViewController(UITableViewStylePlain, parent)
    { }

    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows) { m_tableData = rows; }
    QVariantMap localita() const { return m_localita; }
    void setLocalita(const QVariantMap &record) { m_localita = record; }

    // The header's text: "Tratti della" (localized) and the road's code.
    QString headerTitle() const;

    void loadView() override;

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    qreal tableViewHeightForHeaderInSection(UITableView *tableView, int section) override;
    UIView *tableViewViewForHeaderInSection(UITableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

private:
    QVariantList m_tableData;
    QVariantMap m_localita;
};
