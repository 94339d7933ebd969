#pragma once

#include "UIView.h"

#include <QPointer>

class QGraphicsScene;
class QGraphicsView;
class UIStatusBar;

// The top of a view tree: a 320 x 480 point screen in a QGraphicsScene of
// its own, shown by a desktop window scaled to its size with the aspect kept,
// with the 20-point status bar drawn above everything (screens below it have
// 460 points). Mouse presses, moves and releases on the desktop window are
// the touches; tests send them with the touch*AtPoint() functions, in the
// window's points.
class UIWindow : public UIView
{
    Q_OBJECT
public:
    static constexpr qreal kScreenWidth = 320;
    static constexpr qreal kScreenHeight = 480;

    explicit UIWindow(const QRectF &frame = QRectF(0, 0, kScreenWidth, kScreenHeight));
    ~UIWindow() override;

    UIWindow *window() const override { return const_cast<UIWindow *>(this); }

    // Makes this the key window and shows the desktop window (twice the
    // points, or smaller to fit the screen's height).
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    static UIWindow *keyWindow();

    // The desktop window showing the scene, made on first use.
    QGraphicsView *hostView();
    QGraphicsScene *graphicsScene() const { return m_scene; }

    // Status bar and its network activity indicator.
    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden);
    bool isNetworkActivityIndicatorVisible() const;
    void setNetworkActivityIndicatorVisible(bool visible);
    UIStatusBar *statusBar() const { return m_statusBar; }

    // Touches, in window points. A touch goes to the view hit at its start
    // and follows it to its end; if that view leaves the window meanwhile,
    // the rest of the touch is dropped.
    void touchBeganAtPoint(const QPointF &point);
    void touchMovedToPoint(const QPointF &point);
    void touchEndedAtPoint(const QPointF &point);
    void touchCancelled();
    // Press and release at one point.
    void tapAtPoint(const QPointF &point);
    // Press at `from`, move in `steps` steps and release at `to`.
    void dragFromPointToPoint(const QPointF &from, const QPointF &to, int steps = 5);
    // The view that the running touch belongs to, or null.
    UIView *trackingView() const { return m_touchView.data(); }

    // The whole screen as shown (status bar included) at `scale` pixels per point.
    QImage renderWindowImage(qreal scale = 1);
    bool grabPng(const QString &path, qreal scale = 1);

private:
    friend class UIWindowHost;
    void sendTouch(UITouchPhase phase, const QPointF &point);

    QGraphicsScene *m_scene = nullptr;
    UIStatusBar *m_statusBar = nullptr;
    QGraphicsView *m_host = nullptr;
    QPointer<UIView> m_touchView;
    QPointF m_lastPoint;
    double m_lastTapTime = -1;
    QPointF m_lastTapPoint;
    int m_tapCount = 0;
    bool m_touching = false;
};
