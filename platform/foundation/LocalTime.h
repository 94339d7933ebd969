#pragma once

#include "NSDate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

// Conversions between moments and wall-clock times of a time zone, shared by
// the calendar and the date formatter.
class LocalTime
{
public:
    // The wall-clock date and time of a moment in a zone (milliseconds cut,
    // never rounded up into the next second).
    static QDateTime toZone(const NSDate &date, const QTimeZone &zone);
    // The moment of a wall-clock time in a zone. A time skipped by a move to
    // summer time is read with the offset in force before the move (02:30 on
    // such a day is 03:30 summer time); a time that occurs twice is the first.
    static NSDate fromZone(const QDate &date, const QTime &time, const QTimeZone &zone);
    // The zone itself, or UTC when it is invalid.
    static QTimeZone validZone(const QTimeZone &zone);
};
