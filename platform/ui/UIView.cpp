/*
 * Keeps a tree of rectangles as graphics items and handles their geometry, stacking, layout, hit
 * testing and painting. Setters write m_model at once and offer the change to
 * UIViewAnimator::capture(); if it declines, the value also goes to m_shown, which is what gets
 * painted. Hit testing and coordinate conversion read m_model, so during an animation they already
 * work with the final values. The order of m_subviews is the stacking order, back to front. A new
 * bounds size autoresizes the subviews immediately, while layoutSubviews() waits for the scheduler
 * or layoutIfNeeded().
 */
#include "UIView.h"

#include "PlatformScheduler.h"
#include "UIViewAnimator.h"
#include "UIWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

qreal clampAlpha(qreal a)
{
    return std::clamp(a, qreal(0), qreal(1));
}

// Paints `item` and its children as the scene would, in the painter's
// current coordinates (the item's own).
void paintItemTree(QPainter *painter, QGraphicsItem *item)
{
    QStyleOptionGraphicsItem option;
    option.exposedRect = item->boundingRect();
    option.rect = option.exposedRect.toAlignedRect();
    // An item's paint() may leave pen, brush, clip and render hints changed, as UIView::paint()
    // does, so the painter is restored before the children are drawn.
    painter->save();
    item->paint(painter, &option, nullptr);
    painter->restore();

    QList<QGraphicsItem *> children = item->childItems();
    // Lowest z value first, so later children cover earlier ones. The sort is stable: items with
    // equal z keep the order childItems() gave.
    std::stable_sort(children.begin(), children.end(),
        [](QGraphicsItem *a, QGraphicsItem *b) { return a->zValue() < b->zValue(); });
    const bool clips = item->flags() & QGraphicsItem::ItemClipsChildrenToShape;
    for (QGraphicsItem *child : std::as_const(children)) {
        if (!child->isVisible() || child->opacity() <= 0)
            continue;
        painter->save();
        // The clip has to be set before the child's transform, because shape() is in the parent
        // item's coordinates.
        if (clips)
            painter->setClipPath(item->shape(), Qt::IntersectClip);
        // opacity() is the child's own value, so it is multiplied down the tree: a child at 0.5
        // under a parent drawn at 0.5 comes out at 0.25.
        painter->setOpacity(painter->opacity() * child->opacity());
        painter->setTransform(child->itemTransform(item), true);
        paintItemTree(painter, child);
        painter->restore();
    }
}

} // namespace

UIView::UIView(const QRectF &frame)
{
    // Both states are filled directly rather than through the setters, so an open animation block
    // does not capture a new view's first geometry. The bounds start at 0,0; the frame's position
    // survives only in the center.
    m_model.bounds = QRectF(QPointF(0, 0), frame.size());
    m_model.center = frame.center();
    m_shown = m_model;
    applyShown();
    setNeedsLayout();
}

UIView::~UIView()
{
    UIViewAnimator::forget(this);
    // Children are QGraphicsItem children and die with us; let them forget
    // their superview first so that none of them calls back into this one.
    for (UIView *sub : std::as_const(m_subviews))
        sub->m_superview = nullptr;
    m_subviews.clear();
    // The superview's list holds raw pointers, so the entry has to go here. Unlike
    // detachFromSuperview(), this path calls none of the hooks.
    if (m_superview) {
        m_superview->m_subviews.removeAll(this);
        m_superview = nullptr;
    }
}

// ---------------------------------------------------------------- geometry

QTransform UIView::modelToParent() const
{
    // Qt applies the left-most matrix first: the bounds centre moves to the origin, the transform
    // acts there, and the result moves to center. With bounds 0,0 100x40, center 200,100 and a
    // scale of 2, the corner 100,40 becomes 50,20, then 100,40, then 300,140.
    const QPointF bc = m_model.bounds.center();
    return QTransform::fromTranslate(-bc.x(), -bc.y()) * m_model.transform
        * QTransform::fromTranslate(m_model.center.x(), m_model.center.y());
}

// The loop stops at the topmost view without adding that view's own center and transform, so the
// result is in the topmost view's bounds coordinates. Called on the topmost view it gives the
// identity. Converting between two views is therefore meaningful only when both hang under the
// same root.
QTransform UIView::modelToRoot() const
{
    QTransform t;
    for (const UIView *v = this; v->m_superview; v = v->m_superview)
        t = t * v->modelToParent();
    return t;
}

