#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 at a free port, for tests of everything
// that talks to a server. It serves canned answers by path, can misbehave on
// purpose (cut-off bodies, resets, stalls, slow pieces, redirects, gzip
// bodies) and records every request it receives. Each answer closes its connection.
// Lives on the test's (main) thread and runs on its event loop: wait for
// results with QTRY_* or QSignalSpy.
class LoopbackServer : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Answer
    {
        int status = 200;
        QByteArray reason; // empty: the usual phrase for the status
        Headers headers;
        QByteArray body;
        // The body goes gzip-coded, with "Content-Encoding: gzip".
        bool gzip = false;
        // Chunked transfer: no Content-Length, so the length is unknown.
        bool chunked = false;
        // Announces the whole body's length but sends only this many bytes of
        // it, then closes the connection (negative: the whole body).
        qint64 cutAfter = -1;
        // The connection is reset (TCP RST) instead of closed: after the head
        // and cutAfter bytes of the body once they are written, or, without
        // cutAfter, before anything is answered.
        bool reset = false;
        // The head goes at once, the body only after this many milliseconds.
        int bodyDelayMs = 0;
        // The head goes at once, the body never (the connection stays open).
        bool stallBody = false;
        // Nothing at all is answered (the connection stays open).
        bool silent = false;
        // The body goes in pieces of this many bytes, one every
        // trickleIntervalMs (0: all at once).
        int trickleBytes = 0;
        int trickleIntervalMs = 10;
        // When above 0, the pieces are timed by the platform scheduler
        // instead, one every this many seconds of its clock, so that a test
        // in virtual time drips them by moving the clock.
        double trickleSeconds = 0;

        static Answer ok(
            const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8");
        static Answer withStatus(int code, const QByteArray &body = {});
        static Answer redirect(const QByteArray &location, int code = 302);
        Answer &header(const QByteArray &name, const QByteArray &value);
    };

    struct Request
    {
        QByteArray method;
        QByteArray target; // path and query as sent
        QString path;
        QString query; // without "?", empty when none
        Headers headers;
        QByteArray body;
        // The first header of that name (case-insensitive), or a null array.
        QByteArray header(const QByteArray &name) const;
    };

    using Handler = std::function<std::optional<Answer>(const Request &)>;

    explicit LoopbackServer(QObject *parent = nullptr);
    ~LoopbackServer() override;

    bool isListening() const;
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `pathAndQuery` ("/a/b?c=d").
    QString url(const QString &pathAndQuery = QStringLiteral("/")) const;

    // The answer for a path. A key with a query ("/p?x=1") matches that exact
    // target and wins over the bare path.
    void setAnswer(const QString &pathOrTarget, const Answer &answer);
    void removeAnswer(const QString &pathOrTarget);
    // Asked first for every request; no answer falls back to the table, and
    // an unknown path gets 404.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Stops listening and drops every open connection: later requests find no
    // server. listen() starts again on the same port when it is still free.
    void stop();
    bool listen();

    QList<Request> requests() const { return m_requests; }
    Request lastRequest() const { return m_requests.value(m_requests.size() - 1); }
    // Requests received for a path (all requests for an empty path).
    int requestCount(const QString &path = {}) const;
    void clearRequests() { m_requests.clear(); }

    // gzip coding of `data` (a whole member with header and trailer).
    static QByteArray gzip(const QByteArray &data);

signals:
    void requestReceived(const QString &target);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    std::optional<Answer> lookup(const Request &request) const;

    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    QHash<QString, Answer> m_answers;
    Handler m_handler;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
