#pragma once

#include "UIBarStyle.h"
#include "UIView.h"

#include <QList>
#include <QPointer>

// What the navigation bar and the toolbar share: a 44-point bar whose style,
// translucency and tint make its gradient, and a list of items it does not
// keep alive (an item that is destroyed drops out of it). A change of style
// or tint makes the bar build its contents again.
class UIBar : public UIView
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;

    UIBarStyle barStyle() const { return m_style; }
    void setBarStyle(UIBarStyle style);
    bool isTranslucent() const { return m_translucent || m_style == UIBarStyleBlackTranslucent; }
    void setTranslucent(bool translucent);
    UIColor tintColor() const { return m_tint; }
    void setTintColor(const UIColor &tint);

protected:
    explicit UIBar(const QRectF &frame);

    // Builds the bar's buttons again for its style, tint and items.
    virtual void rebuild() = 0;
    QColor baseColor() const { return UIBarBaseColor(m_style, m_tint); }
    // The gradient of the bar with its one-pixel edge line on the side that
    // meets the screen's content (the bottom of a bar at the top, the top of
    // a bar at the bottom). Leaves the painter's opacity at 1.
    void drawBarBackground(QPainter *painter, const QRectF &rect, bool edgeAtBottom) const;

    // The items of a list that still exist, in order.
    template <typename Item>
    static QList<Item *> liveItems(const QList<QPointer<Item>> &items)
    {
        QList<Item *> list;
        for (const auto &i : items) {
            if (i)
                list << i.data();
        }
        return list;
    }

private:
    UIBarStyle m_style = UIBarStyleDefault;
    bool m_translucent = false;
    UIColor m_tint;
};
