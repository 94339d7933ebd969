/*
 * Splits form text into decoded name and value pairs, giving up on the whole text at the first
 * malformed piece. parse() cuts at '&' and '=' before decode() runs, so an escaped "%26" or "%3D"
 * stays part of the data.
 */
#include "FormFields.h"

#include <QStringDecoder>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QString> FormFields::decode(QByteArrayView piece)
{
    QByteArray bytes;
    bytes.reserve(piece.size());
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%') {
            // Both digits must be present: "%4" at the end of a piece is refused before anything
            // is read past it.
            if (i + 2 >= piece.size())
                return std::nullopt;
            const int hi = hexDigit(piece[i + 1]);
            const int lo = hexDigit(piece[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // "%C3" gives 12 * 16 + 3 = 195. Bytes are collected first because one UTF-8 character
            // may span several escapes.
            bytes.append(char(hi * 16 + lo));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    // Stateless makes a character cut off at the end count as an error instead of being kept for a
    // later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    // A NUL in a value is never meant and would cut texts short further on.
    if (text.contains(QChar(0)))
        return std::nullopt;
    return text;
}

std::optional<FormFields> FormFields::parse(const QByteArray &encoded)
{
    FormFields out;
    if (encoded.isEmpty())
        return out;
    for (const QByteArray &part : encoded.split('&')) {
        if (part.isEmpty())
            continue;
        // Only the first '=' separates, so "a=b=c" gives "a" the value "b=c"; without one, the
        // value is empty.
        const qsizetype eq = part.indexOf('=');
        const auto name = decode(eq < 0 ? QByteArrayView(part) : QByteArrayView(part).first(eq));
        const auto value = decode(eq < 0 ? QByteArrayView() : QByteArrayView(part).sliced(eq + 1));
        // Names are compared once decoded, so "a=1&%61=2" counts as a repeat.
        if (!name || !value || name->isEmpty() || out.has(*name))
            return std::nullopt;
        out.m_fields.append({ *name, *value });
    }
    return out;
}

bool FormFields::has(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f.first == name)
            return true;
    return false;
}

QString FormFields::value(const QString &name) const
{
    for (const auto &f : m_fields)
        if (f.first == name)
            return f.second;
    return QString();
}
