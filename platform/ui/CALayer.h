#pragma once

#include "UIColor.h"

class UIView;

// The drawing properties of a view's layer that the application sets: a
// border drawn inside the bounds, rounded corners and clipping to them.
// Every view has exactly one, owned by the view (UIView::layer()).
class CALayer
{
public:
    explicit CALayer(UIView *view)
        : m_view(view)
    { }
    CALayer(const CALayer &) = delete;
    CALayer &operator=(const CALayer &) = delete;

    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    // Black when never set, as on the phone.
    UIColor borderColor() const { return m_borderColor; }
    void setBorderColor(const UIColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    // The view's clipsToBounds.
    bool masksToBounds() const;
    void setMasksToBounds(bool masks);

    UIView *delegateView() const { return m_view; }

private:
    UIView *m_view;
    qreal m_borderWidth = 0;
    UIColor m_borderColor = UIColor::blackColor();
    qreal m_cornerRadius = 0;
};
