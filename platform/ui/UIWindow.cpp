/*
 * Turns mouse events on a desktop view into touches for a tree of views, and draws that tree.
 * UIWindowHost maps each event to scene points, hit-tests the press and then keeps to one route
 * until the release: Qt's own event handling, or the window's touch functions. Those functions,
 * which tests can call directly, all end in sendTouch(), where the state of the single running
 * touch and the tap count are kept. The scene belongs to the window while the window is itself an
 * item in that scene, so the destructor has to take them apart in a fixed order.
 */
#include "UIWindow.h"

#include "PlatformClock.h"
#include "UIStatusBar.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
QPointer<UIWindow> s_keyWindow;
// Measured from the release of one tap to the press of the next, not from press to press.
constexpr double kDoubleTapSeconds = 0.35;
constexpr qreal kDoubleTapDistance = 20;
} // namespace

// The desktop window: the scene scaled to fit, mouse events made touches
// (or handed to Qt's own widgets in views that want them).
class UIWindowHost : public QGraphicsView
{
public:
    UIWindowHost(UIWindow *window, QGraphicsScene *scene)
        : QGraphicsView(scene)
        , m_window(window)
    {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        setBackgroundBrush(Qt::black);
        setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
        setWindowTitle(QGuiApplication::applicationDisplayName());
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QGraphicsView::resizeEvent(e);
        // A resize leaves the view's transform as it was, so the scale from points to pixels has
        // to be worked out again.
        fitInView(
            QRectF(0, 0, UIWindow::kScreenWidth, UIWindow::kScreenHeight), Qt::KeepAspectRatio);
    }
    void showEvent(QShowEvent *e) override
    {
        QGraphicsView::showEvent(e);
        fitInView(
            QRectF(0, 0, UIWindow::kScreenWidth, UIWindow::kScreenHeight), Qt::KeepAspectRatio);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        const QPointF p = mapToScene(e->position().toPoint());
        UIView *hit = m_window ? m_window->hitTestWithEvent(p) : nullptr;
        // The route is chosen at the press and kept until the release, so a Qt widget that got the
        // press also gets the moves and the release, even when the pointer has left it.
        m_native = hit && hit->wantsNativeMouseEvents();
        if (m_native) {
            QGraphicsView::mousePressEvent(e);
            return;
        }
        if (m_window)
            m_window->touchBeganAtPoint(p);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (m_native) {
            QGraphicsView::mouseMoveEvent(e);
            return;
        }
        // A move with the button up is only hovering, which has no counterpart in touches.
        if (m_window && (e->buttons() & Qt::LeftButton))
            m_window->touchMovedToPoint(mapToScene(e->position().toPoint()));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        if (m_native) {
            m_native = false;
            QGraphicsView::mouseReleaseEvent(e);
            return;
        }
        if (m_window)
            m_window->touchEndedAtPoint(mapToScene(e->position().toPoint()));
    }
    // Qt sends the second press of a quick pair as this event instead of a press. If it were
    // ignored, the second tap would have a release but no beginning.
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // A second press: the touch layer counts taps itself.
        mousePressEvent(e);
    }

private:
    // Guarded, so events that come when the window is gone find null and do nothing.
    QPointer<UIWindow> m_window;
    bool m_native = false;
};

UIWindow::UIWindow(const QRectF &frame)
    : UIView(frame)
{
    m_scene = new QGraphicsScene(QRectF(0, 0, kScreenWidth, kScreenHeight));
    m_scene->setBackgroundBrush(Qt::black);
    // With no index the scene searches its items one by one, but has no index to rebuild whenever
    // views move, come or go.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_scene->addItem(this);
    // An item beside the window in the scene, not a subview of it. A frame without width gives a
    // bar of 320 points.
    m_statusBar = new UIStatusBar(frame.width() > 0 ? frame.width() : kScreenWidth);
    m_scene->addItem(m_statusBar);
}

UIWindow::~UIWindow()
{
    if (s_keyWindow == this)
        s_keyWindow = nullptr;
    // The host goes first, as it shows the scene. The window must then leave the scene, because a
    // scene deletes the items it still holds and would delete this object a second time.
    delete m_host;
    m_host = nullptr;
    m_scene->removeItem(this);
    delete m_scene; // and the status bar
    m_statusBar = nullptr;
    m_scene = nullptr;
}

void UIWindow::makeKeyWindow()
{
    s_keyWindow = this;
}
bool UIWindow::isKeyWindow() const
{
    return s_keyWindow == this;
}
UIWindow *UIWindow::keyWindow()
{
    return s_keyWindow.data();
}

// Touches sent by code and renderWindowImage() work without this view, so a window that is never
// shown need not create one.
QGraphicsView *UIWindow::hostView()
{
    if (!m_host)
        m_host = new UIWindowHost(this, m_scene);
    return m_host;
}

void UIWindow::makeKeyAndVisible()
{
    makeKeyWindow();
    setHidden(false);
    QGraphicsView *host = hostView();
    // The size is set only when the host is not yet visible; a later call leaves a size chosen by
    // the user alone.
    if (!host->isVisible()) {
        QSize size(int(kScreenWidth * 2), int(kScreenHeight * 2));
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            // With 900 pixels available this gives 840, less than the wanted 960, so the host
            // becomes 560 x 840, still 2 to 3. A result of 200 or less is ignored and the double
            // size kept.
            const int avail = screen->availableGeometry().height() - 60;
            if (avail > 200 && avail < size.height())
                size = QSize(avail * int(kScreenWidth) / int(kScreenHeight), avail);
        }
        host->resize(size);
        host->show();
    }
    m_statusBar->setLive(true);
}

