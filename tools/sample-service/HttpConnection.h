#pragma once

#include "HttpRequest.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

class QTcpSocket;
class QTimer;

// One client connection of the service: reads its requests one at a time,
// keeps each within bounds and writes each answer in one piece.
//
// Bounds: a head of at most kMaxHead bytes; a body of at most kMaxBody bytes
// announced by Content-Length (chunked bodies are refused, so no body grows
// without a stated size); no more than kIdleMs without a byte; and each
// request whole within the request deadline of its first byte, so that a
// client sending a byte now and then cannot hold the connection for ever.
// A request out of bounds gets its 4xx answer straight away and the
// connection is closed once the client has stopped sending (or after a
// bounded drain), so the answer is read, not reset.
//
// The socket sends without delay (TCP_NODELAY): an answer goes out as soon
// as it is written, without waiting for the client's acknowledgement of the
// one before.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxHead = 16 * 1024;
    static constexpr qint64 kMaxBody = 64 * 1024;
    static constexpr int kIdleMs = 30000;
    static constexpr int kRequestDeadlineMs = 10000;
    static constexpr qint64 kMaxDrain = 16 * 1024 * 1024;
    static constexpr int kDrainMs = 3000;

    // Takes the socket (it becomes this object's child).
    HttpConnection(QTcpSocket *socket, int requestDeadlineMs, QObject *parent = nullptr);
    ~HttpConnection() override;

    // Whether a whole request has come on this connection.
    bool hasSentWholeRequest() const { return m_requests > 0; }
    // Whether the connection waits for a request with none of it received:
    // closing it now drops no request.
    bool isWaiting() const { return m_state == State::Reading && m_buffer.isEmpty(); }
    // Whether an answer is due to the request being handled.
    bool isHandling() const { return m_state == State::Handling; }
    // Milliseconds since the connection was opened.
    qint64 age() const { return m_opened.elapsed(); }

    // Answers the request being handled: `head` is the status line and the
    // header fields without "Connection" and the empty line, written with
    // the body in one piece. The connection then reads its next request, or
    // closes when the client or `close` asks for that.
    void respond(const QByteArray &head, const QByteArray &body, bool close = false);
    // Drops the connection at once.
    void drop();

signals:
    // A whole request has come; no other is read until respond().
    void requestReady(HttpConnection *connection, const HttpRequest &request);
    // The connection has closed; the object goes on the next turn.
    void closed(HttpConnection *connection);

private:
    enum class State { Reading, Handling, Rejected, Closed };

    void onReadyRead();
    void readRequests();
    void reject(int status, const QByteArray &text);
    void drain();
    void onClosed();

    QTcpSocket *m_socket;
    QTimer *m_idle;
    QTimer *m_deadline;
    int m_requestDeadlineMs;
    QElapsedTimer m_opened;
    State m_state = State::Reading;
    QByteArray m_buffer; // of the request being read
    bool m_keepAlive = true; // of the request being handled
    int m_requests = 0;
    qint64 m_drained = 0;
    bool m_closed = false;
};
