#include "UISegmentedControl.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr qreal kCornerRadius = 6;
constexpr qreal kSegmentPadding = 12;

} // namespace

UISegmentedControl::UISegmentedControl(const QRectF &frame)
    : UIControl(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
}

UISegmentedControl::UISegmentedControl(const QStringList &titles)
    : UISegmentedControl()
{
    for (const QString &t : titles)
        insertSegment(Segment { t, {}, 0, true }, numberOfSegments());
    sizeToFit();
}

UISegmentedControl::UISegmentedControl(const QList<UIImage> &images)
    : UISegmentedControl()
{
    for (const UIImage &i : images)
        insertSegment(Segment { {}, i, 0, true }, numberOfSegments());
    sizeToFit();
}

void UISegmentedControl::insertSegment(const Segment &segment, int index)
{
    index = std::clamp(index, 0, numberOfSegments());
    m_segments.insert(index, segment);
    if (m_selected >= index)
        ++m_selected;
    update();
}

void UISegmentedControl::insertSegmentWithTitleAtIndexAnimated(
    const QString &title, int index, bool)
{
    insertSegment(Segment { title, {}, 0, true }, index);
}

void UISegmentedControl::insertSegmentWithImageAtIndexAnimated(
    const UIImage &image, int index, bool)
{
    insertSegment(Segment { {}, image, 0, true }, index);
}

void UISegmentedControl::removeSegmentAtIndexAnimated(int index, bool)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments.removeAt(index);
    if (m_selected == index)
        m_selected = UISegmentedControlNoSegment;
    else if (m_selected > index)
        --m_selected;
    m_pressed = UISegmentedControlNoSegment;
    update();
}

void UISegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selected = UISegmentedControlNoSegment;
    m_pressed = UISegmentedControlNoSegment;
    update();
}

void UISegmentedControl::setTitleForSegmentAtIndex(const QString &title, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments[index].title = title;
    m_segments[index].image = UIImage();
    update();
}

QString UISegmentedControl::titleForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments.at(index).title : QString();
}

void UISegmentedControl::setImageForSegmentAtIndex(const UIImage &image, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments[index].image = image;
    m_segments[index].title.clear();
    update();
}

UIImage UISegmentedControl::imageForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments.at(index).image : UIImage();
}

void UISegmentedControl::setWidthForSegmentAtIndex(qreal width, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments[index].width = qMax<qreal>(0, width);
    update();
}

qreal UISegmentedControl::widthForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments.at(index).width : 0;
}

void UISegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments[index].enabled = enabled;
    update();
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(int index) const
{
    return index >= 0 && index < numberOfSegments() && m_segments.at(index).enabled;
}

void UISegmentedControl::setSelectedSegmentIndex(int index)
{
    if (index != UISegmentedControlNoSegment && (index < 0 || index >= numberOfSegments()))
        return;
    m_selected = index;
    update();
}

void UISegmentedControl::setMomentary(bool on)
{
    m_momentary = on;
    update();
}

void UISegmentedControl::setSegmentedControlStyle(UISegmentedControlStyle style)
{
    m_style = style;
    update();
}

void UISegmentedControl::setTintColor(const UIColor &color)
{
    m_tint = color;
    update();
}

bool UISegmentedControl::isBarStyle() const
{
    return m_style == UISegmentedControlStyleBar || m_style == UISegmentedControlStyleBezeled;
}

UIFont UISegmentedControl::titleFont() const
{
    return UIFont::boldSystemFontOfSize(isBarStyle() ? 12 : 13);
}

QColor UISegmentedControl::baseColor() const
{
    if (m_tint.isValid() && !m_tint.isPattern())
        return m_tint.toQColor();
    return QColor(109, 132, 162);
}

QSizeF UISegmentedControl::contentSize(const Segment &segment) const
{
    if (!segment.image.isNull())
        return segment.image.size();
    const QFontMetricsF fm(titleFont().toQFont());
    return QSizeF(fm.horizontalAdvance(segment.title), fm.height());
}

QSizeF UISegmentedControl::sizeThatFits(const QSizeF &) const
{
    qreal widest = 0;
    qreal fixed = 0;
    int automatic = 0;
    for (const Segment &s : m_segments) {
        if (s.width > 0) {
            fixed += s.width;
        } else {
            widest = qMax(widest, contentSize(s).width() + 2 * kSegmentPadding);
            ++automatic;
        }
    }
    const qreal height = m_style == UISegmentedControlStyleBar ? 30 : 44;
    return QSizeF(fixed + widest * automatic, height);
}

