#pragma once

#include "CALayer.h"
#include "UIColor.h"
#include "UIGeometry.h"
#include "UIResponder.h"

#include <QByteArray>
#include <QGraphicsObject>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class UIWindow;

// Autoresizing: which of a view's margins and sizes follow a change of its
// superview's size (flags combine with |).
enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

// How a view's content (an image view's picture) fills its bounds.
enum UIViewContentMode {
    UIViewContentModeScaleToFill,
    UIViewContentModeScaleAspectFit,
    UIViewContentModeScaleAspectFill,
    UIViewContentModeRedraw,
    UIViewContentModeCenter,
    UIViewContentModeTop,
    UIViewContentModeBottom,
    UIViewContentModeLeft,
    UIViewContentModeRight,
    UIViewContentModeTopLeft,
    UIViewContentModeTopRight,
    UIViewContentModeBottomLeft,
    UIViewContentModeBottomRight,
};

enum UIViewAnimationCurve {
    UIViewAnimationCurveEaseInOut,
    UIViewAnimationCurveEaseIn,
    UIViewAnimationCurveEaseOut,
    UIViewAnimationCurveLinear,
};

enum UIViewAnimationTransition {
    UIViewAnimationTransitionNone,
    UIViewAnimationTransitionFlipFromLeft,
    UIViewAnimationTransitionFlipFromRight,
    UIViewAnimationTransitionCurlUp,
    UIViewAnimationTransitionCurlDown,
};

// A rectangle of the screen and the root of its subviews, as on the phone.
//
// Geometry is in points. The view's own coordinates are its bounds (origin
// usually 0,0); its position in the superview is its center, and its transform
// (scale, rotation, or a projective 3-D rotation) acts about that centre.
// frame() is the superview-space box around the transformed bounds. Subviews
// are not clipped to the bounds unless clipsToBounds is on.
//
// Ownership: a view belongs to its superview and dies with it; a view
// without a superview belongs to whoever made it. Deleting a view removes it
// from its superview. A view must not be deleted while one of its own touch
// handlers or actions runs: release() detaches it at once and deletes it on
// the next turn of the run loop.
//
// Animations: changes of frame, bounds, center, alpha, transform and
// background colour made between beginAnimationsContext() and
// commitAnimations() animate from the shown value to the new one, driven by
// the platform scheduler (so virtual time drives them in tests). The getters
// answer the new value at once; the presentation*() getters what is shown.
class UIView : public QGraphicsObject, public UIResponder
{
    Q_OBJECT
public:
    explicit UIView(const QRectF &frame = QRectF());
    ~UIView() override;

    // --- geometry --------------------------------------------------------
    QRectF frame() const;
    virtual void setFrame(const QRectF &frame);
    QRectF bounds() const { return m_model.bounds; }
    virtual void setBounds(const QRectF &bounds);
    QPointF center() const { return m_model.center; }
    void setCenter(const QPointF &center);
    // Named after the phone's property; hides QGraphicsItem's own transform,
    // which this class manages.
    QTransform transform() const { return m_model.transform; }
    void setTransform(const QTransform &transform);

    QPointF convertPointToView(const QPointF &point, const UIView *view) const;
    QPointF convertPointFromView(const QPointF &point, const UIView *view) const;
    QRectF convertRectToView(const QRectF &rect, const UIView *view) const;
    QRectF convertRectFromView(const QRectF &rect, const UIView *view) const;

    // The values on screen while an animation runs (else the same as above).
    QRectF presentationFrame() const;
    QPointF presentationCenter() const { return m_shown.center; }
    QRectF presentationBounds() const { return m_shown.bounds; }
    QTransform presentationTransform() const { return m_shown.transform; }
    qreal presentationAlpha() const { return m_shown.alpha; }
    UIColor presentationBackgroundColor() const { return m_shown.background; }

