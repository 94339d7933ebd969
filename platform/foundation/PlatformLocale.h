#pragma once

#include <QLocale>
#include <QTimeZone>

// The device's locale and time zone, as every formatter and the choice of the
// string table see them. By default the system's; the environment variable
// TAVRELO_LOCALE ("it_IT", "en_GB") names another for a run, and tests set it.
class PlatformLocale
{
public:
    static QLocale current();
    static void setCurrent(const QLocale &locale);
    static QTimeZone timeZone();
    static void setTimeZone(const QTimeZone &zone);
    // Back to the environment's or the system's.
    static void reset();
};
