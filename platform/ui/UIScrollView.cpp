/*
 * Draws a scrolling view's bars and turns touches, wheel turns and code calls into changes of the
 * bounds origin. Offset changes go through moveContentTo, which moves the bounds, then tells the
 * subclass hook and the delegate. A touch runs from tracking to dragging, and its release goes
 * through settle, which picks a target and starts a timed motion that motionTick steps until it
 * lands. One motion runs at a time, held in m_motion and m_motionTask. Delegate and content
 * callbacks may delete the view or move it, so state is set before such calls and a QPointer and
 * the state are checked after them.
 */
#include "UIScrollView.h"

#include "PlatformClock.h"
#include "PlatformScheduler.h"

#include <QGraphicsItem>
#include <QGraphicsSceneWheelEvent>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Seconds between two steps of a motion. Each step works out its place from the clock, so a late
// step jumps ahead instead of slowing the motion down.
constexpr double kTick = 1.0 / 60.0;
// A drag released at least this fast (points per second) goes on: to the
// next page in paging mode, else as a fling.
constexpr qreal kFlickSpeed = 250;
// How far a fling carries per point-per-second of release speed.
constexpr double kFlingCarry = 0.35;
// In seconds, for an unpaged release that starts inside the content; snaps and springs back use
// kSettleDuration.
constexpr double kFlingDuration = 0.6;
// Finger samples older than this at the release do not count for its speed.
constexpr double kVelocityWindow = 0.1;
// Past an edge the content follows the finger at this fraction of its move.
constexpr qreal kRubberBand = 0.5;
// In seconds, counted from the latest flash.
constexpr double kFlashDuration = 0.5;
// One notch of a mouse wheel.
constexpr qreal kWheelNotch = 120;
// Points scrolled for each notch when paging is off.
constexpr qreal kWheelStep = 40;

// Maps elapsed time to distance covered, fast at first and slow at the end: at half the time t =
// 0.5 gives 1 - 0.125 = 0.875 of the way. Times outside 0 to 1 are clamped, so the result never
// overshoots.
qreal easeOut(qreal t)
{
    const qreal u = 1 - std::clamp(t, qreal(0), qreal(1));
    return 1 - u * u * u;
}

} // namespace

// The thin bars showing where the bounds stand in the content. A plain
// graphics item (not a subview, so that it never shows in subviews()) kept
// over the content at the bounds' top-left corner.
class UIScrollIndicators : public QGraphicsItem
{
public:
    // The owner is also the parent item, so Qt deletes the bars together with the view and m_owner
    // stays valid for as long as they exist.
    explicit UIScrollIndicators(UIScrollView *owner)
        : QGraphicsItem(owner)
        , m_owner(owner)
    {
        // Keeps the bars above the content views, which are children of the same item.
        setZValue(1e9);
        // Presses on a bar fall through to what lies beneath it.
        setAcceptedMouseButtons(Qt::NoButton);
        setVisible(false);
    }

    // Follows the owner's bounds size rather than a stored one, which is why sync() has to
    // announce a geometry change to Qt.
    QRectF boundingRect() const override
    {
        return QRectF(QPointF(0, 0), m_owner->presentationBounds().size());
    }

    // The bars in the bounds' own frame (0,0 at the top-left corner).
    QRectF horizontalBar() const { return bar(Qt::Horizontal); }
    QRectF verticalBar() const { return bar(Qt::Vertical); }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        QColor color(0, 0, 0, 128);
        if (m_owner->indicatorStyle() == UIScrollViewIndicatorStyleWhite)
            color = QColor(255, 255, 255, 160);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        // The corner radius is half the shorter side, which gives the bars round ends. An axis
        // without a bar yields an empty rectangle and is skipped.
        for (const QRectF &r : { horizontalBar(), verticalBar() }) {
            if (!r.isEmpty())
                painter->drawRoundedRect(r, r.height() < r.width() ? r.height() / 2 : r.width() / 2,
                    r.height() < r.width() ? r.height() / 2 : r.width() / 2);
        }
    }

    // Moves the item to the bounds origin. As a child of the view it would otherwise slide away
    // with the content; following the origin keeps the bars still on screen.
    void sync()
    {
        prepareGeometryChange();
        setPos(m_owner->presentationBounds().topLeft());
        update();
    }

