/*
 * Turns the property changes made inside an open block into timed interpolation of a view's shown
 * state towards its model state. begin() pushes a block, capture() records in the innermost one
 * where a view started, and commit() normally moves the block into the running list and shows its
 * first frame. A chain of one-shot scheduler tasks then drives tick(), which has step() work out
 * the progress, applyProgress() write it to the views, and finish() snap what is left to the model
 * and tell the delegate. The state is static, so the whole program shares it.
 */
#include "UIViewAnimator.h"

#include "NSObject.h"
#include "PlatformClock.h"
#include "PlatformScheduler.h"

#include <QPainter>

#include <cmath>

bool UIViewAnimator::s_enabled = true;
bool UIViewAnimator::s_instant = false;
QList<UIViewAnimator::Block> UIViewAnimator::s_open;
QList<std::shared_ptr<UIViewAnimator::Running>> UIViewAnimator::s_running;
quint64 UIViewAnimator::s_tickTask = 0;

namespace {

constexpr double kTick = 1.0 / 60.0;

qreal lerp(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

QPointF lerp(const QPointF &a, const QPointF &b, qreal t)
{
    return QPointF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t));
}

QRectF lerp(const QRectF &a, const QRectF &b, qreal t)
{
    return QRectF(lerp(a.x(), b.x(), t), lerp(a.y(), b.y(), t), lerp(a.width(), b.width(), t),
        lerp(a.height(), b.height(), t));
}

UIColor lerp(const UIColor &a, const UIColor &b, qreal t)
{
    // A pattern has no channels to blend, so the start colour holds until t reaches 1 and then
    // gives way to the end colour.
    if (a.isPattern() || b.isPattern())
        return t < 1 ? a : b;
    // No colour animates as clear of the other's hue.
    const UIColor from = a.isValid() ? a : b.colorWithAlphaComponent(0);
    const UIColor to = b.isValid() ? b : a.colorWithAlphaComponent(0);
    // Returns b itself, so that an animation to no colour ends with no colour and not with a clear
    // one.
    if (t >= 1)
        return b;
    return UIColor::colorWithRedGreenBlueAlpha(lerp(from.red(), to.red(), t),
        lerp(from.green(), to.green(), t), lerp(from.blue(), to.blue(), t),
        lerp(from.alpha(), to.alpha(), t));
}

// An affine matrix as rotation * (scale with shear) plus translation, so that
// a rotation or a zoom animates as one and not through a squashed matrix.
struct Decomposed
{
    qreal sx = 1, sy = 1, shear = 0, angle = 0, tx = 0, ty = 0;
    bool degenerate = false;
};

Decomposed decompose(const QTransform &m)
{
    Decomposed d;
    d.tx = m.dx();
    d.ty = m.dy();
    // The first row gives scale and angle, the second what remains. A quarter turn at double size
    // has rows (0, 2) and (-2, 0): sx = 2, angle = pi/2, shear = 0, sy = (0 * 0 - 2 * -2) / 2 = 2.
    // A mirrored matrix keeps its sign in sy.
    d.sx = std::hypot(m.m11(), m.m12());
    // A first row of no length has no direction and cannot be divided by; the angle stays 0 for
    // the caller to replace.
    if (d.sx < 1e-12) {
        d.degenerate = true;
        d.sx = 0;
        d.sy = std::hypot(m.m21(), m.m22());
        return d;
    }
    d.angle = std::atan2(m.m12(), m.m11());
    d.shear = (m.m11() * m.m21() + m.m12() * m.m22()) / d.sx;
    d.sy = (m.m11() * m.m22() - m.m12() * m.m21()) / d.sx;
    return d;
}

QTransform compose(const Decomposed &d)
{
    const qreal c = std::cos(d.angle), s = std::sin(d.angle);
    return QTransform(
        c * d.sx, s * d.sx, c * d.shear - s * d.sy, s * d.shear + c * d.sy, d.tx, d.ty);
}

