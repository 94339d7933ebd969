/*
 * Holds the border and corner values and asks the view to redraw after each change; the clipping
 * flag is kept by the view alone.
 */
#include "CALayer.h"

#include "UIView.h"

void CALayer::setBorderWidth(qreal width)
{
    m_borderWidth = qMax<qreal>(0, width);
    m_view->setNeedsDisplay();
}

void CALayer::setBorderColor(const UIColor &color)
{
    m_borderColor = color;
    m_view->setNeedsDisplay();
}

void CALayer::setCornerRadius(qreal radius)
{
    // Announced while the old radius still holds.
    m_view->prepareGeometryChange();
    m_cornerRadius = qMax<qreal>(0, radius);
    m_view->setNeedsDisplay();
}

bool CALayer::masksToBounds() const
{
    return m_view->clipsToBounds();
}
void CALayer::setMasksToBounds(bool masks)
{
    m_view->setClipsToBounds(masks);
}