private:
    static constexpr qreal kThickness = 3;
    static constexpr qreal kInset = 2;
    static constexpr qreal kMinimumLength = 8;

    // Works out one bar along its axis, or an empty rectangle when it is switched off or the
    // content fits the view. With a view of 100 and content of 400, the track is 100 - 4 - 3 = 93
    // and the bar 93 * 100 / 400 = 23.25 long. At offset 150 of 0 to 300 it starts halfway along
    // the free 69.75, at 34.875.
    QRectF bar(Qt::Orientation o) const
    {
        const bool horizontal = o == Qt::Horizontal;
        if (horizontal ? !m_owner->showsHorizontalScrollIndicator()
                       : !m_owner->showsVerticalScrollIndicator())
            return {};
        const QRectF b = m_owner->presentationBounds();
        const qreal view = horizontal ? b.width() : b.height();
        const qreal content
            = horizontal ? m_owner->contentSize().width() : m_owner->contentSize().height();
        if (content <= view || view <= 0)
            return {};
        // Leave room for the other bar at the corner.
        const qreal track = view - 2 * kInset - kThickness;
        qreal length = std::max(kMinimumLength, track * view / content);
        const qreal minOffset = horizontal ? m_owner->minimumContentOffset().x()
                                           : m_owner->minimumContentOffset().y();
        const qreal maxOffset = horizontal ? m_owner->maximumContentOffset().x()
                                           : m_owner->maximumContentOffset().y();
        const qreal offset = horizontal ? b.left() : b.top();
        qreal pos = 0;
        if (maxOffset > minOffset)
            pos = (offset - minOffset) / (maxOffset - minOffset) * (track - length);
        // Past an edge the bar shrinks against it.
        if (pos < 0) {
            // In a view of 100 with content of 400, offset -60 gives pos = -13.95, so the bar of
            // 23.25 shrinks to 9.3 and stays at the start. It never gets shorter than
            // kMinimumLength.
            length = std::max(kMinimumLength, length + pos);
            pos = 0;
        } else if (pos + length > track) {
            // The same at the far end: what sticks out beyond the track is cut off, and the bar is
            // then placed so that it ends exactly at the track's end.
            length = std::max(kMinimumLength, track - pos);
            pos = track - length;
        }
        if (horizontal)
            return QRectF(kInset + pos, b.height() - kInset - kThickness, length, kThickness);
        return QRectF(b.width() - kInset - kThickness, kInset + pos, kThickness, length);
    }

    UIScrollView *m_owner;
};

UIScrollView::UIScrollView(const QRectF &frame)
    : UIView(frame)
{
    setClipsToBounds(true);
    m_indicators = new UIScrollIndicators(this);
    m_indicators->sync();
}

UIScrollView::~UIScrollView()
{
    // Both scheduled tasks capture this, so they are cancelled before the object goes.
    // stopMotion() also touches the indicators, which still exist here because child items are
    // deleted later, by the base class.
    stopMotion();
    PlatformScheduler::cancel(m_flashTask);
}

// ---------------------------------------------------------------- geometry

void UIScrollView::setContentSize(const QSizeF &size)
{
    // Negative sizes become 0. The offset is left alone even if it now lies beyond the new
    // content.
    m_contentSize = QSizeF(qMax<qreal>(0, size.width()), qMax<qreal>(0, size.height()));
    updateIndicators();
}

QPointF UIScrollView::minimumContentOffset() const
{
    return QPointF(-m_contentInset.left, -m_contentInset.top);
}

