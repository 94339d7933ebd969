#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cmath>

// Geometry of the view tree: Qt's value types in points, with the phone's
// helper names so that layouts read as they are written on the device.

inline QRectF CGRectMake(qreal x, qreal y, qreal width, qreal height)
{
    return QRectF(x, y, width, height);
}
inline QPointF CGPointMake(qreal x, qreal y)
{
    return QPointF(x, y);
}
inline QSizeF CGSizeMake(qreal width, qreal height)
{
    return QSizeF(width, height);
}

inline qreal CGRectGetMinX(const QRectF &r)
{
    return r.left();
}
inline qreal CGRectGetMinY(const QRectF &r)
{
    return r.top();
}
inline qreal CGRectGetMidX(const QRectF &r)
{
    return r.center().x();
}
inline qreal CGRectGetMidY(const QRectF &r)
{
    return r.center().y();
}
inline qreal CGRectGetMaxX(const QRectF &r)
{
    return r.right();
}
inline qreal CGRectGetMaxY(const QRectF &r)
{
    return r.bottom();
}
inline qreal CGRectGetWidth(const QRectF &r)
{
    return r.width();
}
inline qreal CGRectGetHeight(const QRectF &r)
{
    return r.height();
}

// Insets of a rectangle, top/left/bottom/right as on the phone.
struct UIEdgeInsets
{
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;
    bool operator==(const UIEdgeInsets &) const = default;
};

inline UIEdgeInsets UIEdgeInsetsMake(qreal top, qreal left, qreal bottom, qreal right)
{
    return UIEdgeInsets { top, left, bottom, right };
}
inline QRectF UIEdgeInsetsInsetRect(const QRectF &r, const UIEdgeInsets &in)
{
    return r.adjusted(in.left, in.top, -in.right, -in.bottom);
}

// Affine transforms act about the view's centre (the view applies them so);
// angles are in radians as on the phone.
inline QTransform CGAffineTransformIdentity()
{
    return QTransform();
}
inline QTransform CGAffineTransformMakeScale(qreal sx, qreal sy)
{
    return QTransform::fromScale(sx, sy);
}
inline QTransform CGAffineTransformMakeRotation(qreal radians)
{
    const qreal c = std::cos(radians), s = std::sin(radians);
    return QTransform(c, s, -s, c, 0, 0);
}
inline QTransform CGAffineTransformMakeTranslation(qreal tx, qreal ty)
{
    return QTransform::fromTranslate(tx, ty);
}
// The phone's "concat" applies `a` first, then `b`; Qt's operator* does the same.
inline QTransform CGAffineTransformConcat(const QTransform &a, const QTransform &b)
{
    return a * b;
}
inline QTransform CGAffineTransformScale(const QTransform &t, qreal sx, qreal sy)
{
    return QTransform::fromScale(sx, sy) * t;
}
inline QTransform CGAffineTransformRotate(const QTransform &t, qreal radians)
{
    return CGAffineTransformMakeRotation(radians) * t;
}
inline QTransform CGAffineTransformTranslate(const QTransform &t, qreal tx, qreal ty)
{
    return QTransform::fromTranslate(tx, ty) * t;
}
inline bool CGAffineTransformIsIdentity(const QTransform &t)
{
    return t.isIdentity();
}

// A rotation by `radians` about the axis (x, y, z) seen with a perspective of
// `eyeDistance` points (the phone's m34 = -1 / eyeDistance), flattened into a
// projective 2-D transform about the view's centre.
QTransform CATransform3DMakeRotation(
    qreal radians, qreal x, qreal y, qreal z, qreal eyeDistance = 500);
