#pragma once

#include "UIView.h"

#include <QByteArray>
#include <QList>
#include <QPointer>

enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1 << 0,
    UIControlStateDisabled = 1 << 1,
    UIControlStateSelected = 1 << 2,
};

enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1 << 0,
    UIControlEventTouchDownRepeat = 1 << 1,
    UIControlEventTouchDragInside = 1 << 2,
    UIControlEventTouchDragOutside = 1 << 3,
    UIControlEventTouchDragEnter = 1 << 4,
    UIControlEventTouchDragExit = 1 << 5,
    UIControlEventTouchUpInside = 1 << 6,
    UIControlEventTouchUpOutside = 1 << 7,
    UIControlEventTouchCancel = 1 << 8,
    UIControlEventValueChanged = 1 << 12,
    UIControlEventEditingDidBegin = 1 << 16,
    UIControlEventEditingChanged = 1 << 17,
    UIControlEventEditingDidEnd = 1 << 18,
    UIControlEventEditingDidEndOnExit = 1 << 19,
    UIControlEventAllTouchEvents = 0x00000FFF,
    UIControlEventAllEditingEvents = 0x000F0000,
    UIControlEventAllEvents = 0xFFFFFFFF,
};

enum UIControlContentHorizontalAlignment {
    UIControlContentHorizontalAlignmentCenter,
    UIControlContentHorizontalAlignmentLeft,
    UIControlContentHorizontalAlignmentRight,
    UIControlContentHorizontalAlignmentFill,
};

enum UIControlContentVerticalAlignment {
    UIControlContentVerticalAlignmentCenter,
    UIControlContentVerticalAlignmentTop,
    UIControlContentVerticalAlignmentBottom,
    UIControlContentVerticalAlignmentFill,
};

// A view that turns touches into actions: target objects get named methods
// called (with the control as the argument when the method takes one) for
// the events they registered. While a touch is tracked the control is
// highlighted as long as the finger is inside its bounds; a release inside
// sends TouchUpInside, elsewhere TouchUpOutside. A disabled control takes no
// touches (they go to the view behind it).
class UIControl : public UIView
{
    Q_OBJECT
public:
    explicit UIControl(const QRectF &frame = QRectF());

    // `target` is not owned; a target that has gone away is skipped. A null
    // target sends the action up the responder chain to the first object
    // that has the method.
    void addTargetActionForControlEvents(
        QObject *target, QByteArrayView action, unsigned controlEvents);
    // A null target or empty action matches every one.
    void removeTargetActionForControlEvents(
        QObject *target, QByteArrayView action, unsigned controlEvents);
    QList<QObject *> allTargets() const;
    QList<QByteArray> actionsForTargetForControlEvent(QObject *target, unsigned controlEvent) const;
    void sendActionsForControlEvents(unsigned controlEvents);
    // Sends one action to one target (or the responder chain when null).
    virtual bool sendActionToTarget(QByteArrayView action, QObject *target);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    unsigned state() const;

    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_hAlign; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a);
    UIControlContentVerticalAlignment contentVerticalAlignment() const { return m_vAlign; }
    void setContentVerticalAlignment(UIControlContentVerticalAlignment a);

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    // Tracking hooks: answer false from begin/continue to stop tracking.
    virtual bool beginTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &event);
    virtual bool continueTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &event);
    virtual void endTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &event);
    virtual void cancelTrackingWithEvent(const UIEvent &event);

    UIView *hitTestWithEvent(const QPointF &point, const UIEvent *event = nullptr) override;
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

protected:
    // Called when enabled, selected or highlighted changed.
    virtual void stateChanged();

private:
    struct Action
    {
        QPointer<QObject> target;
        bool hasTarget = false;
        QByteArray action;
        unsigned events = 0;
    };
    QList<Action> m_actions;
    UIControlContentHorizontalAlignment m_hAlign = UIControlContentHorizontalAlignmentCenter;
    UIControlContentVerticalAlignment m_vAlign = UIControlContentVerticalAlignmentCenter;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
};