    // --- appearance ------------------------------------------------------
    qreal alpha() const { return m_model.alpha; }
    void setAlpha(qreal alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    UIColor backgroundColor() const { return m_model.background; }
    virtual void setBackgroundColor(const UIColor &color);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    CALayer *layer() { return &m_layer; }
    const CALayer *layer() const { return &m_layer; }
    UIViewContentMode contentMode() const { return m_contentMode; }
    virtual void setContentMode(UIViewContentMode mode);

    // Asks for drawRect() again.
    void setNeedsDisplay();
    // Custom drawing of a subclass, after the background colour and before
    // the layer border; `rect` is the bounds as shown.
    virtual void drawRect(QPainter *painter, const QRectF &rect);

    // --- hierarchy -------------------------------------------------------
    UIView *superview() const { return m_superview; }
    QList<UIView *> subviews() const { return m_subviews; }
    // The window the view is in (this view itself when it is a window).
    virtual UIWindow *window() const;
    bool isDescendantOfView(const UIView *view) const;

    // Each of these first removes `view` from its current superview; adding
    // a view to itself or to one of its own subviews is refused.
    void addSubview(UIView *view);
    void insertSubviewAtIndex(UIView *view, int index);
    void insertSubviewBelowSubview(UIView *view, UIView *sibling);
    void insertSubviewAboveSubview(UIView *view, UIView *sibling);
    void exchangeSubviewAtIndexWithSubviewAtIndex(int index1, int index2);
    void bringSubviewToFront(UIView *view);
    void sendSubviewToBack(UIView *view);
    // The view no longer belongs to its superview: its holder now owns it.
    void removeFromSuperview();
    // Hides and detaches the view now and deletes it on the next turn of the
    // run loop, so that it may be called from the view's own handlers.
    void release();
    void removeFromSuperviewAndRelease() { release(); }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // This view if its tag matches, else the first match depth first in
    // subview order; null when none.
    UIView *viewWithTag(int tag) const;

    // Hooks for subclasses.
    virtual void didAddSubview(UIView *subview);
    virtual void willRemoveSubview(UIView *subview);
    virtual void willMoveToSuperview(UIView *newSuperview);
    virtual void didMoveToSuperview();
    virtual void didMoveToWindow();

    // --- layout ----------------------------------------------------------
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    // Lays the subviews out on the next turn (or at layoutIfNeeded()).
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews();
    virtual QSizeF sizeThatFits(const QSizeF &size) const;
    virtual void sizeToFit();

    // --- touches ---------------------------------------------------------
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { m_userInteractionEnabled = on; }
    bool isMultipleTouchEnabled() const { return m_multipleTouch; }
    void setMultipleTouchEnabled(bool on) { m_multipleTouch = on; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool on) { m_exclusiveTouch = on; }
    // The deepest view under `point` (in this view's bounds coordinates) that
    // takes touches, front-most first; null when the point is outside the
    // bounds or the view is hidden, nearly transparent (alpha < 0.01) or
    // does not take touches. A point outside reaches no subview either.
    virtual UIView *hitTestWithEvent(const QPointF &point, const UIEvent *event = nullptr);
    virtual bool pointInsideWithEvent(const QPointF &point, const UIEvent *event = nullptr) const;
    // A view whose Qt widget edits or shows content itself (text fields, web
    // views) answers true: the window then hands it Qt's own mouse events.
    virtual bool wantsNativeMouseEvents() const { return false; }

    // The controller whose view this is, placed in the responder chain
    // between the view and its superview (not owned).
    void setViewController(QObject *controller);
    QObject *viewController() const { return m_controller.data(); }
    UIResponder *nextResponder() const override;

    // --- screenshots -----------------------------------------------------
    // The view and its subviews as they are shown, in its own bounds (its own
    // transform and alpha left out), at `scale` pixels per point.
    QImage renderToImage(qreal scale = 1);
    bool writePng(const QString &path, qreal scale = 1);

    // --- animations ------------------------------------------------------
    static void beginAnimationsContext(const QString &animationID, const QVariant &context = {});
    static void commitAnimations();
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(UIViewAnimationCurve curve);
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool on);
    static void setAnimationBeginsFromCurrentState(bool on);
    static void setAnimationDelegate(QObject *delegate);
    // Called on the delegate with (animationID, context) when it starts.
    static void setAnimationWillStartSelector(QByteArrayView selector);
    // Called on the delegate with (animationID, finished, context), or as
    // many of them as the method takes, when it ends.
    static void setAnimationDidStopSelector(QByteArrayView selector);
    static void setAnimationTransitionForViewCache(
        UIViewAnimationTransition transition, UIView *view, bool cache);
    // With animations disabled, changes in a block take effect at once (the
    // delegate is still told).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // For tests: every animation jumps to its end at commit; the did-stop
    // selector still runs, on the next turn of the run loop.
    static void setAnimationsInstant(bool instant);
    static bool animationsInstant();
    // Animations committed and not yet ended.
    static int runningAnimationCount();
    bool isAnimating() const;

    // --- QGraphicsItem ---------------------------------------------------
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    // What the view's geometry and colour are (the model) or show.
    struct State
    {
        QRectF bounds;
        QPointF center;
        QTransform transform;
        qreal alpha = 1;
        UIColor background;
    };
    // Called when the bounds size changed (autoresizes the subviews and asks
    // for layout).
    virtual void boundsSizeChanged(const QSizeF &oldSize);

private:
    friend class CALayer;
    friend class UIViewAnimator;

    void applyShown();
    QTransform modelToParent() const;
    QTransform modelToRoot() const;
    void restackSubviews();
    void detachFromSuperview(bool notify);
    void attachTo(UIView *parent, int index);
    void autoresizeSubview(UIView *sub, const QSizeF &oldSize, const QSizeF &newSize);
    void notifyWindowChanged(UIWindow *oldWindow);
    UIView *viewWithTagImpl(int tag) const;

    State m_model;
    State m_shown;
    CALayer m_layer { this };
    UIView *m_superview = nullptr;
    QList<UIView *> m_subviews;
    QPointer<QObject> m_controller;
    int m_tag = 0;
    unsigned m_autoresizingMask = UIViewAutoresizingNone;
    UIViewContentMode m_contentMode = UIViewContentModeScaleToFill;
    bool m_hidden = false;
    bool m_clipsToBounds = false;
    bool m_opaque = true;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouch = false;
    bool m_exclusiveTouch = false;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = false;
    bool m_releasing = false;
    quint64 m_layoutTask = 0;
    // Extra transform of a running flip transition, applied about the centre.
    QTransform m_transitionTransform;
};