// Never less than the minimum on either axis, which clampedOffset() relies on because std::clamp
// needs an ordered range. Content 1000 high in bounds of 480 with a bottom inset of 50 gives 570;
// content 200 high with a top inset of 20 gives -280, raised to the minimum of -20.
QPointF UIScrollView::maximumContentOffset() const
{
    const QPointF min = minimumContentOffset();
    const QSizeF b = bounds().size();
    return QPointF(qMax(min.x(), m_contentSize.width() + m_contentInset.right - b.width()),
        qMax(min.y(), m_contentSize.height() + m_contentInset.bottom - b.height()));
}

QPointF UIScrollView::clampedOffset(const QPointF &offset) const
{
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    return QPointF(
        std::clamp(offset.x(), min.x(), max.x()), std::clamp(offset.y(), min.y(), max.y()));
}

// Decides whether the user can move this axis by drag or wheel; offsets set by code do not ask. An
// axis without any range still counts when it is set to bounce, but that needs m_bounces as well.
bool UIScrollView::scrollsHorizontally() const
{
    return m_scrollEnabled
        && (maximumContentOffset().x() > minimumContentOffset().x()
            || (m_alwaysBounceHorizontal && m_bounces));
}

bool UIScrollView::scrollsVertically() const
{
    return m_scrollEnabled
        && (maximumContentOffset().y() > minimumContentOffset().y()
            || (m_alwaysBounceVertical && m_bounces));
}

void UIScrollView::setContentOffset(const QPointF &offset)
{
    // Must come before the move, or the next tick would pull the content back to the path of the
    // old motion. The delegate gets no end callback for a motion stopped this way.
    stopMotion();
    // Shifting the start keeps later moves consistent. If a drag began at offset 100 and the
    // finger has moved the content to 130, setting 500 makes the start 470, and the same finger
    // position then gives 470 + 30 = 500. This needs the old offset, so it is done before moving.
    if (m_dragging) // the finger keeps dragging from the new place
        m_dragStartOffset += offset - contentOffset();
    moveContentTo(offset);
}

void UIScrollView::setContentOffsetAnimated(const QPointF &offset, bool animated)
{
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    // Already there and at rest: nothing starts and the delegate hears nothing. If a motion is
    // running, the call goes on and replaces it, even when the content happens to be at the target
    // just now.
    if (offset == contentOffset() && m_motion == Motion::None)
        return;
    startMotion(Motion::Animating, offset, kScrollAnimationDuration);
}

void UIScrollView::scrollRectToVisibleAnimated(const QRectF &rect, bool animated)
{
    const QRectF r = rect.normalized();
    const QSizeF size = bounds().size();
    QPointF offset = contentOffset();
    // Each axis moves by the least amount that shows the rectangle. With bounds 100 high at offset
    // 50, a rectangle from 120 to 180 ends below 150, so the offset becomes 180 - 100 = 80. One
    // that is already visible leaves the axis as it is.
    if (r.width() >= size.width() || r.left() < offset.x())
        offset.setX(r.left());
    else if (r.right() > offset.x() + size.width())
        offset.setX(r.right() - size.width());
    if (r.height() >= size.height() || r.top() < offset.y())
        offset.setY(r.top());
    else if (r.bottom() > offset.y() + size.height())
        offset.setY(r.bottom() - size.height());
    setContentOffsetAnimated(clampedOffset(offset), animated);
}

void UIScrollView::moveContentTo(const QPointF &offset)
{
    // An unchanged offset stops here, so neither the hook nor the delegate is called for it.
    if (offset == contentOffset())
        return;
    setBounds(QRectF(offset, bounds().size()));
    updateIndicators();
    setNeedsLayout();
    // Either callback may delete the view. The subclass hook comes first so that its content is
    // laid out for the new offset by the time the delegate looks at it.
    QPointer<UIScrollView> self(this);
    contentOffsetDidChange();
    if (!self)
        return;
    if (UIScrollViewDelegate *d = delegate())
        d->scrollViewDidScroll(this);
}

