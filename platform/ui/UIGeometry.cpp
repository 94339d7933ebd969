#include "UIGeometry.h"

#include <QMatrix4x4>
#include <QVector3D>

QTransform CATransform3DMakeRotation(qreal radians, qreal x, qreal y, qreal z, qreal eyeDistance)
{
    const QVector3D axis { float(x), float(y), float(z) };
    if (axis.isNull())
        return QTransform();
    QMatrix4x4 rot;
    rot.rotate(float(radians * 180.0 / M_PI), axis);
    // Project the rotated plane z = 0 back onto the screen from an eye at
    // distance d: a point (X, Y, Z) lands at (X, Y) * d / (d - Z).
    QMatrix4x4 persp;
    if (eyeDistance > 0)
        persp(3, 2) = float(-1.0 / eyeDistance);
    const QMatrix4x4 m = persp * rot;
    // Column-vector matrix m maps (x, y, 0, 1); QTransform uses row vectors.
    return QTransform(
        m(0, 0), m(1, 0), m(3, 0), m(0, 1), m(1, 1), m(3, 1), m(0, 3), m(1, 3), m(3, 3));
}
