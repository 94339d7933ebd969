#pragma once

#include "UIWeakDelegate.h"

class UIScrollView;

// Told about a scroll view's movements; every operation does nothing unless
// overridden. The order a screen can count on:
// - an offset set by code: scrollViewDidScroll at once, inside the setter;
// - a drag: scrollViewWillBeginDragging, scrollViewDidScroll while the finger
//   moves, scrollViewDidEndDraggingWillDecelerate at the release, then, when
//   the view settles on its own (a page snap, a spring back, a fling),
//   scrollViewDidScroll while it moves and scrollViewDidEndDecelerating;
// - an animated offset or scrollRectToVisibleAnimated: scrollViewDidScroll
//   while it moves and scrollViewDidEndScrollingAnimation at the end (no
//   deceleration calls).
// A delegate that is destroyed is dropped by the scroll view.
class UIScrollViewDelegate : public UIWeakDelegateTarget
{
public:
    virtual void scrollViewDidScroll(UIScrollView *) { }
    virtual void scrollViewWillBeginDragging(UIScrollView *) { }
    virtual void scrollViewDidEndDraggingWillDecelerate(UIScrollView *, bool) { }
    virtual void scrollViewWillBeginDecelerating(UIScrollView *) { }
    virtual void scrollViewDidEndDecelerating(UIScrollView *) { }
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView *) { }
};