void UIScrollView::boundsSizeChanged(const QSizeF &oldSize)
{
    UIView::boundsSizeChanged(oldSize);
    // Bar length and position derive from the bounds size, so they are brought up to date with it.
    updateIndicators();
}

// ---------------------------------------------------------------- motion

void UIScrollView::startMotion(Motion motion, const QPointF &target, double duration)
{
    // Clears the old motion and its task first, so that two chains of ticks can never run side by
    // side.
    stopMotion();
    m_motion = motion;
    m_motionFrom = contentOffset();
    m_motionTo = target;
    m_motionStart = PlatformClock::now();
    m_motionDuration = duration;
    updateIndicators();
    // A duration of 0 still goes through the scheduler, with no delay, so the landing and the end
    // callback come from motionTick() as for any other motion.
    m_motionTask
        = PlatformScheduler::schedule(qMin(kTick, duration), this, [this] { motionTick(); });
}

// Leaves the content where it is and tells the delegate nothing; the end callbacks belong to
// motions that reach their target in motionTick().
void UIScrollView::stopMotion()
{
    PlatformScheduler::cancel(m_motionTask);
    m_motionTask = 0;
    if (m_motion == Motion::None)
        return;
    m_motion = Motion::None;
    updateIndicators();
}

void UIScrollView::motionTick()
{
    m_motionTask = 0;
    const double elapsed = PlatformClock::now() - m_motionStart;
    // The small tolerance accepts a tick that falls short of the end by rounding alone, as sums of
    // 1/60 can, instead of scheduling one more.
    const bool done = m_motionDuration <= 0 || elapsed >= m_motionDuration - 1e-9;
    const qreal k = done ? 1 : easeOut(elapsed / m_motionDuration);
    // Kept as locals because moveContentTo() calls out, and a callback may stop this motion or
    // start another that overwrites the members. Comparing them afterwards shows whether this tick
    // still owns the motion.
    const QPointF to = m_motionTo;
    const Motion motion = m_motion;
    QPointer<UIScrollView> self(this);
    // Land exactly on the target at the end (no rounding left over).
    moveContentTo(done ? to : m_motionFrom + (to - m_motionFrom) * k);
    if (!self || m_motion != motion || m_motionTo != to)
        return; // the delegate moved the view itself meanwhile
    if (!done) {
        m_motionTask = PlatformScheduler::schedule(kTick, this, [this] { motionTick(); });
        return;
    }
    // Cleared before the delegate is told, so it sees a view at rest and can start a new motion
    // that nothing here overwrites.
    m_motion = Motion::None;
    updateIndicators();
    if (UIScrollViewDelegate *d = delegate()) {
        if (motion == Motion::Decelerating)
            d->scrollViewDidEndDecelerating(this);
        else
            d->scrollViewDidEndScrollingAnimation(this);
    }
}

// Applies resistance past the edges. With a range of 0 to 300, -40 becomes -20 and 340 becomes
// 320; without bounces they become 0 and 300. An axis that does not scroll is passed through
// unchanged.
QPointF UIScrollView::rubberBanded(const QPointF &offset) const
{
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    auto band = [this](qreal v, qreal lo, qreal hi) {
        if (v < lo)
            return m_bounces ? lo - (lo - v) * kRubberBand : lo;
        if (v > hi)
            return m_bounces ? hi + (v - hi) * kRubberBand : hi;
        return v;
    };
    QPointF r = offset;
    if (scrollsHorizontally())
        r.setX(band(offset.x(), min.x(), max.x()));
    if (scrollsVertically())
        r.setY(band(offset.y(), min.y(), max.y()));
    return r;
}

