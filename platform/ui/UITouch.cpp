/*
 * Maps the stored scene points through a view's model geometry at each call, so answers change if
 * the view moves afterwards.
 */
#include "UITouch.h"

#include "UIView.h"

UITouch::UITouch(UIView *view, UITouchPhase phase, QPointF scenePoint, QPointF previousScenePoint,
    double timestamp, int tapCount)
    : m_view(static_cast<QObject *>(view))
    , m_phase(phase)
    , m_scenePoint(scenePoint)
    , m_previousScenePoint(previousScenePoint)
    , m_timestamp(timestamp)
    , m_tapCount(tapCount)
{ }

QPointF UITouch::locationInView(const UIView *view) const
{
    return view ? view->convertPointFromView(m_scenePoint, nullptr) : m_scenePoint;
}

QPointF UITouch::previousLocationInView(const UIView *view) const
{
    return view ? view->convertPointFromView(m_previousScenePoint, nullptr) : m_previousScenePoint;
}

UIView *UITouch::view() const
{
    // The downcast holds because the constructor accepts only a UIView, and a cleared pointer
    // casts to null.
    return static_cast<UIView *>(m_view.data());
}
