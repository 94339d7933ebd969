#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class UIView;

// The on-screen keyboard as far as screens see it: it comes up when a text
// field or text view starts editing and goes down when the last one ends
// (moving the editing from one field to another keeps it up). Its
// notifications are this object's signals, with the keyboard's frame in
// window points. The real keyboard of the desktop does the typing.
class UIKeyboard : public QObject
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 216;

    // The notifier (made on first use, lives for the program).
    static UIKeyboard *instance();
    static bool isVisible();
    // Where the keyboard stands when it is up: the bottom of the screen.
    static QRectF frame();

    // The text field or text view being edited, or null.
    static UIView *firstResponder();
    // Asks the one being edited to stop; answers whether no one edits now.
    static bool endEditing();

    // For text inputs: `view` now edits (null: none does). The keyboard comes
    // up at once; it goes down on the next turn of the run loop if no other
    // input has begun editing by then.
    static void setFirstResponder(UIView *view);

signals:
    void keyboardWillShow(const QRectF &frame);
    void keyboardDidShow(const QRectF &frame);
    void keyboardWillHide(const QRectF &frame);
    void keyboardDidHide(const QRectF &frame);

private:
    UIKeyboard() = default;
    void hideIfIdle();

    QPointer<UIView> m_firstResponder;
    bool m_visible = false;
    quint64 m_hideTask = 0;
};
