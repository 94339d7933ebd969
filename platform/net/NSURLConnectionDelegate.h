#pragma once

#include <QByteArray>

class NSError;
class NSURLConnection;
class NSURLResponse;

// What a connection tells the object that started it, on the main run loop and
// in this order: the answer's head once, its data in pieces, then either the
// finish or the failure (never both, nothing after either). An HTTP error
// status (404, 500...) is an answer: it arrives as a response and data, and
// the load finishes. After cancel() nothing more arrives.
//
// The connection does not own its delegate. A delegate that is a QObject is
// kept from being released while the load runs (NSURLConnection says how) and
// watched: if it is destroyed outright, the connection cancels itself.
class NSURLConnectionDelegate
{
public:
    virtual ~NSURLConnectionDelegate() = default;

    virtual void connectionDidReceiveResponse(
        NSURLConnection *connection, const NSURLResponse &response)
        = 0;
    virtual void connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data) = 0;
    virtual void connectionDidFinishLoading(NSURLConnection *connection) = 0;
    virtual void connectionDidFailWithError(NSURLConnection *connection, const NSError &error) = 0;
};
