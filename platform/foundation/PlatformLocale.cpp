/*
 * Answers the locale and time zone from in-process overrides, falling back to the system's; only
 * the locale also consults the environment, and it does so on each call without an override.
 */
#include "PlatformLocale.h"

#include <optional>

namespace {
// An optional tells an unset override from one set to any locale, the C locale included.
std::optional<QLocale> g_locale;
std::optional<QTimeZone> g_zone;
} // namespace

QLocale PlatformLocale::current()
{
    if (g_locale)
        return *g_locale;
    const QString env = qEnvironmentVariable("TAVRELO_LOCALE");
    if (!env.isEmpty())
        return QLocale(env);
    return QLocale::system();
}

void PlatformLocale::setCurrent(const QLocale &locale)
{
    g_locale = locale;
}

QTimeZone PlatformLocale::timeZone()
{
    return g_zone ? *g_zone : QTimeZone::systemTimeZone();
}

void PlatformLocale::setTimeZone(const QTimeZone &zone)
{
    g_zone = zone;
}

void PlatformLocale::reset()
{
    g_locale.reset();
    g_zone.reset();
}
