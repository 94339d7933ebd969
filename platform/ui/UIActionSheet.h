#pragma once

#include "UIView.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class UIActionSheetDelegate;
class UITabBar;
class UIToolbar;

enum UIActionSheetStyle {
    UIActionSheetStyleAutomatic = -1,
    UIActionSheetStyleDefault = 0,
    UIActionSheetStyleBlackTranslucent = 2,
    UIActionSheetStyleBlackOpaque = 1,
};

// A column of choices that rises from the bottom of the screen over a dimmed
// screen: an optional title, the buttons in index order (a destructive one
// drawn red) and the cancel button set apart at the bottom. A tap on a
// button tells the delegate its index and dismisses the sheet.
// Button indexes: made with titles, the destructive button is 0, the others
// follow, the cancel button comes last; addButtonWithTitle() appends.
//
// Ownership, delegates and test driving as for UIAlertView.
class UIActionSheet : public UIView
{
    Q_OBJECT
public:
    UIActionSheet(const QString &title, UIActionSheetDelegate *delegate,
                  const QString &cancelButtonTitle = QString(),
                  const QString &destructiveButtonTitle = QString(),
                  const QStringList &otherButtonTitles = {});
    ~UIActionSheet() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    UIActionSheetDelegate *delegate() const;
    void setDelegate(UIActionSheetDelegate *delegate);
    UIActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(UIActionSheetStyle style);

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_buttons.size()); }
    QString buttonTitleAtIndex(int index) const { return m_buttons.value(index); }
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index);
    int firstOtherButtonIndex() const;

    // Shows the sheet over the window of `view` (or of the bar).
    void showInView(UIView *view);
    void showFromTabBar(UITabBar *tabBar);
    void showFromToolbar(UIToolbar *toolbar);
    bool isVisible() const { return m_visible; }
    void dismissWithClickedButtonIndexAnimated(int buttonIndex, bool animated);

    void tapButtonAtIndex(int index);
    static QList<UIActionSheet *> visibleActionSheets();

    QRectF rectForButtonAtIndex(int index) const { return m_buttonRects.value(index); }
    QRectF panelRect() const { return m_panel; }

    void drawRect(QPainter *painter, const QRectF &rect) override;
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

private:
    void layoutPanel();
    void present(UIView *anchor);
    void dismiss(int index, bool clicked);
    int buttonAt(const QPointF &point) const;

    QString m_title;
    UIActionSheetDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    UIActionSheetStyle m_style = UIActionSheetStyleAutomatic;
    QStringList m_buttons;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    bool m_visible = false;
    int m_pressed = -1;
    QRectF m_panel;
    QRectF m_titleRect;
    QList<QRectF> m_buttonRects;
};
