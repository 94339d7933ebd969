#pragma once

#include "HTTPHeaderFields.h"
#include "NSURL.h"

#include <QByteArray>
#include <QString>

// Where a load may take its answer from.
enum class NSURLRequestCachePolicy {
    // HTTP's own rules: a fresh cached answer is used, a stale one revalidated.
    UseProtocolCachePolicy,
    // Always from the network; the answer may still be stored for later.
    ReloadIgnoringLocalCacheData,
    // A cached answer of any age when there is one, else the network.
    ReturnCacheDataElseLoad,
    // Only a cached answer; the load fails when there is none.
    ReturnCacheDataDontLoad,
};

// What to load and how: the address, the cache policy, the idle time-out, the
// whole-request deadline, the method, the header fields and the body. A value type;
// NSMutableURLRequest adds the setters.
class NSURLRequest
{
public:
    static constexpr double defaultTimeoutInterval = 60.0;

    NSURLRequest() = default;
    explicit NSURLRequest(const NSURL &url,
        NSURLRequestCachePolicy cachePolicy = NSURLRequestCachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = defaultTimeoutInterval);

    static NSURLRequest requestWithURL(const NSURL &url);
    static NSURLRequest requestWithURLCachePolicyTimeoutInterval(
        const NSURL &url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval);

    const NSURL &URL() const { return m_url; }
    NSURLRequestCachePolicy cachePolicy() const { return m_cachePolicy; }
    // Seconds a load may go without any progress before it fails as timed out.
    double timeoutInterval() const { return m_timeoutInterval; }
    // Seconds from the start within which the whole answer must have come,
    // however steadily it progresses; past it the load fails as timed out.
    // 0 (the default): no deadline, only the idle time-out.
    double deadlineInterval() const { return m_deadlineInterval; }
    // "GET" unless set otherwise.
    const QString &HTTPMethod() const { return m_method; }
    const QByteArray &HTTPBody() const { return m_body; }
    // The field's value, or a null string (names compare without case).
    QString valueForHTTPHeaderField(const QString &field) const { return m_headers.value(field); }
    const HTTPHeaderFields &allHTTPHeaderFields() const { return m_headers; }

    bool operator==(const NSURLRequest &o) const;

protected:
    NSURL m_url;
    NSURLRequestCachePolicy m_cachePolicy = NSURLRequestCachePolicy::UseProtocolCachePolicy;
    double m_timeoutInterval = defaultTimeoutInterval;
    double m_deadlineInterval = 0;
    QString m_method = QStringLiteral("GET");
    HTTPHeaderFields m_headers;
    QByteArray m_body;
};
