/*
 * Builds requests and compares them. Both factories go through the one constructor, so the method,
 * headers, body and deadline start at the class's defaults.
 */
#include "NSURLRequest.h"

NSURLRequest::NSURLRequest(
    const NSURL &url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval)
    : m_url(url)
    , m_cachePolicy(cachePolicy)
    , m_timeoutInterval(timeoutInterval)
{ }

NSURLRequest NSURLRequest::requestWithURL(const NSURL &url)
{
    return NSURLRequest(url);
}

NSURLRequest NSURLRequest::requestWithURLCachePolicyTimeoutInterval(
    const NSURL &url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval)
{
    return NSURLRequest(url, cachePolicy, timeoutInterval);
}

// Intervals are compared exactly: requests alike but for idle time-outs of 60 and 30 seconds are
// different.
bool NSURLRequest::operator==(const NSURLRequest &o) const
{
    return m_url == o.m_url && m_cachePolicy == o.m_cachePolicy
        && m_timeoutInterval == o.m_timeoutInterval && m_deadlineInterval == o.m_deadlineInterval
        && m_method == o.m_method && m_headers == o.m_headers && m_body == o.m_body;
}
