#pragma once

#include "UIImage.h"

#include <QBrush>
#include <QColor>

// A colour as red, green, blue and alpha fractions, or a pattern of a bundle
// image tiled from the origin of the view it paints. A default-made colour is
// "no colour" (isValid() false), which draws nothing, as clearColor does.
class UIColor
{
public:
    UIColor() = default;

    static UIColor colorWithRedGreenBlueAlpha(qreal red, qreal green, qreal blue, qreal alpha);
    static UIColor colorWithWhiteAlpha(qreal white, qreal alpha);
    static UIColor colorWithPatternImage(const UIImage &image);
    static UIColor fromQColor(const QColor &color);

    static UIColor clearColor();
    static UIColor whiteColor();
    static UIColor blackColor();
    static UIColor grayColor();
    static UIColor lightGrayColor();
    static UIColor darkGrayColor();
    static UIColor redColor();
    static UIColor greenColor();
    static UIColor blueColor();
    static UIColor yellowColor();
    static UIColor orangeColor();

    UIColor colorWithAlphaComponent(qreal alpha) const;

    bool isValid() const { return m_valid; }
    bool isPattern() const { return !m_pattern.isNull(); }
    // True when painting with it leaves the pixels as they were.
    bool isClear() const { return !m_valid || (!isPattern() && m_a <= 0); }
    qreal red() const { return m_r; }
    qreal green() const { return m_g; }
    qreal blue() const { return m_b; }
    qreal alpha() const { return m_a; }
    UIImage patternImage() const { return m_pattern; }

    QColor toQColor() const;
    // A solid brush, or the pattern image as a texture brush of its size in points.
    QBrush brush() const;

    bool operator==(const UIColor &other) const;
    bool operator!=(const UIColor &other) const { return !(*this == other); }

private:
    bool m_valid = false;
    qreal m_r = 0, m_g = 0, m_b = 0, m_a = 0;
    UIImage m_pattern;
};