// Derived on each call from center, bounds size and transform; the bounds origin has no effect.
// Under a transform it is the upright box around the mapped bounds: 100x40 turned by 90 degrees
// gives 40x100 about the same centre.
QRectF UIView::frame() const
{
    if (m_model.transform.isIdentity()) {
        const QSizeF s = m_model.bounds.size();
        return QRectF(m_model.center - QPointF(s.width() / 2, s.height() / 2), s);
    }
    return modelToParent().mapRect(m_model.bounds);
}

// The same composition as modelToParent(), but built from m_shown. The extra transform of a
// running flip is left out.
QRectF UIView::presentationFrame() const
{
    const QPointF bc = m_shown.bounds.center();
    const QTransform t = QTransform::fromTranslate(-bc.x(), -bc.y()) * m_shown.transform
        * QTransform::fromTranslate(m_shown.center.x(), m_shown.center.y());
    return t.mapRect(m_shown.bounds);
}

// The bounds keep their origin and take the frame's size as it is, without undoing the transform.
// That matches frame() under an identity transform, which is why autoresizeSubview() goes through
// center and bounds for a transformed view.
void UIView::setFrame(const QRectF &frame)
{
    const QRectF f = frame.normalized();
    setCenter(f.center());
    setBounds(QRectF(m_model.bounds.topLeft(), f.size()));
}

void UIView::setBounds(const QRectF &bounds)
{
    // Negative sizes become zero here, whereas setFrame() normalizes first: a frame 10,10 with
    // size -4x6 turns into 6,10 with size 4x6.
    const QRectF b(
        bounds.topLeft(), QSizeF(qMax<qreal>(0, bounds.width()), qMax<qreal>(0, bounds.height())));
    if (b == m_model.bounds)
        return;
    const QSizeF oldSize = m_model.bounds.size();
    m_model.bounds = b;
    // When capture() returns true, the shown value is left to the animator. On false it must be
    // copied here, or the getters would answer the new value while the screen kept the old one.
    // The other animatable setters follow the same pattern.
    if (!UIViewAnimator::capture(this, UIViewAnimator::Bounds)) {
        m_shown.bounds = b;
        applyShown();
    }
    // Runs on the new model size even if the shown bounds are still to be animated, so the
    // subviews' own setters are called while the same block is open. Moving only the bounds origin
    // triggers neither autoresizing nor layout.
    if (oldSize != b.size())
        boundsSizeChanged(oldSize);
}

void UIView::setCenter(const QPointF &center)
{
    if (center == m_model.center)
        return;
    m_model.center = center;
    if (!UIViewAnimator::capture(this, UIViewAnimator::Center)) {
        m_shown.center = center;
        applyShown();
    }
}

void UIView::setTransform(const QTransform &transform)
{
    if (transform == m_model.transform)
        return;
    m_model.transform = transform;
    if (!UIViewAnimator::capture(this, UIViewAnimator::Transform)) {
        m_shown.transform = transform;
        applyShown();
    }
}

// Goes up to the root and down again. A null view means the root's coordinates, so the second step
// is dropped.
QPointF UIView::convertPointToView(const QPointF &point, const UIView *view) const
{
    const QPointF root = modelToRoot().map(point);
    return view ? view->modelToRoot().inverted().map(root) : root;
}

QPointF UIView::convertPointFromView(const QPointF &point, const UIView *view) const
{
    const QPointF root = view ? view->modelToRoot().map(point) : point;
    return modelToRoot().inverted().map(root);
}

QRectF UIView::convertRectToView(const QRectF &rect, const UIView *view) const
{
    // Both steps are combined into one matrix, so the rectangle is boxed once. Two mapRect() calls
    // would box the box and could enlarge it. Under rotation the result is still a bounding box: a
    // 10x10 square turned by 45 degrees gives about 14.1x14.1, so converting back does not restore
    // it.
    const QTransform t = view ? modelToRoot() * view->modelToRoot().inverted() : modelToRoot();
    return t.mapRect(rect);
}

QRectF UIView::convertRectFromView(const QRectF &rect, const UIView *view) const
{
    const QTransform from = view ? view->modelToRoot() : QTransform();
    return (from * modelToRoot().inverted()).mapRect(rect);
}

