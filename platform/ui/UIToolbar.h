#pragma once

#include "UIBar.h"

#include <QList>
#include <QPointer>

class UIBarButton;
class UIBarButtonItem;

// A 44-point bar of bar button items laid out from the left; flexible spaces
// share the room that is left, fixed spaces take their width. Parentless
// items are adopted by the toolbar.
class UIToolbar : public UIBar
{
    Q_OBJECT
public:
    explicit UIToolbar(const QRectF &frame = QRectF(0, 0, 320, kHeight));

    QList<UIBarButtonItem *> items() const;
    void setItems(const QList<UIBarButtonItem *> &items) { setItemsAnimated(items, false); }
    void setItemsAnimated(const QList<UIBarButtonItem *> &items, bool animated);
    // The view shown for item `index` (a button, the item's custom view, or
    // null for a space).
    UIView *viewForItemAtIndex(int index) const;

    void drawRect(QPainter *painter, const QRectF &rect) override;
    void layoutSubviews() override;

protected:
    void rebuild() override;

private:
    QList<QPointer<UIBarButtonItem>> m_items;
    QList<QPointer<UIView>> m_views;
};
