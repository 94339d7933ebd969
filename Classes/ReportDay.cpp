/*
 * Turns a day number of the report into a date, by taking the Home screen's creation date to noon
 * and adding whole days.
 */
#include "ReportDay.h"

#include "MainViewController.h"
#include "NSCalendar.h"
#include "TavreloAppDelegate.h"

NSDate ReportDay::noonPlusDays(const NSDate &base, int days)
{
    const NSDate from = base.isNull() ? NSDate::date() : base;
    const NSCalendar calendar(NSCalendarIdentifierGregorian);
    NSDateComponents parts = calendar.componentsFromDate(
        NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay, from);
    parts.setHour(12);
    parts.setMinute(0);
    parts.setSecond(0);
    return calendar.dateFromComponents(parts).dateByAddingTimeInterval(double(days) * 86400.0);
}

NSDate ReportDay::dateOfDay(int days)
{
    const TavreloAppDelegate *app = TavreloAppDelegate::shared();
    const MainViewController *home = app ? app->mainVC() : nullptr;
    // Without an app delegate or a Home controller the base is a null date, which noonPlusDays()
    // takes as now.
    return noonPlusDays(home ? home->creationDate() : NSDate(), days);
}
