/*
 * Splits a moment into calendar fields and puts fields back into a moment, both on the wall clock
 * of one zone. Each direction goes through LocalTime with timeZone(), which is looked up per call,
 * so a change of the device's zone affects the next conversion. Years are held positive beside an
 * era.
 */
#include "NSCalendar.h"

#include "LocalTime.h"
#include "PlatformLocale.h"

#include <cmath>

NSCalendar::NSCalendar(const QString &identifier)
{
    Q_UNUSED(identifier);
}

QTimeZone NSCalendar::timeZone() const
{
    return m_zone ? *m_zone : PlatformLocale::timeZone();
}

NSDateComponents NSCalendar::componentsFromDate(unsigned units, const NSDate &date) const
{
    NSDateComponents c;
    if (date.isNull())
        return c;
    const QDateTime local = LocalTime::toZone(date, timeZone());
    const QDate d = local.date();
    const QTime t = local.time();
    if (units & NSCalendarUnitEra)
        c.setEra(d.year() > 0 ? 1 : 0);
    if (units & NSCalendarUnitYear)
        c.setYear(d.year() > 0 ? d.year() : -d.year()); // Qt counts 1 BC as -1
    if (units & NSCalendarUnitMonth)
        c.setMonth(d.month());
    if (units & NSCalendarUnitDay)
        c.setDay(d.day());
    if (units & NSCalendarUnitHour)
        c.setHour(t.hour());
    if (units & NSCalendarUnitMinute)
        c.setMinute(t.minute());
    if (units & NSCalendarUnitSecond)
        c.setSecond(t.second());
    if (units & NSCalendarUnitWeekday)
        c.setWeekday(d.dayOfWeek() % 7 + 1);
    return c;
}

NSDate NSCalendar::dateFromComponents(const NSDateComponents &c) const
{
    const auto value
        = [](int v, int fallback) { return v == NSDateComponentUndefined ? fallback : v; };
    const int year = value(c.year(), 1);
    QDate date(c.era() == 0 ? -year : year, 1, 1); // era 0: before Christ, 1 BC is Qt's -1
    // Adding from 1 January carries fields that overflow: month 14 and day 0 give 1 February of
    // the next year less one day, 31 January.
    date = date.addMonths(value(c.month(), 1) - 1).addDays(qint64(value(c.day(), 1)) - 1);
    const qint64 seconds = qint64(value(c.hour(), 0)) * 3600 + qint64(value(c.minute(), 0)) * 60
        + value(c.second(), 0);
    // Flooring, not truncating, leaves a time of day within 0 to 86399 seconds: minute -1 is -60
    // seconds, so day -1 and 23:59.
    const qint64 days = qint64(std::floor(double(seconds) / 86400.0));
    date = date.addDays(days);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int((seconds - days * 86400) * 1000));
    if (!date.isValid())
        return NSDate();
    return LocalTime::fromZone(date, time, timeZone());
}
