#pragma once

#include "NSURLRequest.h"

// A request whose parts can be changed before it is handed to a connection.
// It adds no state, so it converts to NSURLRequest by plain copy.
class NSMutableURLRequest : public NSURLRequest
{
public:
    NSMutableURLRequest() = default;
    explicit NSMutableURLRequest(const NSURL &url,
        NSURLRequestCachePolicy cachePolicy = NSURLRequestCachePolicy::UseProtocolCachePolicy,
        double timeoutInterval = defaultTimeoutInterval);
    NSMutableURLRequest(const NSURLRequest &request)
        : NSURLRequest(request)
    { }

    static NSMutableURLRequest requestWithURL(const NSURL &url);
    static NSMutableURLRequest requestWithURLCachePolicyTimeoutInterval(
        const NSURL &url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval);

    void setURL(const NSURL &url) { m_url = url; }
    void setCachePolicy(NSURLRequestCachePolicy policy) { m_cachePolicy = policy; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }
    // 0 or less: no deadline.
    void setDeadlineInterval(double seconds) { m_deadlineInterval = seconds > 0 ? seconds : 0; }
    // The method is an HTTP token ("GET", "POST"...); anything else is
    // ignored, since it would be written raw into the request line.
    void setHTTPMethod(const QString &method);
    void setHTTPBody(const QByteArray &body) { m_body = body; }
    // Sets a field, replacing any value of the same name; a null value removes
    // it. A name that is no HTTP token or a value with a line break is ignored
    // (it could add header lines of its own); answers whether it was taken.
    bool setValueForHTTPHeaderField(const QString &value, const QString &field);
    // Adds to a field, after its value and ", " when it is already set.
    bool addValueForHTTPHeaderField(const QString &value, const QString &field);
};
