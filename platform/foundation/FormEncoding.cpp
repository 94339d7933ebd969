/*
 * Percent-encodes form fields, joins them into a post body, and decodes such text again. Both
 * directions work on UTF-8 bytes rather than characters, so one character may span several %XX
 * groups.
 */
#include "FormEncoding.h"

namespace {

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Serves decode() as the sign that a character is not a hex digit.
    return -1;
}

} // namespace

QString FormEncoding::encode(const QString &value)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    // Three characters per byte is the worst case, so the string does not grow during the loop.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isAsciiAlnum(c)) {
            out.append(QLatin1Char(c));
        } else {
            // The unsigned value keeps the shift from extending the sign. "é" is the bytes C3 A9
            // and becomes %C3%A9.
            const auto b = static_cast<unsigned char>(c);
            out.append(u'%');
            out.append(QLatin1Char(hex[b >> 4]));
            out.append(QLatin1Char(hex[b & 0xF]));
        }
    }
    return out;
}

QByteArray FormEncoding::body(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out.append('&');
        out.append(encode(name).toLatin1());
        out.append('=');
        out.append(encode(value).toLatin1());
    }
    return out;
}

QString FormEncoding::decode(const QString &encoded)
{
    const QByteArray in = encoded.toUtf8();
    QByteArray bytes;
    bytes.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '+') {
            bytes.append(' ');
        } else if (c == '%' && i + 2 < in.size() && hexValue(in.at(i + 1)) >= 0
            && hexValue(in.at(i + 2)) >= 0) {
            // "%4A" gives 4 * 16 + 10 = 74, the letter J.
            bytes.append(char(hexValue(in.at(i + 1)) * 16 + hexValue(in.at(i + 2))));
            i += 2;
        } else {
            bytes.append(c);
        }
    }
    return QString::fromUtf8(bytes);
}
