#pragma once

#include "UIImage.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class UIView;

enum UIBarButtonItemStyle {
    UIBarButtonItemStylePlain,
    UIBarButtonItemStyleBordered,
    UIBarButtonItemStyleDone,
};

enum UIBarButtonSystemItem {
    UIBarButtonSystemItemDone,
    UIBarButtonSystemItemCancel,
    UIBarButtonSystemItemEdit,
    UIBarButtonSystemItemSave,
    UIBarButtonSystemItemAdd,
    UIBarButtonSystemItemFlexibleSpace,
    UIBarButtonSystemItemFixedSpace,
    UIBarButtonSystemItemAction,
    UIBarButtonSystemItemSearch,
    UIBarButtonSystemItemRefresh,
    UIBarButtonSystemItemStop,
    UIBarButtonSystemItemTrash,
    UIBarButtonSystemItemPlay,
    UIBarButtonSystemItemPause,
};

// A button of a navigation bar or a toolbar, as data: a title or an image
// (or a system kind such as Refresh), a style, a target and an action, and an
// enabled flag. The item draws nothing itself: every bar that shows it makes
// a button view of its own for it and follows its changes, so one item may
// stand on several bars at once.
//
// Ownership: whoever made the item, through its QObject parent; an item
// without a parent is adopted by the first navigation item or toolbar it is
// given to.
class UIBarButtonItem : public QObject
{
    Q_OBJECT
public:
    UIBarButtonItem(const QString &title, UIBarButtonItemStyle style, QObject *target,
                    QByteArrayView action, QObject *parent = nullptr);
    UIBarButtonItem(const UIImage &image, UIBarButtonItemStyle style, QObject *target,
                    QByteArrayView action, QObject *parent = nullptr);
    UIBarButtonItem(UIBarButtonSystemItem systemItem, QObject *target, QByteArrayView action,
                    QObject *parent = nullptr);
    // A view of the caller's own in the bar (owned by the item until shown).
    explicit UIBarButtonItem(UIView *customView, QObject *parent = nullptr);
    ~UIBarButtonItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    UIImage image() const { return m_image; }
    void setImage(const UIImage &image);
    UIBarButtonItemStyle style() const { return m_style; }
    void setStyle(UIBarButtonItemStyle style);
    bool isSystemItem() const { return m_system; }
    UIBarButtonSystemItem systemItem() const { return m_systemItem; }
    bool isSpace() const
    {
        return m_system
            && (m_systemItem == UIBarButtonSystemItemFlexibleSpace
                || m_systemItem == UIBarButtonSystemItemFixedSpace);
    }
    UIView *customView() const;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Width of a fixed space, or of the button (0: sized to its content).
    qreal width() const { return m_width; }
    void setWidth(qreal width);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QObject *target() const { return m_target.data(); }
    void setTarget(QObject *target) { m_target = target; }
    QByteArray action() const { return m_action; }
    void setAction(QByteArrayView action) { m_action = action.toByteArray(); }

    // What a tap does: the action on the target with the item as the sender
    // (when the method takes an argument). Nothing when disabled. Answers
    // whether an action ran.
    bool trigger();

    // The text a system item shows ("Done", "Edit"... in the device's
    // language), empty for the ones drawn as a symbol.
    static QString systemItemTitle(UIBarButtonSystemItem item);

signals:
    // Anything shown changed (title, image, style, enabled, width).
    void changed();

private:
    void init(QObject *target, QByteArrayView action);

    QString m_title;
    UIImage m_image;
    UIBarButtonItemStyle m_style = UIBarButtonItemStylePlain;
    bool m_system = false;
    UIBarButtonSystemItem m_systemItem = UIBarButtonSystemItemDone;
    QPointer<UIView> m_customView;
    bool m_enabled = true;
    qreal m_width = 0;
    int m_tag = 0;
    QPointer<QObject> m_target;
    QByteArray m_action;
};
