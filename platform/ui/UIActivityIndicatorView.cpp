/*
 * Draws a ring of fading spokes and turns it with one-shot timers that renew themselves.
 * scheduleTick() is the single place that starts or parks the turning; starting, window moves,
 * visibility changes and painting all lead to it, so it must stay harmless when called repeatedly.
 * m_animating holds what the caller asked for, while a non-zero m_tick means a step is actually
 * pending.
 */
#include "UIActivityIndicatorView.h"

#include "PlatformScheduler.h"
#include "UIWindow.h"

#include <QPainter>

#include <cmath>

namespace {
qreal sideFor(UIActivityIndicatorViewStyle s)
{
    return s == UIActivityIndicatorViewStyleWhiteLarge ? 37 : 20;
}
} // namespace

UIActivityIndicatorView::UIActivityIndicatorView(UIActivityIndicatorViewStyle style)
    : UIView(QRectF(0, 0, sideFor(style), sideFor(style)))
    , m_style(style)
{
    setUserInteractionEnabled(false);
    // Agrees with the initial state: not animating, and m_hidesWhenStopped true.
    setHidden(true);
}

UIActivityIndicatorView::UIActivityIndicatorView(const QRectF &frame)
    : UIView(frame)
    , m_style(UIActivityIndicatorViewStyleWhite)
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

UIActivityIndicatorView::~UIActivityIndicatorView()
{
    PlatformScheduler::cancel(m_tick);
}

// Changes the default colour and the size that sizeThatFits() reports, but leaves the frame as it
// is.
void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

UIColor UIActivityIndicatorView::color() const
{
    if (m_color.isValid())
        return m_color;
    return m_style == UIActivityIndicatorViewStyleGray ? UIColor::grayColor()
                                                       : UIColor::whiteColor();
}

void UIActivityIndicatorView::setColor(const UIColor &color)
{
    m_color = color;
    setNeedsDisplay();
}

void UIActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    // Set before unhiding, because the visibility change can itself reach scheduleTick(), which
    // does nothing useful while this is false. The phase is kept, so turning resumes where it
    // stopped.
    m_animating = true;
    setHidden(false);
    scheduleTick();
    setNeedsDisplay();
}

void UIActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    PlatformScheduler::cancel(m_tick);
    m_tick = 0;
    if (m_hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // While animating, the new setting is merely stored; stopAnimating() applies it.
    if (!m_animating)
        setHidden(hides);
}

bool UIActivityIndicatorView::isShownInWindow() const
{
    // isVisible() is false when this view or any view above it is hidden.
    if (!isVisible())
        return false;
    const UIWindow *w = window();
    // Both rectangles are in scene coordinates, so they compare directly. A spinner of zero size
    // intersects nothing and does not tick.
    return w && sceneBoundingRect().intersects(w->sceneBoundingRect());
}

void UIActivityIndicatorView::scheduleTick()
{
    if (!m_animating || !isShownInWindow()) {
        PlatformScheduler::cancel(m_tick);
        m_tick = 0;
        return;
    }
    // A step is already pending; a second timer would double the speed.
    if (m_tick)
        return;
    m_tick = PlatformScheduler::schedule(1.0 / 12.0, this, [this] {
        // This timer has fired, so its handle is spent. Left in place, it would make
        // scheduleTick() below return early and the spinner would stop after one step.
        m_tick = 0;
        if (!m_animating || !isShownInWindow())
            return; // parked until shown again
        m_phase = (m_phase + 1) % 12;
        setNeedsDisplay();
        scheduleTick();
    });
}

QVariant UIActivityIndicatorView::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Sent also when a view above this one is hidden or shown.
    if (change == ItemVisibleHasChanged)
        scheduleTick();
    return UIView::itemChange(change, value);
}

void UIActivityIndicatorView::didMoveToWindow()
{
    UIView::didMoveToWindow();
    scheduleTick();
}

QSizeF UIActivityIndicatorView::sizeThatFits(const QSizeF &) const
{
    const qreal s = sideFor(m_style);
    return QSizeF(s, s);
}

void UIActivityIndicatorView::drawRect(QPainter *painter, const QRectF &rect)
{
    // Painted while parked: it has come back into view (a scroll, say).
    if (m_animating && !m_tick)
        scheduleTick();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const qreal side = qMin(rect.width(), rect.height());
    const QPointF c = rect.center();
    const qreal outer = side / 2, inner = side * 0.25;
    const qreal thick = qMax<qreal>(1.5, side / 10);
    const QColor base = color().toQColor();
    for (int i = 0; i < 12; ++i) {
        // Steps since the spoke was brightest. At phase 3, spoke 3 has age 0 and full opacity,
        // spoke 2 has age 1 and 0.93, and spoke 4 has age 11 and 0.23.
        const int age = (m_phase - i + 12) % 12;
        QColor col = base;
        col.setAlphaF(float(base.alphaF() * (1.0 - age * 0.07)));
        painter->setPen(QPen(col, thick, Qt::SolidLine, Qt::RoundCap));
        // Spoke 0 points up and the rest follow clockwise, 30 degrees apart, as y grows downwards.
        const qreal a = -M_PI / 2 + i * M_PI / 6;
        const QPointF d(std::cos(a), std::sin(a));
        // Half the thickness is left for the round cap: with side 20 the line runs from 5 to 9 and
        // its cap reaches 10.
        painter->drawLine(c + d * inner, c + d * (outer - thick / 2));
    }
}
