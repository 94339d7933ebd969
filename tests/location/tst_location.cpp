// The location manager: fixes and errors reach the delegate on a later turn of
// the main loop, in order, with the previous fix; stopping, detaching or
// deleting ends them; an NMEA file replays its position.
#include "CLLocationManager.h"
#include "FakePositionSource.h"
#include "NSBundle.h"
#include "PlatformClock.h"
#include "PlatformScheduler.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// One delegate call as it was recorded. A fix fills the two locations and leaves error default; an
// error fills only error and leaves both locations null.
struct Event
{
    bool isError = false;
    CLLocation newLocation, oldLocation;
    NSError error;
};

// Delegate that logs each callback in arrival order, so a test can compare the count and contents
// after it turns the loop.
class Recorder : public QObject, public CLLocationManagerDelegate
{
public:
    void locationManagerDidUpdateToLocationFromLocation(CLLocationManager *manager,
        const CLLocation &newLocation, const CLLocation &oldLocation) override
    {
        events.append({ false, newLocation, oldLocation, {} });
        // The event is appended before the hook runs, so a hook that stops or deletes the manager
        // still leaves this fix counted. Nothing touches the manager after the hook, because it
        // may be gone by then.
        if (onUpdate)
            onUpdate(manager);
    }
    void locationManagerDidFailWithError(CLLocationManager *, const NSError &error) override
    {
        events.append({ true, {}, {}, error });
    }

    QList<Event> events;
    // Empty unless a test sets it; it lets a test act on the manager from inside a delivery.
    std::function<void(CLLocationManager *)> onUpdate;
};

const double kStart = 1718452800; // 15 June 2024 12:00 UTC

// Builds a UTC time from epoch seconds. The product is cast to 64 bits because it is in
// milliseconds: kStart becomes 1718452800000, far beyond a 32-bit int.
QDateTime at(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

} // namespace

class TestLocation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and each data row, so every row
    // starts with an empty scheduler, the clock at kStart and a source count of 0.
    void init();
    void cleanup();
    void fixesReachDelegateWithPreviousFix();
    void noSourceGivesError();
    void sourceErrors_data();
    void sourceErrors();
    void endingUpdates_data();
    void endingUpdates();
    void nmeaReplay_data();
    void nmeaReplay();

private:
    // The fake belongs to the parent handed to the factory, not to the test. The guarded pointer
    // turns null when the fake is destroyed, which endingUpdates checks before it feeds again.
    QPointer<FakePositionSource> m_source;
    // Factory calls since init, which shows whether a repeated start made another source.
    int m_sourcesMade = 0;
};

// Puts the scheduler and clock under the test's control and installs a factory that remembers the
// fake it makes, so that tests can feed it fixes or errors.
void TestLocation::init()
{
    PlatformScheduler::clear();
    PlatformClock::useVirtualTime(kStart);
    m_sourcesMade = 0;
    CLLocationManager::setSourceFactory([this](QObject *parent) {
        ++m_sourcesMade;
        m_source = new FakePositionSource(parent);
        return m_source.data();
    });
}

void TestLocation::cleanup()
{
    // The installed factory captures this test object, so it is dropped here rather than left in
    // the static setting.
    CLLocationManager::setSourceFactory({});
    PlatformScheduler::clear();
    PlatformClock::useRealTime();
}

void TestLocation::fixesReachDelegateWithPreviousFix()
{
    Recorder rec;
    CLLocationManager manager;
    manager.setDelegate(&rec);
    manager.setDesiredAccuracy(kCLLocationAccuracyBest);
    manager.startUpdatingLocation();
    QVERIFY(manager.isUpdatingLocation());
    QVERIFY(m_source && m_source->isRunning());

    m_source->feed(45.464211, 9.190340, 25, at(kStart - 2));
    m_source->feed(45.4655, 9.1865, 12, at(kStart - 1));
    QVERIFY2(rec.events.isEmpty(), "delivered inside the source's signal");
    // Advancing by 0 runs what is already due without moving the clock. Both fixes were fed before
    // this turn, so it has to deliver two separate events and not just the latest one.
    PlatformClock::advance(0);

    QCOMPARE(rec.events.size(), 2);
    const Event &first = rec.events[0];
    QVERIFY(!first.isError);
    QVERIFY(first.oldLocation.isNull());
    QCOMPARE(first.newLocation.coordinate().latitude, 45.464211);
    QCOMPARE(first.newLocation.coordinate().longitude, 9.190340);
    QCOMPARE(first.newLocation.horizontalAccuracy(), 25.0);
    QCOMPARE(first.newLocation.timestamp().timeIntervalSince1970(), kStart - 2);
    const Event &second = rec.events[1];
    QVERIFY(second.oldLocation == first.newLocation);
    QCOMPARE(second.newLocation.coordinate().latitude, 45.4655);
    QVERIFY(manager.location() == second.newLocation);
    // About 300 m apart, in the middle of Milan.
    QVERIFY(qAbs(second.newLocation.distanceFromLocation(first.newLocation) - 340) < 40);

    // A second start while running changes nothing; one source per manager.
    manager.startUpdatingLocation();
    QCOMPARE(m_sourcesMade, 1);
}

