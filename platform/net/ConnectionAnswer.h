#pragma once

#include "NSURLConnection.h"
#include "NSURLRequest.h"

#include <QByteArray>
#include <QPointer>

class NSURLConnectionDelegate;
class NSURLResponse;

// One load at a time of a screen that collects the whole answer before it
// reads it: the running connection, the answer's status and its bytes, and
// the screen's mark on the network activity indicator from the start of the
// load to its end.
//
// The screen stays the connection's delegate, so that the connection keeps
// it alive while the load runs (a screen popped meanwhile still gets its
// answer), and hands each callback on. Every call answers whether the
// callback is of the running load: one of a connection this object no longer
// runs is passed over.
//
// The bytes start again at every response and stay after the load has ended,
// until the next response or takeData().
class ConnectionAnswer
{
public:
    // `owner`, the screen, carries the activity mark (and outlives this
    // object: it is a member of the screen).
    explicit ConnectionAnswer(QObject *owner);
    // Cancels a load still running.
    ~ConnectionAnswer();
    ConnectionAnswer(const ConnectionAnswer &) = delete;
    ConnectionAnswer &operator=(const ConnectionAnswer &) = delete;

    // Starts loading `request` with `delegate` as the connection's delegate,
    // the answer capped at `maximumSize` plain bytes (negative: no cap), and
    // turns the owner's activity mark on. False, with nothing running and no
    // mark, when the request cannot be loaded at all.
    bool start(
        const NSURLRequest &request, NSURLConnectionDelegate *delegate, qint64 maximumSize = -1);

    // The running load's connection, or null.
    NSURLConnection *connection() const { return m_connection.data(); }
    const QByteArray &data() const { return m_data; }
    // The bytes, leaving none behind.
    QByteArray takeData();
    // Whether the last answer's status is a success (2xx); an answer that is
    // not HTTP counts as one.
    bool hasSuccessStatus() const { return m_status >= 200 && m_status <= 299; }

    // The callbacks of the delegate, handed on.
    bool receiveResponse(NSURLConnection *connection, const NSURLResponse &response);
    bool receiveData(NSURLConnection *connection, const QByteArray &data);
    // The finish or the failure: the load ends (its connection goes on the
    // next turn, the activity mark at once). The bytes and the status stay.
    bool end(NSURLConnection *connection);

    // Stops the running load, if any, for a screen that gives it up: no
    // callback of it arrives afterwards. Its connection goes on the next
    // turn, the activity mark at once; the bytes and the status stay.
    void cancel();

private:
    QObject *m_owner;
    QPointer<NSURLConnection> m_connection;
    int m_status = 0;
    QByteArray m_data;
};
