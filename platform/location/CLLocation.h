#pragma once

#include "NSDate.h"

#include <QMetaType>

class QGeoPositionInfo;

// Degrees, metres.
using CLLocationDegrees = double;
using CLLocationDistance = double;
using CLLocationAccuracy = double;

// The accuracies a location manager can be asked for (desiredAccuracy), in
// metres; the two "best" values are markers below zero.
inline constexpr CLLocationAccuracy kCLLocationAccuracyBestForNavigation = -2;
inline constexpr CLLocationAccuracy kCLLocationAccuracyBest = -1;
inline constexpr CLLocationAccuracy kCLLocationAccuracyNearestTenMeters = 10;
inline constexpr CLLocationAccuracy kCLLocationAccuracyHundredMeters = 100;
inline constexpr CLLocationAccuracy kCLLocationAccuracyKilometer = 1000;
inline constexpr CLLocationAccuracy kCLLocationAccuracyThreeKilometers = 3000;

struct CLLocationCoordinate2D
{
    CLLocationDegrees latitude = 0;
    CLLocationDegrees longitude = 0;
};

// One position fix: where (latitude and longitude in degrees, WGS 84), how
// well (horizontalAccuracy, the radius in metres; 0 when the source does not
// say; negative when the coordinate is not valid) and when. A value type; a
// default-made CLLocation is "nil" (isNull()).
class CLLocation
{
public:
    CLLocation() = default;
    // initWithLatitude:longitude: a fix of unknown accuracy taken now.
    CLLocation(CLLocationDegrees latitude, CLLocationDegrees longitude);
    CLLocation(CLLocationCoordinate2D coordinate, CLLocationDistance altitude,
        CLLocationAccuracy horizontalAccuracy, const NSDate &timestamp);
    // The fix of a Qt position update; nil when the update has no valid
    // coordinate. A missing time stamp reads as now, by the platform clock.
    static CLLocation fromGeoPositionInfo(const QGeoPositionInfo &info);

    bool isNull() const { return m_null; }
    CLLocationCoordinate2D coordinate() const { return m_coordinate; }
    // Metres above sea level; 0 when unknown.
    CLLocationDistance altitude() const { return m_altitude; }
    CLLocationAccuracy horizontalAccuracy() const { return m_horizontalAccuracy; }
    NSDate timestamp() const { return m_timestamp; }
    // Great-circle distance in metres.
    CLLocationDistance distanceFromLocation(const CLLocation &other) const;

    bool operator==(const CLLocation &o) const;
    bool operator!=(const CLLocation &o) const { return !(*this == o); }

private:
    CLLocationCoordinate2D m_coordinate;
    CLLocationDistance m_altitude = 0;
    CLLocationAccuracy m_horizontalAccuracy = -1;
    NSDate m_timestamp;
    bool m_null = true;
};

Q_DECLARE_METATYPE(CLLocation)