void TestLocation::noSourceGivesError()
{
    // Replaces the factory from init with one that yields no source; the manager must then report
    // the failure instead of staying in the updating state.
    CLLocationManager::setSourceFactory([](QObject *) { return nullptr; });
    Recorder rec;
    CLLocationManager manager;
    manager.setDelegate(&rec);
    manager.startUpdatingLocation();
    QVERIFY(!manager.isUpdatingLocation());
    QVERIFY2(rec.events.isEmpty(), "error delivered inside startUpdatingLocation");
    PlatformClock::advance(0);
    QCOMPARE(rec.events.size(), 1);
    QVERIFY(rec.events[0].isError);
    QCOMPARE(rec.events[0].error.domain(), kCLErrorDomain);
    QCOMPARE(rec.events[0].error.code(), int(kCLErrorDenied));
    QVERIFY(manager.location().isNull());
}

// A refused or closed source ends the updates, while a timeout only reports that no position is
// known yet and leaves the source running.
void TestLocation::sourceErrors_data()
{
    QTest::addColumn<int>("sourceError");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("keepsUpdating");
    QTest::newRow("access refused")
        << int(QGeoPositionInfoSource::AccessError) << int(kCLErrorDenied) << false;
    QTest::newRow("source closed")
        << int(QGeoPositionInfoSource::ClosedError) << int(kCLErrorDenied) << false;
    QTest::newRow("no fix in time")
        << int(QGeoPositionInfoSource::UpdateTimeoutError) << int(kCLErrorLocationUnknown) << true;
}

void TestLocation::sourceErrors()
{
    QFETCH(int, sourceError);
    QFETCH(int, code);
    QFETCH(bool, keepsUpdating);
    Recorder rec;
    CLLocationManager manager;
    manager.setDelegate(&rec);
    manager.startUpdatingLocation();
    // The data column holds the error as an int, so it is cast back to the source's enum here.
    m_source->fail(QGeoPositionInfoSource::Error(sourceError));
    PlatformClock::advance(0);
    QCOMPARE(rec.events.size(), 1);
    QVERIFY(rec.events[0].isError);
    QCOMPARE(rec.events[0].error.code(), code);
    QCOMPARE(manager.isUpdatingLocation(), keepsUpdating);
    // The source is read and fed again after the error, so it has to outlive even an error that
    // ends the updates.
    QCOMPARE(m_source->isRunning(), keepsUpdating);

    // A fix after the error arrives only while the manager still updates.
    m_source->feed(45.46, 9.19, 50, at(kStart));
    PlatformClock::advance(0);
    // With a timeout the error and the later fix make 2 events; after a refused or closed source
    // the error stays the only one.
    QCOMPARE(rec.events.size(), keepsUpdating ? 2 : 1);
}

// Fixes are fed, then updates end in some way before the loop turns: the
// queued fixes and any later ones never reach the delegate.
void TestLocation::endingUpdates_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("delivered");
    QTest::newRow("stop") << "stop" << 0;
    QTest::newRow("delegate cleared") << "detach" << 0;
    QTest::newRow("manager deleted") << "delete" << 0;
    QTest::newRow("delegate destroyed") << "destroyDelegate" << 0;
    // The nearby places screen's way: stop and detach in the first callback.
    QTest::newRow("stop inside the callback") << "stopInCallback" << 1;
    QTest::newRow("delete inside the callback") << "deleteInCallback" << 1;
}