void UIView::applyShown()
{
    prepareGeometryChange();
    const QPointF bc = m_shown.bounds.center();
    // The item's transform acts before its position is added, so the bounds centre lands on
    // m_shown.center. The flip comes before the view's own transform and thus also turns about the
    // centre.
    QGraphicsItem::setTransform(
        QTransform::fromTranslate(-bc.x(), -bc.y()) * m_transitionTransform * m_shown.transform);
    setPos(m_shown.center);
    setOpacity(m_shown.alpha);
    update();
}

void UIView::boundsSizeChanged(const QSizeF &oldSize)
{
    if (m_autoresizesSubviews) {
        const QSizeF newSize = m_model.bounds.size();
        // Iterates over a copy, because setFrame() and setBounds() are virtual and an override may
        // change m_subviews.
        const QList<UIView *> subs = m_subviews;
        for (UIView *sub : subs)
            autoresizeSubview(sub, oldSize, newSize);
    }
    setNeedsLayout();
}

void UIView::autoresizeSubview(UIView *sub, const QSizeF &oldSize, const QSizeF &newSize)
{
    const unsigned mask = sub->m_autoresizingMask;
    if (mask == UIViewAutoresizingNone)
        return;
    QRectF f = sub->frame();
    // Along one axis: the change of the superview's size is shared by the
    // flexible parts (margin before, size, margin after) in proportion to
    // their present lengths, or equally when they are all zero.
    auto share = [](qreal before, qreal size, qreal after, bool fb, bool fs, bool fa, qreal delta,
                     qreal &newBefore, qreal &newSize) {
        newBefore = before;
        newSize = size;
        // Example: the superview grows from 200 to 260 and the subview has margin 50, width 100,
        // margin 50, with the left margin and the width flexible. The delta of 60 is split 50:100,
        // so the left margin becomes 70 and the width 140; the fixed right margin is still 50.
        const int count = int(fb) + int(fs) + int(fa);
        if (count == 0 || delta == 0)
            return;
        // Negative lengths count as zero, so a margin that already overhangs the superview takes
        // no share.
        const qreal total = (fb ? qMax<qreal>(0, before) : 0) + (fs ? qMax<qreal>(0, size) : 0)
            + (fa ? qMax<qreal>(0, after) : 0);
        auto part = [&](bool flexible, qreal len) -> qreal {
            if (!flexible)
                return 0;
            return total > 0 ? delta * qMax<qreal>(0, len) / total : delta / count;
        };
        newBefore = before + part(fb, before);
        // A shrinking superview gives a negative share, so the size is held at zero.
        newSize = qMax<qreal>(0, size + part(fs, size));
    };
    qreal x, w, y, h;
    share(f.x(), f.width(), oldSize.width() - f.right(),
        mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth,
        mask & UIViewAutoresizingFlexibleRightMargin, newSize.width() - oldSize.width(), x, w);
    share(f.y(), f.height(), oldSize.height() - f.bottom(),
        mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
        mask & UIViewAutoresizingFlexibleBottomMargin, newSize.height() - oldSize.height(), y, h);
    // setFrame() would give the bounds the size of the transformed box, so it is used only without
    // a transform.
    if (sub->m_model.transform.isIdentity()) {
        sub->setFrame(QRectF(x, y, w, h));
    } else {
        // Keep the transform: move the centre and resize the bounds by the
        // same amounts the frame changed.
        sub->setCenter(sub->m_model.center
            + QPointF(x - f.x() + (w - f.width()) / 2, y - f.y() + (h - f.height()) / 2));
        sub->setBounds(QRectF(sub->m_model.bounds.topLeft(),
            sub->m_model.bounds.size() + QSizeF(w - f.width(), h - f.height())));
    }
}

// ---------------------------------------------------------------- appearance

void UIView::setAlpha(qreal alpha)
{
    const qreal a = clampAlpha(alpha);
    if (a == m_model.alpha)
        return;
    m_model.alpha = a;
    if (!UIViewAnimator::capture(this, UIViewAnimator::Alpha)) {
        m_shown.alpha = a;
        applyShown();
    }
}

void UIView::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    // Not part of the animated state: the change takes effect at once, even inside an animation
    // block.
    m_hidden = hidden;
    setVisible(!hidden);
}

