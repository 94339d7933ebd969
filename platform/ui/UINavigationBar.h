#pragma once

#include "UIBarButton.h"
#include "UIBarStyle.h"
#include "UIView.h"

#include <QList>
#include <QPointer>

class UINavigationItem;

// The 44-point bar at the top of a navigation stack. It shows its top
// item: the title in the middle (or the item's title view), the item's left
// button or, without one, a back button titled for the item below, and the
// item's right button. Items are not owned (their screens own them).
class UINavigationBar : public UIView
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;

    explicit UINavigationBar(const QRectF &frame = QRectF(0, 0, 320, kHeight));
    ~UINavigationBar() override;

    UIBarStyle barStyle() const { return m_style; }
    void setBarStyle(UIBarStyle style);
    bool isTranslucent() const { return m_translucent || m_style == UIBarStyleBlackTranslucent; }
    void setTranslucent(bool translucent);
    UIColor tintColor() const { return m_tint; }
    void setTintColor(const UIColor &tint);

    QList<UINavigationItem *> items() const;
    void setItemsAnimated(const QList<UINavigationItem *> &items, bool animated);
    void pushNavigationItemAnimated(UINavigationItem *item, bool animated);
    UINavigationItem *popNavigationItemAnimated(bool animated);
    UINavigationItem *topItem() const;
    UINavigationItem *backItem() const;

    // What is shown now (for tests and screenshots): the button views made
    // for the top item, the title text and the title view in place.
    UIBarButton *leftButton() const { return m_leftButton.data(); }
    UIBarButton *rightButton() const { return m_rightButton.data(); }
    UIBarButton *backButton() const { return m_backButton.data(); }
    QString shownTitle() const;
    UIView *shownTitleView() const { return m_titleView.data(); }
    // The title of the back button for the given item below the top.
    static QString backTitleForItem(const UINavigationItem *item);

    void drawRect(QPainter *painter, const QRectF &rect) override;
    void layoutSubviews() override;

signals:
    // The back button was tapped; the navigation controller pops. A bar of
    // its own (no controller connected) pops its top item.
    void backButtonTapped();

private:
    void rebuild();
    void watch();
    UIColor buttonTint() const;

    QList<QPointer<UINavigationItem>> m_items;
    UIBarStyle m_style = UIBarStyleDefault;
    bool m_translucent = false;
    UIColor m_tint;
    QPointer<UIBarButton> m_leftButton;
    QPointer<UIBarButton> m_rightButton;
    QPointer<UIBarButton> m_backButton;
    QPointer<UIView> m_titleView;
    QList<QMetaObject::Connection> m_watches;
};
