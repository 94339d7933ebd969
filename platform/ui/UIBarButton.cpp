/*
 * Draws one button of a bar and turns a touch on it into an action. A button either shows a
 * UIBarButtonItem, whose changes it follows and which it triggers, or is a back button with its
 * own title and function. The content is an image, a drawn symbol or a title, tried in that order
 * both when measuring and when drawing, so the two have to be changed together. The touch methods
 * share the highlight flag, which also decides whether the end of a touch counts as a tap.
 */
#include "UIBarButton.h"

#include "UIFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kPadding = 10;
constexpr qreal kBackArrow = 12;
constexpr qreal kMinWidth = 30;

UIFont titleFont() { return UIFont::boldSystemFontOfSize(12); }

// A system item without a title is one that has to be drawn; title() would give an empty string
// for it.
bool isSymbol(const UIBarButtonItem *item)
{
    return item && item->isSystemItem() && UIBarButtonItem::systemItemTitle(item->systemItem()).isEmpty();
}

} // namespace


UIBarButton::UIBarButton(UIBarButtonItem *item, const UIColor &tint)
    : m_item(item), m_tint(tint)
{
    setBackgroundColor(UIColor::clearColor());
    if (item) {
        // The button repaints but keeps its frame, even if the new title or image needs another
        // width; contentChanged() lets a listener lay it out again. The connection ends with the
        // button.
        connect(item, &UIBarButtonItem::changed, this, [this] {
            setNeedsDisplay();
            emit contentChanged();
        });
    }
    sizeToFit();
}

UIBarButton::UIBarButton(const QString &title, const UIColor &tint, std::function<void()> onTap)
    : m_back(true), m_backTitle(title), m_onTap(std::move(onTap)), m_tint(tint)
{
    setBackgroundColor(UIColor::clearColor());
    sizeToFit();
}

QString UIBarButton::title() const
{
    if (m_back)
        return m_backTitle;
    if (!m_item)
        return QString();
    if (m_item->isSystemItem())
        return UIBarButtonItem::systemItemTitle(m_item->systemItem());
    return m_item->title();
}

// A back button has no disabled state; a button whose item is missing counts as disabled.
bool UIBarButton::isEnabled() const { return m_back || (m_item && m_item->isEnabled()); }

void UIBarButton::setTint(const UIColor &tint)
{
    m_tint = tint;
    setNeedsDisplay();
}

bool UIBarButton::bordered() const
{
    return m_back || (m_item && m_item->style() != UIBarButtonItemStylePlain);
}

// A width set on the item wins over everything measured, even over the minimum width.
QSizeF UIBarButton::sizeThatFits(const QSizeF &) const
{
    qreal content = 0;
    if (m_item && m_item->width() > 0)
        return QSizeF(m_item->width(), kHeight);
    if (m_item && !m_item->image().isNull()) {
        const QSizeF s = m_item->image().size();
        // Images higher than 20 points count at their reduced width: 60 by 40 gives 60 * 0.5 = 30.
        // Lower ones are not enlarged, and a height of zero skips the division.
        content = s.height() > 0 ? s.width() * std::min<qreal>(1, 20 / s.height()) : s.width();
    } else if (isSymbol(m_item)) {
        content = 20;
    } else {
        content = QFontMetricsF(titleFont().toQFont()).horizontalAdvance(title());
    }
    // A back button needs 8 points more for its arrow, 12 less the 4 by which the title may reach
    // into it. A title 40 wide gives 40 + 20 + 8 = 68; an ordinary one 6 wide gives 26 and is
    // raised to 30.
    qreal w = content + 2 * kPadding + (m_back ? kBackArrow - 4 : 0);
    return QSizeF(std::max(w, kMinWidth), kHeight);
}

