#pragma once

#include "CLError.h"
#include "CLLocation.h"
#include "CLLocationManagerDelegate.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

// The device position service: startUpdatingLocation() asks the position
// source for fixes, which reach the delegate one by one until
// stopUpdatingLocation(); a failure reaches it as an error.
//
// Delivery: every callback is queued on the platform scheduler and runs on a
// later turn of the main loop, so tests in virtual time see them at
// PlatformClock::advance(0). A callback that is due when updates have been
// stopped, the delegate changed or cleared, or the manager deleted is dropped:
// after stopUpdatingLocation() or setDelegate(nullptr) nothing more arrives.
// A delegate that is a QObject is watched, and never called once destroyed.
// The delegate may delete the manager from inside a callback.
//
// The position source, made at the first start:
// - a replay of an NMEA file, when the environment variable TAVRELO_NMEA or,
//   else, the information file's key "NmeaFile" names one (an absolute path, or
//   a file of the bundle); the file's fixes come at the pace of their time
//   stamps;
// - otherwise the system's default source (Qt Positioning).
// No source at all (no plugin, an NMEA file that cannot be read) gives the
// error kCLErrorDenied on the next turn of the loop, and updates stop.
// setSourceFactory() replaces all of this, for tests.
class CLLocationManager : public QObject
{
    Q_OBJECT
public:
    explicit CLLocationManager(QObject *parent = nullptr);
    ~CLLocationManager() override;

    CLLocationManagerDelegate *delegate() const { return m_delegate; }
    void setDelegate(CLLocationManagerDelegate *delegate);

    // Metres, or one of the kCLLocationAccuracy... markers; Best by default.
    // Applies from the next start: the best values let the source use
    // satellites, coarser ones ask for network positioning.
    CLLocationAccuracy desiredAccuracy() const { return m_desiredAccuracy; }
    void setDesiredAccuracy(CLLocationAccuracy accuracy) { m_desiredAccuracy = accuracy; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return m_updating; }

    // The last fix this manager delivered; nil before the first.
    CLLocation location() const { return m_location; }

    // Test hook: makes the position source of every manager started after the
    // call (the manager is the parent to give it; answer nullptr for "none").
    // An empty function goes back to the sources described above.
    using SourceFactory = std::function<QGeoPositionInfoSource *(QObject *parent)>;
    static void setSourceFactory(SourceFactory factory);

private:
    QGeoPositionInfoSource *makeSource();
    void positionUpdated(const QGeoPositionInfo &info);
    void sourceError(int error);
    void deliverError(const NSError &error);
    bool mayDeliver(quint64 generation) const;

    CLLocationManagerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject; // the delegate, when it is a QObject
    bool m_delegateIsObject = false;
    CLLocationAccuracy m_desiredAccuracy = kCLLocationAccuracyBest;
    QGeoPositionInfoSource *m_source = nullptr;
    bool m_sourceMade = false;
    bool m_updating = false;
    // Bumped by every start, stop and delegate change, so that callbacks
    // queued before it are dropped.
    quint64 m_generation = 0;
    CLLocation m_location;
};
