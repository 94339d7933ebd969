#pragma once

#include "NSDate.h"

// The calendar days of the report on the Home screen. Day n of a report is
// noon of the report's own date plus n whole days: the report's date is the
// time of its cache file when it was read from the cache, else now (a fresh
// download). Counting from noon, a daylight-saving change moves the hour,
// never the calendar day, and a report read from yesterday's cache names
// yesterday as its day 0 wherever its days are shown (day list, day buttons,
// forecast page titles).
class ReportDay
{
public:
    // Noon of `base`'s day in the device's zone plus `days` whole days; a
    // null `base` counts from now.
    static NSDate noonPlusDays(const NSDate &base, int days);
    // Day `days` of the report on the Home screen.
    static NSDate dateOfDay(int days);
};
