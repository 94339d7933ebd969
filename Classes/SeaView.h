#pragma once

#include "UIView.h"

#include <QPointer>

class SeaViewDelegate;
class UIButton;
class UIImageView;
class UILabel;

// The Home screen's panel for beaches, sea sectors and surf spots: rows for
// the wind, the sea state, the water temperature and (surf spots) the wave
// period, and a day button per forecast day. It holds no data: the report
// walk writes straight into its labels and image views.
class SeaView : public UIView
{
    Q_OBJECT
public:
    explicit SeaView(const QRectF &frame = QRectF());

    // Not owned.
    SeaViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(SeaViewDelegate *delegate) { m_delegate = delegate; }

    UIView *firstRow() const { return m_firstRow; }
    UIView *secondRow() const { return m_secondRow; }
    UIView *thirdRow() const { return m_thirdRow; }
    UIView *fourthRow() const { return m_fourthRow; }

    UILabel *ventoDescription() const { return m_ventoDescription; }
    UILabel *ventoValue() const { return m_ventoValue; }
    UIImageView *ventoSymbol() const { return m_ventoSymbol; }
    UILabel *mareDescription() const { return m_mareDescription; }
    UILabel *mareValue() const { return m_mareValue; }
    UIImageView *mareSymbol() const { return m_mareSymbol; }
    UILabel *acquaValue() const { return m_acquaValue; }
    UILabel *periodoValue() const { return m_periodoValue; }

    // One button per forecast day, counted from this moment; nothing for
    // fewer than one.
    void createButtonForDays(int days);
    QList<UIButton *> dayButtons() const;

public slots:
    // The day button's action: the delegate opens the forecast pages at the
    // button's tag.
    void dayButtonPressed(QObject *sender);

private:
    UIView *makeRow(qreal y);

    SeaViewDelegate *m_delegate = nullptr;
    UIView *m_firstRow = nullptr;
    UIView *m_secondRow = nullptr;
    UIView *m_thirdRow = nullptr;
    UIView *m_fourthRow = nullptr;
    UILabel *m_ventoDescription = nullptr;
    UILabel *m_ventoValue = nullptr;
    UIImageView *m_ventoSymbol = nullptr;
    UILabel *m_mareDescription = nullptr;
    UILabel *m_mareValue = nullptr;
    UIImageView *m_mareSymbol = nullptr;
    UILabel *m_acquaValue = nullptr;
    UILabel *m_periodoValue = nullptr;
    QList<QPointer<UIButton>> m_dayButtons;
};