QTransform lerp(const QTransform &a, const QTransform &b, qreal t)
{
    // The ends return the given matrices untouched, free of the rounding of a trip through
    // decompose() and compose().
    if (t <= 0)
        return a;
    if (t >= 1)
        return b;
    if (a.isAffine() && b.isAffine()) {
        Decomposed da = decompose(a), db = decompose(b);
        // A view scaled to nothing has no angle of its own. It takes the other end's, so a zoom
        // from nothing to a tilted view grows at that tilt without spinning.
        if (da.degenerate)
            da.angle = db.angle;
        if (db.degenerate)
            db.angle = da.angle;
        // Take the shorter way round: from 170 to -170 degrees the difference is -340, which
        // becomes +20.
        qreal delta = db.angle - da.angle;
        while (delta > M_PI)
            delta -= 2 * M_PI;
        while (delta < -M_PI)
            delta += 2 * M_PI;
        Decomposed r;
        r.sx = lerp(da.sx, db.sx, t);
        r.sy = lerp(da.sy, db.sy, t);
        r.shear = lerp(da.shear, db.shear, t);
        r.angle = da.angle + delta * t;
        r.tx = lerp(da.tx, db.tx, t);
        r.ty = lerp(da.ty, db.ty, t);
        return compose(r);
    }
    // decompose() reads only the affine part, so matrices with perspective are blended element by
    // element.
    return QTransform(lerp(a.m11(), b.m11(), t), lerp(a.m12(), b.m12(), t),
        lerp(a.m13(), b.m13(), t), lerp(a.m21(), b.m21(), t), lerp(a.m22(), b.m22(), t),
        lerp(a.m23(), b.m23(), t), lerp(a.m31(), b.m31(), t), lerp(a.m32(), b.m32(), t),
        lerp(a.m33(), b.m33(), t));
}

QEasingCurve::Type easingType(UIViewAnimationCurve c)
{
    switch (c) {
    case UIViewAnimationCurveEaseIn:
        return QEasingCurve::InQuad;
    case UIViewAnimationCurveEaseOut:
        return QEasingCurve::OutQuad;
    case UIViewAnimationCurveLinear:
        return QEasingCurve::Linear;
    case UIViewAnimationCurveEaseInOut:
        break;
    }
    return QEasingCurve::InOutQuad;
}

} // namespace

// The pointer leads into s_open, so it must not be kept across a begin() or commit(), which change
// that list.
UIViewAnimator::Block *UIViewAnimator::openBlock()
{
    return s_open.isEmpty() ? nullptr : &s_open.last();
}

bool UIViewAnimator::inBlock()
{
    return !s_open.isEmpty();
}

void UIViewAnimator::begin(const QString &animationID, const QVariant &context)
{
    Block b;
    b.id = animationID;
    b.context = context;
    // A nested block starts from its parent's settings, as on the phone.
    if (const Block *outer = openBlock()) {
        b.duration = outer->duration;
        b.delay = outer->delay;
        b.curve = outer->curve;
    }
    // Appended only after the parent's settings are copied, because growing the list may move the
    // block that outer points to. Repeat, delegate and transition are not inherited and keep their
    // defaults.
    s_open.append(b);
}

bool UIViewAnimator::capture(UIView *view, Property prop)
{
    // Whatever runs on this property lets go of it.
    for (const auto &r : std::as_const(s_running)) {
        // Only this property's bit is cleared: a view moving and fading goes on moving when its
        // alpha is set anew. This also happens outside a block, or the old animation would
        // overwrite the value shown at once.
        for (Record &rec : r->block.records) {
            if (rec.isOf(view))
                rec.mask &= ~unsigned(prop);
        }
    }
    Block *b = openBlock();
    if (!b || !s_enabled || s_instant)
        return false;
    // A view has one record per block. Further properties join its mask and share the start state
    // taken at its first change.
    for (Record &rec : b->records) {
        if (rec.isOf(view)) {
            if (!(rec.mask & prop)) {
                rec.mask |= prop;
            }
            return true;
        }
    }
    Record rec;
    rec.view = view;
    rec.key = view;
    rec.mask = prop;
    rec.from = view->m_shown;
    b->records.append(rec);
    return true;
}

void UIViewAnimator::forget(UIView *view)
{
    // Records stay in the lists with an empty mask, which applyProgress() and finish() skip, so a
    // loop already walking these lists is not upset.
    for (Block &b : s_open) {
        for (Record &rec : b.records) {
            if (rec.isOf(view))
                rec.mask = 0;
        }
    }
    for (const auto &r : std::as_const(s_running)) {
        for (Record &rec : r->block.records) {
            if (rec.isOf(view))
                rec.mask = 0;
        }
    }
}

bool UIViewAnimator::isAnimating(const UIView *view)
{
    // Looks at committed animations only, including those still waiting out their delay. A
    // transition counts even without records.
    for (const auto &r : std::as_const(s_running)) {
        if (r->block.transitionView == view)
            return true;
        for (const Record &rec : r->block.records) {
            if (rec.isOf(view) && rec.mask)
                return true;
        }
    }
    return false;
}

