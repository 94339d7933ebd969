/*
 * Makes a plain container whose clear background lets what lies behind it show.
 */
#include "UITransitionView.h"

UITransitionView::UITransitionView(const QRectF &frame) : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());
}