void UIView::setClipsToBounds(bool clips)
{
    prepareGeometryChange();
    m_clipsToBounds = clips;
    // Qt clips the children to shape(), which follows the corner radius, so rounded corners cut
    // the subviews too.
    setFlag(QGraphicsItem::ItemClipsChildrenToShape, clips);
    update();
}

void UIView::setBackgroundColor(const UIColor &color)
{
    if (color == m_model.background)
        return;
    m_model.background = color;
    if (!UIViewAnimator::capture(this, UIViewAnimator::Background)) {
        m_shown.background = color;
        update();
    }
}

void UIView::setContentMode(UIViewContentMode mode)
{
    m_contentMode = mode;
    update();
}

void UIView::setNeedsDisplay()
{
    update();
}

void UIView::drawRect(QPainter *, const QRectF &) { }

QRectF UIView::boundingRect() const
{
    return m_shown.bounds;
}

QPainterPath UIView::shape() const
{
    QPainterPath path;
    const qreal r = m_layer.cornerRadius();
    if (r > 0)
        path.addRoundedRect(m_shown.bounds, r, r);
    else
        path.addRect(m_shown.bounds);
    return path;
}

void UIView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = m_shown.bounds;
    const qreal radius = m_layer.cornerRadius();
    // Antialiasing is needed only for curved corners; without a radius it is switched off.
    painter->setRenderHint(QPainter::Antialiasing, radius > 0);
    if (m_clipsToBounds && radius > 0)
        painter->setClipPath(shape(), Qt::IntersectClip);
    const UIColor &bg = m_shown.background;
    if (!bg.isClear()) {
        QBrush brush = bg.brush();
        // Moves the pattern's origin to the corner of the bounds, so tiling starts at the view's
        // top left even when the bounds origin is not 0,0.
        if (bg.isPattern())
            brush.setTransform(brush.transform() * QTransform::fromTranslate(r.left(), r.top()));
        if (radius > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush);
            painter->drawRoundedRect(r, radius, radius);
        } else {
            painter->fillRect(r, brush);
        }
    }
    // The save and restore keep a subclass's pen, clip or transform from leaking into the border
    // drawn below.
    painter->save();
    drawRect(painter, r);
    painter->restore();
    const qreal bw = m_layer.borderWidth();
    if (bw > 0 && !m_layer.borderColor().isClear()) {
        QPen pen(m_layer.borderColor().toQColor(), bw);
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path is inset by half the width to keep the border
        // inside the bounds. With width 4 and radius 10 the path is inset by 2 and has radius 8,
        // which puts the outer edge back at radius 10.
        const QRectF inner = r.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        if (radius > 0)
            painter->drawRoundedRect(
                inner, qMax<qreal>(0, radius - bw / 2), qMax<qreal>(0, radius - bw / 2));
        else
            painter->drawRect(inner);
    }
}

// ---------------------------------------------------------------- hierarchy

UIWindow *UIView::window() const
{
    const UIView *v = this;
    while (v->m_superview)
        v = v->m_superview;
    // The topmost view need not be a window; for a detached tree the cast gives null.
    return qobject_cast<UIWindow *>(const_cast<UIView *>(v));
}

// A view counts as its own descendant, and a null argument gives false.
bool UIView::isDescendantOfView(const UIView *view) const
{
    for (const UIView *v = this; v; v = v->m_superview) {
        if (v == view)
            return true;
    }
    return false;
}

void UIView::addSubview(UIView *view)
{
    insertSubviewAtIndex(view, int(m_subviews.size()));
}

void UIView::insertSubviewAtIndex(UIView *view, int index)
{
    // Inserting an ancestor, or the view itself, would close a loop in the superview chain, and
    // the walks up that chain would never end.
    if (!view || view == this || isDescendantOfView(view))
        return;
    if (view->m_superview == this) {
        // Moving within the same superview: indexes count without it.
        m_subviews.removeAll(view);
        m_subviews.insert(std::clamp(index, 0, int(m_subviews.size())), view);
        // A move within one superview changes the stacking only; no hook is called.
        restackSubviews();
        return;
    }
    // Must be read before detaching, because window() follows the superview chain. The hooks then
    // run in a fixed order: willMoveToSuperview, willRemoveSubview on the old superview,
    // didAddSubview, didMoveToSuperview, and didMoveToWindow last if the window differs.
    UIWindow *oldWindow = view->window();
    view->willMoveToSuperview(this);
    view->detachFromSuperview(true);
    view->attachTo(this, index);
    didAddSubview(view);
    view->didMoveToSuperview();
    view->notifyWindowChanged(oldWindow);
}

