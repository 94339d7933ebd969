/*
 * Builds position fixes from plain numbers or from a Qt position update, and compares and measures
 * them. The conversion replaces missing or unusable details with defaults, but gives a nil fix
 * when the coordinate itself is not valid. Distance and validity checks are left to
 * QGeoCoordinate.
 */
#include "CLLocation.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>

#include <cmath>

CLLocation::CLLocation(CLLocationDegrees latitude, CLLocationDegrees longitude)
    : CLLocation(CLLocationCoordinate2D { latitude, longitude }, 0, 0, NSDate::date())
{ }

CLLocation::CLLocation(CLLocationCoordinate2D coordinate, CLLocationDistance altitude,
    CLLocationAccuracy horizontalAccuracy, const NSDate &timestamp)
    : m_coordinate(coordinate)
    , m_altitude(altitude)
    , m_horizontalAccuracy(horizontalAccuracy)
    , m_timestamp(timestamp)
    , m_null(false)
{
    // A coordinate out of range, such as latitude 95, still makes a fix that is not nil; the
    // negative accuracy marks it, whatever the caller passed.
    if (!QGeoCoordinate(coordinate.latitude, coordinate.longitude).isValid())
        m_horizontalAccuracy = -1;
}

CLLocation CLLocation::fromGeoPositionInfo(const QGeoPositionInfo &info)
{
    const QGeoCoordinate c = info.coordinate();
    if (!info.isValid() || !c.isValid())
        return CLLocation();
    // A missing, negative or non-finite accuracy becomes 0, since a negative value would mark the
    // coordinate as not valid.
    double accuracy = 0;
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
        const double a = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
        if (std::isfinite(a) && a >= 0)
            accuracy = a;
    }
    const double altitude = c.type() == QGeoCoordinate::Coordinate3D && std::isfinite(c.altitude())
        ? c.altitude()
        : 0;
    const QDateTime when = info.timestamp();
    const NSDate stamp = when.isValid()
        ? NSDate::dateWithTimeIntervalSince1970(when.toMSecsSinceEpoch() / 1000.0)
        : NSDate::date();
    return CLLocation(
        CLLocationCoordinate2D { c.latitude(), c.longitude() }, altitude, accuracy, stamp);
}

CLLocationDistance CLLocation::distanceFromLocation(const CLLocation &other) const
{
    return QGeoCoordinate(m_coordinate.latitude, m_coordinate.longitude)
        .distanceTo(QGeoCoordinate(other.m_coordinate.latitude, other.m_coordinate.longitude));
}

bool CLLocation::operator==(const CLLocation &o) const
{
    // Two nil fixes are equal whatever their fields hold, and a nil one equals no real fix.
    if (m_null || o.m_null)
        return m_null == o.m_null;
    return m_coordinate.latitude == o.m_coordinate.latitude
        && m_coordinate.longitude == o.m_coordinate.longitude && m_altitude == o.m_altitude
        && m_horizontalAccuracy == o.m_horizontalAccuracy && m_timestamp == o.m_timestamp;
}