// Picks the resting place for a release, separately for each axis. It reads m_dragStartOffset to
// tell whether the drag has already reached another page.
QPointF UIScrollView::settleTarget(const QPointF &velocity) const
{
    const QPointF offset = contentOffset();
    const QPointF min = minimumContentOffset();
    const QPointF max = maximumContentOffset();
    const QSizeF page = bounds().size();
    // `velocity` is the finger's: the content offset moves against it.
    auto axis = [&](qreal current, qreal start, qreal v, qreal pageSize, qreal lo, qreal hi,
                    bool scrolls) -> qreal {
        if (!scrolls)
            return current;
        if (m_pagingEnabled && pageSize > 0) {
            const qreal startPage = std::round(start / pageSize);
            qreal target = std::round(current / pageSize);
            // A flick turns the page only if the nearest one is still the page the drag began on.
            // With pages of 320, starting at 0 and released at 100 with speed -400, the nearest
            // page is 0, so the target becomes page 1 at 320. Released at 200, the nearest is
            // already page 1 and the flick adds nothing.
            if (std::abs(v) >= kFlickSpeed && target == startPage)
                target = startPage + (v < 0 ? 1 : -1);
            return std::clamp(target * pageSize, lo, hi);
        }
        qreal target = current;
        // At speed -1000 from offset 100 the target is 100 + 350 = 450, then kept within the
        // range. Content released beyond an edge gets no fling, so the clamp below brings it back
        // to that edge.
        if (std::abs(v) >= kFlickSpeed && current >= lo && current <= hi)
            target = current - v * kFlingCarry;
        return std::clamp(target, lo, hi);
    };
    return QPointF(axis(offset.x(), m_dragStartOffset.x(), velocity.x(), page.width(), min.x(),
                       max.x(), scrollsHorizontally()),
        axis(offset.y(), m_dragStartOffset.y(), velocity.y(), page.height(), min.y(), max.y(),
            scrollsVertically()));
}

void UIScrollView::settle(const QPointF &velocity)
{
    const QPointF target = settleTarget(velocity);
    const QPointF offset = contentOffset();
    // A paged view always comes to rest through a deceleration, even when
    // the finger left it on a page, so that its delegate hears of the rest.
    const bool decelerate = m_pagingEnabled || target != offset;
    QPointer<UIScrollView> self(this);
    // Skipped when a touch merely caught a moving view, since no drag began and the delegate must
    // not hear of its end.
    if (m_dragging) {
        m_dragging = false;
        if (UIScrollViewDelegate *d = delegate())
            d->scrollViewDidEndDraggingWillDecelerate(this, decelerate);
        if (!self)
            return;
    }
    if (!decelerate) {
        updateIndicators();
        return;
    }
    if (UIScrollViewDelegate *d = delegate())
        d->scrollViewWillBeginDecelerating(this);
    if (!self || m_motion != Motion::None || m_dragging)
        return; // the delegate moved the view itself
    // A spring back or page snap takes the settle time. A paged view already at its target gets 0,
    // which still leads to the end callback through the scheduler.
    double duration = kSettleDuration;
    if (target == offset)
        duration = 0;
    else if (!m_pagingEnabled && offset == clampedOffset(offset))
        duration = kFlingDuration; // a fling inside the content
    startMotion(Motion::Decelerating, target, duration);
}

// ---------------------------------------------------------------- touches

UIView *UIScrollView::hitTestWithEvent(const QPointF &point, const UIEvent *event)
{
    UIView *hit = UIView::hitTestWithEvent(point, event);
    // Views that take Qt's mouse events themselves keep the hit. For any other content the scroll
    // view claims the touch, and touchesBeganWithEvent() later finds the content view through the
    // base class's hit test.
    if (!hit || hit->wantsNativeMouseEvents())
        return hit;
    return this;
}

bool UIScrollView::touchesShouldCancelInContentView(UIView *)
{
    return true;
}

QPointF UIScrollView::fingerPoint(const UITouch &touch) const
{
    // Relative to the view's frame, so that moving the content does not move it.
    return touch.locationInView(this) - contentOffset();
}

void UIScrollView::recordSample(const QPointF &point)
{
    const double now = PlatformClock::now();
    m_samples.append({ now, point });
    // At least two samples stay, however old, so a release after a long rest still has an earlier
    // one to compare with.
    while (m_samples.size() > 2 && now - m_samples.first().time > kVelocityWindow)
        m_samples.removeFirst();
}

