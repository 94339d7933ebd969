#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class UIView;

enum UITouchPhase {
    UITouchPhaseBegan,
    UITouchPhaseMoved,
    UITouchPhaseStationary,
    UITouchPhaseEnded,
    UITouchPhaseCancelled
};

// One finger on the screen (the mouse stands in for it). Points are kept in
// the coordinates of the window's scene and mapped into any view on demand.
class UITouch
{
public:
    UITouch() = default;
    UITouch(UIView *view, UITouchPhase phase, QPointF scenePoint, QPointF previousScenePoint,
        double timestamp, int tapCount);

    // Where the finger is, in `view`'s bounds coordinates (the scene's when null).
    QPointF locationInView(const UIView *view) const;
    QPointF previousLocationInView(const UIView *view) const;
    // The view the touch began in; null once that view is gone.
    UIView *view() const;
    UITouchPhase phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    int tapCount() const { return m_tapCount; }

private:
    QPointer<QObject> m_view; // a UIView
    UITouchPhase m_phase = UITouchPhaseBegan;
    QPointF m_scenePoint;
    QPointF m_previousScenePoint;
    double m_timestamp = 0;
    int m_tapCount = 0;
};
