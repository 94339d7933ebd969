#pragma once

#include "NSDate.h"
#include "UITableViewController.h"

#include <QVariantList>

class MainTableViewControllerDelegate;

// The Home screen's day list, for cities, toll booths and every location
// type without a panel of its own: one row per `giorno` row of the report,
// with the day's name and date, its temperatures in the user's unit, its
// weather symbol and its flag. A tapped row opens the forecast pages at its
// index. The list fetches nothing: the Home screen hands it the rows.
class MainTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    // The list's place in the Home screen's central area.
    static constexpr QRectF kFrame { 0, 95, 320, 267 };

    explicit MainTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);

    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows) { m_tableData = rows; }
    // Not owned.
    MainTableViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(MainTableViewControllerDelegate *delegate) { m_delegate = delegate; }

    // The label of a day `offset` days after `base`: noon of the base date's
    // calendar day in the device zone, moved by whole days, written as the
    // weekday and the day of the month with each word capitalised
    // ("Lunedì 3"). A null base counts as now.
    static QString dayLabel(const NSDate &base, int offset);

    void loadView() override;

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

private:
    QVariantList m_tableData;
    MainTableViewControllerDelegate *m_delegate = nullptr;
};
