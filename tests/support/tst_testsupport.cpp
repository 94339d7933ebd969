#include "LogCapture.h"
#include "NSTimer.h"
#include "NSUserDefaults.h"
#include "PlatformClock.h"
#include "PlatformHome.h"
#include "PlatformLocale.h"
#include "PlatformLog.h"
#include "PlatformScheduler.h"
#include "TestHome.h"
#include "VirtualTime.h"

#include <QDir>
#include <QThread>
#include <QtTest>

#include <memory>

class TestTestSupport : public QObject
{
    Q_OBJECT
private slots:
    void processHomeIsATemporaryFolder()
    {
        const QString home = QDir(PlatformHome::path()).absolutePath();
        QVERIFY2(home.startsWith(QDir(QDir::tempPath()).absolutePath()), qPrintable(home));
        QVERIFY(!home.startsWith(QDir::homePath() + QStringLiteral("/.local")));
    }

    void testHomesKeepTheirDefaultsApart()
    {
        const QString processHome = PlatformHome::path();
        auto first = std::make_unique<TestHome>();
        QCOMPARE(PlatformHome::path(), first->path());
        NSUserDefaults::standardUserDefaults()->setIntegerForKey(2, QStringLiteral("temperatura"));
        QVERIFY(QFile::exists(NSUserDefaults::standardUserDefaults()->filePath()));
        QVERIFY(NSUserDefaults::standardUserDefaults()->filePath().startsWith(first->path()));

        // Replacing a home makes the new one before the old one goes.
        first = std::make_unique<TestHome>();
        QCOMPARE(PlatformHome::path(), first->path());
        QCOMPARE(
            NSUserDefaults::standardUserDefaults()->integerForKey(QStringLiteral("temperatura")),
            0);

        first.reset();
        QCOMPARE(PlatformHome::path(), processHome);
    }

    void virtualTimeStandsAtTheLocalMoment()
    {
        PlatformLocale::setTimeZone(QTimeZone("Europe/Rome"));
        int fired = 0;
        {
            PlatformScheduler::schedule(1, nullptr, [&] { ++fired; }); // dropped at the start
            VirtualTime time(QDate(2024, 3, 30), QTime(23, 59));
            QVERIFY(PlatformClock::isVirtual());
            QCOMPARE(VirtualTime::now(), 1711839540.0); // 22:59 UTC
            PlatformScheduler::schedule(120, nullptr, [&] { ++fired; });
            VirtualTime::advance(119);
            QCOMPARE(fired, 0);
            VirtualTime::advance(1);
            QCOMPARE(fired, 1);
            // Across the change to summer time (02:00 -> 03:00 on 31 March).
            VirtualTime::setLocal(QDate(2024, 3, 31), QTime(3, 30));
            QCOMPARE(VirtualTime::now(), 1711839540.0 + 2 * 3600 + 31 * 60); // one hour skipped
            QCOMPARE(VirtualTime::localNow().time(), QTime(3, 30));
            PlatformScheduler::schedule(5, nullptr, [&] { ++fired; }); // dropped at the end
        }
        QVERIFY(!PlatformClock::isVirtual());
        QCOMPARE(PlatformScheduler::pendingCount(), 0);
        QCOMPARE(fired, 1);
        PlatformLocale::reset();
    }

    // An application's virtual time inside a suite's own: the inner one
    // starts its clock anew and drops what was pending; at its end the clock
    // stays virtual where it stood, and only the outer one's end gives real
    // time back.
    void virtualTimeNests()
    {
        int fired = 0;
        auto outer = std::make_unique<VirtualTime>(1000);
        PlatformScheduler::schedule(1, nullptr, [&] { ++fired; });
        {
            VirtualTime inner(5000);
            QCOMPARE(PlatformScheduler::pendingCount(), 0);
            QCOMPARE(VirtualTime::now(), 5000.0);
            PlatformScheduler::schedule(1, nullptr, [&] { ++fired; });
            VirtualTime::advance(10);
            PlatformScheduler::schedule(1, nullptr, [&] { ++fired; }); // dropped at the end
        }
        QVERIFY(PlatformClock::isVirtual());
        QCOMPARE(VirtualTime::now(), 5010.0);
        QCOMPARE(PlatformScheduler::pendingCount(), 0);
        VirtualTime::advance(5);
        QCOMPARE(fired, 1);
        outer.reset();
        QVERIFY(!PlatformClock::isVirtual());
    }

    void logCaptureTakesLinesFromAnyThread()
    {
        {
            LogCapture log;
            NSLog(QStringLiteral("CACHE: File removal failed!"));
            QThread *worker = QThread::create([] { NSLog(QStringLiteral("from a worker")); });
            worker->start();
            QVERIFY(worker->wait(5000));
            delete worker;
            QCOMPARE(log.lines(),
                (QStringList { QStringLiteral("CACHE: File removal failed!"),
                    QStringLiteral("from a worker") }));
            QCOMPARE(log.count(QStringLiteral("from a worker")), 1);
            QVERIFY(log.contains(QStringLiteral("removal")));
            log.clear();
            QVERIFY(log.lines().isEmpty());
        }
        // Gone with the capture: the line goes to standard error, not to a dead object.
        NSLog(QStringLiteral("after the capture"));
    }
};

QTEST_GUILESS_MAIN(TestTestSupport)
#include "tst_testsupport.moc"
