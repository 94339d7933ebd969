#pragma once

#include "HttpRequest.h"

#include <QList>
#include <QTcpServer>

class HttpConnection;

// The service's listening socket: each connection it takes becomes an
// HttpConnection, and each whole request is handed on by requestReady().
//
// At most kMaxConnections are open at once, and connections that have not
// yet sent a whole request hold at most kMaxUnproven of them: the rest stay
// for clients that have. When a new connection would pass either bound, the
// oldest connection that has not sent a whole request makes way for it (or,
// when every connection has, the oldest one waiting between requests), so
// that clients which open connections and trickle into them cannot lock out
// the ones that ask whole questions.
class HttpServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 128;
    static constexpr int kMaxUnproven = 96;

    explicit HttpServer(int requestDeadlineMs, QObject *parent = nullptr);

    int connectionCount() const { return int(m_connections.size()); }

signals:
    void requestReady(HttpConnection *connection, const HttpRequest &request);

protected:
    void incomingConnection(qintptr handle) override;

private:
    // The connection to close for a new one, or null when none may go.
    HttpConnection *makeWay() const;

    int m_requestDeadlineMs;
    QList<HttpConnection *> m_connections; // oldest first
};
