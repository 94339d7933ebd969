/*
 * Checks and splits an HTTP/1.x request head, then answers questions about its fields. parseHead()
 * goes from the request line to the header fields and stops at the first breach, so `out` may be
 * partly filled when the status is not 0. header() and keepsAlive() read the field list it leaves
 * behind.
 */
#include "HttpRequest.h"

namespace {

// RFC 9110 token characters: method and field names.
bool isToken(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (const char c : s) {
        const bool alnum
            = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum && !QByteArrayView("!#$%&'*+-.^_`|~").contains(c))
            return false;
    }
    return true;
}

// Visible ASCII only: no spaces, no control bytes, nothing above 0x7e.
bool isVisible(const QByteArray &s)
{
    for (const char c : s) {
        // Where char is signed, bytes above 0x7f are negative and fail the first test; where it is
        // unsigned, the second catches them.
        if (c <= ' ' || c > '~')
            return false;
    }
    return !s.isEmpty();
}

bool hasControlBytes(const QByteArray &s)
{
    for (const char c : s) {
        // Bytes above 0x7f pass: `c >= 0` keeps them from counting as control bytes where char is
        // signed.
        if ((c >= 0 && c < ' ' && c != '\t') || c == 0x7f)
            return true;
    }
    return false;
}

bool listHas(const QByteArray &value, const char *word)
{
    for (const QByteArray &part : value.split(',')) {
        if (part.trimmed().compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

bool HttpRequest::keepsAlive() const
{
    QByteArray connection;
    for (const auto &h : headers) {
        // The option may be spread over several fields, so they are joined: "keep-alive" and
        // "Upgrade" become "keep-alive,Upgrade,", whose empty last item matches neither word.
        if (h.first.compare("Connection", Qt::CaseInsensitive) == 0)
            connection += h.second + ',';
    }
    // "close" wins when both words are sent.
    if (listHas(connection, "close"))
        return false;
    return minorVersion >= 1 || listHas(connection, "keep-alive");
}

int HttpRequest::parseHead(const QByteArray &head, HttpRequest *out)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // The request line: method, target and version, one space apart.
    const QList<QByteArray> parts = lines.value(0).split(' ');
    // A doubled space yields an empty extra part, so the count is no longer 3.
    if (parts.size() != 3 || !isToken(parts[0]) || !isVisible(parts[1]))
        return 400;
    const QByteArray &version = parts[2];
    if (!version.startsWith("HTTP/") || version.size() != 8 || version[6] != '.' || version[5] < '0'
        || version[5] > '9' || version[7] < '0' || version[7] > '9')
        return 400;
    // Tested after the form, so "HTTP/2.0" gets 505 but "HTTP/2" gets 400.
    if (version[5] != '1')
        return 505;
    out->method = parts[0];
    out->target = parts[1];
    out->minorVersion = version[7] - '0';
    // Origin form ("/path?query"), or the absolute form of a proxy request.
    if (out->target.startsWith('/')) {
        out->url = QUrl::fromEncoded("http://localhost" + out->target, QUrl::StrictMode);
    } else {
        out->url = QUrl::fromEncoded(out->target, QUrl::StrictMode);
        if (out->url.scheme() != QLatin1String("http"))
            return 400;
    }
    if (!out->url.isValid())
        return 400;

    out->headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // Folded lines are obsolete and a way to smuggle fields past a peer.
        if (line.startsWith(' ') || line.startsWith('\t'))
            return 400;
        const qsizetype colon = line.indexOf(':');
        // Covers a line without a colon (-1) and an empty name (0).
        if (colon <= 0)
            return 400;
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        // A space before the colon stays in the name and fails isToken().
        if (!isToken(name) || hasControlBytes(value))
            return 400;
        out->headers.append({ name, value });
    }
    return 0;
}
