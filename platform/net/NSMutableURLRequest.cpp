/*
 * Changes a request's parts in the members it inherits from NSURLRequest, leaving the checks to
 * HTTPHeaderFields.
 */
#include "NSMutableURLRequest.h"

NSMutableURLRequest::NSMutableURLRequest(
    const NSURL &url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval)
    : NSURLRequest(url, cachePolicy, timeoutInterval)
{ }

NSMutableURLRequest NSMutableURLRequest::requestWithURL(const NSURL &url)
{
    return NSMutableURLRequest(url);
}

NSMutableURLRequest NSMutableURLRequest::requestWithURLCachePolicyTimeoutInterval(
    const NSURL &url, NSURLRequestCachePolicy cachePolicy, double timeoutInterval)
{
    return NSMutableURLRequest(url, cachePolicy, timeoutInterval);
}

void NSMutableURLRequest::setHTTPMethod(const QString &method)
{
    // A refused method, the empty string included, leaves the previous one in place. Case is kept
    // as given.
    if (HTTPHeaderFields::isValidName(method))
        m_method = method;
}

bool NSMutableURLRequest::setValueForHTTPHeaderField(const QString &value, const QString &field)
{
    // The arguments swap places here: value first outside, name first in HTTPHeaderFields.
    // Removing a field with a null value also answers true.
    return m_headers.set(field, value);
}

bool NSMutableURLRequest::addValueForHTTPHeaderField(const QString &value, const QString &field)
{
    return m_headers.add(field, value);
}
