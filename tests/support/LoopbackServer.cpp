/*
 * An HTTP server on the loopback address whose answers can also be delayed, trickled, cut short,
 * stalled or reset. Incoming bytes gather in a buffer per socket until a request is whole; it is
 * then recorded, announced through requestReceived and answered. The answer comes from the
 * handler, else from those set by target or path, else it is a 404. The head is written first and
 * the body follows from a closure that may run later, so that closure watches whether the socket
 * still exists. All of it depends on a running event loop.
 */
#include "LoopbackServer.h"

#include "PlatformScheduler.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

#include <sys/socket.h>
#include <zlib.h>

namespace {

// Used when an answer brings no reason of its own; codes outside the list get a placeholder word.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Header names compare without regard to case, so a test's own "content-length" also keeps the
// computed one from being added.
bool hasHeader(const LoopbackServer::Headers &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The size line is hexadecimal: 26 bytes go out under "1a". Empty data would give "0\r\n\r\n",
// which is the end marker of a chunked body, so the caller leaves out an empty body.
QByteArray chunk(const QByteArray &data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

// Closes with a TCP reset: a zero linger time makes the close drop the
// connection at once instead of ending it in order.
void resetConnection(QTcpSocket *socket)
{
    const linger now { 1, 0 };
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
    socket->abort();
}

} // namespace

LoopbackServer::Answer LoopbackServer::Answer::ok(
    const QByteArray &body, const QByteArray &contentType)
{
    Answer a;
    a.body = body;
    a.headers.append({ "Content-Type", contentType });
    return a;
}

LoopbackServer::Answer LoopbackServer::Answer::withStatus(int code, const QByteArray &body)
{
    Answer a;
    a.status = code;
    a.body = body;
    return a;
}

LoopbackServer::Answer LoopbackServer::Answer::redirect(const QByteArray &location, int code)
{
    Answer a;
    a.status = code;
    a.headers.append({ "Location", location });
    return a;
}

// Appends without replacing, so a name given twice is sent twice. Returning the answer lets calls
// be chained.
LoopbackServer::Answer &LoopbackServer::Answer::header(
    const QByteArray &name, const QByteArray &value)
{
    headers.append({ name, value });
    return *this;
}

// The first header of that name wins; an absent one gives an empty array.
QByteArray LoopbackServer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

LoopbackServer::LoopbackServer(QObject *parent)
    : QObject(parent)
{
    listen();
}

LoopbackServer::~LoopbackServer()
{
    stop();
}

bool LoopbackServer::listen()
{
    if (isListening())
        return true;
    delete m_server;
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackServer::onNewConnection);
    if (!m_server->listen(QHostAddress::LocalHost, m_port))
        return false;
    // Keeping the port makes a listen() after stop() ask for the same one, so addresses handed out
    // earlier stay valid.
    m_port = m_server->serverPort();
    return true;
}

bool LoopbackServer::isListening() const
{
    return m_server && m_server->isListening();
}

void LoopbackServer::stop()
{
    if (m_server)
        m_server->close();
    // The sockets are copied out and their handlers disconnected before the abort, because the
    // disconnected handler would otherwise change m_buffers and schedule the deletion itself.
    const QList<QTcpSocket *> sockets = m_buffers.keys();
    m_buffers.clear();
    for (QTcpSocket *s : sockets) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
}

// An empty argument gives the address with a closing slash, and "a?b=1" becomes "/a?b=1" after the
// port.
QString LoopbackServer::url(const QString &pathAndQuery) const
{
    QString p = pathAndQuery;
    if (!p.startsWith(u'/'))
        p.prepend(u'/');
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(p);
}

// The key is a full target with its query or a bare path; a second answer for the same key
// replaces the first.
void LoopbackServer::setAnswer(const QString &pathOrTarget, const Answer &answer)
{
    m_answers.insert(pathOrTarget, answer);
}

void LoopbackServer::removeAnswer(const QString &pathOrTarget)
{
    m_answers.remove(pathOrTarget);
}

// Compares the path without its query, so "/a?x=1" and "/a?x=2" both count for "/a". An empty path
// counts all requests.
int LoopbackServer::requestCount(const QString &path) const
{
    if (path.isEmpty())
        return int(m_requests.size());
    int n = 0;
    for (const Request &r : m_requests) {
        if (r.path == path)
            ++n;
    }
    return n;
}

void LoopbackServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied here.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Runs on each arrival of bytes and parses the head again from the start of the buffer, until the
// head and the announced body are both there.
void LoopbackServer::onReadyRead(QTcpSocket *socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->append(socket->readAll());
    const qsizetype headEnd = it->indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    // Splitting at the line feed leaves a carriage return on the lines, which trimmed() takes off.
    const QList<QByteArray> lines = it->left(headEnd).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qint64 contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Skips lines with no colon or with nothing before it.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({ name, value });
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n": with headEnd at 100 and a Content-Length of 20, the
    // request is whole at 124 bytes.
    if (it->size() < headEnd + 4 + contentLength)
        return; // the body is still on its way
    request.body = it->mid(headEnd + 4, contentLength);
    // Empties the whole buffer, since the connection closes after its answer and carries no second
    // request.
    it->clear();
    const QUrl parsed(QString::fromLatin1(request.target));
    request.path = parsed.path(QUrl::FullyEncoded);
    request.query = parsed.query(QUrl::FullyEncoded);
    // Recorded before the signal, so a slot that calls requestCount() finds this request included.
    m_requests.append(request);
    emit requestReceived(QString::fromLatin1(request.target));
    answer(socket, request);
}

// Goes from the most specific to the least: the handler, whose std::nullopt passes the request on,
// then the exact target such as "/a?x=1", then the path "/a".
std::optional<LoopbackServer::Answer> LoopbackServer::lookup(const Request &request) const
{
    if (m_handler) {
        if (std::optional<Answer> a = m_handler(request))
            return a;
    }
    const auto exact = m_answers.constFind(QString::fromLatin1(request.target));
    if (exact != m_answers.constEnd())
        return *exact;
    const auto byPath = m_answers.constFind(request.path);
    if (byPath != m_answers.constEnd())
        return *byPath;
    return std::nullopt;
}

void LoopbackServer::answer(QTcpSocket *socket, const Request &request)
{
    Answer a = lookup(request).value_or(Answer::withStatus(404, "Not Found"));
    // Nothing is written and the connection stays open, so the peer is left waiting.
    if (a.silent)
        return;
    // With no cut asked for, the reset comes before a single byte of the answer. With cutAfter at
    // zero or more, the head and the start of the body go first and finish() does the reset.
    if (a.reset && a.cutAfter < 0) {
        resetConnection(socket);
        return;
    }
    QByteArray body = a.gzip ? gzip(a.body) : a.body;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' '
        + (a.reason.isEmpty() ? reasonPhrase(a.status) : a.reason) + "\r\n";
    for (const auto &h : a.headers)
        head += h.first + ": " + h.second + "\r\n";
    if (a.gzip && !hasHeader(a.headers, "Content-Encoding"))
        head += "Content-Encoding: gzip\r\n";
    // The length is that of the body after compression but before any cut, and for HEAD too, so a
    // shortened body falls short of what the head promised. A chunked answer gets no computed
    // length.
    if (a.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (!hasHeader(a.headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // The head has announced a body that never follows, and the connection stays open.
    if (a.stallBody)
        return;
    if (request.method == "HEAD")
        body.clear();

    bool cut = false;
    // With cutAfter 10 and a body of 100 bytes, 10 are sent under a Content-Length of 100. A value
    // at or past the body's size cuts nothing.
    if (a.cutAfter >= 0 && a.cutAfter < body.size()) {
        body.truncate(a.cutAfter);
        cut = true;
    }
    // The disconnected handler deletes the socket, possibly before a delayed or trickled piece is
    // due; the guard then reads null and the closures stop.
    QPointer<QTcpSocket> guard(socket);
    // Sends the body (in pieces when trickling), then ends the answer.
    auto sendBody = [guard, body, a, cut]() {
        if (!guard)
            return;
        auto finish = [guard, cut, chunked = a.chunked, reset = a.reset]() {
            if (!guard)
                return;
            // A cut body goes without the end marker, so the peer can tell that it is incomplete.
            if (chunked && !cut)
                guard->write("0\r\n\r\n");
            if (!reset) {
                // Closes once the pending bytes are written, so the end of the body is not lost.
                guard->disconnectFromHost();
                return;
            }
            // The reset waits until what was sent has left, so the peer
            // sees it before the reset.
            auto resetWhenWritten = [guard] {
                if (guard && guard->bytesToWrite() == 0)
                    resetConnection(guard);
            };
            QObject::connect(guard, &QTcpSocket::bytesWritten, guard, resetWhenWritten);
            // Also tried at once: if everything has already left, no further bytesWritten signal
            // would come to trigger the reset.
            resetWhenWritten();
        };
        if (a.trickleBytes <= 0 || body.isEmpty()) {
            guard->write(a.chunked ? (body.isEmpty() ? QByteArray() : chunk(body)) : body);
            finish();
            return;
        }
        auto offset = std::make_shared<qsizetype>(0);
        if (a.trickleSeconds > 0) {
            // One piece per turn of the platform clock.
            auto drip = std::make_shared<std::function<void()>>();
            *drip = [guard, body, a, offset, finish, weak = std::weak_ptr(drip)] {
                if (!guard)
                    return;
                // With trickleBytes 4, a body of 10 bytes leaves as pieces of 4, 4 and 2.
                const QByteArray piece = body.mid(*offset, a.trickleBytes);
                *offset += piece.size();
                guard->write(a.chunked ? chunk(piece) : piece);
                guard->flush();
                if (*offset >= body.size()) {
                    finish();
                    return;
                }
                // A strong reference inside the function to itself would keep it alive for good.
                // The lock succeeds here because the task now running still holds it, and the next
                // task takes that over.
                if (auto next = weak.lock())
                    PlatformScheduler::schedule(a.trickleSeconds, guard, [next] { (*next)(); });
            };
            // The scheduled task holds the only strong reference to the drip.
            PlatformScheduler::schedule(a.trickleSeconds, guard, [drip] { (*drip)(); });
            return;
        }
        // Without trickleSeconds the pieces follow a real timer, which belongs to the socket and
        // goes with it.
        auto *timer = new QTimer(guard);
        QObject::connect(timer, &QTimer::timeout, guard, [guard, timer, body, a, offset, finish] {
            const QByteArray piece = body.mid(*offset, a.trickleBytes);
            *offset += piece.size();
            guard->write(a.chunked ? chunk(piece) : piece);
            guard->flush();
            if (*offset >= body.size()) {
                // Stopped before finishing, so no later tick writes after the end.
                timer->stop();
                finish();
            }
        });
        timer->start(a.trickleIntervalMs);
    };
    if (a.bodyDelayMs > 0) {
        // Pushes the head out now, so the peer has the headers while it waits for the body.
        socket->flush();
        QTimer::singleShot(a.bodyDelayMs, socket, sendBody);
    } else {
        sendBody();
    }
}

QByteArray LoopbackServer::gzip(const QByteArray &data)
{
    z_stream z {};
    // Adding 16 to the window bits makes zlib write the gzip wrapper in place of its own.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    // The buffer is sized for the worst case, so one deflate call with Z_FINISH can complete the
    // stream. If it does not, the result is empty.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}