QPointF UIScrollView::fingerVelocity() const
{
    if (m_samples.size() < 2)
        return {};
    const double now = PlatformClock::now();
    const Sample &last = m_samples.last();
    if (now - last.time > kVelocityWindow)
        return {}; // the finger rested before letting go
    const Sample *first = &m_samples.first();
    // Finds the oldest sample within the window before the last one. With samples at 0, 0.05 and
    // 0.12 seconds it takes the one at 0.05; a finger going from 200 to 165 in those 0.07 seconds
    // has speed -500.
    for (const Sample &s : m_samples) {
        if (last.time - s.time <= kVelocityWindow) {
            first = &s;
            break;
        }
    }
    const double dt = last.time - first->time;
    // Also the way a resting finger ends up with speed 0: the release adds a fresh sample, all
    // earlier ones are too old, and the search settles on the last sample itself.
    if (dt <= 0)
        return {};
    return (last.point - first->point) / dt;
}

// Passes a touch to the content view that received its start. The copy names that view as its
// target, so if it comes back up the responder chain the handlers here see another view() and hand
// it to the base class instead of tracking it.
void UIScrollView::forwardToContent(UITouchPhase phase, const UITouch &touch, const UIEvent &event)
{
    QPointer<UIView> view = m_contentTouchView;
    // Forgotten before the handler runs, so nothing called from there can end or cancel the same
    // content touch twice.
    if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
        m_contentTouchView = nullptr;
    // The content view may have been deleted or moved out of this window since the touch began; it
    // then gets nothing more.
    if (!view || view->window() != window())
        return;
    const UITouch t(view.data(), phase, touch.locationInView(nullptr),
        touch.previousLocationInView(nullptr), touch.timestamp(), touch.tapCount());
    const QList<UITouch> touches { t };
    const UIEvent e(touches, event.timestamp());
    switch (phase) {
    case UITouchPhaseBegan:
        view->touchesBeganWithEvent(touches, e);
        break;
    case UITouchPhaseMoved:
    case UITouchPhaseStationary:
        view->touchesMovedWithEvent(touches, e);
        break;
    case UITouchPhaseEnded:
        view->touchesEndedWithEvent(touches, e);
        break;
    case UITouchPhaseCancelled:
        view->touchesCancelledWithEvent(touches, e);
        break;
    }
}

void UIScrollView::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (touches.isEmpty())
        return;
    const UITouch &t = touches.first();
    if (t.view() != this) {
        UIView::touchesBeganWithEvent(touches, event);
        return;
    }
    if (m_tracking) // a press while one is held: drop the old one
        touchesCancelledWithEvent(touches, event);
    m_tracking = true;
    m_dragging = false;
    // Has to be read before stopMotion(), which resets m_motion.
    m_caughtMoving = m_motion != Motion::None;
    stopMotion();
    m_touchStart = fingerPoint(t);
    m_dragStartOffset = contentOffset();
    m_samples.clear();
    recordSample(m_touchStart);
    m_contentTouchView = nullptr;
    if (m_caughtMoving)
        return; // the touch only stops the content
    // Calls the base class on purpose: this class's own hit test would answer with the scroll view
    // for ordinary content.
    UIView *hit = UIView::hitTestWithEvent(t.locationInView(this), &event);
    if (hit && hit != this) {
        m_contentTouchView = hit;
        forwardToContent(UITouchPhaseBegan, t, event);
    }
}

