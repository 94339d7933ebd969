#pragma once

#include "UITableViewController.h"
#include "UIViewController.h"

#include <QPointer>
#include <QVariantList>

class TrattiTableViewControllerDelegate;
class UIButton;

// The Home screen's panel for a road section: one day button per
// `giornaliero` row (`giorni`, which the report walk hands over while it
// reads the report) with the day's weather symbol, and under them the list
// of the section's toll booths (`casello` rows, `tableData`). A day button
// opens the forecast pages at its day through the delegate; a tapped booth
// is shown on the Home screen as a toll booth.
class TrattiTableViewController : public UIViewController,
                                  public UITableViewDataSource,
                                  public UITableViewDelegate
{
    Q_OBJECT
public:
    // The panel's place in the Home screen's central area, and the booth
    // list's place in the panel.
    static constexpr QRectF kFrame { 0, 60, 320, 303 };
    static constexpr QRectF kListFrame { 0, 0, 320, 210 };
    // The location type a tapped booth opens.
    static constexpr int kBoothType = 7;

    explicit TrattiTableViewController(QObject *parent = nullptr);
    ~TrattiTableViewController() override;

    // Not owned.
    TrattiTableViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TrattiTableViewControllerDelegate *delegate) { m_delegate = delegate; }

    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows) { m_tableData = rows; }
    // The days, one row per forecast day. A new panel has no list at all
    // (hasGiorni() false) until the walk hands one over.
    QVariantList giorni() const { return m_giorni; }
    bool hasGiorni() const { return m_hasGiorni; }
    void setGiorni(const QVariantList &days);
    void clearGiorni();
    // Appends a day to the list the walk handed over; nothing without one.
    void appendGiorno(const QVariant &day);

    // The booth list, made with the view.
    UITableView *tableview();
    // Replaces the booth list; the panel becomes its data source and
    // delegate. The list is not added to the view.
    void setTableview(UITableView *table);

    void loadView() override;

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    qreal tableViewHeightForHeaderInSection(UITableView *tableView, int section) override;
    UIView *tableViewViewForHeaderInSection(UITableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    // One button per day of `giorni`, counted from this moment, each with
    // the day's symbol; nothing without days.
    void createButtons();
    QList<UIButton *> dayButtons() const;

public slots:
    // The day button's action: the delegate opens the forecast pages at the
    // button's tag.
    void dayButtonPressed(QObject *sender);

private:
    TrattiTableViewControllerDelegate *m_delegate = nullptr;
    QVariantList m_tableData;
    QVariantList m_giorni;
    bool m_hasGiorni = false;
    QList<QPointer<UIButton>> m_dayButtons;
    QPointer<UITableView> m_tableview;
};