QRectF UISegmentedControl::rectForSegmentAtIndex(int index) const
{
    if (index < 0 || index >= numberOfSegments())
        return {};
    const QRectF b = bounds();
    qreal fixed = 0;
    int automatic = 0;
    for (const Segment &s : m_segments) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++automatic;
    }
    const qreal shared = automatic > 0 ? qMax<qreal>(0, b.width() - fixed) / automatic : 0;
    qreal x = b.left();
    for (int i = 0; i < index; ++i)
        x += m_segments.at(i).width > 0 ? m_segments.at(i).width : shared;
    const qreal w = m_segments.at(index).width > 0 ? m_segments.at(index).width : shared;
    return QRectF(x, b.top(), w, b.height());
}

int UISegmentedControl::segmentAtPoint(const QPointF &point) const
{
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRectF r = rectForSegmentAtIndex(i);
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top()
            && point.y() < r.bottom())
            return i;
    }
    return UISegmentedControlNoSegment;
}

bool UISegmentedControl::beginTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &)
{
    const int i = segmentAtPoint(touch.locationInView(this));
    m_pressed = isEnabledForSegmentAtIndex(i) ? i : UISegmentedControlNoSegment;
    m_pressedInside = true;
    update();
    return m_pressed != UISegmentedControlNoSegment;
}

bool UISegmentedControl::continueTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &)
{
    // Still pressed only while the finger stays on the segment it went down on.
    m_pressedInside = segmentAtPoint(touch.locationInView(this)) == m_pressed;
    update();
    return true;
}

void UISegmentedControl::endTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &)
{
    const int pressed = m_pressed;
    m_pressed = UISegmentedControlNoSegment;
    update();
    if (pressed == UISegmentedControlNoSegment
        || segmentAtPoint(touch.locationInView(this)) != pressed)
        return;
    if (!m_momentary && pressed == m_selected)
        return;
    m_selected = pressed;
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISegmentedControl::cancelTrackingWithEvent(const UIEvent &)
{
    m_pressed = UISegmentedControlNoSegment;
    update();
}

void UISegmentedControl::drawRect(QPainter *painter, const QRectF &rect)
{
    const int n = numberOfSegments();
    if (n == 0 || rect.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, kCornerRadius, kCornerRadius);
    const bool bar = isBarStyle();
    const QColor base = baseColor();
    const QColor border = bar ? base.darker(160) : QColor(140, 140, 140);
    const QColor selectedColor = bar ? base.darker(140) : QColor(40, 110, 220);

    painter->save();
    painter->setClipPath(outline);
    for (int i = 0; i < n; ++i) {
        const QRectF r = rectForSegmentAtIndex(i);
        const bool selected
            = (!m_momentary && i == m_selected) || (i == m_pressed && m_pressedInside);
        const QColor top
            = selected ? selectedColor.lighter(125) : (bar ? base.lighter(130) : Qt::white);
        const QColor bottom = selected ? selectedColor : (bar ? base : QColor(228, 228, 228));
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        painter->fillRect(r, g);
        if (i > 0) {
            painter->setPen(QPen(border, 1));
            painter->drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
        }
        const Segment &s = m_segments.at(i);
        const qreal opacity = isEnabled() && s.enabled ? 1.0 : 0.4;
        if (!s.image.isNull()) {
            const QSizeF is = s.image.size();
            const QRectF target(r.center().x() - is.width() / 2, r.center().y() - is.height() / 2,
                is.width(), is.height());
            s.image.drawInRect(painter, target, opacity);
        } else {
            painter->setOpacity(opacity);
            painter->setFont(titleFont().toQFont());
            painter->setPen(selected || bar ? QColor(Qt::white) : QColor(70, 70, 70));
            const QString text
                = QFontMetricsF(painter->font()).elidedText(s.title, Qt::ElideRight, r.width() - 4);
            painter->drawText(r, Qt::AlignCenter, text);
            painter->setOpacity(1);
        }
    }
    painter->restore();
    painter->setPen(QPen(border, m_style == UISegmentedControlStyleBordered ? 2 : 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(outline);
}
