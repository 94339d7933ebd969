/*
 * Builds addresses through fromQUrl(), which keeps a QUrl only when it is valid and not empty;
 * otherwise the result stays default-made, which isNull() reports.
 */
#include "NSURL.h"

NSURL NSURL::URLWithString(const QString &string)
{
    if (string.isEmpty())
        return {};
    return fromQUrl(QUrl(string, QUrl::StrictMode));
}

NSURL NSURL::fileURLWithPath(const QString &path)
{
    if (path.isEmpty())
        return {};
    return fromQUrl(QUrl::fromLocalFile(path));
}

NSURL NSURL::fromQUrl(const QUrl &url)
{
    NSURL result;
    if (url.isValid() && !url.isEmpty())
        result.m_url = url;
    return result;
}

QString NSURL::absoluteString() const
{
    return m_url.toString(QUrl::FullyEncoded);
}