// Two fixes are queued, the row's ending is applied, and then the loop turns twice with one more
// fix in between. The rows that end inside the callback expect 1: the first queued fix arrives,
// its hook ends the updates, and the second must be dropped.
void TestLocation::endingUpdates()
{
    QFETCH(QString, how);
    QFETCH(int, delivered);
    auto *rec = new Recorder;
    // Read through a pointer because the recorder itself is deleted in one row.
    QList<Event> *events = &rec->events;
    QList<Event> kept; // survives the recorder in the "destroyDelegate" row
    // Guarded, so that it turns null when the hook deletes the manager; the delete at the end of
    // the test then does nothing.
    QPointer<CLLocationManager> manager = new CLLocationManager;
    manager->setDelegate(rec);
    manager->startUpdatingLocation();
    if (how == "stopInCallback")
        rec->onUpdate = [](CLLocationManager *m) {
            m->stopUpdatingLocation();
            m->setDelegate(nullptr);
        };
    if (how == "deleteInCallback")
        rec->onUpdate = [](CLLocationManager *m) { delete m; };

    m_source->feed(45.0, 9.0, 10, at(kStart));
    m_source->feed(45.1, 9.1, 10, at(kStart));
    if (how == "stop") {
        manager->stopUpdatingLocation();
        QVERIFY(!m_source->isRunning());
    } else if (how == "detach") {
        manager->setDelegate(nullptr);
    } else if (how == "delete") {
        delete manager;
    } else if (how == "destroyDelegate") {
        delete rec;
        rec = nullptr;
        // The old list died with the recorder, so the final count must not read through the old
        // pointer.
        events = &kept;
    }
    PlatformClock::advance(0);
    // The source may have gone with its manager; where it is still there, a late fix must not
    // reach the delegate either.
    if (m_source)
        m_source->feed(45.2, 9.2, 10, at(kStart + 1));
    PlatformClock::advance(1);
    QCOMPARE(events->size(), delivered);
    if (how == "deleteInCallback")
        QVERIFY(manager.isNull());
    delete manager;
    delete rec;
}

// A run replays an NMEA file named by the environment or by the information
// file (a path, or the name of a bundle resource).
void TestLocation::nmeaReplay_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("TAVRELO_NMEA") << "environment";
    QTest::newRow("NmeaFile path") << "infoPath";
    QTest::newRow("NmeaFile bundle resource") << "infoBundle";
}

// Each row opens one route to the same file and closes the others, then waits for the first
// replayed fix and compares it with the known start of the track.
void TestLocation::nmeaReplay()
{
    QFETCH(QString, route);
    const QString fixture = QFINDTESTDATA("data/milano.nmea");
    QVERIFY(!fixture.isEmpty());
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString info = tmp.filePath("Info.ini");
    // The file object closes when the lambda returns, so the contents are on disk before the
    // information file is put to use.
    auto writeInfo = [&](const QString &value) {
        QFile f(info);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CFBundleIdentifier=test\nNmeaFile=" + value.toUtf8() + "\n");
    };
    // The variable is cleared first so that a value from the caller's shell can't decide the rows
    // that test the information file.
    const QByteArray savedEnv = qgetenv("TAVRELO_NMEA");
    qunsetenv("TAVRELO_NMEA");
    if (route == "environment") {
        // NmeaFile is left empty here, so only the environment can name the track.
        writeInfo(QString());
        qputenv("TAVRELO_NMEA", fixture.toUtf8());
    } else if (route == "infoPath") {
        writeInfo(fixture);
    } else {
        // The copy sits in the temporary directory that becomes the bundle path, so the bare file
        // name is enough to find it.
        QVERIFY(QFile::copy(fixture, tmp.filePath("milano.nmea")));
        writeInfo("milano.nmea");
        NSBundle::setBundlePath(tmp.path());
    }
    NSBundle::setInfoFilePath(info);
    // Removes the fake's factory set by init, so that the manager picks its own source.
    CLLocationManager::setSourceFactory({});
    // The replay paces itself on Qt's own timers: run in real time.
    PlatformClock::useRealTime();

    Recorder rec;
    CLLocationManager manager;
    manager.setDelegate(&rec);
    manager.startUpdatingLocation();
    QVERIFY(manager.isUpdatingLocation());
    QTRY_VERIFY_WITH_TIMEOUT(!rec.events.isEmpty(), 10000);

    // These settings are process-wide. They are restored before the checks below, because a
    // failing check returns from the function at once.
    NSBundle::setInfoFilePath(QString());
    NSBundle::setBundlePath(QString());
    if (savedEnv.isEmpty())
        qunsetenv("TAVRELO_NMEA");
    else
        qputenv("TAVRELO_NMEA", savedEnv);

    const Event &e = rec.events.first();
    QVERIFY(!e.isError);
    QVERIFY(e.oldLocation.isNull());
    // NMEA writes degrees and minutes, so the decimal value is compared within a tolerance; 1e-6
    // degrees of latitude is about 11 cm.
    QVERIFY(qAbs(e.newLocation.coordinate().latitude - 45.464211) < 1e-6);
    QVERIFY(qAbs(e.newLocation.coordinate().longitude - 9.190340) < 1e-6);
    QCOMPARE(e.newLocation.timestamp().timeIntervalSince1970(), kStart);
}

// No GUI application is created; a core application is enough for the event loop and timers that
// the replay needs.
QTEST_GUILESS_MAIN(TestLocation)
#include "tst_location.moc"
