#pragma once

#include "UITouch.h"

#include <QList>

// The touches of one moment of a gesture, handed to every responder that
// sees it on the way up the responder chain.
class UIEvent
{
public:
    UIEvent() = default;
    UIEvent(const QList<UITouch> &touches, double timestamp)
        : m_touches(touches)
        , m_timestamp(timestamp)
    { }
    QList<UITouch> allTouches() const { return m_touches; }
    double timestamp() const { return m_timestamp; }

private:
    QList<UITouch> m_touches;
    double m_timestamp = 0;
};
