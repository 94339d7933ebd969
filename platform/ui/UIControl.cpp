/*
 * Keeps a list of target and action pairs, each with a mask of events, and turns touches into
 * masks sent through that list. The began, moved and ended handlers update the inside flag, run a
 * tracking hook, set the highlight and send their actions last. Sending picks the entries whose
 * mask overlaps and hands them one by one to sendActionToTarget(). Hooks and actions are outside
 * code that may delete the control, so QPointer guards watch for that. State setters report real
 * changes through stateChanged(), which asks for a repaint.
 */
#include "UIControl.h"

#include "NSObject.h"

UIControl::UIControl(const QRectF &frame)
    : UIView(frame)
{ }

void UIControl::addTargetActionForControlEvents(
    QObject *target, QByteArrayView action, unsigned controlEvents)
{
    if (action.isEmpty() || controlEvents == 0)
        return;
    for (Action &a : m_actions) {
        // One entry per target and action: registering a pair again only widens its mask, so one
        // send never calls it twice. Comparing hasTarget keeps an entry whose target was
        // destroyed, and now reads as null, apart from one registered with a null target.
        if (a.hasTarget == (target != nullptr) && a.target == target && a.action == action) {
            a.events |= controlEvents;
            return;
        }
    }
    m_actions.append(Action { target, target != nullptr, action.toByteArray(), controlEvents });
}

void UIControl::removeTargetActionForControlEvents(
    QObject *target, QByteArrayView action, unsigned controlEvents)
{
    // Runs backwards because removeAt() shifts the later entries down, and those have already been
    // visited.
    for (int i = int(m_actions.size()) - 1; i >= 0; --i) {
        Action &a = m_actions[i];
        if ((target && a.target != target) || (!action.isEmpty() && a.action != action))
            continue;
        // Clears only the given bits. An entry for TouchDown and TouchUpInside (1 | 64 = 65) that
        // loses TouchUpInside keeps 1 and stays; losing TouchDown too leaves 0 and it goes.
        a.events &= ~controlEvents;
        if (a.events == 0)
            m_actions.removeAt(i);
    }
}

QList<QObject *> UIControl::allTargets() const
{
    QList<QObject *> out;
    // Null and destroyed targets are left out, and a target with several actions is listed once.
    for (const Action &a : m_actions) {
        if (a.target && !out.contains(a.target.data()))
            out.append(a.target.data());
    }
    return out;
}

QList<QByteArray> UIControl::actionsForTargetForControlEvent(
    QObject *target, unsigned controlEvent) const
{
    QList<QByteArray> out;
    for (const Action &a : m_actions) {
        if (a.target == target && (a.events & controlEvent))
            out.append(a.action);
    }
    return out;
}

bool UIControl::sendActionToTarget(QByteArrayView action, QObject *target)
{
    const QVariantList args { NSObject::object(this) };
    if (target)
        return NSObject::performSelector(target, action, args);
    // The responder chain: this control, its superviews and their controllers.
    for (UIResponder *r = this; r; r = r->nextResponder()) {
        // A responder need not be a QObject; one that is not is passed over and the walk goes on.
        auto *o = dynamic_cast<QObject *>(r);
        if (o && NSObject::respondsToSelector(o, action))
            return NSObject::performSelector(o, action, args);
    }
    return false;
}

void UIControl::sendActionsForControlEvents(unsigned controlEvents)
{
    // Copy first: an action may change the list, or release this control.
    const QList<Action> actions = m_actions;
    QPointer<UIControl> self(this);
    for (const Action &a : actions) {
        if (!self)
            return;
        if (!(a.events & controlEvents))
            continue;
        // Without this test a destroyed target would arrive as null, and its action would go up
        // the responder chain instead.
        if (a.hasTarget && !a.target)
            continue; // its target has gone away
        sendActionToTarget(a.action, a.target.data());
    }
}

