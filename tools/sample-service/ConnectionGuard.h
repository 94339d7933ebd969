#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;
class QTimer;

// Watches the bytes of one connection before the HTTP server reads them and
// keeps every request within bounds: a head of at most kMaxHead bytes, a body
// of at most kMaxBody bytes announced by Content-Length (chunked bodies are
// refused, so no body can grow without a stated size), and no more than
// kIdleMs without a byte. A request out of bounds gets its 4xx answer
// straight away and the connection is closed once the client has stopped
// sending (or after a bounded drain), so the answer is read, not reset.
class ConnectionGuard : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxHead = 16 * 1024;
    static constexpr qint64 kMaxBody = 64 * 1024;
    static constexpr int kIdleMs = 30000;
    static constexpr qint64 kMaxDrain = 16 * 1024 * 1024;
    static constexpr int kDrainMs = 3000;

    // Must be made before the HTTP server connects to the socket, so that it
    // sees each piece of data first.
    explicit ConnectionGuard(QTcpSocket *socket);

private:
    void onReadyRead();
    void feed(const QByteArray &bytes);
    void reject(int status, const QByteArray &reason, const QByteArray &text);
    void drain();

    QTcpSocket *m_socket;
    QTimer *m_idle;
    enum class State { Head, Body, Rejected } m_state = State::Head;
    QByteArray m_head;
    qint64 m_remaining = 0;
    qint64 m_drained = 0;
};

// A TCP server whose connections each get a ConnectionGuard, and which takes
// at most kMaxConnections at once.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int kMaxConnections = 128;
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr handle) override;

private:
    int m_open = 0;
};
