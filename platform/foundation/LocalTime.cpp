#include "LocalTime.h"

#include <cmath>
#include <optional>

QTimeZone LocalTime::validZone(const QTimeZone &zone)
{
    return zone.isValid() ? zone : QTimeZone::utc();
}

QDateTime LocalTime::toZone(const NSDate &date, const QTimeZone &zone)
{
    const auto ms = qint64(std::floor(date.timeIntervalSince1970() * 1000.0 + 1e-6));
    return QDateTime::fromMSecsSinceEpoch(ms, validZone(zone));
}

NSDate LocalTime::fromZone(const QDate &date, const QTime &time, const QTimeZone &zone)
{
    const QTimeZone z = validZone(zone);
    const qint64 wallAsUtc = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch();
    // The offsets of the day before and the day after bracket any change of
    // the zone's offset at this wall time; each gives one candidate moment.
    const int before = z.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wallAsUtc - 86400000, z));
    const int after = z.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(wallAsUtc + 86400000, z));
    std::optional<qint64> best;
    for (const int offset : { before, after }) {
        const qint64 ms = wallAsUtc - qint64(offset) * 1000;
        const QDateTime back = QDateTime::fromMSecsSinceEpoch(ms, z);
        if (back.date() == date && back.time() == time && (!best || ms < *best))
            best = ms; // the earlier of two equal wall times
    }
    if (!best) // skipped by a move to summer time: the offset in force before it
        best = wallAsUtc - qint64(before) * 1000;
    return NSDate::dateWithTimeIntervalSince1970(double(*best) / 1000.0);
}
