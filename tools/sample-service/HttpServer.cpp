/*
 * Takes in new sockets within the connection bounds. For each descriptor, incomingConnection()
 * asks makeWay() which connection to drop, then wraps the socket and lists it; the closed signal
 * takes it off the list. Appending at the end keeps the oldest first, the order makeWay() searches
 * in.
 */
#include "HttpServer.h"

#include "HttpConnection.h"

#include <QTcpSocket>

HttpServer::HttpServer(int requestDeadlineMs, QObject *parent)
    : QTcpServer(parent)
    , m_requestDeadlineMs(requestDeadlineMs)
{ }

// Null means either that there is room or that none may go; the caller tells these apart by the
// list's size.
HttpConnection *HttpServer::makeWay() const
{
    int unproven = 0;
    for (const HttpConnection *c : m_connections)
        unproven += c->hasSentWholeRequest() ? 0 : 1;
    if (unproven < kMaxUnproven && m_connections.size() < kMaxConnections)
        return nullptr;
    for (HttpConnection *c : m_connections) {
        if (!c->hasSentWholeRequest() && !c->isHandling())
            return c;
    }
    if (m_connections.size() < kMaxConnections)
        return nullptr;
    for (HttpConnection *c : m_connections) {
        if (c->isWaiting())
            return c;
    }
    return nullptr;
}

void HttpServer::incomingConnection(qintptr handle)
{
    // The socket has no parent, so the early returns must delete it.
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (HttpConnection *old = makeWay()) {
        old->drop();
    } else if (m_connections.size() >= kMaxConnections) {
        // Every connection is busy with a request: this one is refused.
        socket->abort();
        delete socket;
        return;
    }
    auto *connection = new HttpConnection(socket, m_requestDeadlineMs, this);
    m_connections.append(connection);
    connect(connection, &HttpConnection::closed, this,
        [this](HttpConnection *c) { m_connections.removeOne(c); });
    connect(connection, &HttpConnection::requestReady, this, &HttpServer::requestReady);
}
