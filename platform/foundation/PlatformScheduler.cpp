/*
 * Keeps one-shot functions in a queue ordered by fire time and runs those that have come due.
 * schedule() files a task under its time and id, and a second map from id to time lets cancel()
 * and the queries find it, so both maps have to change together. Under the real clock a single Qt
 * timer, set for the head of the queue, calls runDue(); under the virtual clock that timer stays
 * stopped and runDue() moves the time itself. The queue has no lock and belongs to the main
 * thread.
 */
#include "PlatformScheduler.h"

#include "PlatformClock.h"

#include <QCoreApplication>
#include <QList>
#include <QTimer>

#include <map>
#include <unordered_map>

namespace {

struct Task
{
    QPointer<QObject> guard;
    // Tells a task that had no guard from one whose guard has died; the pointer is null in both
    // cases.
    bool guarded = false;
    bool deletesGuard = false; // a deletion (deleteLater)
    std::function<void()> fn;
    QByteArray label;
    const char *guardClass = nullptr; // static storage of the meta-object
};

using Key = std::pair<double, PlatformScheduler::TaskId>;

struct Queue
{
    // Ids grow with each schedule(), so equal times sort in the order of scheduling: keys (5.0, 3)
    // and (5.0, 4) run as 3, then 4.
    std::map<Key, Task> tasks;
    std::unordered_map<PlatformScheduler::TaskId, double> fireTimes;
    PlatformScheduler::TaskId nextId = 1;
    QTimer *realTimer = nullptr;
    int running = 0;
    bool recordsRuns = false;
    QList<PlatformScheduler::Run> runs;
};

Queue &queue()
{
    // Never destroyed: what is still to run when the process ends (views
    // released for deletion on the next turn, say) stays referenced to the
    // very end instead of being cut loose by a static destructor.
    static Queue &q = *new Queue;
    return q;
}

} // namespace

PlatformScheduler::TaskId PlatformScheduler::schedule(
    double delaySeconds, QObject *guard, std::function<void()> fn, const QByteArray &label)
{
    Queue &q = queue();
    const TaskId id = q.nextId++;
    const double at = PlatformClock::now() + std::max(0.0, delaySeconds);
    Task task;
    task.guard = guard;
    task.guarded = guard != nullptr;
    task.fn = std::move(fn);
    task.label = label;
    task.guardClass = guard ? guard->metaObject()->className() : nullptr;
    q.tasks.emplace(Key { at, id }, std::move(task));
    q.fireTimes.emplace(id, at);
    rearmRealTimer();
    return id;
}

PlatformScheduler::TaskId PlatformScheduler::deleteLater(QObject *object)
{
    QPointer<QObject> doomed(object);
    const TaskId id = schedule(0, object, [doomed] { delete doomed.data(); });
    Queue &q = queue();
    // The key is rebuilt from the stored time, since schedule() returns just the id. The mark
    // makes clear() delete the object instead of dropping the task.
    q.tasks.at(Key { q.fireTimes.at(id), id }).deletesGuard = true;
    return id;
}

void PlatformScheduler::cancel(TaskId id)
{
    Queue &q = queue();
    auto it = q.fireTimes.find(id);
    if (it == q.fireTimes.end())
        return;
    q.tasks.erase(Key { it->second, id });
    q.fireTimes.erase(it);
    rearmRealTimer();
}

bool PlatformScheduler::isPending(TaskId id)
{
    return queue().fireTimes.count(id) != 0;
}

double PlatformScheduler::fireTime(TaskId id)
{
    Queue &q = queue();
    auto it = q.fireTimes.find(id);
    return it == q.fireTimes.end() ? 0.0 : it->second;
}

int PlatformScheduler::pendingCount()
{
    return int(queue().tasks.size());
}

double PlatformScheduler::nextFireTime()
{
    Queue &q = queue();
    return q.tasks.empty() ? 0.0 : q.tasks.begin()->first.first;
}

void PlatformScheduler::runDue(double until)
{
    Queue &q = queue();
    ++q.running;
    while (!q.tasks.empty() && q.tasks.begin()->first.first <= until) {
        // Taken out of both maps before it runs, so the function may schedule, cancel or clear
        // without touching the task being run; its own id is no longer pending by then.
        auto node = q.tasks.extract(q.tasks.begin());
        q.fireTimes.erase(node.key().second);
        // Virtual time steps to the task's own fire time, so the function sees the moment it asked
        // for; a late task leaves the clock where it is.
        if (PlatformClock::isVirtual() && node.key().first > PlatformClock::now())
            PlatformClock::setVirtualNowRaw(node.key().first);
        Task &task = node.mapped();
        if (task.guarded && task.guard.isNull())
            continue;
        if (q.recordsRuns) {
            q.runs.append(Run { node.key().first,
                !task.label.isEmpty() ? task.label
                    : task.guardClass ? QByteArray(task.guardClass)
                                      : QByteArrayLiteral("-") });
        }
        if (task.fn)
            task.fn();
    }
    --q.running;
    rearmRealTimer();
}

void PlatformScheduler::clear()
{
    Queue &q = queue();
    // A dropped deletion would leave its object alive for good; deleting one
    // object may ask for the deletion of others, hence the rounds.
    for (int round = 0; round < 100; ++round) {
        // Collected first, because destructors may change the queue while it is being walked.
        // These pointers turn null if an earlier deletion takes a later object with it.
        QList<QPointer<QObject>> doomed;
        for (const auto &[key, task] : q.tasks) {
            if (task.deletesGuard && !task.guard.isNull())
                doomed.append(task.guard);
        }
        q.tasks.clear();
        q.fireTimes.clear();
        if (doomed.isEmpty())
            break;
        for (const QPointer<QObject> &object : std::as_const(doomed))
            delete object.data();
    }
    q.tasks.clear();
    q.fireTimes.clear();
    rearmRealTimer();
}

void PlatformScheduler::setRecordsRuns(bool on)
{
    queue().recordsRuns = on;
}

QList<PlatformScheduler::Run> PlatformScheduler::recordedRuns()
{
    return queue().runs;
}

void PlatformScheduler::clearRecordedRuns()
{
    queue().runs.clear();
}

void PlatformScheduler::rearmRealTimer()
{
    Queue &q = queue();
    if (PlatformClock::isVirtual() || q.tasks.empty()) {
        if (q.realTimer)
            q.realTimer->stop();
        return;
    }
    if (!QCoreApplication::instance())
        return; // armed by the next schedule() once the application exists
    if (!q.realTimer) {
        q.realTimer = new QTimer(QCoreApplication::instance());
        q.realTimer->setSingleShot(true);
        q.realTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(q.realTimer, &QTimer::timeout, [] { runDue(PlatformClock::now()); });
        // The timer is the application's child and dies with it; the queue lives on and must
        // forget it.
        QObject::connect(
            QCoreApplication::instance(), &QObject::destroyed, [] { queue().realTimer = nullptr; });
    }
    const double wait = q.tasks.begin()->first.first - PlatformClock::now();
    // Rounded to the nearest millisecond, 0.0126 s giving 13, and capped below the largest int. If
    // the timer fires before the task is due, runDue() finds nothing to run and arms it again.
    const int ms = wait <= 0 ? 0 : int(std::min(wait * 1000.0 + 0.5, 2.0e9));
    q.realTimer->start(ms);
}
