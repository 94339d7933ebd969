/*
 * Passes each of the four touch phases to the next responder unchanged. The event climbs the chain
 * until an override keeps it by not calling the base method, or until there is no next responder
 * and it is dropped.
 */
#include "UIResponder.h"

void UIResponder::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (UIResponder *next = nextResponder())
        next->touchesBeganWithEvent(touches, event);
}

void UIResponder::touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (UIResponder *next = nextResponder())
        next->touchesMovedWithEvent(touches, event);
}

void UIResponder::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (UIResponder *next = nextResponder())
        next->touchesEndedWithEvent(touches, event);
}

void UIResponder::touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (UIResponder *next = nextResponder())
        next->touchesCancelledWithEvent(touches, event);
}
