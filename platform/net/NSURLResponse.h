#pragma once

#include "NSURL.h"

#include <QString>

// The head of an answer, as the connection hands it to its delegate before
// the first piece of data. HTTP answers are NSHTTPURLResponse: a delegate
// that needs the status takes it with dynamic_cast<const NSHTTPURLResponse *>.
class NSURLResponse
{
public:
    NSURLResponse() = default;
    NSURLResponse(const NSURL &url, const QString &mimeType, qint64 expectedContentLength,
        const QString &textEncodingName);
    virtual ~NSURLResponse();
    NSURLResponse(const NSURLResponse &) = default;
    NSURLResponse &operator=(const NSURLResponse &) = default;

    // The address that answered (after redirects).
    const NSURL &URL() const { return m_url; }
    // The media type without parameters ("image/png"), empty when unknown.
    const QString &MIMEType() const { return m_mimeType; }
    // The length the answer announces, in the bytes the delegate will receive;
    // -1 when it is unknown (no length given, or a body the connection inflates).
    qint64 expectedContentLength() const { return m_expectedContentLength; }
    // The character set named by the answer ("utf-8"), empty when none.
    const QString &textEncodingName() const { return m_textEncodingName; }

protected:
    NSURL m_url;
    QString m_mimeType;
    qint64 m_expectedContentLength = -1;
    QString m_textEncodingName;
};
