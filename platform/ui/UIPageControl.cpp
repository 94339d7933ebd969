/*
 * Draws the row of dots and turns a tap into a step of one page. Drawing, touch area and bounding
 * rectangle share the size from sizeForNumberOfPages(), centred on the bounds, so they must change
 * together.
 */
#include "UIPageControl.h"

#include <QPainter>

#include <algorithm>

UIPageControl::UIPageControl(const QRectF &frame)
    : UIControl(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
}

void UIPageControl::setNumberOfPages(int pages)
{
    pages = qMax(0, pages);
    if (pages == m_numberOfPages)
        return;
    m_numberOfPages = pages;
    // Going from 5 pages to 3 moves current page 4 to 2. With no pages the upper limit stays 0,
    // since std::clamp needs a range that is not reversed.
    m_currentPage = std::clamp(m_currentPage, 0, qMax(0, pages - 1));
    changed();
}

void UIPageControl::setCurrentPage(int page)
{
    page = std::clamp(page, 0, qMax(0, m_numberOfPages - 1));
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    changed();
}

void UIPageControl::setHidesForSinglePage(bool on)
{
    m_hidesForSinglePage = on;
    // The setting decides whether the row counts in boundingRect(), so a repaint alone is not
    // enough here, unlike for the colours.
    changed();
}

void UIPageControl::setPageIndicatorTintColor(const UIColor &color)
{
    m_dotColor = color;
    update();
}

void UIPageControl::setCurrentPageIndicatorTintColor(const UIColor &color)
{
    m_currentDotColor = color;
    update();
}

void UIPageControl::changed()
{
    // The dots may reach past the bounds: the drawn area changes with them.
    prepareGeometryChange();
    update();
}

QSizeF UIPageControl::sizeForNumberOfPages(int pages)
{
    if (pages <= 0)
        return QSizeF(0, kDotDiameter);
    // Five pages take 5 * 7 + 4 * 9 = 71 points; there is no gap after the last dot.
    return QSizeF(pages * kDotDiameter + (pages - 1) * kDotSpacing, kDotDiameter);
}

QSizeF UIPageControl::sizeThatFits(const QSizeF &) const
{
    const QSizeF dots = sizeForNumberOfPages(m_numberOfPages);
    // One gap is added on each side, so five pages ask for 89 x 36.
    return QSizeF(dots.width() + 2 * kDotSpacing, qMax<qreal>(dots.height(), 36));
}

bool UIPageControl::showsDots() const
{
    return m_numberOfPages > 1 || (m_numberOfPages == 1 && !m_hidesForSinglePage);
}

QRectF UIPageControl::dotsRect() const
{
    const QRectF b = bounds();
    const QSizeF s = sizeForNumberOfPages(m_numberOfPages);
    return QRectF(
        b.center().x() - s.width() / 2, b.center().y() - s.height() / 2, s.width(), s.height());
}

QRectF UIPageControl::rectForDot(int page) const
{
    const QRectF row = dotsRect();
    // Dots start 16 points apart. In bounds of 320 x 36 with five pages the row starts at 124.5,
    // and dot 2 at 156.5.
    return QRectF(
        row.left() + page * (kDotDiameter + kDotSpacing), row.top(), kDotDiameter, kDotDiameter);
}

QRectF UIPageControl::boundingRect() const
{
    // Uses the presentation bounds, so the area follows a running animation. The row gets one
    // extra point on each side for the soft edges of the dots.
    const QRectF shown = presentationBounds();
    if (!showsDots())
        return shown;
    const QSizeF s = sizeForNumberOfPages(m_numberOfPages);
    const QRectF row(shown.center().x() - s.width() / 2 - 1,
        shown.center().y() - s.height() / 2 - 1, s.width() + 2, s.height() + 2);
    return shown.united(row);
}

bool UIPageControl::pointInsideWithEvent(const QPointF &point, const UIEvent *event) const
{
    if (m_numberOfPages <= 1 && m_hidesForSinglePage)
        return false;
    if (UIControl::pointInsideWithEvent(point, event))
        return true;
    // The whole row of dots takes touches, at the height of the bounds.
    const QRectF b = bounds();
    const QRectF row = dotsRect();
    // Half a gap is added at both ends, so the outer dots take touches as far out as the inner
    // ones.
    const QRectF area(row.left() - kDotSpacing / 2, b.top(), row.width() + kDotSpacing, b.height());
    return area.contains(point);
}

void UIPageControl::drawRect(QPainter *painter, const QRectF &)
{
    if (!showsDots())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < m_numberOfPages; ++i) {
        painter->setBrush(i == m_currentPage ? m_currentDotColor.brush() : m_dotColor.brush());
        painter->drawEllipse(rectForDot(i));
    }
}

void UIPageControl::endTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &)
{
    // A touch that ends outside changes nothing.
    if (!isTouchInside() || m_numberOfPages < 1)
        return;
    const QRectF current = rectForDot(m_currentPage);
    const qreal x = touch.locationInView(this).x();
    int page = m_currentPage;
    // Only the side counts, not the distance: with dot 2 at 156.5 to 163.5, a tap at 200 goes to
    // page 3.
    if (x < current.left())
        page = m_currentPage - 1;
    else if (x > current.right())
        page = m_currentPage + 1;
    page = std::clamp(page, 0, m_numberOfPages - 1);
    // A tap on the current dot, or past the first or last page, sends no action.
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    changed();
    sendActionsForControlEvents(UIControlEventValueChanged);
}
