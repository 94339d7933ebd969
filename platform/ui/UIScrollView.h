#pragma once

#include "UIScrollViewDelegate.h"
#include "UIView.h"

#include <QPointer>

class QGraphicsSceneWheelEvent;
class UIScrollIndicators;

enum UIScrollViewIndicatorStyle {
    UIScrollViewIndicatorStyleDefault,
    UIScrollViewIndicatorStyleBlack,
    UIScrollViewIndicatorStyleWhite,
};

// A view whose content (its subviews) is larger than its frame and moves
// under it. The content offset is the bounds origin: the content point shown
// at the view's top-left corner. The content is clipped to the bounds.
//
// Offsets set by code are taken as given (not kept inside the content) and
// tell the delegate at once. The user moves the content by dragging it: a
// drag may go past the edges only with bounces on, with resistance, and
// springs back at the release; with paging on a release settles on the
// nearest page (a page is the bounds' size), or the next one in the
// direction of a quick flick. Everything that moves on its own (snaps,
// springs, flings, animated offsets) runs on the platform scheduler, so tests
// drive it with virtual time.
//
// Touches: the scroll view is the target of every touch that starts inside
// it (except in views that take Qt's own mouse events, such as text fields).
// It hands the touch on, as it comes, to the content view under the finger;
// once the finger has moved kDragThreshold points along an axis that the
// view scrolls, it sends that content view touchesCancelled and drags
// instead. A touch that comes while the view is still moving stops it and
// reaches no content. Touches that content views pass up the responder
// chain come back to these handlers with touch.view() being the content
// view: subclasses that react to taps in their content (a table selecting a
// row) override the handlers and look at touch.view() (another view than
// this one), calling the base class for the rest.
class UIScrollView : public UIView
{
    Q_OBJECT
public:
    // How far the finger moves before a touch becomes a drag, in points.
    static constexpr qreal kDragThreshold = 10;
    // How long a page snap or a spring back takes, in seconds.
    static constexpr double kSettleDuration = 0.3;
    // How long an animated offset change takes, in seconds.
    static constexpr double kScrollAnimationDuration = 0.3;

    explicit UIScrollView(const QRectF &frame = QRectF());
    ~UIScrollView() override;

    UIScrollViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(UIScrollViewDelegate *delegate) { m_delegate.set(delegate); }

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);
    QPointF contentOffset() const { return bounds().topLeft(); }
    // Stops any movement of the view's own, moves the content and calls
    // scrollViewDidScroll before it returns (only when the offset changed).
    void setContentOffset(const QPointF &offset);
    // Animated: moves there in kScrollAnimationDuration, telling the delegate
    // scrollViewDidScroll on the way and scrollViewDidEndScrollingAnimation
    // at the end. Not animated: setContentOffset(offset).
    void setContentOffsetAnimated(const QPointF &offset, bool animated);
    void setContentOffset(const QPointF &offset, bool animated)
    {
        setContentOffsetAnimated(offset, animated);
    }
    // Scrolls as little as needed for `rect` (content coordinates) to be
    // shown, its top-left corner first when it is larger than the bounds,
    // without leaving the content. Tells the delegate as
    // setContentOffsetAnimated does (nothing when no move is needed).
    void scrollRectToVisibleAnimated(const QRectF &rect, bool animated);

    // Extra room around the content that a drag may reach (top/left/bottom/right).
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const UIEdgeInsets &inset) { m_contentInset = inset; }

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool on) { m_scrollEnabled = on; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool on) { m_pagingEnabled = on; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool on) { m_bounces = on; }
    // Whether a drag along the axis moves (and bounces) even when the
    // content is not larger than the bounds on it.
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    // Thin bars along the right and bottom edges, drawn while the content moves.
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontal; }
    void setShowsHorizontalScrollIndicator(bool on);
    bool showsVerticalScrollIndicator() const { return m_showsVertical; }
    void setShowsVerticalScrollIndicator(bool on);
    UIScrollViewIndicatorStyle indicatorStyle() const { return m_indicatorStyle; }
    void setIndicatorStyle(UIScrollViewIndicatorStyle style);
    // Shows the indicators for a moment.
    void flashScrollIndicators();
    // Whether a scroll indicator is drawn now.
    bool isShowingScrollIndicators() const;

    // The finger is down on the view (the touch began inside it).
    bool isTracking() const { return m_tracking; }
    // The finger drags the content.
    bool isDragging() const { return m_dragging; }
    // The content moves on its own after a drag.
    bool isDecelerating() const { return m_motion == Motion::Decelerating; }

    // The offsets a drag settles in: from -inset to contentSize - bounds + inset
    // on each axis (the top-left corner when the content is smaller).
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    UIView *hitTestWithEvent(const QPointF &point, const UIEvent *event = nullptr) override;
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

protected:
    // Asked before the touch of `view` (content under the finger) is taken
    // back for a drag: answering false keeps the touch with the view and the
    // content does not move.
    virtual bool touchesShouldCancelInContentView(UIView *view);
    // Called at every change of the content offset, before the delegate's
    // scrollViewDidScroll (a subclass lays its content out for the new offset).
    virtual void contentOffsetDidChange() { }

    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    enum class Motion { None, Decelerating, Animating };

    // Moves the content without stopping movements; tells the delegate.
    void moveContentTo(const QPointF &offset);
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    QPointF rubberBanded(const QPointF &offset) const;
    QPointF clampedOffset(const QPointF &offset) const;
    QPointF settleTarget(const QPointF &velocity) const;
    void settle(const QPointF &velocity);
    void startMotion(Motion motion, const QPointF &target, double duration);
    void stopMotion();
    void motionTick();
    void forwardToContent(UITouchPhase phase, const UITouch &touch, const UIEvent &event);
    QPointF fingerPoint(const UITouch &touch) const;
    void recordSample(const QPointF &point);
    QPointF fingerVelocity() const;
    void updateIndicators();

    UIWeakDelegate<UIScrollViewDelegate> m_delegate;
    QSizeF m_contentSize;
    UIEdgeInsets m_contentInset;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceHorizontal = false;
    bool m_alwaysBounceVertical = false;
    bool m_showsHorizontal = true;
    bool m_showsVertical = true;
    UIScrollViewIndicatorStyle m_indicatorStyle = UIScrollViewIndicatorStyleDefault;

    // The running touch.
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_caughtMoving = false;
    QPointF m_touchStart; // finger, relative to the view's frame
    QPointF m_dragStartOffset;
    QPointer<UIView> m_contentTouchView;
    struct Sample
    {
        double time;
        QPointF point;
    };
    QList<Sample> m_samples;

    // Movement of the view's own.
    Motion m_motion = Motion::None;
    QPointF m_motionFrom;
    QPointF m_motionTo;
    double m_motionStart = 0;
    double m_motionDuration = 0;
    quint64 m_motionTask = 0;

    UIScrollIndicators *m_indicators = nullptr;
    bool m_flashing = false;
    quint64 m_flashTask = 0;
    qreal m_wheelRemainder = 0;
};
