#pragma once

#include "UIBar.h"
#include "UIBarButton.h"

#include <QList>
#include <QPointer>

class UINavigationItem;

// The 44-point bar at the top of a navigation stack. It shows its top
// item: the title in the middle (or the item's title view), the item's left
// button or, without one, a back button titled for the item below, and the
// item's right button. Items are not owned (their screens own them).
class UINavigationBar : public UIBar
{
    Q_OBJECT
public:
    explicit UINavigationBar(const QRectF &frame = QRectF(0, 0, 320, kHeight));
    ~UINavigationBar() override;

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

protected:
    void rebuild() override;

private:
    void watch();
    UIColor buttonTint() const;

    QList<QPointer<UINavigationItem>> m_items;
    QPointer<UIBarButton> m_leftButton;
    QPointer<UIBarButton> m_rightButton;
    QPointer<UIBarButton> m_backButton;
    QPointer<UIView> m_titleView;
    QList<QMetaObject::Connection> m_watches;
};
