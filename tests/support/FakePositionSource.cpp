/*
 * A positioning source that emits what a test tells it, with no device behind it. follow()
 * installs a factory with the location manager, and the sources that factory makes read the shared
 * script at startUpdates(). Without a script, positions and errors come from feed() and fail(),
 * which emit whether or not updates are running.
 */
#include "FakePositionSource.h"

#include "CLLocationManager.h"
#include "PlatformClock.h"
#include "PlatformScheduler.h"

#include <QDateTime>
#include <QGeoPositionInfo>

void FakePositionSource::follow(const Script *script)
{
    CLLocationManager::setSourceFactory([script](QObject *parent) -> QGeoPositionInfoSource * {
        // The mode is read when the manager asks for a source, so a script changed later affects
        // the next request.
        if (script->mode == Script::Error)
            return nullptr;
        return new FakePositionSource(parent, script);
    });
}

FakePositionSource::FakePositionSource(QObject *parent, const Script *script)
    : QGeoPositionInfoSource(parent)
    , m_script(script)
{ }

QGeoPositionInfo FakePositionSource::lastKnownPosition(bool) const
{
    return {};
}

QGeoPositionInfoSource::PositioningMethods FakePositionSource::supportedPositioningMethods() const
{
    return AllPositioningMethods;
}

int FakePositionSource::minimumUpdateInterval() const
{
    return 0;
}

QGeoPositionInfoSource::Error FakePositionSource::error() const
{
    return m_error;
}

void FakePositionSource::startUpdates()
{
    m_running = true;
    if (!m_script || m_script->mode != Script::Fix)
        return;
    // The fixes are copied here, so changing the script before the task runs leaves this start's
    // answer as it was.
    PlatformScheduler::schedule(0, this, [this, fixes = m_script->fixes] {
        const QDateTime now
            = QDateTime::fromMSecsSinceEpoch(qint64(PlatformClock::now() * 1000), Qt::UTC);
        for (const QGeoCoordinate &where : fixes)
            emit positionUpdated(QGeoPositionInfo(where, now));
    });
}

void FakePositionSource::stopUpdates()
{
    m_running = false;
}

void FakePositionSource::requestUpdate(int) { }

void FakePositionSource::feed(
    double latitude, double longitude, double accuracy, const QDateTime &when)
{
    QGeoPositionInfo info(QGeoCoordinate(latitude, longitude), when);
    info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
    emit positionUpdated(info);
}

void FakePositionSource::fail(Error error)
{
    // Stored before the signal, so a slot that calls error() already gets the new value.
    m_error = error;
    emit errorOccurred(error);
}
