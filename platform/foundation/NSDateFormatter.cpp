/*
 * Writes a date by a pattern and reads one back, both from the same list of tokens. tokenize()
 * splits the pattern into runs of one letter and literal text; stringFromDate() turns the runs
 * into text with formatField(), while dateFromString() lets readField() consume the input through
 * a Reader and collect what it finds in a Parsed. Only after the whole text has matched are the
 * collected fields checked against each other and made into a moment. Writing knows more letters
 * than reading: week numbers, quarters and some zone fields make a read fail.
 */
#include "NSDateFormatter.h"

#include "LocalTime.h"
#include "PlatformLocale.h"

#include <QList>

#include <cmath>

namespace {

// One piece of the pattern: either a run of `count` equal letters or literal text, not both. The
// pattern dd'/'MM gives d with 2, the text /, then M with 2.
struct Token
{
    QChar letter; // null for literal text
    int count = 0;
    QString literal;
};

bool isPatternLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QList<Token> tokenize(const QString &pattern)
{
    QList<Token> tokens;
    const auto addLiteral = [&](const QString &text) {
        if (text.isEmpty())
            return;
        if (!tokens.isEmpty() && tokens.last().letter.isNull())
            tokens.last().literal += text;
        else
            tokens.append(Token { QChar(), 0, text });
    };
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            if (i + 1 < n && pattern.at(i + 1) == u'\'') { // '' is one quote
                addLiteral(QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString text;
            qsizetype j = i + 1;
            while (j < n) {
                if (pattern.at(j) == u'\'') {
                    // A doubled quote inside quoted text is one quote and does not end it:
                    // 'o''clock' gives o'clock.
                    if (j + 1 < n && pattern.at(j + 1) == u'\'') {
                        text += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += pattern.at(j++);
            }
            addLiteral(text);
            i = j + 1; // past the closing quote (an unclosed quote runs to the end)
            continue;
        }
        if (isPatternLetter(c)) {
            qsizetype j = i;
            while (j < n && pattern.at(j) == c)
                ++j;
            tokens.append(Token { c, int(j - i), QString() });
            i = j;
            continue;
        }
        addLiteral(QString(c));
        ++i;
    }
    return tokens;
}

QString padded(qint64 value, int width)
{
    const bool negative = value < 0;
    QString digits = QString::number(negative ? -value : value);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    return negative ? u'-' + digits : digits;
}

QLocale::FormatType nameFormat(int count)
{
    if (count == 4)
        return QLocale::LongFormat;
    if (count == 5)
        return QLocale::NarrowFormat;
    return QLocale::ShortFormat;
}

// 1 (the locale's first day of the week) to 7.
int localWeekday(const QLocale &locale, const QDate &date)
{
    const int first = int(locale.firstDayOfWeek()); // 1 Monday .. 7 Sunday
    // Adding 7 keeps the remainder from going negative: with weeks that start on Sunday (7),
    // Saturday (6) gives (6 - 7 + 7) % 7 + 1 = 7 and Sunday gives 1.
    return (date.dayOfWeek() - first + 7) % 7 + 1;
}

// Writes a signed offset: 19800 seconds is +0530, or +05:30 with a colon. With minutesOptional a
// whole hour stops after the hours, so 3600 is +01; odd seconds appear only on request and when
// not zero.
QString offsetText(int seconds, bool colon, bool withSeconds, bool minutesOptional)
{
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int a = std::abs(seconds);
    const int h = a / 3600, m = (a / 60) % 60, s = a % 60;
    QString out = sign + padded(h, 2);
    if (minutesOptional && m == 0 && s == 0)
        return out;
    out += (colon ? QStringLiteral(":") : QString()) + padded(m, 2);
    if (withSeconds && s != 0)
        out += (colon ? QStringLiteral(":") : QString()) + padded(s, 2);
    return out;
}

// Zero is plain GMT in both forms. The short form drops a zero minute part and the hour's leading
// zero, so 3600 is GMT+1 and 19800 is GMT+5:30; the full form gives GMT+01:00.
QString gmtText(int seconds, bool full)
{
    if (seconds == 0)
        return QStringLiteral("GMT");
    const QChar sign = seconds < 0 ? u'-' : u'+';
    const int a = std::abs(seconds);
    const int h = a / 3600, m = (a / 60) % 60;
    if (!full && m == 0)
        return QStringLiteral("GMT") + sign + QString::number(h);
    return QStringLiteral("GMT") + sign + padded(h, full ? 2 : 1) + u':' + padded(m, 2);
}

// dt must already be in the zone wanted, since date, time and offset are all taken from it; zone
// serves only for names and the identifier.
QString formatField(
    QChar letter, int count, const QDateTime &dt, const QLocale &locale, const QTimeZone &zone)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    const int offset = dt.offsetFromUtc();
    switch (letter.unicode()) {
    case 'G':
        if (count == 4)
            return d.year() > 0 ? QStringLiteral("Anno Domini") : QStringLiteral("Before Christ");
        if (count == 5)
            return d.year() > 0 ? QStringLiteral("A") : QStringLiteral("B");
        return d.year() > 0 ? QStringLiteral("AD") : QStringLiteral("BC");
    case 'y': {
        const int year = d.year() > 0 ? d.year() : -d.year();
        return count == 2 ? padded(year % 100, 2) : padded(year, count);
    }
    case 'u':
        // Here years run on through zero: 1 BC, Qt's -1, is written as 0 and 2 BC as -1.
        return padded(d.year() > 0 ? d.year() : d.year() + 1, count);
    case 'Y': {
        int weekYear = 0;
        // The year that owns the ISO week can differ from the calendar year: 1 January 2021 lies
        // in week 53 of 2020, so yyyy gives 2021 and YYYY gives 2020.
        d.weekNumber(&weekYear);
        return count == 2 ? padded(weekYear % 100, 2) : padded(weekYear, count);
    }
    case 'Q':
    case 'q': {
        const int quarter = (d.month() - 1) / 3 + 1;
        if (count <= 2)
            return padded(quarter, count);
        return QStringLiteral("Q%1").arg(quarter);
    }
    case 'M':
    case 'L':
        if (count <= 2)
            return padded(d.month(), count);
        if (letter == u'L' || count == 5)
            return locale.standaloneMonthName(d.month(), nameFormat(count));
        return locale.monthName(d.month(), nameFormat(count));
    case 'w':
        return padded(d.weekNumber(), count);
    case 'W': {
        // The weekday of the 1st tells how many days of the first week fall in the month before.
        // If the 1st is local weekday 7, day 1 gives (1 + 7 - 2) / 7 + 1 = 1 and day 2 already
        // gives 2.
        const int firstOfMonth = localWeekday(locale, QDate(d.year(), d.month(), 1));
        return padded((d.day() + firstOfMonth - 2) / 7 + 1, count);
    }
    case 'd':
        return padded(d.day(), count);
    case 'D':
        return padded(d.dayOfYear(), count);
    case 'F':
        return padded((d.day() - 1) / 7 + 1, count);
    case 'E':
        return locale.dayName(d.dayOfWeek(), nameFormat(count));
    case 'e':
    case 'c':
        if (count <= 2)
            return padded(localWeekday(locale, d), count);
        if (letter == u'c')
            return locale.standaloneDayName(d.dayOfWeek(), nameFormat(count));
        return locale.dayName(d.dayOfWeek(), nameFormat(count));
    case 'a':
    case 'b':
    case 'B':
        return t.hour() < 12 ? locale.amText() : locale.pmText();
    case 'h':
        return padded(t.hour() % 12 == 0 ? 12 : t.hour() % 12, count);
    case 'H':
        return padded(t.hour(), count);
    case 'K':
        return padded(t.hour() % 12, count);
    case 'k':
        return padded(t.hour() == 0 ? 24 : t.hour(), count);
    case 'm':
        return padded(t.minute(), count);
    case 's':
        return padded(t.second(), count);
    case 'S': {
        // Fractions are cut, never rounded: 59.999 never writes as 60.
        QString digits = padded(t.msec(), 3);
        if (count <= 3)
            return digits.left(count);
        return digits + QString(count - 3, u'0');
    }
    case 'A':
        return padded(t.msecsSinceStartOfDay(), count);
    case 'z':
        return zone.displayName(
            dt, count == 4 ? QTimeZone::LongName : QTimeZone::ShortName, locale);
    case 'Z':
        if (count <= 3)
            return offsetText(offset, false, false, false);
        if (count == 4)
            return gmtText(offset, true);
        return offset == 0 ? QStringLiteral("Z") : offsetText(offset, true, true, false);
    case 'O':
        return gmtText(offset, count == 4);
    case 'X':
    case 'x': {
        if (letter == u'X' && offset == 0)
            return QStringLiteral("Z");
        if (count == 1)
            return offsetText(offset, false, false, true);
        // Three and five letters use colons; four and more add seconds that are not zero.
        return offsetText(offset, count == 3 || count == 5, count >= 4, false);
    }
    case 'v':
        return zone.displayName(QTimeZone::GenericTime,
            count == 4 ? QTimeZone::LongName : QTimeZone::ShortName, locale);
    case 'V':
        return count == 2 ? QString::fromLatin1(zone.id())
                          : zone.displayName(dt, QTimeZone::LongName, locale);
    default:
        return QString(count, letter); // not a field: written as it stands
    }
}

// Reading a text by the pattern.
struct Parsed
{
    // Fields the pattern lacks keep these defaults, which together are midnight on 1 January 1970.
    int year = 1970;
    bool twoDigitYear = false;
    int month = 1;
    int day = 1;
    // 0 when no day of the year was read; a value above 0 replaces month and day as long as both
    // are 1.
    int dayOfYear = 0;
    int hour = 0;
    int hour12 = -1; // h or K read
    bool hour12FromOne = false;
    int pm = -1; // -1 not read, 0 AM, 1 PM
    int minute = 0;
    int second = 0;
    int msec = 0;
    bool haveOffset = false;
    int offset = 0;
    bool bc = false;
};

// Tells readField() whether the next field begins with digits. Letters such as M are numbers only
// up to two in a row; from three on they are names.
bool isNumericField(const Token &t)
{
    if (t.letter.isNull())
        return false;
    switch (t.letter.unicode()) {
    case 'y':
    case 'u':
    case 'Y':
    case 'd':
    case 'D':
    case 'F':
    case 'H':
    case 'h':
    case 'K':
    case 'k':
    case 'm':
    case 's':
    case 'S':
    case 'A':
    case 'w':
    case 'W':
        return true;
    case 'M':
    case 'L':
    case 'e':
    case 'c':
    case 'Q':
    case 'q':
        return t.count <= 2;
    default:
        return false;
    }
}

// A cursor over the text being read. A successful read moves m_pos past what it took. A failed
// read can leave it part of the way, as in literal() and offset(), so the caller must give up the
// whole text.
class Reader
{
public:
    Reader(const QString &text)
        : m_text(text)
    { }
    bool atEnd() const { return m_pos >= m_text.size(); }

    bool number(int minDigits, int maxDigits, int *value)
    {
        qsizetype j = m_pos;
        qint64 v = 0;
        while (j < m_text.size() && j - m_pos < maxDigits && m_text.at(j) >= u'0'
            && m_text.at(j) <= u'9') {
            v = v * 10 + (m_text.at(j).unicode() - u'0');
            ++j;
        }
        if (j - m_pos < minDigits || v > 999999999)
            return false;
        // The digit count is kept because leading zeros vanish from the value: a fraction 05 and a
        // fraction 5 both read as 5.
        m_digits = int(j - m_pos);
        m_pos = j;
        *value = int(v);
        return true;
    }
    int lastDigits() const { return m_digits; }

    // The longest of `candidates` found here, without regard to case; its index.
    int oneOf(const QStringList &candidates)
    {
        int best = -1;
        qsizetype bestLength = 0;
        for (int i = 0; i < candidates.size(); ++i) {
            const QString &c = candidates.at(i);
            // Only a longer name replaces the one found, so June wins over Jun and, of two equal
            // names, the first listed keeps its index.
            if (c.isEmpty() || c.size() <= bestLength)
                continue;
            if (QStringView(m_text).mid(m_pos, c.size()).compare(c, Qt::CaseInsensitive) == 0) {
                best = i;
                bestLength = c.size();
            }
        }
        if (best >= 0)
            m_pos += bestLength;
        return best;
    }

    bool literal(const QString &lit)
    {
        for (qsizetype i = 0; i < lit.size();) {
            if (lit.at(i).isSpace()) {
                // a run of blanks in the pattern matches a run of blanks
                while (i < lit.size() && lit.at(i).isSpace())
                    ++i;
                if (atEnd() || !m_text.at(m_pos).isSpace())
                    return false;
                while (!atEnd() && m_text.at(m_pos).isSpace())
                    ++m_pos;
                continue;
            }
            if (atEnd() || m_text.at(m_pos).toCaseFolded() != lit.at(i).toCaseFolded())
                return false;
            ++m_pos;
            ++i;
        }
        return true;
    }

    // "Z", "GMT", "UTC", then an optional "+hh", "+hhmm", "+hh:mm".
    bool offset(int *seconds)
    {
        if (literalPrefix(QStringLiteral("Z"))) {
            *seconds = 0;
            return true;
        }
        const bool gmt
            = literalPrefix(QStringLiteral("GMT")) || literalPrefix(QStringLiteral("UTC"));
        if (atEnd() || (m_text.at(m_pos) != u'+' && m_text.at(m_pos) != u'-')) {
            *seconds = 0;
            return gmt;
        }
        const int sign = m_text.at(m_pos) == u'-' ? -1 : 1;
        ++m_pos;
        int h = 0, m = 0;
        // For +0530 the hour takes at most two digits, 05, and the two left are the minutes: 5 *
        // 3600 + 30 * 60 = 19800 seconds. +5 alone is five hours.
        if (!number(1, 2, &h))
            return false;
        if (!atEnd() && m_text.at(m_pos) == u':')
            ++m_pos;
        if (!atEnd() && m_text.at(m_pos).isDigit() && !number(2, 2, &m))
            return false;
        if (h > 23 || m > 59)
            return false;
        *seconds = sign * (h * 3600 + m * 60);
        return true;
    }

private:
    bool literalPrefix(const QString &s)
    {
        if (QStringView(m_text).mid(m_pos, s.size()).compare(s, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += s.size();
        return true;
    }

    // A reference, not a copy: the text must outlive the Reader.
    const QString &m_text;
    qsizetype m_pos = 0;
    int m_digits = 0;
};

QStringList monthNames(const QLocale &locale, bool standalone)
{
    QStringList names; // long names first: index % 12 is the month - 1
    for (const auto format : { QLocale::LongFormat, QLocale::ShortFormat }) {
        for (int m = 1; m <= 12; ++m)
            names << (standalone ? locale.standaloneMonthName(m, format)
                                 : locale.monthName(m, format));
    }
    return names;
}

QStringList dayNames(const QLocale &locale)
{
    QStringList names;
    for (const auto format : { QLocale::LongFormat, QLocale::ShortFormat }) {
        for (int d = 1; d <= 7; ++d)
            names << locale.dayName(d, format) << locale.standaloneDayName(d, format);
    }
    return names;
}

bool readField(const Token &tok, const Token *next, Reader &in, Parsed &p, const QLocale &locale)
{
    // Adjacent numeric fields ("yyyyMMdd") take exactly their width; a field
    // followed by anything else takes every digit there is.
    const bool adjacent = next && isNumericField(*next);
    // For yyyyMMdd and 20240503 the year must stop after 4 digits and the month after 2, or the
    // year would swallow all eight. The last field has no neighbour and is free again.
    const int maxDigits = adjacent ? std::max(tok.count, 1) : 9;
    const int minDigits = adjacent ? std::max(tok.count, 1) : 1;
    int v = 0;
    switch (tok.letter.unicode()) {
    case 'G': {
        const int i = in.oneOf({ QStringLiteral("Anno Domini"), QStringLiteral("Before Christ"),
            QStringLiteral("AD"), QStringLiteral("BC") });
        if (i < 0)
            return false;
        p.bc = i % 2 == 1;
        return true;
    }
    case 'y':
    case 'u':
    case 'Y':
        if (!in.number(tok.count == 2 && adjacent ? 2 : minDigits, maxDigits, &v))
            return false;
        p.year = v;
        // Two letters alone do not make a short year: yy also reads 2024 as it stands when no
        // number field follows directly, and only two digits in the text call for a century.
        p.twoDigitYear = tok.count == 2 && in.lastDigits() == 2;
        return true;
    case 'M':
    case 'L':
        if (tok.count <= 2) {
            if (!in.number(minDigits, std::min(maxDigits, 2), &v))
                return false;
            p.month = v;
            return true;
        } else {
            // The form the letter asks for comes first and the other form second, as some
            // languages spell them differently. Each list holds 24 names in month order, so index
            // 25 is 25 % 12 + 1 = 2, February.
            const int i = in.oneOf(
                monthNames(locale, tok.letter == u'L') + monthNames(locale, tok.letter != u'L'));
            if (i < 0)
                return false;
            p.month = i % 12 + 1;
            return true;
        }
    case 'd':
        if (!in.number(minDigits, std::min(maxDigits, 2), &v))
            return false;
        p.day = v;
        return true;
    case 'D':
        if (!in.number(minDigits, std::min(maxDigits, 3), &v))
            return false;
        p.dayOfYear = v;
        return true;
    case 'E':
        return in.oneOf(dayNames(locale)) >= 0; // the date itself decides the weekday
    case 'e':
    case 'c':
        if (tok.count <= 2)
            return in.number(1, 1, &v) && v >= 1 && v <= 7;
        return in.oneOf(dayNames(locale)) >= 0;
    case 'a':
    case 'b':
    case 'B': {
        const int i = in.oneOf(
            { locale.amText(), locale.pmText(), QStringLiteral("AM"), QStringLiteral("PM") });
        if (i < 0)
            return false;
        p.pm = i % 2;
        return true;
    }
    case 'H':
    case 'k':
        if (!in.number(minDigits, std::min(maxDigits, 2), &v))
            return false;
        if (tok.letter == u'k' && v == 24)
            v = 0;
        p.hour = v;
        return true;
    case 'h':
    case 'K':
        if (!in.number(minDigits, std::min(maxDigits, 2), &v))
            return false;
        p.hour12 = v;
        p.hour12FromOne = tok.letter == u'h';
        return true;
    case 'm':
        if (!in.number(minDigits, std::min(maxDigits, 2), &v))
            return false;
        p.minute = v;
        return true;
    case 's':
        if (!in.number(minDigits, std::min(maxDigits, 2), &v))
            return false;
        p.second = v;
        return true;
    case 'S': {
        if (!in.number(minDigits, maxDigits, &v))
            return false;
        // The digits read set the scale: 5 is 0.5 and gives 500 ms, 05 gives 50. The small addend
        // keeps a product just below a whole number from losing a millisecond, while real surplus
        // digits are cut.
        double fraction = v / std::pow(10.0, in.lastDigits());
        p.msec = int(std::floor(fraction * 1000.0 + 1e-9));
        return true;
    }
    case 'Z':
    case 'O':
    case 'X':
    case 'x':
    case 'z': {
        int seconds = 0;
        // Only Z, GMT, UTC and numeric offsets can be read, even for z; other zone names fail.
        if (!in.offset(&seconds))
            return false;
        p.haveOffset = true;
        p.offset = seconds;
        return true;
    }
    default:
        return false; // fields that cannot be read back (weeks, quarters, names of zones)
    }
}

} // namespace

QLocale NSDateFormatter::locale() const
{
    return m_locale ? *m_locale : PlatformLocale::current();
}

QTimeZone NSDateFormatter::timeZone() const
{
    return m_zone ? *m_zone : PlatformLocale::timeZone();
}

QString NSDateFormatter::stringFromDate(const NSDate &date) const
{
    if (date.isNull())
        return QString();
    // Zone and locale are fetched once, so the fields of the text agree even if the device's
    // settings change meanwhile.
    const QTimeZone zone = LocalTime::validZone(timeZone());
    const QDateTime dt = LocalTime::toZone(date, zone);
    const QLocale loc = locale();
    QString out;
    for (const Token &t : tokenize(m_pattern))
        out += t.letter.isNull() ? t.literal : formatField(t.letter, t.count, dt, loc, zone);
    return out;
}

// Works in two steps: the tokens fill p in pattern order, a later field overwriting an earlier one
// of the same kind, then p is resolved into year, date, time and offset. A failure in either step
// gives a null date.
NSDate NSDateFormatter::dateFromString(const QString &text) const
{
    const QList<Token> tokens = tokenize(m_pattern);
    const QLocale loc = locale();
    Reader in(text);
    Parsed p;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        if (t.letter.isNull()) {
            if (!in.literal(t.literal))
                return NSDate();
            continue;
        }
        const Token *next = i + 1 < tokens.size() ? &tokens.at(i + 1) : nullptr;
        if (!readField(t, next, in, p, loc))
            return NSDate();
    }
    if (!in.atEnd())
        return NSDate();

    int year = p.year;
    if (p.twoDigitYear) {
        // Within 80 years before and 20 after now.
        const NSDate now = NSDate::date();
        const int thisYear = LocalTime::toZone(now, timeZone()).date().year();
        const int low = thisYear - 80;
        // If this year is 2024, low is 1944: 44 gives 1944, while 43 gives 1943, which is below
        // low and moves to 2043.
        year = (low / 100) * 100 + year;
        if (year < low)
            year += 100;
    }
    // BC years go below zero, where 1 BC is -1; QDate has no year 0, so a 0 read is refused.
    if (p.bc)
        year = -year;
    if (year == 0)
        return NSDate();
    QDate date;
    if (p.dayOfYear > 0 && p.month == 1 && p.day == 1) {
        // Day 60 of 2023 is 1 January plus 59 days, 1 March. Day 366 of that year would land in
        // 2024, which the year check refuses.
        date = QDate(year, 1, 1).addDays(p.dayOfYear - 1);
        if (date.year() != year)
            return NSDate();
    } else {
        date = QDate(year, p.month, p.day); // invalid for 31/02 or month 13
    }
    int hour = p.hour;
    if (p.hour12 >= 0) {
        if (p.hour12FromOne ? (p.hour12 < 1 || p.hour12 > 12) : p.hour12 > 11)
            return NSDate();
        // Modulo 12 turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12, 3 PM is
        // 15. Without an AM/PM field the hour counts as morning.
        hour = p.hour12 % 12 + (p.pm == 1 ? 12 : 0);
    } else if (p.pm == 1 && hour < 12) {
        hour += 12;
    }
    // QTime refuses hour 24, minute 60 and second 60, so no field carries over here, unlike in
    // NSCalendar.
    const QTime time(hour, p.minute, p.second, p.msec);
    if (!date.isValid() || !time.isValid())
        return NSDate();
    if (p.haveOffset) {
        // An offset in the text outranks the formatter's zone: 12:00 +0200 is 10:00 UTC whatever
        // timeZone() is.
        const QDateTime dt(date, time, QTimeZone(p.offset));
        return NSDate::dateWithTimeIntervalSince1970(double(dt.toMSecsSinceEpoch()) / 1000.0);
    }
    return LocalTime::fromZone(date, time, timeZone());
}
