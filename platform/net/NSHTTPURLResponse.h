#pragma once

#include "HTTPHeaderFields.h"
#include "NSURLResponse.h"

// The head of an HTTP answer: status and header fields. The media type,
// character set and announced length are read from the fields
// (Content-Type, Content-Length) unless given.
class NSHTTPURLResponse : public NSURLResponse
{
public:
    NSHTTPURLResponse() = default;
    NSHTTPURLResponse(const NSURL &url, int statusCode, const HTTPHeaderFields &headerFields);
    // As above with the announced length given (-1: unknown), for an answer
    // whose body is not delivered as sent.
    NSHTTPURLResponse(const NSURL &url, int statusCode, const HTTPHeaderFields &headerFields,
        qint64 expectedContentLength);

    int statusCode() const { return m_statusCode; }
    const HTTPHeaderFields &allHeaderFields() const { return m_headers; }
    QString valueForHTTPHeaderField(const QString &field) const { return m_headers.value(field); }

private:
    int m_statusCode = 0;
    HTTPHeaderFields m_headers;
};