void UIScrollView::touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (touches.isEmpty())
        return;
    const UITouch &t = touches.first();
    if (t.view() != this) {
        UIView::touchesMovedWithEvent(touches, event);
        return;
    }
    if (!m_tracking)
        return;
    QPointer<UIScrollView> self(this);
    const QPointF p = fingerPoint(t);
    recordSample(p);
    // Until a drag starts, each move goes to the content and is then tested against the threshold.
    // The inner scroll view is remembered beforehand because handling the move may clear
    // m_contentTouchView.
    if (!m_dragging) {
        // Content first: a scroll view inside may take the drag itself.
        QPointer<UIScrollView> inner = qobject_cast<UIScrollView *>(m_contentTouchView.data());
        forwardToContent(UITouchPhaseMoved, t, event);
        if (!self || !m_tracking)
            return;
        if (inner && inner->isDragging())
            return;
        const QPointF d = p - m_touchStart;
        const qreal dx = std::abs(d.x()), dy = std::abs(d.y());
        const bool h = scrollsHorizontally(), v = scrollsVertically();
        // With one scrolling axis the finger must move mainly along it: in a vertical view, 4
        // across and 12 down starts a drag, but 15 across and 12 down does not. When both axes
        // scroll, more than 10 on either is enough.
        const bool take = (h && v && qMax(dx, dy) > kDragThreshold)
            || (h && dx >= dy && dx > kDragThreshold) || (v && dy > dx && dy > kDragThreshold);
        if (!take)
            return;
        if (m_contentTouchView) {
            // A refusal leaves the touch with the content, and the question is put again at the
            // next move that passes the test.
            if (!touchesShouldCancelInContentView(m_contentTouchView))
                return;
            forwardToContent(UITouchPhaseCancelled, t, event);
            if (!self || !m_tracking)
                return;
        }
        m_dragging = true;
        updateIndicators();
        if (UIScrollViewDelegate *del = delegate())
            del->scrollViewWillBeginDragging(this);
        // The delegate may have deleted the view or ended the drag from within its callback.
        if (!self || !m_dragging)
            return;
    }
    // Uses the whole way since the touch began, not the step since the last move, so resistance is
    // applied once to the raw offset and does not build up. From start offset 100, a finger 30
    // points up gives 130.
    const QPointF d = p - m_touchStart;
    QPointF target = contentOffset();
    if (scrollsHorizontally())
        target.setX(m_dragStartOffset.x() - d.x());
    if (scrollsVertically())
        target.setY(m_dragStartOffset.y() - d.y());
    moveContentTo(rubberBanded(target));
}

void UIScrollView::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (touches.isEmpty())
        return;
    const UITouch &t = touches.first();
    if (t.view() != this) {
        UIView::touchesEndedWithEvent(touches, event);
        return;
    }
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_dragging) {
        // Adding the release point lets fingerVelocity() notice a pause just before letting go.
        recordSample(fingerPoint(t));
        settle(fingerVelocity());
        return;
    }
    QPointer<UIScrollView> self(this);
    forwardToContent(UITouchPhaseEnded, t, event);
    if (self && m_caughtMoving)
        settle(QPointF()); // stopped between pages or past an edge
}

void UIScrollView::touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    if (touches.isEmpty())
        return;
    const UITouch &t = touches.first();
    if (t.view() != this) {
        UIView::touchesCancelledWithEvent(touches, event);
        return;
    }
    if (!m_tracking)
        return;
    m_tracking = false;
    if (m_dragging) {
        // A cancelled drag has no speed to carry on with, but still goes to the nearest page or
        // back inside the edges.
        settle(QPointF());
        return;
    }
    QPointer<UIScrollView> self(this);
    forwardToContent(UITouchPhaseCancelled, t, event);
    if (self && m_caughtMoving)
        settle(QPointF());
}

// ---------------------------------------------------------------- wheel