void UIView::insertSubviewBelowSubview(UIView *view, UIView *sibling)
{
    if (!view || view == sibling)
        return;
    // The view is taken out while the sibling's index is read, since insertSubviewAtIndex() counts
    // without it. Putting A below C in A, B, C finds C at 1 and gives B, A, C.
    if (view->m_superview == this)
        m_subviews.removeAll(view);
    const int at = sibling ? int(m_subviews.indexOf(sibling)) : -1;
    if (view->m_superview == this)
        m_subviews.append(view); // put back; insertSubviewAtIndex moves it
    // A null sibling, or one that is not a subview here, puts the view in front.
    insertSubviewAtIndex(view, at < 0 ? int(m_subviews.size()) : at);
}

void UIView::insertSubviewAboveSubview(UIView *view, UIView *sibling)
{
    if (!view || view == sibling)
        return;
    if (view->m_superview == this)
        m_subviews.removeAll(view);
    const int at = sibling ? int(m_subviews.indexOf(sibling)) : -1;
    if (view->m_superview == this)
        m_subviews.append(view);
    // Placing A above B in A, B, C finds B at 0 once A is out, so A goes to 1 and the order
    // becomes B, A, C.
    insertSubviewAtIndex(view, at < 0 ? int(m_subviews.size()) : at + 1);
}

void UIView::exchangeSubviewAtIndexWithSubviewAtIndex(int index1, int index2)
{
    const int n = int(m_subviews.size());
    if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n || index1 == index2)
        return;
    m_subviews.swapItemsAt(index1, index2);
    restackSubviews();
}

void UIView::bringSubviewToFront(UIView *view)
{
    if (!view || view->m_superview != this)
        return;
    m_subviews.removeAll(view);
    m_subviews.append(view);
    restackSubviews();
}

void UIView::sendSubviewToBack(UIView *view)
{
    if (!view || view->m_superview != this)
        return;
    m_subviews.removeAll(view);
    m_subviews.prepend(view);
    restackSubviews();
}

void UIView::removeFromSuperview()
{
    if (!m_superview)
        return;
    UIWindow *oldWindow = window();
    willMoveToSuperview(nullptr);
    detachFromSuperview(true);
    didMoveToSuperview();
    notifyWindowChanged(oldWindow);
}

void UIView::release()
{
    // The hooks called below may release the view again; the flag makes a second call do nothing,
    // so the deletion is scheduled once. hitTestWithEvent() also refuses a view with this flag.
    if (m_releasing)
        return;
    m_releasing = true;
    setHidden(true);
    removeFromSuperview();
    UIViewAnimator::forget(this);
    PlatformScheduler::deleteLater(this);
}

void UIView::detachFromSuperview(bool notify)
{
    UIView *parent = m_superview;
    if (!parent)
        return;
    // The hook runs while the view is still in the superview's list.
    if (notify)
        parent->willRemoveSubview(this);
    parent->m_subviews.removeAll(this);
    m_superview = nullptr;
    setParentItem(nullptr);
    // Clearing the parent leaves the item in the scene as a top-level one, so it must also be
    // taken out. After that the scene no longer owns it.
    if (QGraphicsScene *s = scene())
        s->removeItem(this);
}

void UIView::attachTo(UIView *parent, int index)
{
    m_superview = parent;
    // An index out of range is clamped: -1 inserts at the back, a too large one in front.
    parent->m_subviews.insert(std::clamp(index, 0, int(parent->m_subviews.size())), this);
    setParentItem(parent);
    parent->restackSubviews();
}

void UIView::restackSubviews()
{
    // Z values equal the list positions, so painting agrees with hit testing, which walks the
    // list. Any change to the order of m_subviews has to end here.
    for (int i = 0; i < m_subviews.size(); ++i)
        m_subviews[i]->setZValue(i);
}

