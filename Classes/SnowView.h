#pragma once

#include "UIView.h"

#include <QPointer>

class SnowViewDelegate;
class UIButton;
class UILabel;

// The Home screen's panel for ski resorts: the snow on the ground, the lifts
// open and the date of the snow report, and a day button per forecast day.
// It holds no data: the report walk writes straight into its labels.
class SnowView : public UIView
{
    Q_OBJECT
public:
    explicit SnowView(const QRectF &frame = QRectF());

    // Not owned.
    SnowViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(SnowViewDelegate *delegate) { m_delegate = delegate; }

    UIView *firstRow() const { return m_firstRow; }
    UIView *secondRow() const { return m_secondRow; }
    UILabel *neveValue() const { return m_neveValue; }
    UILabel *impiantiValue() const { return m_impiantiValue; }
    UILabel *aggiornamentoValue() const { return m_aggiornamentoValue; }

    // One button per forecast day, counted from today at noon; `target` is
    // not used (the buttons report to the panel).
    void createButtonForDaysWithTarget(int days, QObject *target);
    QList<UIButton *> dayButtons() const;

public slots:
    // The day button's action: the delegate opens the forecast pages at the
    // button's tag.
    void dayButtonPressed(QObject *sender);

private:
    SnowViewDelegate *m_delegate = nullptr;
    UIView *m_firstRow = nullptr;
    UIView *m_secondRow = nullptr;
    UILabel *m_neveValue = nullptr;
    UILabel *m_impiantiValue = nullptr;
    UILabel *m_aggiornamentoValue = nullptr;
    QList<QPointer<UIButton>> m_dayButtons;
};