int UIViewAnimator::runningCount()
{
    return int(s_running.size());
}

void UIViewAnimator::commit()
{
    if (s_open.isEmpty())
        return;
    Block b = s_open.takeLast();
    // The shown values start from where the block found them: a record keeps
    // the view's shown state of its first change.
    if (!s_enabled || s_instant) {
        // Changes were applied as they were made; tell the delegate on the
        // next turn as the end of a real animation would.
        if (!b.willStart.isEmpty() || !b.didStop.isEmpty()) {
            QPointer<QObject> guard = b.delegate;
            // The task carries its own copy of the block. The delegate in it is a guarded pointer,
            // so tellStart() and tellStop() send nothing if it has been deleted by then.
            PlatformScheduler::schedule(0, guard.data(), [b] {
                tellStart(b);
                tellStop(b, true);
            });
        }
        return;
    }
    auto r = std::make_shared<Running>();
    r->block = b;
    r->start = PlatformClock::now() + b.delay;
    if (b.transition != UIViewAnimationTransitionNone && b.transitionView
        && !b.transitionSnapshot.isNull()) {
        UIView *v = b.transitionView;
        // The overlay is a child item of the view, so it moves with the view and is destroyed with
        // it; finish() relies on this.
        auto *overlay = new QGraphicsPixmapItem(QPixmap::fromImage(b.transitionSnapshot), v);
        overlay->setTransformationMode(Qt::SmoothTransformation);
        // The snapshot is drawn at half size: one 640 units wide covers a view 320 wide.
        overlay->setScale(1.0 / 2.0);
        overlay->setPos(v->m_shown.bounds.topLeft());
        overlay->setZValue(1e9);
        r->overlay = overlay;
        r->overlayOwner = v;
    }
    s_running.append(r);
    // The first frame shows the start values (records hold them already).
    applyProgress(*r, 0, 0);
    ensureTicking();
}

void UIViewAnimator::ensureTicking()
{
    // At most one tick is pending, however many blocks are committed before it runs.
    if (s_tickTask && PlatformScheduler::isPending(s_tickTask))
        return;
    s_tickTask = PlatformScheduler::schedule(kTick, nullptr, [] {
        // Cleared before tick() runs, so that tick() or a delegate it calls can schedule the next
        // one.
        s_tickTask = 0;
        tick();
    });
}

void UIViewAnimator::tick()
{
    const double now = PlatformClock::now();
    // Walk a copy, since finish() removes entries and delegates may commit new blocks. Those get
    // their first step on the next tick.
    const QList<std::shared_ptr<Running>> running = s_running;
    for (const auto &r : running) {
        if (!s_running.contains(r))
            continue; // ended by a callback of an earlier one
        bool ended = false;
        bool finished = true;
        step(*r, now, ended, finished);
        if (ended)
            finish(r, finished);
    }
    if (!s_running.isEmpty())
        ensureTicking();
}

void UIViewAnimator::step(Running &r, double now, bool &ended, bool &finished)
{
    const Block &b = r.block;
    // Every property it moved was taken over by another change: it ends
    // now, unfinished.
    if (!b.records.isEmpty() && b.transition == UIViewAnimationTransitionNone) {
        // This comes before the delay check, so an animation can end before it has started;
        // finish() then still sends the start message. A block that never had records runs its
        // full time.
        bool any = false;
        for (const Record &rec : b.records)
            any = any || (rec.view && rec.mask);
        if (!any) {
            ended = true;
            finished = false;
            return;
        }
    }
    if (now < r.start)
        return;
    if (!r.started) {
        r.started = true;
        tellStart(b);
    }
    const double cycles = b.repeatCount > 0 ? b.repeatCount : 1;
    const double leg = b.duration;
    // A duration of 0.2 with a repeat count of 3 and autoreverse lasts 0.2 * 3 * 2 = 1.2 seconds.
    // A repeat count of 0 plays once.
    const double total = leg * cycles * (b.autoreverses ? 2 : 1);
    const double elapsed = now - r.start;
    // Ending here for a zero duration also keeps the divisions by leg and total below from
    // dividing by zero.
    if (leg <= 0 || elapsed >= total) {
        ended = true;
        return;
    }
    // With a leg of 0.2 and autoreverse, 0.3 seconds gives 0.3 / 0.2 = 1.5, folded to 0.5 on the
    // way back. The curve is applied after folding, so the return retraces the way out.
    double phase = std::fmod(elapsed, leg * (b.autoreverses ? 2 : 1)) / leg;
    if (phase > 1)
        phase = 2 - phase; // coming back
    const QEasingCurve curve(easingType(b.curve));
    applyProgress(r, curve.valueForProgress(phase), elapsed / total);
}

