#pragma once

#include <QString>
#include <QUrl>

// An address, a value type over QUrl. The one rule that QUrl alone does not
// give: an address made from a malformed string (a space, a stray "%", a bad
// port or host...) is the null URL, so callers test isNull() the way the phone's
// code tests for nil, and a null URL gets no connection.
class NSURL
{
public:
    NSURL() = default; // the null URL

    // The null URL when `string` is empty or not a well-formed address
    // (checked strictly: nothing is silently repaired or percent-encoded).
    static NSURL URLWithString(const QString &string);
    // A file address for a local path (the null URL for an empty path).
    static NSURL fileURLWithPath(const QString &path);
    // Wraps a QUrl; the null URL when it is empty or invalid.
    static NSURL fromQUrl(const QUrl &url);

    bool isNull() const { return m_url.isEmpty(); }
    QString absoluteString() const;
    QString scheme() const { return m_url.scheme(); }
    QString host() const { return m_url.host(); }
    // The port written in the address, or -1 when it names none.
    int port() const { return m_url.port(); }
    QString path() const { return m_url.path(); }
    // The query as written, without the "?" (null when there is none).
    QString query() const { return m_url.query(QUrl::FullyEncoded); }
    bool isFileURL() const { return m_url.isLocalFile(); }
    const QUrl &toQUrl() const { return m_url; }

    bool operator==(const NSURL &o) const { return m_url == o.m_url; }
    bool operator!=(const NSURL &o) const { return !(*this == o); }

private:
    QUrl m_url;
};