unsigned UIControl::state() const
{
    // The bits combine: disabled and selected together give 2 | 4 = 6.
    unsigned s = UIControlStateNormal;
    if (m_highlighted)
        s |= UIControlStateHighlighted;
    if (!m_enabled)
        s |= UIControlStateDisabled;
    if (m_selected)
        s |= UIControlStateSelected;
    return s;
}

void UIControl::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // The moved and ended handlers return early while disabled, so a touch in progress could not
    // clear these flags there.
    if (!enabled) {
        m_highlighted = false;
        m_tracking = false;
    }
    stateChanged();
}

void UIControl::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    stateChanged();
}

void UIControl::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    stateChanged();
}

void UIControl::setContentHorizontalAlignment(UIControlContentHorizontalAlignment a)
{
    m_hAlign = a;
    setNeedsLayout();
}

void UIControl::setContentVerticalAlignment(UIControlContentVerticalAlignment a)
{
    m_vAlign = a;
    setNeedsLayout();
}

void UIControl::stateChanged()
{
    setNeedsDisplay();
}

bool UIControl::beginTrackingWithTouchWithEvent(const UITouch &, const UIEvent &)
{
    return true;
}
bool UIControl::continueTrackingWithTouchWithEvent(const UITouch &, const UIEvent &)
{
    return true;
}
void UIControl::endTrackingWithTouchWithEvent(const UITouch &, const UIEvent &) { }
void UIControl::cancelTrackingWithEvent(const UIEvent &) { }

UIView *UIControl::hitTestWithEvent(const QPointF &point, const UIEvent *event)
{
    if (!m_enabled)
        return nullptr;
    return UIView::hitTestWithEvent(point, event);
}

void UIControl::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (!m_enabled || touches.isEmpty())
        return;
    const UITouch &t = touches.first();
    QPointer<UIControl> self(this);
    // Set before the hook runs, so that the hook can read isTouchInside().
    m_touchInside = pointInsideWithEvent(t.locationInView(this), &event);
    m_tracking = beginTrackingWithTouchWithEvent(t, event);
    if (!self)
        return;
    setHighlighted(true);
    unsigned events = UIControlEventTouchDown;
    if (t.tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void UIControl::touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (!m_enabled || touches.isEmpty())
        return;
    const UITouch &t = touches.first();
    const bool wasInside = m_touchInside;
    m_touchInside = pointInsideWithEvent(t.locationInView(this), &event);
    QPointer<UIControl> self(this);
    if (m_tracking)
        m_tracking = continueTrackingWithTouchWithEvent(t, event);
    if (!self)
        return;
    // The highlight and the drag events follow the finger even after a hook has answered false;
    // m_tracking only decides whether hooks are called.
    setHighlighted(m_touchInside);
    unsigned events
        = m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    // Crossing the edge adds to the same mask: leaving sends DragOutside | DragExit (8 | 32 = 40),
    // so an entry registered for both is called once.
    if (wasInside != m_touchInside)
        events |= m_touchInside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void UIControl::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (!m_enabled || touches.isEmpty())
        return;
    const UITouch &t = touches.first();
    m_touchInside = pointInsideWithEvent(t.locationInView(this), &event);
    QPointer<UIControl> self(this);
    if (m_tracking)
        endTrackingWithTouchWithEvent(t, event);
    if (!self)
        return;
    m_tracking = false;
    setHighlighted(false);
    // Sent last, with tracking and highlight already cleared: actions see a control at rest, and
    // no member is used after one deletes it.
    sendActionsForControlEvents(
        m_touchInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside);
}

void UIControl::touchesCancelledWithEvent(const QList<UITouch> &, const UIEvent &event)
{
    // Unlike the other handlers this one does not check m_enabled, so a control disabled during a
    // touch still sends TouchCancel.
    QPointer<UIControl> self(this);
    if (m_tracking)
        cancelTrackingWithEvent(event);
    if (!self)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(UIControlEventTouchCancel);
}
