#pragma once

#include "UIBarStyle.h"
#include "UIView.h"

#include <QList>
#include <QPointer>

class UIBarButton;
class UIBarButtonItem;

// A 44-point bar of bar button items laid out from the left; flexible spaces
// share the room that is left, fixed spaces take their width. Parentless
// items are adopted by the toolbar.
class UIToolbar : public UIView
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;

    explicit UIToolbar(const QRectF &frame = QRectF(0, 0, 320, kHeight));

    UIBarStyle barStyle() const { return m_style; }
    void setBarStyle(UIBarStyle style);
    bool isTranslucent() const { return m_translucent || m_style == UIBarStyleBlackTranslucent; }
    void setTranslucent(bool translucent);
    UIColor tintColor() const { return m_tint; }
    void setTintColor(const UIColor &tint);

    QList<UIBarButtonItem *> items() const;
    void setItems(const QList<UIBarButtonItem *> &items) { setItemsAnimated(items, false); }
    void setItemsAnimated(const QList<UIBarButtonItem *> &items, bool animated);
    // The view shown for item `index` (a button, the item's custom view, or
    // null for a space).
    UIView *viewForItemAtIndex(int index) const;

    void drawRect(QPainter *painter, const QRectF &rect) override;
    void layoutSubviews() override;

private:
    void rebuild();

    QList<QPointer<UIBarButtonItem>> m_items;
    QList<QPointer<UIView>> m_views;
    UIBarStyle m_style = UIBarStyleDefault;
    bool m_translucent = false;
    UIColor m_tint;
};