void UIView::notifyWindowChanged(UIWindow *oldWindow)
{
    // Moving between two superviews in the same window is not a window change.
    if (window() == oldWindow)
        return;
    QList<UIView *> stack { this };
    while (!stack.isEmpty()) {
        QPointer<UIView> v = stack.takeLast();
        if (!v)
            continue;
        // The list is copied before the hook runs, so a subview that the hook adds is not visited
        // here; insertSubviewAtIndex() has already told it. A view is told before its subviews.
        const QList<UIView *> subs = v->m_subviews;
        v->didMoveToWindow();
        for (UIView *s : subs)
            stack.append(s);
    }
}

UIView *UIView::viewWithTag(int tag) const
{
    return viewWithTagImpl(tag);
}

UIView *UIView::viewWithTagImpl(int tag) const
{
    // Tags start at 0, so a search for 0 returns this view unless it was given another tag.
    if (m_tag == tag)
        return const_cast<UIView *>(this);
    for (UIView *sub : m_subviews) {
        if (UIView *found = sub->viewWithTagImpl(tag))
            return found;
    }
    return nullptr;
}

void UIView::didAddSubview(UIView *) { }
void UIView::willRemoveSubview(UIView *) { }
void UIView::willMoveToSuperview(UIView *) { }
void UIView::didMoveToSuperview() { }
void UIView::didMoveToWindow() { }

// ---------------------------------------------------------------- layout

void UIView::setNeedsLayout()
{
    m_needsLayout = true;
    // Several requests before the next turn share one task.
    if (m_layoutTask && PlatformScheduler::isPending(m_layoutTask))
        return;
    m_layoutTask = PlatformScheduler::schedule(0, this, [this] {
        // Cleared before the layout runs, so that a setNeedsLayout() made from layoutSubviews()
        // can schedule a new task.
        m_layoutTask = 0;
        layoutIfNeeded();
    });
}

void UIView::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the call, so a request made during layoutSubviews() is not lost.
        m_needsLayout = false;
        layoutSubviews();
    }
    // The recursion reaches the subviews even when this view needs no layout. They come second
    // because layoutSubviews() may resize them and so mark them in turn. The weak pointers skip a
    // subview deleted by another one's layout.
    const QList<QPointer<UIView>> subs(m_subviews.cbegin(), m_subviews.cend());
    for (const QPointer<UIView> &s : subs) {
        if (s)
            s->layoutIfNeeded();
    }
}

void UIView::layoutSubviews() { }

QSizeF UIView::sizeThatFits(const QSizeF &) const
{
    // The default ignores the proposed size, so sizeToFit() changes nothing until a subclass
    // overrides this.
    return m_model.bounds.size();
}

void UIView::sizeToFit()
{
    const QSizeF s = sizeThatFits(m_model.bounds.size());
    const QRectF f = frame();
    // Keeps the top left corner, so the center moves: 10,20 100x50 fitted to 60x30 shifts it from
    // 60,45 to 40,35.
    setFrame(QRectF(f.topLeft(), s));
}

// ---------------------------------------------------------------- touches

bool UIView::pointInsideWithEvent(const QPointF &point, const UIEvent *) const
{
    const QRectF b = m_model.bounds;
    // The right and bottom edges are excluded, unlike in QRectF::contains(), so a point on the
    // border between two adjoining views belongs to one of them only.
    return point.x() >= b.left() && point.x() < b.right() && point.y() >= b.top()
        && point.y() < b.bottom();
}

UIView *UIView::hitTestWithEvent(const QPointF &point, const UIEvent *event)
{
    if (m_hidden || m_releasing || !m_userInteractionEnabled || m_model.alpha < 0.01)
        return nullptr;
    if (!pointInsideWithEvent(point, event))
        return nullptr;
    // Walks from the last subview, the front-most, to the first; the first one that accepts the
    // point wins over those behind it.
    for (int i = int(m_subviews.size()) - 1; i >= 0; --i) {
        UIView *sub = m_subviews.at(i);
        bool ok = false;
        const QTransform inv = sub->modelToParent().inverted(&ok);
        // A transform such as a scale of 0 has no inverse, and inverted() then returns the
        // identity, which would test a wrong point.
        if (!ok)
            continue;
        if (UIView *hit = sub->hitTestWithEvent(inv.map(point), event))
            return hit;
    }
    return this;
}

void UIView::setViewController(QObject *controller)
{
    m_controller = controller;
}

