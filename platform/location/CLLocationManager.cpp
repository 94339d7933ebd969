/*
 * Passes fixes and errors from a Qt position source to a delegate, through tasks on the platform
 * scheduler. The first start makes the source and connects its signals; a signal that matters then
 * queues a task stamped with the current generation. When the task runs, mayDeliver() compares
 * that stamp with the generation of the moment, which starts, stops and delegate changes raise,
 * and drops what is out of date. The manager is also the guard of its tasks, so they do not run
 * once it is gone.
 */
#include "CLLocationManager.h"

#include "NSBundle.h"
#include "PlatformScheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QNmeaPositionInfoSource>

namespace {

CLLocationManager::SourceFactory &sourceFactory()
{
    static CLLocationManager::SourceFactory factory;
    return factory;
}

// The NMEA file to replay: TAVRELO_NMEA, else the information file's
// "NmeaFile" (absolute, or the name of a bundle resource). Empty for none.
QString nmeaFilePath()
{
    const QString env = qEnvironmentVariable("TAVRELO_NMEA");
    if (!env.isEmpty())
        return env;
    const QString name = NSBundle::mainBundle()->objectForInfoDictionaryKey("NmeaFile").toString();
    if (name.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(name))
        return name;
    const QString inBundle = NSBundle::mainBundle()->pathForResourceOfType(name, QString());
    // A name the bundle does not have still counts as asked for: the replay
    // then fails as an unreadable file would, rather than falling back to the
    // system source behind the user's back.
    return inBundle.isEmpty() ? name : inBundle;
}

NSError locationError(CLError code, const QString &text)
{
    return NSError(kCLErrorDomain, code, { { NSLocalizedDescriptionKey, text } });
}

} // namespace

CLLocationManager::CLLocationManager(QObject *parent)
    : QObject(parent)
{ }

CLLocationManager::~CLLocationManager()
{
    ++m_generation;
    if (m_source && m_updating)
        m_source->stopUpdates();
}

void CLLocationManager::setSourceFactory(SourceFactory factory)
{
    sourceFactory() = std::move(factory);
}

void CLLocationManager::setDelegate(CLLocationManagerDelegate *delegate)
{
    if (delegate == m_delegate)
        return;
    // Updates go on under a new delegate: later fixes take the new generation, and those queued
    // for the old one are dropped.
    ++m_generation;
    m_delegate = delegate;
    // A delegate that is not a QObject gives null here. The flag set next keeps that case apart
    // from a watched delegate that has since been destroyed.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

QGeoPositionInfoSource *CLLocationManager::makeSource()
{
    if (sourceFactory())
        return sourceFactory()(this);
    const QString nmea = nmeaFilePath();
    if (!nmea.isEmpty()) {
        auto *file = new QFile(nmea);
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            return nullptr;
        }
        auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
        // The source reads from the file for as long as it lives, so it owns the file.
        file->setParent(source);
        source->setDevice(file);
        return source;
    }
    return QGeoPositionInfoSource::createDefaultSource(this);
}

void CLLocationManager::startUpdatingLocation()
{
    if (m_updating)
        return;
    if (!m_sourceMade) {
        // Set even if no source comes of it: a later start does not try again but reports the
        // error once more.
        m_sourceMade = true;
        m_source = makeSource();
        if (m_source) {
            connect(m_source, &QGeoPositionInfoSource::positionUpdated, this,
                &CLLocationManager::positionUpdated);
            connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
                [this](QGeoPositionInfoSource::Error e) { sourceError(e); });
        }
    }
    // Raised before the error below is queued, which would otherwise carry an old number and be
    // dropped.
    ++m_generation;
    if (!m_source) {
        deliverError(
            locationError(kCLErrorDenied, QStringLiteral("No position source is available.")));
        return;
    }
    m_updating = true;
    // True for 10 metres and for both negative markers; 100 metres and coarser do without
    // satellites.
    const bool best = m_desiredAccuracy < kCLLocationAccuracyHundredMeters;
    m_source->setPreferredPositioningMethods(best
            ? QGeoPositionInfoSource::AllPositioningMethods
            : QGeoPositionInfoSource::NonSatellitePositioningMethods);
    m_source->startUpdates();
}

void CLLocationManager::stopUpdatingLocation()
{
    ++m_generation;
    if (!m_updating)
        return;
    m_updating = false;
    if (m_source)
        m_source->stopUpdates();
}

bool CLLocationManager::mayDeliver(quint64 generation) const
{
    if (generation != m_generation || !m_delegate)
        return false;
    return !m_delegateIsObject || !m_delegateObject.isNull();
}

void CLLocationManager::positionUpdated(const QGeoPositionInfo &info)
{
    if (!m_updating)
        return;
    const CLLocation fix = CLLocation::fromGeoPositionInfo(info);
    if (fix.isNull())
        return;
    // A fix queued under generation 3, for example, is dropped if a stop raises the number to 4
    // before the task runs.
    const quint64 generation = m_generation;
    PlatformScheduler::schedule(0, this, [this, fix, generation] {
        if (!mayDeliver(generation))
            return;
        const CLLocation old = m_location;
        // Stored before the call, so location() already answers with the new fix inside the
        // callback. Nothing here touches the manager after the call, as the delegate may delete
        // it.
        m_location = fix;
        m_delegate->locationManagerDidUpdateToLocationFromLocation(this, fix, old);
    });
}

void CLLocationManager::sourceError(int error)
{
    if (!m_updating)
        return;
    switch (error) {
    case QGeoPositionInfoSource::NoError:
        return;
    case QGeoPositionInfoSource::UpdateTimeoutError:
        // The source keeps trying: so does the manager.
        deliverError(locationError(
            kCLErrorLocationUnknown, QStringLiteral("The position is unknown for now.")));
        return;
    case QGeoPositionInfoSource::AccessError:
        // Stopping raises the generation, so it comes before the error is queued; the other way
        // round the error would be dropped.
        stopUpdatingLocation();
        deliverError(locationError(
            kCLErrorDenied, QStringLiteral("Access to the position is not allowed.")));
        return;
    default: // the source has closed or failed
        stopUpdatingLocation();
        deliverError(
            locationError(kCLErrorDenied, QStringLiteral("The position source is not available.")));
        return;
    }
}

void CLLocationManager::deliverError(const NSError &error)
{
    const quint64 generation = m_generation;
    PlatformScheduler::schedule(0, this, [this, error, generation] {
        if (mayDeliver(generation))
            m_delegate->locationManagerDidFailWithError(this, error);
    });
}
