/*
 * Makes dates from the platform clock or from given seconds, and measures against the same clock.
 */
#include "NSDate.h"

#include "PlatformClock.h"

#include <cmath>

NSDate NSDate::date()
{
    return NSDate(PlatformClock::now());
}

NSDate NSDate::dateWithTimeIntervalSince1970(double seconds)
{
    return NSDate(seconds);
}

NSDate NSDate::dateWithTimeIntervalSinceNow(double seconds)
{
    return NSDate(PlatformClock::now() + seconds);
}

double NSDate::timeIntervalSinceNow() const
{
    return m_seconds - PlatformClock::now();
}

NSDate NSDate::dateByAddingTimeInterval(double seconds) const
{
    return NSDate(m_seconds + seconds);
}

QDateTime NSDate::toQDateTime() const
{
    // Rounded, not cut, to whole milliseconds: 1.9996 seconds gives 2000.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(m_seconds * 1000.0)));
}
