/*
 * Builds the head of an HTTP answer from its header fields. The shorter constructor reads the
 * length with announcedLength() and delegates to the longer one, which splits Content-Type into
 * media type and character set.
 */
#include "NSHTTPURLResponse.h"

namespace {

// Gives -1 for a missing, negative or unreadable length. A repeated field joined as "12, 12" is no
// number either, so it counts as unknown.
qint64 announcedLength(const HTTPHeaderFields &fields)
{
    bool ok = false;
    const qint64 n = fields.value(QStringLiteral("Content-Length")).trimmed().toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
}

} // namespace

NSHTTPURLResponse::NSHTTPURLResponse(
    const NSURL &url, int statusCode, const HTTPHeaderFields &headerFields)
    : NSHTTPURLResponse(url, statusCode, headerFields, announcedLength(headerFields))
{ }

NSHTTPURLResponse::NSHTTPURLResponse(const NSURL &url, int statusCode,
    const HTTPHeaderFields &headerFields, qint64 expectedContentLength)
    : m_statusCode(statusCode)
    , m_headers(headerFields)
{
    m_url = url;
    m_expectedContentLength = expectedContentLength;
    // "text/xml; charset=UTF-8" -> "text/xml", "utf-8"
    const QStringList parts = headerFields.value(QStringLiteral("Content-Type")).split(u';');
    m_mimeType = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        if (p.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive)) {
            QString cs = p.mid(8).trimmed();
            // For "UTF-8" in quotes, 7 characters, the middle 5 are kept. The size test stops a
            // lone quote from counting as both ends.
            if (cs.size() >= 2 && cs.startsWith(u'"') && cs.endsWith(u'"'))
                cs = cs.mid(1, cs.size() - 2);
            m_textEncodingName = cs.toLower();
        }
    }
}
