#pragma once

#include "UITabBarItem.h"
#include "UIView.h"

#include <QList>
#include <QPointer>

class UITabBarDelegate;

// The 49-point bar of tab items at the bottom of the screen, items side by
// side in equal parts. A tap on an enabled item selects it and tells the
// delegate; a tap on a disabled item does nothing. Items are not owned.
class UITabBar : public UIView
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 49;

    explicit UITabBar(const QRectF &frame = QRectF(0, 0, 320, kHeight));

    QList<UITabBarItem *> items() const;
    void setItemsAnimated(const QList<UITabBarItem *> &items, bool animated);
    void setItems(const QList<UITabBarItem *> &items) { setItemsAnimated(items, false); }
    UITabBarItem *selectedItem() const { return m_selected.data(); }
    // Selection by code: any item of the bar, enabled or not; null clears it.
    void setSelectedItem(UITabBarItem *item);

    UITabBarDelegate *delegate() const { return m_delegate; }
    void setDelegate(UITabBarDelegate *delegate) { m_delegate = delegate; }

    // The part of the bar (in its own points) that item `index` takes.
    QRectF rectForItemAtIndex(int index) const;

    void drawRect(QPainter *painter, const QRectF &rect) override;
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

private:
    int indexAt(const QPointF &point) const;

    QList<QPointer<UITabBarItem>> m_items;
    QPointer<UITabBarItem> m_selected;
    UITabBarDelegate *m_delegate = nullptr;
    int m_pressed = -1;
};
