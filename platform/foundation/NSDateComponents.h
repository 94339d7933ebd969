#pragma once

#include <climits>

// The value of a component that was not asked for or not set.
inline constexpr int NSDateComponentUndefined = INT_MAX;

// Calendar fields of a date, as NSCalendar answers and reads them. A value
// type; every field starts undefined. `weekday` counts from 1 (Sunday) to 7.
class NSDateComponents
{
public:
    int era() const { return m_era; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }
    int weekday() const { return m_weekday; }
    void setEra(int v) { m_era = v; }
    void setYear(int v) { m_year = v; }
    void setMonth(int v) { m_month = v; }
    void setDay(int v) { m_day = v; }
    void setHour(int v) { m_hour = v; }
    void setMinute(int v) { m_minute = v; }
    void setSecond(int v) { m_second = v; }
    void setWeekday(int v) { m_weekday = v; }

    bool operator==(const NSDateComponents &) const = default;

private:
    int m_era = NSDateComponentUndefined;
    int m_year = NSDateComponentUndefined;
    int m_month = NSDateComponentUndefined;
    int m_day = NSDateComponentUndefined;
    int m_hour = NSDateComponentUndefined;
    int m_minute = NSDateComponentUndefined;
    int m_second = NSDateComponentUndefined;
    int m_weekday = NSDateComponentUndefined;
};
