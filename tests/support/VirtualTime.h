#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <functional>

// Virtual time for the lifetime of the object: the platform clock stands at
// the given moment and moves only when the test moves it; pending scheduler
// tasks are dropped at the start and at the end, and real time comes back at
// the end. One made while another lives (a launched application's inside a
// suite's own) sets the clock anew; at its end the clock stays virtual, where
// it stands, until the last one ends. Local dates and times are read in the
// device time zone (PlatformLocale::timeZone()).
class VirtualTime
{
public:
    // At the given local date and time.
    VirtualTime(QDate date, QTime time);
    // At the given moment (seconds since 1970, UTC).
    explicit VirtualTime(double secondsSince1970);
    ~VirtualTime();
    VirtualTime(const VirtualTime &) = delete;
    VirtualTime &operator=(const VirtualTime &) = delete;

    // Moves the clock forward, running every task that falls due on the way.
    static void advance(double seconds);
    // Runs the tasks already due (zero-second timers, "the next turn").
    static void runDue() { advance(0); }
    // Runs the run loop and the tasks already due until `done` holds, and
    // once more after; `ms` of real time only bound a wait on real events
    // (servers, media backends) that would otherwise hang.
    static bool waitFor(const std::function<bool()> &done, int ms = 30000);
    // Moves the clock to a later local date and time (an earlier one only sets it).
    static void setLocal(QDate date, QTime time);
    static double now();
    // The clock's moment as a local date and time of the device time zone.
    static QDateTime localNow();
    // Seconds since 1970 of a local date and time of the device time zone.
    static double secondsOf(QDate date, QTime time);
};
