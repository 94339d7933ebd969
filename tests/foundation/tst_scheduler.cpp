/*
 * Drives PlatformScheduler, NSTimer and the delayed calls of NSObject from a virtual clock set to
 * 1000 before each test, so fire times are exact and no test has to wait, except the last, which
 * switches to real time. Work is queued first and runs inside PlatformClock::advance(), or from
 * the event loop in real time. Recorder is the target whose slots write down the calls, with the
 * time or argument where that matters.
 */
#include "NSObject.h"
#include "NSTimer.h"
#include "PlatformClock.h"
#include "PlatformScheduler.h"

#include <QtTest>

class Recorder : public QObject
{
    Q_OBJECT
public:
    QStringList calls;
public slots:
    void ping() { calls << QStringLiteral("ping@%1").arg(PlatformClock::now()); }
    void withArg(const QVariant &v) { calls << QStringLiteral("arg:%1").arg(v.toString()); }
    void tick(NSTimer *t)
    {
        calls << QStringLiteral("tick:%1").arg(t ? t->userInfo().toString() : QString());
    }
};

class TestScheduler : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Queued lambdas hold references to locals of the test that queued them, so none may be
        // left when the next test moves the clock.
        PlatformScheduler::clear();
        PlatformClock::useVirtualTime(1000);
    }

    void tasksRunInFireTimeOrderWithTheClockAtTheirTime()
    {
        QList<double> seen;
        PlatformScheduler::schedule(5, nullptr, [&] { seen << PlatformClock::now(); });
        PlatformScheduler::schedule(2, nullptr, [&] { seen << PlatformClock::now(); });
        // Due at the same time as the task before; the minus sign tells the two apart, so the
        // result shows that ties run in the order of scheduling.
        PlatformScheduler::schedule(2, nullptr, [&] { seen << -PlatformClock::now(); });
        PlatformClock::advance(1.5);
        QVERIFY(seen.isEmpty());
        PlatformClock::advance(10);
        QCOMPARE(seen, (QList<double> { 1002, -1002, 1005 }));
        // 1000 + 1.5 + 10: the clock ends at the full advance, not at the last task's 1005.
        QCOMPARE(PlatformClock::now(), 1011.5);
    }

    // A deletion goes on the next turn like any task, but clearing the queue
    // carries it out instead of dropping it (the object would live on for
    // good), also when it asks for further deletions.
    void deletionIsNeverDropped()
    {
        QPointer<QObject> later = new QObject;
        PlatformScheduler::deleteLater(later);
        QVERIFY(later);
        PlatformClock::advance(0);
        QVERIFY(!later);

        QPointer<QObject> outer = new QObject;
        QPointer<QObject> inner = new QObject;
        // destroyed is emitted while clear() is deleting outer, so this request arrives in the
        // middle of clearing and must still be carried out.
        connect(outer, &QObject::destroyed, inner, [&] { PlatformScheduler::deleteLater(inner); });
        bool ran = false;
        PlatformScheduler::schedule(0, nullptr, [&] { ran = true; });
        PlatformScheduler::deleteLater(outer);
        PlatformScheduler::clear();
        QVERIFY(!outer);
        QVERIFY(!inner);
        QVERIFY(!ran);
        QCOMPARE(PlatformScheduler::pendingCount(), 0);
    }

    void zeroSecondTimerFiresOnTheNextTurnOnly()
    {
        Recorder r;
        NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
            0, &r, "tick:", QStringLiteral("u"), false);
        QVERIFY(r.calls.isEmpty());
        PlatformClock::advance(0);
        QCOMPARE(r.calls, QStringList { QStringLiteral("tick:u") });
    }

    void invalidatedTimerNeverFires()
    {
        Recorder r;
        QPointer<NSTimer> t = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
            10, &r, "ping", {}, false);
        QCOMPARE(t->fireDate().timeIntervalSince1970(), 1010.0);
        t->invalidate();
        // The timer object has to outlive invalidate() at least until here, or t would be null.
        QVERIFY(!t->isValid());
        PlatformClock::advance(20);
        QVERIFY(r.calls.isEmpty());
    }

    void nothingFiresIntoADestroyedTarget()
    {
        auto *r = new Recorder;
        NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
            1, r, "ping", {}, false);
        NSObject::performSelectorWithObjectAfterDelay(r, "withArg:", 1, 1);
        delete r;
        PlatformClock::advance(5); // would crash on a dangling target
        // Both calls were due at 1001 and the clock is now at 1005, so nothing may linger.
        QCOMPARE(PlatformScheduler::pendingCount(), 0);
    }

    void delayedCallsCancelByTargetSelectorAndArgument()
    {
        Recorder r;
        NSObject::performSelectorWithObjectAfterDelay(&r, "withArg:", 1, 1);
        NSObject::performSelectorWithObjectAfterDelay(&r, "withArg:", 2, 1);
        NSObject::performSelectorWithObjectAfterDelay(&r, "ping", {}, 1);
        // Target, selector and argument must all match, so the call with 2 and the ping stay.
        NSObject::cancelPreviousPerformRequestsWithTargetSelectorObject(&r, "withArg:", 1);
        PlatformClock::advance(1);
        QCOMPARE(r.calls, (QStringList { QStringLiteral("arg:2"), QStringLiteral("ping@1001") }));

        NSObject::performSelectorWithObjectAfterDelay(&r, "ping", {}, 1);
        NSObject::cancelPreviousPerformRequestsWithTarget(&r);
        PlatformClock::advance(5);
        QCOMPARE(r.calls.size(), 2);
    }

    void repeatingTimerKeepsFiringUntilInvalidated()
    {
        Recorder r;
        QPointer<NSTimer> t = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
            2, &r, "ping", {}, true);
        PlatformClock::advance(7);
        // One advance from 1000 to 1007 covers the firings at 1002, 1004 and 1006; 1008 is still
        // ahead.
        QCOMPARE(r.calls.size(), 3);
        t->invalidate();
        PlatformClock::advance(7);
        QCOMPARE(r.calls.size(), 3);
    }

    void realTimeRidesOnTheEventLoop()
    {
        PlatformClock::useRealTime();
        bool fired = false;
        PlatformScheduler::schedule(0.01, nullptr, [&] { fired = true; });
        QVERIFY(!fired);
        // Spins the event loop, which the task needs in order to run, and fails if 2000 ms are not
        // enough.
        QTRY_VERIFY_WITH_TIMEOUT(fired, 2000);
    }
};

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
