#pragma once

#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UIView.h"

#include <QPointer>

#include <functional>

// The button view that a navigation bar or a toolbar makes for one bar
// button item (or for its back button): drawn in the item's style tinted by
// the bar, following the item's title, image and enabled flag as they change;
// a tap that ends inside runs the item's action.
class UIBarButton : public UIView
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 30;

    // A button for `item` (not owned).
    UIBarButton(UIBarButtonItem *item, const UIColor &tint);
    // The back button of a navigation bar: an arrow-shaped button titled
    // `title` that calls `onTap`.
    UIBarButton(const QString &title, const UIColor &tint, std::function<void()> onTap);

    UIBarButtonItem *item() const { return m_item.data(); }
    bool isBackButton() const { return m_back; }
    QString title() const;
    bool isEnabled() const;
    bool isHighlighted() const { return m_highlighted; }
    void setTint(const UIColor &tint);

    // The size the button wants for its content.
    QSizeF sizeThatFits(const QSizeF &size) const override;

    void drawRect(QPainter *painter, const QRectF &rect) override;
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

signals:
    // The content changed size; the bar lays its buttons out again.
    void contentChanged();

private:
    void drawSymbol(QPainter *painter, const QRectF &box) const;
    bool bordered() const;

    QPointer<UIBarButtonItem> m_item;
    bool m_back = false;
    QString m_backTitle;
    std::function<void()> m_onTap;
    UIColor m_tint;
    bool m_highlighted = false;
};
