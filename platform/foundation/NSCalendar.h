#pragma once

#include "NSDate.h"
#include "NSDateComponents.h"

#include <QString>
#include <QTimeZone>

#include <optional>

inline const QString NSCalendarIdentifierGregorian = QStringLiteral("gregorian");

// Calendar units for componentsFromDate (or-ed together).
enum NSCalendarUnit : unsigned {
    NSCalendarUnitEra = 1u << 1,
    NSCalendarUnitYear = 1u << 2,
    NSCalendarUnitMonth = 1u << 3,
    NSCalendarUnitDay = 1u << 4,
    NSCalendarUnitHour = 1u << 5,
    NSCalendarUnitMinute = 1u << 6,
    NSCalendarUnitSecond = 1u << 7,
    NSCalendarUnitWeekday = 1u << 9,
};

// The Gregorian calendar in a time zone: the device's zone
// (PlatformLocale::timeZone(), read at each use) unless one is set.
class NSCalendar
{
public:
    // Only the Gregorian calendar is known; any identifier gives it.
    explicit NSCalendar(const QString &identifier = NSCalendarIdentifierGregorian);
    static NSCalendar currentCalendar() { return NSCalendar(); }

    QString calendarIdentifier() const { return NSCalendarIdentifierGregorian; }
    QTimeZone timeZone() const;
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }

    // The requested fields of a moment in the calendar's zone; the others
    // stay NSDateComponentUndefined.
    NSDateComponents componentsFromDate(unsigned units, const NSDate &date) const;
    // The moment of the given fields in the calendar's zone. Undefined fields
    // count as year 1, January, day 1, 0:00:00; fields out of range carry
    // over (month 13 is January of the next year, day 0 the last day of the
    // month before, hour 24 the next day's midnight), on the wall clock.
    NSDate dateFromComponents(const NSDateComponents &components) const;

private:
    std::optional<QTimeZone> m_zone;
};
