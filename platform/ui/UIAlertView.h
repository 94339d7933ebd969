#pragma once

#include "UIView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class UIAlertViewDelegate;

// A message with buttons over everything else: show() puts it, above a dimmed
// screen, on top of the key window's views and returns at once. A tap on a
// button tells the delegate the button's index and dismisses the alert.
// Button indexes: the cancel button is 0 when there is one, the other buttons
// follow in order.
//
// Ownership: a shown alert belongs to itself and is released after its
// dismissal (a caller may drop its pointer after show()); one never shown
// belongs to its maker. A delegate that is also a QObject and is destroyed
// while the alert is up is not called.
//
// Tests find the alerts on screen with visibleAlerts() and press their
// buttons with tapButtonAtIndex().
class UIAlertView : public UIView
{
    Q_OBJECT
public:
    UIAlertView(const QString &title, const QString &message, UIAlertViewDelegate *delegate,
                const QString &cancelButtonTitle, const QStringList &otherButtonTitles = {});
    ~UIAlertView() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    UIAlertViewDelegate *delegate() const;
    void setDelegate(UIAlertViewDelegate *delegate);

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    int firstOtherButtonIndex() const;

    void show();
    bool isVisible() const { return m_visible; }
    // Dismisses without telling the delegate of a click (only the dismissal).
    void dismissWithClickedButtonIndexAnimated(int buttonIndex, bool animated);

    // A tap on button `index`, as the user's: the delegate is told and the
    // alert goes. Does nothing when the alert is not shown or there is no
    // such button.
    void tapButtonAtIndex(int index);
    static QList<UIAlertView *> visibleAlerts();

    // The buttons' rectangles in the alert's own points (for drawing, taps, tests).
    QRectF rectForButtonAtIndex(int index) const;
    QRectF boxRect() const;

    void drawRect(QPainter *painter, const QRectF &rect) override;
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

private:
    void layoutBox();
    void dismiss(int index, bool clicked);
    int buttonAt(const QPointF &point) const;

    QString m_title;
    QString m_message;
    UIAlertViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    bool m_visible = false;
    int m_pressed = -1;
    QRectF m_box;
    QRectF m_titleRect;
    QRectF m_messageRect;
    QList<QRectF> m_buttonRects;
};
