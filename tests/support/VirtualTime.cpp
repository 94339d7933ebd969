/*
 * Puts the platform clock under a test's control and converts between local dates and seconds
 * since 1970. The clock and the scheduler are shared by the whole process, so objects only count
 * themselves, and the last to go restores real time.
 */
#include "VirtualTime.h"

#include "PlatformClock.h"
#include "PlatformLocale.h"
#include "PlatformScheduler.h"

#include <QDeadlineTimer>
#include <QTest>

VirtualTime::VirtualTime(QDate date, QTime time)
    : VirtualTime(secondsOf(date, time))
{ }

namespace {

int g_live = 0; // VirtualTime objects alive

} // namespace

VirtualTime::VirtualTime(double secondsSince1970)
{
    ++g_live;
    PlatformScheduler::clear();
    PlatformClock::useVirtualTime(secondsSince1970);
}

VirtualTime::~VirtualTime()
{
    PlatformScheduler::clear();
    if (--g_live == 0)
        PlatformClock::useRealTime();
}

void VirtualTime::advance(double seconds)
{
    PlatformClock::advance(seconds);
}

bool VirtualTime::waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Both steps are needed: this runs scheduler tasks at the standing virtual time, while
        // qWait() lets Qt deliver real events.
        runDue();
        QTest::qWait(5);
    }
    // Picks up tasks queued by the events that made `done` true.
    runDue();
    return true;
}

void VirtualTime::setLocal(QDate date, QTime time)
{
    PlatformClock::setNow(secondsOf(date, time));
}

double VirtualTime::now()
{
    return PlatformClock::now();
}

QDateTime VirtualTime::localNow()
{
    return QDateTime::fromMSecsSinceEpoch(
        qint64(PlatformClock::now() * 1000.0), PlatformLocale::timeZone());
}

double VirtualTime::secondsOf(QDate date, QTime time)
{
    return double(QDateTime(date, time, PlatformLocale::timeZone()).toMSecsSinceEpoch()) / 1000.0;
}