bool UIWindow::isStatusBarHidden() const
{
    return !m_statusBar->isVisible();
}
void UIWindow::setStatusBarHidden(bool hidden)
{
    m_statusBar->setVisible(!hidden);
}

bool UIWindow::isNetworkActivityIndicatorVisible() const
{
    return m_statusBar->isNetworkActivityIndicatorVisible();
}

void UIWindow::setNetworkActivityIndicatorVisible(bool visible)
{
    m_statusBar->setNetworkActivityIndicatorVisible(visible);
}

// Brings the touch state up to date first and calls the target's handler last, so a handler that
// starts or cancels a touch finds the state already consistent.
void UIWindow::sendTouch(UITouchPhase phase, const QPointF &point)
{
    const double now = PlatformClock::now();
    QPointer<UIView> target;
    if (phase == UITouchPhaseBegan) {
        // The nested call clears m_touching and m_touchView, so it goes no deeper, and being a
        // cancel it leaves the time of the last tap alone.
        if (m_touching && m_touchView) {
            // A press while one is held (a lost release): end the old one.
            sendTouch(UITouchPhaseCancelled, m_lastPoint);
        }
        m_touching = true;
        // After a release at 10.0 s, a press at 10.3 s within 20 points makes the count 2, while
        // one at 10.4 s starts again at 1. A negative time means that nothing has been released
        // yet.
        if (m_lastTapTime >= 0 && now - m_lastTapTime <= kDoubleTapSeconds
            && QLineF(point, m_lastTapPoint).length() <= kDoubleTapDistance)
            ++m_tapCount;
        else
            m_tapCount = 1;
        // Set before it is read as the previous point below, so a new touch starts with no
        // movement.
        m_lastPoint = point;
        m_touchView = hitTestWithEvent(point);
        target = m_touchView;
    } else {
        if (!m_touching)
            return;
        target = m_touchView;
        if (target && target->window() != this)
            target = nullptr; // its view left the window: drop the rest
    }
    const QPointF previous = m_lastPoint;
    m_lastPoint = point;
    if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled) {
        m_touching = false;
        m_touchView = nullptr;
        // Each release is remembered here, also that of a drag or of a touch that hit no view; a
        // cancelled touch is not.
        if (phase == UITouchPhaseEnded) {
            m_lastTapTime = now;
            m_lastTapPoint = point;
        }
    }
    if (!target)
        return;
    const UITouch touch(target.data(), phase, point, previous, now, m_tapCount);
    const QList<UITouch> touches { touch };
    const UIEvent event(touches, now);
    switch (phase) {
    case UITouchPhaseBegan:
        target->touchesBeganWithEvent(touches, event);
        break;
    case UITouchPhaseMoved:
    case UITouchPhaseStationary:
        target->touchesMovedWithEvent(touches, event);
        break;
    case UITouchPhaseEnded:
        target->touchesEndedWithEvent(touches, event);
        break;
    case UITouchPhaseCancelled:
        target->touchesCancelledWithEvent(touches, event);
        break;
    }
    // Nothing of the target is touched after its handler: it may have asked
    // for its own release.
}

void UIWindow::touchBeganAtPoint(const QPointF &point)
{
    sendTouch(UITouchPhaseBegan, point);
}
void UIWindow::touchMovedToPoint(const QPointF &point)
{
    sendTouch(UITouchPhaseMoved, point);
}
void UIWindow::touchEndedAtPoint(const QPointF &point)
{
    sendTouch(UITouchPhaseEnded, point);
}
// A cancel has no position of its own, so the last known one is passed on.
void UIWindow::touchCancelled()
{
    sendTouch(UITouchPhaseCancelled, m_lastPoint);
}

void UIWindow::tapAtPoint(const QPointF &point)
{
    touchBeganAtPoint(point);
    touchEndedAtPoint(point);
}

void UIWindow::dragFromPointToPoint(const QPointF &from, const QPointF &to, int steps)
{
    touchBeganAtPoint(from);
    const int n = qMax(1, steps);
    // Five steps from x = 0 to x = 100 move to 20, 40, 60, 80 and 100. The last move lands on the
    // end point, so the release adds no movement; zero or negative steps still give one move.
    for (int i = 1; i <= n; ++i)
        touchMovedToPoint(from + (to - from) * (qreal(i) / n));
    touchEndedAtPoint(to);
}

QImage UIWindow::renderWindowImage(qreal scale)
{
    // Layout still pending would otherwise leave views drawn at their old places.
    layoutIfNeeded();
    const QSize px(qRound(kScreenWidth * scale), qRound(kScreenHeight * scale));
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHints(
        QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The image has the screen's proportions apart from rounding, so filling it exactly leaves no
    // black strip at an edge.
    m_scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(px)),
        QRectF(0, 0, kScreenWidth, kScreenHeight), Qt::IgnoreAspectRatio);
    return image;
}

bool UIWindow::grabPng(const QString &path, qreal scale)
{
    // The result is not looked at: if the directory cannot be made, save() fails and returns
    // false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return renderWindowImage(scale).save(path, "PNG");
}