void UIViewAnimator::applyProgress(Running &r, qreal eased, qreal linear)
{
    for (const Record &rec : std::as_const(r.block.records)) {
        UIView *v = rec.view.data();
        if (!v || !rec.mask)
            continue;
        // The target is read from the model on each frame; the record stores only the start.
        const UIView::State &to = v->m_model;
        UIView::State &shown = v->m_shown;
        if (rec.mask & Bounds)
            shown.bounds = lerp(rec.from.bounds, to.bounds, eased);
        if (rec.mask & Center)
            shown.center = lerp(rec.from.center, to.center, eased);
        if (rec.mask & Transform)
            shown.transform = lerp(rec.from.transform, to.transform, eased);
        if (rec.mask & Alpha)
            shown.alpha = lerp(rec.from.alpha, to.alpha, eased);
        if (rec.mask & Background)
            shown.background = lerp(rec.from.background, to.background, eased);
        v->applyShown();
    }
    UIView *tv = r.block.transitionView.data();
    if (!tv || r.block.transition == UIViewAnimationTransitionNone)
        return;
    if (r.block.transition == UIViewAnimationTransitionFlipFromLeft
        || r.block.transition == UIViewAnimationTransitionFlipFromRight) {
        // Turn the old face edge-on over the first half, then the new face
        // from edge-on back to flat.
        const qreal sign = r.block.transition == UIViewAnimationTransitionFlipFromLeft ? 1 : -1;
        // At 0.25 the angle is 45 degrees, at 0.75 it is 45 degrees to the other side. The jump
        // from one edge-on position to the opposite one at 0.5 keeps the new face from appearing
        // mirrored.
        const qreal half = eased < 0.5 ? eased * 2 : (eased - 0.5) * 2;
        const qreal angle = eased < 0.5 ? sign * half * M_PI / 2 : -sign * (1 - half) * M_PI / 2;
        tv->m_transitionTransform = CATransform3DMakeRotation(angle, 0, 1, 0, 600);
    } else {
        // Curls: a fade of the old face over the new one.
        tv->m_transitionTransform = QTransform();
        if (r.overlay)
            r.overlay->setOpacity(1 - eased);
    }
    if (r.overlay && !r.midpointPassed && linear >= 0.5
        && (r.block.transition == UIViewAnimationTransitionFlipFromLeft
            || r.block.transition == UIViewAnimationTransitionFlipFromRight)) {
        r.midpointPassed = true;
        r.overlay->setVisible(false);
    }
    tv->applyShown();
}

void UIViewAnimator::finish(std::shared_ptr<Running> r, bool finished)
{
    // Removed before the delegate is told, so a callback no longer finds this animation running.
    // The shared pointer held as parameter keeps it alive until the end.
    s_running.removeAll(r);
    for (const Record &rec : std::as_const(r->block.records)) {
        UIView *v = rec.view.data();
        if (!v || !rec.mask)
            continue;
        // Properties taken over by a later change have lost their bit and must not be snapped
        // here, or they would jump to the end of the newer animation.
        const unsigned mask = rec.mask;
        if (mask & Bounds)
            v->m_shown.bounds = v->m_model.bounds;
        if (mask & Center)
            v->m_shown.center = v->m_model.center;
        if (mask & Transform)
            v->m_shown.transform = v->m_model.transform;
        if (mask & Alpha)
            v->m_shown.alpha = v->m_model.alpha;
        if (mask & Background)
            v->m_shown.background = v->m_model.background;
        v->applyShown();
    }
    if (UIView *tv = r->block.transitionView.data()) {
        tv->m_transitionTransform = QTransform();
        tv->applyShown();
    }
    // If the owner is gone, its child overlay went with it and must not be deleted again.
    if (r->overlay && r->overlayOwner)
        delete r->overlay;
    r->overlay = nullptr;
    if (!r->started)
        tellStart(r->block);
    tellStop(r->block, finished);
}

void UIViewAnimator::tellStart(const Block &b)
{
    if (b.delegate && !b.willStart.isEmpty())
        NSObject::performSelector(b.delegate.data(), b.willStart, { b.id, b.context });
}

void UIViewAnimator::tellStop(const Block &b, bool finished)
{
    if (b.delegate && !b.didStop.isEmpty())
        NSObject::performSelector(b.delegate.data(), b.didStop, { b.id, finished, b.context });
}
