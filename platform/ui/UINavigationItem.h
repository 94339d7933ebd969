#pragma once

#include "UIBarButtonItem.h"
#include "UIView.h"

#include <QObject>
#include <QPointer>
#include <QString>

// What a navigation bar shows while one screen is on top: its title (or a
// view of its own in the title's place), the buttons on the left and on the
// right, and the back button that the next screen shows to return here.
//
// Bar button items without a QObject parent are adopted by the first
// navigation item they are given to; the title view belongs to the item, and
// a replaced title view is released.
class UINavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit UINavigationItem(const QString &title = QString(), QObject *parent = nullptr);
    ~UINavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    UIView *titleView() const { return m_titleView.data(); }
    void setTitleView(UIView *view);
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &prompt);

    UIBarButtonItem *leftBarButtonItem() const { return m_left.data(); }
    void setLeftBarButtonItem(UIBarButtonItem *item);
    void setLeftBarButtonItemAnimated(UIBarButtonItem *item, bool animated);
    UIBarButtonItem *rightBarButtonItem() const { return m_right.data(); }
    void setRightBarButtonItem(UIBarButtonItem *item);
    void setRightBarButtonItemAnimated(UIBarButtonItem *item, bool animated);
    // The back button that leads back to this item's screen: the title of
    // this item's backBarButtonItem when set, else this item's title.
    UIBarButtonItem *backBarButtonItem() const { return m_back.data(); }
    void setBackBarButtonItem(UIBarButtonItem *item);
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides);
    void setHidesBackButtonAnimated(bool hides, bool animated);

signals:
    void changed();

private:
    void adopt(UIBarButtonItem *item);

    QString m_title;
    QString m_prompt;
    QPointer<UIView> m_titleView;
    QPointer<UIBarButtonItem> m_left;
    QPointer<UIBarButtonItem> m_right;
    QPointer<UIBarButtonItem> m_back;
    bool m_hidesBack = false;
};
