#pragma once

#include "UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;

// A row of the Home screen's day list (and of the road panel): the day's
// name and date, its minimum and maximum temperature, a weather symbol and
// a flag icon, each in a subview of its own made with the cell.
class FrontCell : public UITableViewCell
{
    Q_OBJECT
public:
    FrontCell(UITableViewCellStyle style, const QString &reuseIdentifier);

    // The subviews live in the content view; the accessors only point at them.
    UILabel *day() const { return m_day.data(); }
    void setDay(UILabel *label) { m_day = label; }
    UILabel *temperature() const { return m_temperature.data(); }
    void setTemperature(UILabel *label) { m_temperature = label; }
    UIImageView *symbol() const { return m_symbol.data(); }
    void setSymbol(UIImageView *view) { m_symbol = view; }
    UIImageView *flag() const { return m_flag.data(); }
    void setFlag(UIImageView *view) { m_flag = view; }

private:
    QPointer<UILabel> m_day;
    QPointer<UILabel> m_temperature;
    QPointer<UIImageView> m_symbol;
    QPointer<UIImageView> m_flag;
};
