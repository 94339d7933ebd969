#pragma once

#include "UIEvent.h"

// Something that can take part in touch handling: views, and the controllers
// that stand between a controller's view and its superview. The default
// handlers pass the touches on to nextResponder().
class UIResponder
{
public:
    virtual ~UIResponder() = default;

    virtual UIResponder *nextResponder() const { return nullptr; }

    virtual void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event);
    virtual void touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event);
    virtual void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event);
    virtual void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }
};
