#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

// One-shot tasks on the main run loop, ordered by fire time (ties in the order
// they were scheduled). Every timer, delayed call and animation tick of the
// platform goes through here, so that virtual time (PlatformClock) drives them
// all in tests. A task whose guard object has been destroyed never runs.
class PlatformScheduler
{
public:
    using TaskId = quint64;

    // Runs `fn` on the main thread `delaySeconds` from now (negative counts as
    // 0; a 0-second task runs on the next turn of the loop, never inside this
    // call). `guard` may be null; when given, the task is dropped if it dies.
    // `label` names the task in the record of runs (below); without one the
    // guard's class name stands for it.
    static TaskId schedule(double delaySeconds, QObject *guard, std::function<void()> fn,
        const QByteArray &label = QByteArray());
    // Deletes `object` on the next turn of the loop, as QObject::deleteLater
    // does, but on this queue, so that virtual time drives it too. Unlike the
    // other tasks a deletion is never dropped: clear() carries it out.
    static TaskId deleteLater(QObject *object);
    // Drops a pending task; unknown or finished ids are ignored.
    static void cancel(TaskId id);
    static bool isPending(TaskId id);
    // Fire time in seconds since 1970, or 0 for an unknown id.
    static double fireTime(TaskId id);
    static int pendingCount();
    // Fire time of the earliest pending task, or 0 when none.
    static double nextFireTime();

    // Runs every task due at the clock's current time (used by virtual time and
    // by the real-time driver). Tasks added while running with a fire time not
    // later than `until` also run.
    static void runDue(double until);
    // Drops every pending task (tests start from a clean queue), after
    // carrying out the pending deletions.
    static void clear();

    // A record of the tasks that ran, for finding out what wakes the
    // application: off until asked for; clearing empties it.
    struct Run
    {
        double at = 0; // the task's fire time
        QByteArray what; // its label, else its guard's class name, else "-"
    };
    static void setRecordsRuns(bool on);
    static QList<Run> recordedRuns();
    static void clearRecordedRuns();

private:
    friend class PlatformClock;
    static void rearmRealTimer();
};
