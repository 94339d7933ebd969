#pragma once

#include <QGeoCoordinate>
#include <QGeoPositionInfoSource>
#include <QList>

class QDateTime;

// A device position source that a test drives, for the location manager
// (CLLocationManager::setSourceFactory) and the screens that wait on it.
// Fixes and errors are fed by hand (feed(), fail()), or a script answers
// every start by itself (follow()).
class FakePositionSource : public QGeoPositionInfoSource
{
public:
    // What the device does when a location manager starts, for suites that
    // leave the waiting to the application: with Error the manager gets no
    // source (and reports the service denied), with Silent a source that never
    // answers, with Fix one that answers each start with `fixes`, in order, on
    // the next turn of the platform scheduler, stamped with the platform
    // clock's time.
    struct Script
    {
        enum Mode { Fix, Error, Silent };
        Mode mode = Error;
        QList<QGeoCoordinate> fixes;
    };

    // Makes the source of every location manager started from now on follow
    // `script`, which is read at each start, so a test may change it between
    // starts; it must live until the factory is replaced
    // (CLLocationManager::setSourceFactory({}), or the end of an AppHarness).
    static void follow(const Script *script);

    explicit FakePositionSource(QObject *parent, const Script *script = nullptr);

    QGeoPositionInfo lastKnownPosition(
        bool fromSatellitePositioningMethodsOnly = false) const override;
    PositioningMethods supportedPositioningMethods() const override;
    int minimumUpdateInterval() const override;
    Error error() const override;
    void startUpdates() override;
    void stopUpdates() override;
    void requestUpdate(int timeout = 0) override;

    // Between startUpdates() and stopUpdates().
    bool isRunning() const { return m_running; }

    // Emits a fix at once, with its horizontal accuracy in metres.
    void feed(double latitude, double longitude, double accuracy, const QDateTime &when);
    // Emits the error at once; error() answers it from then on.
    void fail(Error error);

private:
    const Script *m_script = nullptr;
    bool m_running = false;
    Error m_error = NoError;
};