void UIBarButton::drawRect(QPainter *p, const QRectF &rect)
{
    p->setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    p->setOpacity(enabled ? 1.0 : 0.45);
    // Half a point in from each side, so that the one-wide outline stays inside the rectangle.
    QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);

    if (bordered()) {
        QColor base = m_tint.isValid() ? m_tint.toQColor() : QColor(110, 132, 162);
        // The Done style keeps its blue even on a tinted bar.
        if (m_item && m_item->style() == UIBarButtonItemStyleDone)
            base = QColor(38, 104, 214);
        if (m_highlighted)
            base = base.darker(140);
        QPainterPath path;
        if (m_back) {
            const qreal r = 5;
            const qreal mid = box.center().y();
            // The outline starts at the arrow's tip, halfway down the left side, and runs
            // clockwise past the two rounded right corners; closing it draws the lower slant back
            // to the tip.
            path.moveTo(box.left(), mid);
            path.lineTo(box.left() + kBackArrow, box.top());
            path.lineTo(box.right() - r, box.top());
            path.quadTo(box.right(), box.top(), box.right(), box.top() + r);
            path.lineTo(box.right(), box.bottom() - r);
            path.quadTo(box.right(), box.bottom(), box.right() - r, box.bottom());
            path.lineTo(box.left() + kBackArrow, box.bottom());
            path.closeSubpath();
        } else {
            path.addRoundedRect(box, 5, 5);
        }
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, base.lighter(135));
        g.setColorAt(0.5, base);
        g.setColorAt(1, base.darker(115));
        p->setBrush(g);
        p->setPen(QPen(base.darker(170), 1));
        p->drawPath(path);
    } else if (m_highlighted) {
        // Plain items glow when pressed.
        QRadialGradient glow(box.center(), box.height() / 1.5);
        glow.setColorAt(0, QColor(255, 255, 255, 150));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p->setPen(Qt::NoPen);
        p->setBrush(glow);
        p->drawEllipse(box);
    }

    QRectF content = box.adjusted(kPadding, 0, -kPadding, 0);
    // The same 8 points that sizeThatFits() adds for the arrow, so the title is centred in the
    // part to the right of it.
    if (m_back)
        content.setLeft(content.left() + kBackArrow - 4);
    if (m_item && !m_item->image().isNull()) {
        const UIImage img = m_item->image();
        QSizeF s = img.size();
        // Height is limited first, then width, which matters when the item has a fixed narrow
        // width. With 24 points of room, 60 by 40 becomes 30 by 20 and then 24 by 16, so the
        // proportions hold.
        if (s.height() > 20)
            s *= 20 / s.height();
        if (s.width() > content.width())
            s *= content.width() / s.width();
        QRectF target(QPointF(0, 0), s);
        target.moveCenter(box.center());
        img.drawInRect(p, target, enabled ? 1.0 : 0.45);
    } else if (isSymbol(m_item)) {
        QRectF sym(0, 0, 18, 18);
        sym.moveCenter(box.center());
        drawSymbol(p, sym);
    } else {
        p->setFont(titleFont().toQFont());
        // A dark copy one point higher, under the white title, makes the text look engraved.
        p->setPen(QColor(0, 0, 0, 110));
        p->drawText(content.translated(0, -1), Qt::AlignCenter | Qt::TextSingleLine, title());
        p->setPen(Qt::white);
        p->drawText(content, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
}

// Reads m_item without a test, so it may be called only after isSymbol() has said yes. In the
// 18-point square that drawRect() passes, r is 18 / 2 - 2 = 7.
void UIBarButton::drawSymbol(QPainter *p, const QRectF &b) const
{
    QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    const QPointF c = b.center();
    const qreal r = b.width() / 2 - 2;
    switch (m_item->systemItem()) {
    case UIBarButtonSystemItemRefresh: {
        // An open circle with an arrow head at its upper end.
        const QRectF circle(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock: from 80
        // the arc runs 290 degrees to 370, leaving a gap between 10 and 80.
        p->drawArc(circle, 80 * 16, 290 * 16);
        const double a = 80 * M_PI / 180;
        // The start of the arc as a point. The sine is subtracted because y grows downwards on the
        // painter.
        const QPointF tip(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
        QPolygonF head;
        head << tip + QPointF(-1, -4) << tip + QPointF(5, 0.5) << tip + QPointF(-1, 4.5);
        p->setBrush(Qt::white);
        p->setPen(Qt::NoPen);
        p->drawPolygon(head);
        break;
    }
    case UIBarButtonSystemItemAdd:
        p->drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p->drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        break;
    case UIBarButtonSystemItemStop:
        p->drawLine(b.topLeft() + QPointF(3, 3), b.bottomRight() - QPointF(3, 3));
        p->drawLine(b.topRight() + QPointF(-3, 3), b.bottomLeft() + QPointF(3, -3));
        break;
    case UIBarButtonSystemItemPlay: {
        QPolygonF tri;
        tri << QPointF(c.x() - r / 1.5, c.y() - r) << QPointF(c.x() + r, c.y())
            << QPointF(c.x() - r / 1.5, c.y() + r);
        // The round pen is still set, so the outline softens the triangle's corners.
        p->setBrush(Qt::white);
        p->drawPolygon(tri);
        break;
    }
    case UIBarButtonSystemItemPause:
        p->drawLine(QPointF(c.x() - 3, c.y() - r), QPointF(c.x() - 3, c.y() + r));
        p->drawLine(QPointF(c.x() + 3, c.y() - r), QPointF(c.x() + 3, c.y() + r));
        break;
    case UIBarButtonSystemItemSearch:
        p->drawEllipse(QPointF(c.x() - 2, c.y() - 2), r - 3, r - 3);
        p->drawLine(QPointF(c.x() + 3, c.y() + 3), QPointF(c.x() + r, c.y() + r));
        break;
    case UIBarButtonSystemItemTrash:
        p->drawRect(QRectF(c.x() - r / 1.6, c.y() - r / 2, 2 * r / 1.6, 1.5 * r));
        p->drawLine(QPointF(c.x() - r, c.y() - r / 2), QPointF(c.x() + r, c.y() - r / 2));
        break;
    default: // Action: a box with an arrow out of it.
        p->drawRect(QRectF(c.x() - r, c.y() - r / 3, 2 * r, 4 * r / 3));
        p->drawLine(QPointF(c.x() - r / 2, c.y() + r / 3), QPointF(c.x() + r, c.y() - r));
        break;
    }
}

void UIBarButton::touchesBeganWithEvent(const QList<UITouch> &, const UIEvent &)
{
    if (!isEnabled())
        return;
    m_highlighted = true;
    setNeedsDisplay();
}

void UIBarButton::touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    if (touches.isEmpty() || !isEnabled())
        return;
    // A little slack around the button, as a finger needs.
    const bool inside = bounds().adjusted(-20, -20, 20, 20).contains(touches.first().locationInView(this));
    // Repaints only when the finger crosses the widened edge. Sliding out disarms the button and
    // sliding back arms it again.
    if (inside != m_highlighted) {
        m_highlighted = inside;
        setNeedsDisplay();
    }
}

void UIBarButton::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    // Kept before the flag is cleared: a touch that began while the button was disabled, or that
    // slid away, must not act.
    const bool wasHighlighted = m_highlighted;
    m_highlighted = false;
    setNeedsDisplay();
    if (!wasHighlighted || !isEnabled() || touches.isEmpty())
        return;
    // The end can lie elsewhere than the last move, so the place is tested again with the same
    // slack: 15 points outside still counts, 25 does not.
    if (!bounds().adjusted(-20, -20, 20, 20).contains(touches.first().locationInView(this)))
        return;
    // The action may take this button off its bar; it stays alive until the
    // next turn (the bar releases it), so nothing here touches it afterwards.
    if (m_back) {
        if (m_onTap)
            m_onTap();
    } else if (m_item) {
        m_item->trigger();
    }
}

// Clearing the flag drops the tap without running the action.
void UIBarButton::touchesCancelledWithEvent(const QList<UITouch> &, const UIEvent &)
{
    m_highlighted = false;
    setNeedsDisplay();
}
