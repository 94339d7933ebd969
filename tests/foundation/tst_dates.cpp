/*
 * Checks the date formatter and the calendar against fixed instants, most of them seen from
 * Europe/Rome. Tables pair a pattern, zone and locale with the expected text, or a text with the
 * expected instant, and the remaining tests cover defaults, two-digit years, round trips and
 * calendar arithmetic. Expected instants are built in UTC by one helper, so they do not depend on
 * the zone code being tested. Device locale, device zone and clock are state shared by the whole
 * process, so they are put back after every test.
 */
#include "NSCalendar.h"
#include "NSDateFormatter.h"
#include "PlatformClock.h"
#include "PlatformLocale.h"

#include <QtTest>

namespace {

// Goes through whole milliseconds and divides by 1000.0, so the fraction survives: 875 ms becomes
// .875 seconds. An integer division would drop it and break the fraction rows.
NSDate utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    const QDateTime dt(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
    return NSDate::dateWithTimeIntervalSince1970(double(dt.toMSecsSinceEpoch()) / 1000.0);
}

// One hour ahead of UTC in winter and two in summer; the expected instants below count on both
// offsets and on the days they change.
const QTimeZone rome("Europe/Rome");

} // namespace

// Qt Test runs the private slots in order. Where a slot has a partner with the suffix _data, the
// partner fills a table first and the slot then runs once per row.
class TestDates : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and each table row, even when a check has failed and returned early.
    // Resetting at the end of a test body instead would let a failure leak its clock or locale
    // into the next test.
    void cleanup()
    {
        PlatformLocale::reset();
        PlatformClock::useRealTime();
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("locale");
        // The zone values are wrapped in QByteArray in the rows because a bare literal would be
        // stored as a QString and not match this column.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<NSDate>("date");
        QTest::addColumn<QString>("expected");
        // Monday 3 May 2010, 10:05:09.875 in Rome (summer time, UTC+2).
        const NSDate may3 = utc(2010, 5, 3, 8, 5, 9, 875);
        // Sunday 2 May 2010 22:30 UTC is already Monday in Rome.
        const NSDate lateSunday = utc(2010, 5, 2, 22, 30);
        QTest::newRow("dd") << "dd"
                            << "it_IT" << QByteArray("Europe/Rome") << may3 << "03";
        QTest::newRow("d") << "d"
                           << "it_IT" << QByteArray("Europe/Rome") << may3 << "3";
        QTest::newRow("EEE it") << "EEE"
                                << "it_IT" << QByteArray("Europe/Rome") << may3 << "lun";
        QTest::newRow("EEE en") << "EEE"
                                << "en_GB" << QByteArray("Europe/Rome") << may3 << "Mon";
        QTest::newRow("EEEE d MMMM it")
            << "EEEE d MMMM"
            << "it_IT" << QByteArray("Europe/Rome") << may3 << "lunedì 3 maggio";
        QTest::newRow("EEEE d MMMM en")
            << "EEEE d MMMM"
            << "en_GB" << QByteArray("Europe/Rome") << may3 << "Monday 3 May";
        // The full stop is copied from the pattern; the short name itself has none, as the plain
        // EEE rows show.
        QTest::newRow("EEE. d MMMM it")
            << "EEE. d MMMM"
            << "it_IT" << QByteArray("Europe/Rome") << may3 << "lun. 3 maggio";
        QTest::newRow("EEE. d MMMM en")
            << "EEE. d MMMM"
            << "en_GB" << QByteArray("Europe/Rome") << may3 << "Mon. 3 May";
        // Lower-case eeee gives the same full weekday name as EEEE.
        QTest::newRow("eeee d it") << "eeee d"
                                   << "it_IT" << QByteArray("Europe/Rome") << may3 << "lunedì 3";
        QTest::newRow("eeee d MMMM en")
            << "eeee d MMMM"
            << "en_GB" << QByteArray("Europe/Rome") << may3 << "Monday 3 May";
        QTest::newRow("quoted slashes")
            << "dd'/'MM'/'yyyy"
            << "it_IT" << QByteArray("Europe/Rome") << may3 << "03/05/2010";
        QTest::newRow("HH:mm") << "HH:mm"
                               << "it_IT" << QByteArray("Europe/Rome") << may3 << "10:05";
        QTest::newRow("HH:mm in UTC") << "HH:mm"
                                      << "it_IT" << QByteArray("UTC") << may3 << "08:05";
        QTest::newRow("video file date")
            << "yyyy-MM-dd"
            << "en_GB" << QByteArray("Europe/Rome") << may3 << "2010-05-03";
        // The zone decides the day: 22:30 UTC plus two hours is 00:30 on Monday the 3rd. The next
        // row formats the same instant in UTC and stays on Sunday the 2nd.
        QTest::newRow("day by the zone, Rome")
            << "eeee d"
            << "it_IT" << QByteArray("Europe/Rome") << lateSunday << "lunedì 3";
        QTest::newRow("day by the zone, UTC")
            << "eeee d"
            << "it_IT" << QByteArray("UTC") << lateSunday << "domenica 2";
        // 22:05 UTC is 00:05 in Rome, and h writes hour 0 as 12.
        QTest::newRow("12-hour clock")
            << "h:mm a"
            << "en_US" << QByteArray("Europe/Rome") << utc(2010, 5, 3, 22, 5) << "12:05 AM";
        // Quoted text is copied as it stands, so the letters of "ore" are not read as fields. A
        // doubled quote outside quoted text writes one apostrophe.
        QTest::newRow("literals and quote")
            << "'ore' HH 'e' mm'' ''"
            << "it_IT" << QByteArray("Europe/Rome") << may3 << "ore 10 e 05' '";
        QTest::newRow("short names, stand-alone month")
            << "EEE d MMM yy, LLLL"
            << "it_IT" << QByteArray("Europe/Rome") << may3 << "lun 3 mag 10, maggio";
        // 9.875 seconds gives 09.87, since fractions are cut; rounding would give 09.88. D is the
        // day of the year: 31 + 28 + 31 + 30 + 3 = 123.
        QTest::newRow("seconds and fractions cut")
            << "ss.SS D"
            << "it_IT" << QByteArray("Europe/Rome") << may3 << "09.87 123";
        QTest::newRow("offsets") << "Z ZZZZZ xxx"
                                 << "it_IT" << QByteArray("Europe/Rome") << may3
                                 << "+0200 +02:00 +02:00";
        QTest::newRow("local weekday number")
            << "e c"
            << "en_US" << QByteArray("Europe/Rome") << may3 << "2 2"; // Sunday first
    }
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, locale);
        QFETCH(QByteArray, zone);
        QFETCH(NSDate, date);
        QFETCH(QString, expected);
        NSDateFormatter f;
        f.setDateFormat(pattern);
        f.setLocale(QLocale(locale));
        f.setTimeZone(QTimeZone(zone));
        QCOMPARE(f.stringFromDate(date), expected);
    }

    // A formatter without its own locale and zone looks up the device's at each call. The same
    // object therefore gives new text after the device changes, without being set up again.
    void followsTheDeviceUnlessSet()
    {
        PlatformLocale::setCurrent(QLocale(QStringLiteral("en_GB")));
        PlatformLocale::setTimeZone(QTimeZone("UTC"));
        NSDateFormatter f;
        f.setDateFormat(QStringLiteral("EEEE HH"));
        const NSDate d = utc(2010, 5, 2, 22, 30);
        QCOMPARE(f.stringFromDate(d), QStringLiteral("Sunday 22"));
        PlatformLocale::setCurrent(QLocale(QStringLiteral("it_IT")));
        PlatformLocale::setTimeZone(rome);
        QCOMPARE(f.stringFromDate(d), QStringLiteral("lunedì 00"));
        // A null date gives a null string, not merely an empty one.
        QVERIFY(f.stringFromDate(NSDate()).isNull());
    }

    void reading_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<NSDate>("expected"); // null: no date
        // With no time in the pattern the result is midnight in Rome, which is 22:00 UTC on the
        // day before.
        QTest::newRow("day/month/year") << "dd'/'MM'/'yyyy"
                                        << "03/05/2010" << utc(2010, 5, 2, 22, 0);
        QTest::newRow("names without regard to case")
            << "EEEE d MMMM yyyy HH:mm"
            << "LUNEDÌ 3 Maggio 2010 10:05" << utc(2010, 5, 3, 8, 5);
        QTest::newRow("short month name") << "d MMM yyyy"
                                          << "3 mag 2010" << utc(2010, 5, 2, 22, 0);
        // Without separators each field takes as many digits as it has letters: 2010, 05, 03, 10,
        // 05.
        QTest::newRow("adjacent numbers") << "yyyyMMddHHmm"
                                          << "201005031005" << utc(2010, 5, 3, 8, 5);
        // With no date in the pattern the day is 1 January 1970, when Rome was at UTC+1, so 13:05
        // there is 12:05 UTC.
        QTest::newRow("12-hour clock") << "h:mm a"
                                       << "1:05 PM" << utc(1970, 1, 1, 12, 5);
        // An offset in the text wins over the formatter's zone: the Z keeps 10:05 in UTC, where
        // Rome time would give 08:05. In the next row, 10:05 at -03:30 is 13:35 UTC.
        QTest::newRow("explicit offset") << "yyyy-MM-dd'T'HH:mm:ssZZZZZ"
                                         << "2010-05-03T10:05:00Z" << utc(2010, 5, 3, 10, 5);
        QTest::newRow("offset with colon") << "yyyy-MM-dd HH:mm xxx"
                                           << "2010-05-03 10:05 -03:30" << utc(2010, 5, 3, 13, 35);
        // Reading is strict: 31 February gives no date, while the calendar tests below expect day
        // 0 or month 13 to carry over.
        QTest::newRow("no such day") << "dd'/'MM'/'yyyy"
                                     << "31/02/2010" << NSDate();
        QTest::newRow("trailing text") << "dd'/'MM'/'yyyy"
                                       << "03/05/2010 x" << NSDate();
        QTest::newRow("hour out of range") << "HH:mm"
                                           << "25:00" << NSDate();
        QTest::newRow("unknown month name") << "d MMMM"
                                            << "3 Mai" << NSDate();
        QTest::newRow("empty text") << "HH:mm"
                                    << "" << NSDate();
        // Clocks in Rome jump from 02:00 to 03:00 on this day. 02:30 is read with the winter
        // offset, giving 01:30 UTC, which shows as 03:30.
        QTest::newRow("skipped hour reads forward")
            << "yyyy-MM-dd HH:mm"
            << "2010-03-28 02:30" << utc(2010, 3, 28, 1, 30);
    }
    void reading()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(NSDate, expected);
        NSDateFormatter f;
        f.setDateFormat(pattern);
        f.setLocale(QLocale(QStringLiteral("it_IT")));
        f.setTimeZone(rome);
        const NSDate d = f.dateFromString(text);
        // Nullness is compared first, so a text wrongly accepted or refused fails here; the
        // seconds are compared only when a date is expected.
        QCOMPARE(d.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(d.timeIntervalSince1970(), expected.timeIntervalSince1970());
    }

    // The century depends on the current year, so the clock is fixed in 2010. There 29 reads as
    // 2029, 19 years ahead, while 31 would lie 21 years ahead and reads as 1931.
    void twoDigitYearsFollowTheClock()
    {
        PlatformClock::useVirtualTime(utc(2010, 5, 3, 0, 0).timeIntervalSince1970());
        NSDateFormatter f;
        f.setDateFormat(QStringLiteral("dd/MM/yy"));
        f.setTimeZone(QTimeZone("UTC"));
        QCOMPARE(f.dateFromString(QStringLiteral("01/01/29")), utc(2029, 1, 1, 0, 0));
        QCOMPARE(f.dateFromString(QStringLiteral("01/01/31")), utc(1931, 1, 1, 0, 0));
    }

    void writtenTextsReadBack()
    {
        NSDateFormatter f;
        f.setLocale(QLocale(QStringLiteral("it_IT")));
        f.setTimeZone(rome);
        f.setDateFormat(QStringLiteral("EEEE d MMMM yyyy HH:mm:ss.SSS"));
        // The first instant is already 1 January 2011 in Rome. The second is 02:30 on the night
        // the clocks go back, an hour that comes twice; the text carries no offset, so reading
        // must choose the earlier one. The third is a leap day.
        for (const NSDate &d : { utc(2010, 12, 31, 23, 59, 59, 999), utc(2011, 10, 30, 0, 30),
                 utc(2024, 2, 29, 11, 0, 0, 1) })
            QCOMPARE(f.dateFromString(f.stringFromDate(d)).timeIntervalSince1970(),
                d.timeIntervalSince1970());
    }

    void calendarComponents()
    {
        NSCalendar cal(NSCalendarIdentifierGregorian);
        cal.setTimeZone(rome);
        const NSDateComponents c
            = cal.componentsFromDate(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay
                    | NSCalendarUnitHour | NSCalendarUnitMinute | NSCalendarUnitWeekday,
                utc(2010, 5, 2, 22, 30));
        QCOMPARE(c.year(), 2010);
        QCOMPARE(c.month(), 5);
        QCOMPARE(c.day(), 3);
        QCOMPARE(c.hour(), 0);
        QCOMPARE(c.minute(), 30);
        QCOMPARE(c.weekday(), 2); // Monday
        // A unit that was not asked for stays undefined instead of reading as zero.
        QCOMPARE(c.second(), NSDateComponentUndefined);

        // The current calendar takes the device's zone, so the instant that was the 3rd in Rome is
        // the 2nd here.
        PlatformLocale::setTimeZone(QTimeZone("UTC"));
        QCOMPARE(NSCalendar::currentCalendar()
                     .componentsFromDate(NSCalendarUnitDay, utc(2010, 5, 2, 22, 30))
                     .day(),
            2);
    }

    void noonOfADay_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("hour");
        QTest::addColumn<NSDate>("expected");
        QTest::newRow("summer noon") << 2010 << 5 << 3 << 12 << utc(2010, 5, 3, 10, 0);
        QTest::newRow("winter noon") << 2010 << 1 << 15 << 12 << utc(2010, 1, 15, 11, 0);
        // Noon is already at UTC+2, hence 10:00 UTC. Adding twelve hours to that day's midnight
        // would land on 13:00, because the day lacks an hour.
        QTest::newRow("noon of the spring change")
            << 2010 << 3 << 28 << 12 << utc(2010, 3, 28, 10, 0);
        // Values out of range carry over: month 13 of 2010 is January 2011, day 0 of March is 28
        // February, and hour 24 is the next midnight.
        QTest::newRow("month 13") << 2010 << 13 << 1 << 12 << utc(2011, 1, 1, 11, 0);
        QTest::newRow("day 0") << 2010 << 3 << 0 << 12 << utc(2010, 2, 28, 11, 0);
        QTest::newRow("hour 24") << 2010 << 5 << 3 << 24 << utc(2010, 5, 3, 22, 0);
        QTest::newRow("skipped hour") << 2010 << 3 << 28 << 2 << utc(2010, 3, 28, 1, 0);
    }
    void noonOfADay()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, hour);
        QFETCH(NSDate, expected);
        NSCalendar cal;
        cal.setTimeZone(rome);
        NSDateComponents c;
        c.setYear(year);
        c.setMonth(month);
        c.setDay(day);
        c.setHour(hour);
        c.setMinute(0);
        QCOMPARE(cal.dateFromComponents(c), expected);
    }

    // 22:30 UTC on 30 October is 00:30 on Sunday the 31st in Rome, a day of 25 hours. Midnight
    // plus 86400 seconds would be 23:00 on the same Sunday and repeat its label; starting from
    // noon avoids that.
    void dayLabelsFromNoonKeepTheirDayAcrossTheChange()
    {
        // Noon of the day before the autumn change, plus whole days of seconds,
        // still names the following calendar days.
        NSCalendar cal;
        cal.setTimeZone(rome);
        NSDateComponents c
            = cal.componentsFromDate(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay,
                utc(2010, 10, 30, 22, 30));
        c.setHour(12);
        c.setMinute(0);
        const NSDate noon = cal.dateFromComponents(c);
        NSDateFormatter f;
        f.setDateFormat(QStringLiteral("eeee d"));
        f.setLocale(QLocale(QStringLiteral("it_IT")));
        f.setTimeZone(rome);
        QStringList labels;
        for (int n = 0; n < 3; ++n)
            labels << f.stringFromDate(noon.dateByAddingTimeInterval(n * 86400.0));
        QCOMPARE(labels,
            (QStringList { QStringLiteral("domenica 31"), QStringLiteral("lunedì 1"),
                QStringLiteral("martedì 2") }));
    }
};

// Runs without a display. The generated moc file has to be included below because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
