#include "NumberFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype skipSpace(const QString &text, qsizetype i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

} // namespace

QString NumberFormat::printfF(double value, int precision)
{
    precision = std::clamp(precision, 0, 100);
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-nan") : QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // to_chars writes what printf writes in the C locale (exact decimal value,
    // ties to even, the sign of negative zero kept) and never reads the locale.
    char buffer[512];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return QString::number(value, 'f', precision); // beyond the buffer: not in practice
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

int NumberFormat::integerValue(const QString &text)
{
    qsizetype i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    long long value = 0;
    const long long limit = negative ? -(long long)INT_MIN : INT_MAX;
    for (; i < text.size() && isAsciiDigit(text.at(i)); ++i) {
        value = value * 10 + (text.at(i).unicode() - u'0');
        if (value > limit) {
            value = limit; // saturated; the remaining digits change nothing
            break;
        }
    }
    return int(negative ? -value : value);
}

double NumberFormat::floatValue(const QString &text)
{
    const qsizetype start = skipSpace(text, 0);
    qsizetype i = start;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    qsizetype digits = 0;
    for (; i < text.size() && isAsciiDigit(text.at(i)); ++i)
        ++digits;
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        for (; i < text.size() && isAsciiDigit(text.at(i)); ++i)
            ++digits;
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only when digits follow it ("5e" reads as 5).
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text.at(j) == u'+' || text.at(j) == u'-'))
            ++j;
        if (j < text.size() && isAsciiDigit(text.at(j))) {
            while (j < text.size() && isAsciiDigit(text.at(j)))
                ++j;
            i = j;
        }
    }
    QString number = text.mid(start, i - start);
    if (number.startsWith(u'+'))
        number.remove(0, 1);
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (ok)
        return value;
    // Out of range: the C library's answer, plus or minus infinity for a huge
    // value and zero for a tiny one.
    const bool negative = number.startsWith(u'-');
    const qsizetype e = number.indexOf(u'e', 0, Qt::CaseInsensitive);
    const bool tiny = e >= 0 && number.at(e + 1) == u'-';
    if (tiny)
        return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
}

bool NumberFormat::boolValue(const QString &text)
{
    qsizetype i = skipSpace(text, 0);
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    while (i < text.size() && text.at(i) == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}
