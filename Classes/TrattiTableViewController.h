#pragma once

#include "UIViewController.h"

#include <QPointer>
#include <QVariantList>

class TrattiTableViewControllerDelegate;
class UIButton;

// The Home screen's panel for a road section: one day button per
// `giornaliero` row (`giorni`, which the report walk hands over while it
// reads the report) with the day's weather symbol, and under them the list
// of the section's toll booths (`casello` rows, `tableData`). This is the
// panel's frame for the Home screen: its area, its data and the day
// buttons; the booth list's rows come with the table view.
class TrattiTableViewController : public UIViewController
{
    Q_OBJECT
public:
    explicit TrattiTableViewController(QObject *parent = nullptr);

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
    void appendGiorno(const QVariantMap &day);

    // The booth list's area (0, 0, 320, 210 in the panel).
    UIView *tableview() { return view(); }

    void loadView() override;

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
};
