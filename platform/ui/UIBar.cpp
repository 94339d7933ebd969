/*
 * Draws the glossy background that bars share and has a new style or tint rebuild the subclass's
 * contents, while new translucency only repaints.
 */
#include "UIBar.h"

#include <QLinearGradient>
#include <QPainter>

UIBar::UIBar(const QRectF &frame)
    : UIView(frame)
{
    // rebuild() is not called here: during construction the call could not reach the subclass,
    // which has to start its own first build.
    setBackgroundColor(UIColor::clearColor());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
}

void UIBar::setBarStyle(UIBarStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    rebuild();
}

void UIBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
}

void UIBar::setTintColor(const UIColor &tint)
{
    m_tint = tint;
    rebuild();
}

void UIBar::drawBarBackground(QPainter *p, const QRectF &rect, bool edgeAtBottom) const
{
    const QColor base = baseColor();
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, base.lighter(140));
    // Two stops almost together make the sharp break of the gloss at mid-height.
    g.setColorAt(0.5, base.lighter(108));
    g.setColorAt(0.51, base);
    g.setColorAt(1, base.darker(112));
    p->setOpacity(isTranslucent() ? 0.8 : 1.0);
    p->fillRect(rect, g);
    p->setPen(base.darker(200));
    // Half a point inward the line covers the outermost row: at 43.5 for a rectangle 44 high.
    if (edgeAtBottom)
        p->drawLine(rect.bottomLeft() - QPointF(0, 0.5), rect.bottomRight() - QPointF(0, 0.5));
    else
        p->drawLine(rect.topLeft() + QPointF(0, 0.5), rect.topRight() + QPointF(0, 0.5));
    p->setOpacity(1);
}
