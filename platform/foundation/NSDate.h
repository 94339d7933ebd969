#pragma once

#include <QDateTime>
#include <QMetaType>

// A moment in time, as seconds since 1 January 1970 (UTC). A value type; a
// default-made NSDate is "nil" (isNull()), which the screens use for "never".
class NSDate
{
public:
    NSDate() = default;
    static NSDate date(); // now, by the platform clock
    static NSDate dateWithTimeIntervalSince1970(double seconds);
    static NSDate dateWithTimeIntervalSinceNow(double seconds);

    bool isNull() const { return m_null; }
    double timeIntervalSince1970() const { return m_seconds; }
    // Seconds from now to this date (negative for a past date).
    double timeIntervalSinceNow() const;
    double timeIntervalSinceDate(const NSDate &other) const { return m_seconds - other.m_seconds; }
    NSDate dateByAddingTimeInterval(double seconds) const;
    QDateTime toQDateTime() const; // local time zone

    bool operator==(const NSDate &o) const { return m_null == o.m_null && m_seconds == o.m_seconds; }
    bool operator<(const NSDate &o) const { return m_seconds < o.m_seconds; }

private:
    explicit NSDate(double seconds) : m_seconds(seconds), m_null(false) {}
    double m_seconds = 0;
    bool m_null = true;
};

// NSDate values travel in QVariants (file attributes, user info).
Q_DECLARE_METATYPE(NSDate)
