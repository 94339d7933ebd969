#pragma once

#include "NSDate.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// Writes and reads dates by a Unicode date pattern ("EEEE d MMMM",
// "dd'/'MM'/'yyyy", "HH:mm"). Names of days and months come from the locale
// as that language writes them (Italian in lower case: "lunedì 3 maggio").
// Locale and time zone are the device's (PlatformLocale, read at each use)
// unless set. Digits are always ASCII.
//
// Pattern letters: G era; y yyyy yy year; Y week-based year; u extended year;
// Q q quarter; M L month (1-2 number, 3 short name, 4 full name, 5 narrow; L
// the stand-alone form); w ISO week; W week of month; d dd day; D day of
// year; F weekday in month; E (1-3 short, 4 full, 5 narrow, 6 short) weekday;
// e c (1-2 local weekday number, 3-6 as E; c the stand-alone form); a AM/PM;
// h hh (1-12) H HH (0-23) K (0-11) k (1-24); m mm; s ss; S fractions; A
// milliseconds in the day; z zone name (1-3 short, 4 long); Z O X x v V zone
// offsets and names. Text in single quotes is literal ('' is a quote); other
// characters than letters are literal.
class NSDateFormatter
{
public:
    NSDateFormatter() = default;

    QString dateFormat() const { return m_pattern; }
    void setDateFormat(const QString &pattern) { m_pattern = pattern; }
    QLocale locale() const;
    void setLocale(const QLocale &locale) { m_locale = locale; }
    QTimeZone timeZone() const;
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }

    // A null QString for a null date.
    QString stringFromDate(const NSDate &date) const;
    // The moment the whole text names by the pattern, or a null NSDate when it
    // does not match or names no real date (31/02). Names are matched without
    // regard to case. Fields absent from the pattern count as 1 January 1970,
    // 00:00:00; two-digit years fall within 80 years before and 20 years after
    // now.
    NSDate dateFromString(const QString &text) const;

private:
    QString m_pattern;
    std::optional<QLocale> m_locale;
    std::optional<QTimeZone> m_zone;
};