void UIScrollView::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    const bool h = scrollsHorizontally(), v = scrollsVertically();
    bool horizontal = event->orientation() == Qt::Horizontal;
    if (!horizontal && !v)
        horizontal = h; // a plain wheel turns a sideways strip
    // Refused events are ignored so that Qt can offer them to an item beneath, such as an outer
    // scroll view. The wheel is also refused while a finger is down.
    if ((horizontal && !h) || (!horizontal && !v) || m_tracking) {
        event->ignore();
        return;
    }
    event->accept();
    const qreal delta = event->delta();
    if (m_pagingEnabled) {
        // One notch turns one page, as a swipe would.
        m_wheelRemainder += delta;
        // Small deltas add up until they make a notch: three of 50 reach 150, which turns one page
        // and leaves 30. The cast rounds toward zero, so both directions behave alike.
        const int notches = int(m_wheelRemainder / kWheelNotch);
        if (notches == 0)
            return;
        m_wheelRemainder -= notches * kWheelNotch;
        const QSizeF page = bounds().size();
        // Counts from where a running snap is heading, so quick notches add up. With pages of 320
        // and a snap under way to 320, a further notch of -120 aims at page 2, at 640.
        QPointF from = m_motion == Motion::Decelerating ? m_motionTo : contentOffset();
        QPointF target = from;
        if (horizontal)
            target.setX(std::round(from.x() / page.width() - notches) * page.width());
        else
            target.setY(std::round(from.y() / page.height() - notches) * page.height());
        target = clampedOffset(target);
        // At the first or last page there is nowhere to go, and a snap already under way is left
        // to finish.
        if (target == from)
            return;
        QPointer<UIScrollView> self(this);
        stopMotion();
        m_dragStartOffset = contentOffset();
        // The delegate hears the same sequence as for a swipe, though m_dragging stays false
        // throughout.
        if (UIScrollViewDelegate *d = delegate())
            d->scrollViewWillBeginDragging(this);
        if (!self)
            return;
        if (UIScrollViewDelegate *d = delegate())
            d->scrollViewDidEndDraggingWillDecelerate(this, true);
        if (!self)
            return;
        if (UIScrollViewDelegate *d = delegate())
            d->scrollViewWillBeginDecelerating(this);
        if (!self || m_motion != Motion::None)
            return;
        startMotion(Motion::Decelerating, target, kSettleDuration);
        return;
    }
    QPointF target = contentOffset();
    // A delta of -120 moves the offset forward by 40 points, at once and without animation.
    const qreal step = -delta / kWheelNotch * kWheelStep;
    if (horizontal)
        target.setX(target.x() + step);
    else
        target.setY(target.y() + step);
    stopMotion();
    moveContentTo(clampedOffset(target));
    // No motion runs after such a jump, so the flash is what makes the bars visible.
    flashScrollIndicators();
}

// ---------------------------------------------------------------- indicators

void UIScrollView::setShowsHorizontalScrollIndicator(bool on)
{
    m_showsHorizontal = on;
    updateIndicators();
}

void UIScrollView::setShowsVerticalScrollIndicator(bool on)
{
    m_showsVertical = on;
    updateIndicators();
}

void UIScrollView::setIndicatorStyle(UIScrollViewIndicatorStyle style)
{
    m_indicatorStyle = style;
    updateIndicators();
}

void UIScrollView::flashScrollIndicators()
{
    m_flashing = true;
    updateIndicators();
    // A new flash replaces the pending end of the last one, so repeated calls keep the bars up.
    // When it ends, a drag or motion still in progress keeps them visible.
    PlatformScheduler::cancel(m_flashTask);
    m_flashTask = PlatformScheduler::schedule(kFlashDuration, this, [this] {
        m_flashTask = 0;
        m_flashing = false;
        updateIndicators();
    });
}

bool UIScrollView::isShowingScrollIndicators() const
{
    // A visible item is not enough: both bars are empty when the content fits or the indicators
    // are switched off.
    return m_indicators->isVisible()
        && (!m_indicators->horizontalBar().isEmpty() || !m_indicators->verticalBar().isEmpty());
}

void UIScrollView::updateIndicators()
{
    // Null until the constructor has created the bars.
    if (!m_indicators)
        return;
    const bool moving = m_dragging || m_motion != Motion::None || m_flashing;
    m_indicators->setVisible(moving);
    // Done even while hidden, so that the bars are in place when they next appear.
    m_indicators->sync();
}