UIResponder *UIView::nextResponder() const
{
    if (m_controller) {
        // The controller is held as a QObject, so a dynamic cast looks for its responder side;
        // without one, the chain goes on to the superview.
        if (auto *r = dynamic_cast<UIResponder *>(m_controller.data()))
            return r;
    }
    return m_superview;
}

// ---------------------------------------------------------------- screenshots

QImage UIView::renderToImage(qreal scale)
{
    // Layout normally waits for the next turn; without this the picture could show stale
    // positions.
    layoutIfNeeded();
    const QRectF b = m_shown.bounds;
    // Rounded up so that a partial pixel is kept: 10.3 points at scale 2 give 21 pixels. The
    // minimum of 1 keeps the image valid for empty bounds.
    const QSize px(
        qMax(1, int(std::ceil(b.width() * scale))), qMax(1, int(std::ceil(b.height() * scale))));
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (m_hidden)
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(scale, scale);
    // Puts the corner of the bounds at pixel 0,0, whatever the bounds origin. The clip below cuts
    // off subviews that reach outside.
    painter.translate(-b.topLeft());
    painter.setClipRect(b);
    paintItemTree(&painter, this);
    return image;
}

bool UIView::writePng(const QString &path, qreal scale)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    return renderToImage(scale).save(path, "PNG");
}

// ---------------------------------------------------------------- animations

void UIView::beginAnimationsContext(const QString &animationID, const QVariant &context)
{
    UIViewAnimator::begin(animationID, context);
}

void UIView::commitAnimations()
{
    UIViewAnimator::commit();
}

// This setter and those after it change the open block only; with no block open they do nothing.
// Negative times count as zero.
void UIView::setAnimationDuration(double seconds)
{
    if (auto *b = UIViewAnimator::openBlock())
        b->duration = qMax(0.0, seconds);
}

void UIView::setAnimationDelay(double seconds)
{
    if (auto *b = UIViewAnimator::openBlock())
        b->delay = qMax(0.0, seconds);
}

void UIView::setAnimationCurve(UIViewAnimationCurve curve)
{
    if (auto *b = UIViewAnimator::openBlock())
        b->curve = curve;
}

void UIView::setAnimationRepeatCount(double count)
{
    if (auto *b = UIViewAnimator::openBlock())
        b->repeatCount = qMax(0.0, count);
}

void UIView::setAnimationRepeatAutoreverses(bool on)
{
    if (auto *b = UIViewAnimator::openBlock())
        b->autoreverses = on;
}

void UIView::setAnimationBeginsFromCurrentState(bool on)
{
    if (auto *b = UIViewAnimator::openBlock())
        b->fromCurrentState = on;
}

void UIView::setAnimationDelegate(QObject *delegate)
{
    if (auto *b = UIViewAnimator::openBlock())
        b->delegate = delegate;
}

void UIView::setAnimationWillStartSelector(QByteArrayView selector)
{
    // The argument is only a view of someone else's bytes, so the block keeps its own copy.
    if (auto *b = UIViewAnimator::openBlock())
        b->willStart = selector.toByteArray();
}

void UIView::setAnimationDidStopSelector(QByteArrayView selector)
{
    if (auto *b = UIViewAnimator::openBlock())
        b->didStop = selector.toByteArray();
}

// The picture is taken during this call, so it must come before the changes it is to hide. The
// last argument has no effect.
void UIView::setAnimationTransitionForViewCache(
    UIViewAnimationTransition transition, UIView *view, bool)
{
    auto *b = UIViewAnimator::openBlock();
    if (!b || !view)
        return;
    b->transition = transition;
    b->transitionView = view;
    // What the view shows before the block's changes, for the first half.
    b->transitionSnapshot
        = transition == UIViewAnimationTransitionNone ? QImage() : view->renderToImage(2);
}

// This flag and the instant one are static and so apply to all views until set back.
void UIView::setAnimationsEnabled(bool enabled)
{
    UIViewAnimator::s_enabled = enabled;
}
bool UIView::areAnimationsEnabled()
{
    return UIViewAnimator::s_enabled;
}
void UIView::setAnimationsInstant(bool instant)
{
    UIViewAnimator::s_instant = instant;
}
bool UIView::animationsInstant()
{
    return UIViewAnimator::s_instant;
}
int UIView::runningAnimationCount()
{
    return UIViewAnimator::runningCount();
}
bool UIView::isAnimating() const
{
    return UIViewAnimator::isAnimating(this);
}
