/*
 * Answers the time from the system or from a variable that moves only on request. Switching
 * between the two has the scheduler rearm its real timer; advancing hands the target time to the
 * scheduler first and settles the clock there afterwards.
 */
#include "PlatformClock.h"

#include "PlatformScheduler.h"

#include <QDateTime>

namespace {
bool g_virtual = false;
double g_virtualNow = 0;
} // namespace

double PlatformClock::now()
{
    if (g_virtual)
        return g_virtualNow;
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

bool PlatformClock::isVirtual()
{
    return g_virtual;
}

void PlatformClock::useVirtualTime(double startSecondsSince1970)
{
    g_virtual = true;
    g_virtualNow = startSecondsSince1970;
    PlatformScheduler::rearmRealTimer();
}

void PlatformClock::useRealTime()
{
    g_virtual = false;
    PlatformScheduler::rearmRealTimer();
}

void PlatformClock::advance(double seconds)
{
    Q_ASSERT(g_virtual);
    if (!g_virtual)
        return;
    const double target = g_virtualNow + std::max(0.0, seconds);
    PlatformScheduler::runDue(target);
    // A task may have moved the clock beyond the target; the maximum keeps it from jumping back.
    g_virtualNow = std::max(g_virtualNow, target);
}

void PlatformClock::setNow(double secondsSince1970)
{
    Q_ASSERT(g_virtual);
    if (!g_virtual)
        return;
    // An equal moment takes the other branch and runs nothing, unlike advance(0).
    if (secondsSince1970 > g_virtualNow)
        advance(secondsSince1970 - g_virtualNow);
    else
        g_virtualNow = secondsSince1970;
}

void PlatformClock::setVirtualNowRaw(double seconds)
{
    g_virtualNow = seconds;
}
