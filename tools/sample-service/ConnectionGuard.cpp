/*
 * Follows the framing of HTTP requests on a socket that another reader consumes, and cuts the
 * connection off when a request breaks the limits. GuardedTcpServer makes one guard per accepted
 * socket. Each readyRead then peeks at the new bytes and feed() runs them through the Head and
 * Body states, across as many requests as they hold. reject() is a one-way step: it sends the
 * error, and from then on arriving bytes are only drained until a timer or the drain limit closes
 * the socket.
 */
#include "ConnectionGuard.h"

#include <QTcpSocket>
#include <QTimer>

// The socket is the parent, so the guard and its timer are deleted along with it.
ConnectionGuard::ConnectionGuard(QTcpSocket *socket)
    : QObject(socket)
    , m_socket(socket)
    , m_idle(new QTimer(this))
{
    m_idle->setSingleShot(true);
    m_idle->setInterval(kIdleMs);
    connect(m_idle, &QTimer::timeout, m_socket, &QTcpSocket::disconnectFromHost);
    connect(m_socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
    m_idle->start();
}

void ConnectionGuard::onReadyRead()
{
    m_idle->start();
    if (m_state == State::Rejected) {
        drain();
        return;
    }
    // The server has read everything before this signal: what is waiting
    // now is new.
    feed(m_socket->peek(m_socket->bytesAvailable()));
}

void ConnectionGuard::feed(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && m_state != State::Rejected) {
        if (m_state == State::Body) {
            // Takes no more than the body still lacks: with 10 bytes remaining and 25 at hand, 10
            // are skipped and the other 15 are read as the next head.
            const qint64 take = std::min<qint64>(m_remaining, bytes.size() - i);
            m_remaining -= take;
            i += take;
            if (m_remaining == 0)
                m_state = State::Head;
            continue;
        }
        // Head: up to and including the empty line.
        const qsizetype before = m_head.size();
        m_head.append(bytes.constData() + i, bytes.size() - i);
        // The search steps back 3 bytes because the empty line may be split between two arrivals.
        // If 100 stored bytes end in "\r\n\r" and "\nABC" arrives, the match is at 97 and i moves
        // on by 97 + 4 - 100 = 1, to the "A".
        const qsizetype end = m_head.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
        if (end < 0) {
            if (m_head.size() > kMaxHead)
                reject(431, "Request Header Fields Too Large", "request head too large\n");
            return;
        }
        if (end + 4 > kMaxHead) {
            reject(431, "Request Header Fields Too Large", "request head too large\n");
            return;
        }
        i += end + 4 - before;
        qint64 length = 0;
        bool lengthSeen = false;
        for (const QByteArray &line : m_head.left(end).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "transfer-encoding") {
                reject(411, "Length Required", "send the body with a Content-Length\n");
                return;
            }
            if (name == "content-length") {
                bool ok = false;
                const qint64 v = value.toLongLong(&ok);
                // A repeated Content-Length is accepted only if it states the same number.
                if (!ok || v < 0 || (lengthSeen && v != length)) {
                    reject(400, "Bad Request", "bad Content-Length\n");
                    return;
                }
                length = v;
                lengthSeen = true;
            }
        }
        if (length > kMaxBody) {
            reject(413, "Payload Too Large", "request body too large\n");
            return;
        }
        // Everything after the head was appended too; that copy is dropped here, and the loop
        // reads those bytes again from i.
        m_head.clear();
        m_remaining = length;
        m_state = length > 0 ? State::Body : State::Head;
    }
}

void ConnectionGuard::reject(int status, const QByteArray &reason, const QByteArray &text)
{
    m_state = State::Rejected;
    // From now on the HTTP server sees nothing more of this connection.
    disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    // The disconnect removed every receiver, this guard included, so its own slot is connected
    // again for the drain.
    connect(m_socket, &QTcpSocket::readyRead, this, &ConnectionGuard::onReadyRead);
    m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
        + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
    m_idle->setInterval(kDrainMs);
    m_idle->start();
    drain();
}

void ConnectionGuard::drain()
{
    m_drained += m_socket->readAll().size();
    if (m_drained > kMaxDrain)
        m_socket->disconnectFromHost();
}

void GuardedTcpServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (m_open >= kMaxConnections) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_open;
    // Counted down on destruction, not on disconnection, so a socket awaiting deletion still takes
    // up a place.
    connect(socket, &QObject::destroyed, this, [this] { --m_open; });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    new ConnectionGuard(socket);
    addPendingConnection(socket);
}
