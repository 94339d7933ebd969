/*
 * Builds colour values and turns them into Qt colours and brushes for painting. The factories for
 * solid colours end in colorWithRedGreenBlueAlpha(), which clamps each component to 0..1, so
 * out-of-range input is not an error. Pattern colours carry an image instead, and only brush()
 * paints with it.
 */
#include "UIColor.h"

#include <algorithm>

namespace {
qreal clamp01(qreal v)
{
    return std::clamp(v, qreal(0), qreal(1));
}
} // namespace

UIColor UIColor::colorWithRedGreenBlueAlpha(qreal red, qreal green, qreal blue, qreal alpha)
{
    UIColor c;
    c.m_valid = true;
    c.m_r = clamp01(red);
    c.m_g = clamp01(green);
    c.m_b = clamp01(blue);
    c.m_a = clamp01(alpha);
    return c;
}

UIColor UIColor::colorWithWhiteAlpha(qreal white, qreal alpha)
{
    return colorWithRedGreenBlueAlpha(white, white, white, alpha);
}

UIColor UIColor::colorWithPatternImage(const UIImage &image)
{
    // A null image gives "no colour", so a valid colour made here does have a pattern.
    if (image.isNull())
        return UIColor();
    UIColor c;
    c.m_valid = true;
    c.m_a = 1;
    c.m_pattern = image;
    return c;
}

UIColor UIColor::fromQColor(const QColor &color)
{
    if (!color.isValid())
        return UIColor();
    return colorWithRedGreenBlueAlpha(color.redF(), color.greenF(), color.blueF(), color.alphaF());
}

UIColor UIColor::clearColor()
{
    return colorWithWhiteAlpha(0, 0);
}
UIColor UIColor::whiteColor()
{
    return colorWithWhiteAlpha(1, 1);
}
UIColor UIColor::blackColor()
{
    return colorWithWhiteAlpha(0, 1);
}
UIColor UIColor::grayColor()
{
    return colorWithWhiteAlpha(0.5, 1);
}
UIColor UIColor::lightGrayColor()
{
    return colorWithWhiteAlpha(2.0 / 3.0, 1);
}
UIColor UIColor::darkGrayColor()
{
    return colorWithWhiteAlpha(1.0 / 3.0, 1);
}
UIColor UIColor::redColor()
{
    return colorWithRedGreenBlueAlpha(1, 0, 0, 1);
}
UIColor UIColor::greenColor()
{
    return colorWithRedGreenBlueAlpha(0, 1, 0, 1);
}
UIColor UIColor::blueColor()
{
    return colorWithRedGreenBlueAlpha(0, 0, 1, 1);
}
UIColor UIColor::yellowColor()
{
    return colorWithRedGreenBlueAlpha(1, 1, 0, 1);
}
UIColor UIColor::orangeColor()
{
    return colorWithRedGreenBlueAlpha(1, 0.5, 0, 1);
}

UIColor UIColor::colorWithAlphaComponent(qreal alpha) const
{
    if (!m_valid)
        return UIColor();
    UIColor c = *this;
    c.m_a = clamp01(alpha);
    return c;
}

// A pattern colour keeps red, green and blue at zero and would come out black here, so callers
// check isPattern() first, as UIBarBaseColor() does.
QColor UIColor::toQColor() const
{
    if (!m_valid)
        return QColor(Qt::transparent);
    return QColor::fromRgbF(float(m_r), float(m_g), float(m_b), float(m_a));
}

QBrush UIColor::brush() const
{
    if (!m_valid)
        return QBrush(Qt::NoBrush);
    if (isPattern()) {
        QBrush b(m_pattern.toQImage(1));
        // The image's pixels may be at a higher scale than its size in points.
        const QSizeF pts = m_pattern.size();
        const QImage img = b.textureImage();
        // Scales the texture back to points: an image 10 points wide with 20 pixels gets a factor
        // of 0.5. An empty size leaves the brush unscaled and avoids dividing by zero.
        if (!pts.isEmpty() && img.width() > 0)
            b.setTransform(
                QTransform::fromScale(pts.width() / img.width(), pts.height() / img.height()));
        return b;
    }
    return QBrush(toQColor());
}

bool UIColor::operator==(const UIColor &o) const
{
    // Two "no colour" values are equal, but neither equals clearColor(), which is valid with zero
    // alpha.
    if (m_valid != o.m_valid)
        return false;
    if (!m_valid)
        return true;
    // qFuzzyCompare works relative to its operands and is of no use near zero; adding 1 to both
    // sides makes components such as 0 compare properly.
    return qFuzzyCompare(1 + m_r, 1 + o.m_r) && qFuzzyCompare(1 + m_g, 1 + o.m_g)
        && qFuzzyCompare(1 + m_b, 1 + o.m_b) && qFuzzyCompare(1 + m_a, 1 + o.m_a)
        && m_pattern.isSameAs(o.m_pattern);
}
