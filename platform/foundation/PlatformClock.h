#pragma once

#include <QtGlobal>

// The one source of "now" for the whole program. In a normal run it is the
// system clock; tests switch the process to virtual time, where the clock only
// moves when the test moves it and due scheduler tasks run in order as it does.
class PlatformClock
{
public:
    // Seconds since 1 January 1970 (UTC), with fractions.
    static double now();

    static bool isVirtual();
    // Switches to virtual time starting at the given moment. Pending tasks keep
    // their fire times relative to the old clock's "now".
    static void useVirtualTime(double startSecondsSince1970);
    static void useRealTime();

    // Virtual time only: moves the clock forward by `seconds` (>= 0), running
    // every task that falls due on the way, in fire-time order, each with the
    // clock set to its fire time. advance(0) runs the tasks already due, such as
    // zero-second timers ("the next turn of the run loop").
    static void advance(double seconds);
    // Virtual time only: sets the clock to an absolute moment. Moving forward
    // runs due tasks as advance() does; moving backward runs nothing.
    static void setNow(double secondsSince1970);

private:
    friend class PlatformScheduler;
    static void setVirtualNowRaw(double seconds);
};
