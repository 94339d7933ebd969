/*
 * Runs one client connection as a state machine that hands out one whole request at a time. Bytes
 * gather in m_buffer until readRequests() can cut a complete request from it, emit requestReady()
 * and stop reading. respond() then either returns to Reading, with any pipelined bytes still in
 * the buffer, or closes. A request out of bounds goes to reject(), after which input is only
 * drained. Every ending meets in onClosed(), which announces it once and schedules the deletion.
 */
#include "HttpConnection.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// Pipelined requests are not read while this much of the answers is still
// waiting to be sent: a client that sends and never reads cannot make the
// service buffer without bound.
constexpr qint64 kMaxUnsent = 4 * 1024 * 1024;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 408:
        return "Request Timeout";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Error";
    }
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, int requestDeadlineMs, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_idle(new QTimer(this))
    , m_deadline(new QTimer(this))
    , m_requestDeadlineMs(requestDeadlineMs)
{
    m_opened.start();
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // What is read but not yet wanted stays with the system, which then
    // slows the client down.
    m_socket->setReadBufferSize(kMaxHead + kMaxBody);
    m_idle->setSingleShot(true);
    m_idle->setInterval(kIdleMs);
    connect(m_idle, &QTimer::timeout, m_socket, &QTcpSocket::disconnectFromHost);
    m_deadline->setSingleShot(true);
    // The timer serves two states: it limits the arrival of a request and, restarted by reject(),
    // the length of the drain.
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_state == State::Reading)
            reject(408, "the request took too long to arrive\n");
        else if (m_state == State::Rejected)
            m_socket->abort(); // the drain, too, has an end
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
    // Resumes reading that was held back by unsent answers. Requests already in the buffer would
    // otherwise wait for a readyRead that may never come.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_state == State::Reading && m_socket->bytesToWrite() < kMaxUnsent)
            readRequests();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &HttpConnection::onClosed);
    m_idle->start();
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::onReadyRead()
{
    switch (m_state) {
    case State::Reading:
        m_idle->start();
        readRequests();
        break;
    case State::Rejected:
        m_idle->start();
        drain();
        break;
    case State::Handling: // read after the answer
    case State::Closed:
        break;
    }
}

void HttpConnection::readRequests()
{
    if (m_state != State::Reading || m_socket->bytesToWrite() >= kMaxUnsent)
        return;
    // The limit is 16384 + 65536 = 81920 bytes, enough for the largest request allowed, since the
    // separator counts towards the head.
    if (m_buffer.size() < kMaxHead + kMaxBody)
        m_buffer += m_socket->read(kMaxHead + kMaxBody - m_buffer.size());
    if (m_buffer.isEmpty())
        return;
    // The request's deadline runs from its first byte, empty lines included.
    if (!m_deadline->isActive())
        m_deadline->start(m_requestDeadlineMs);
    // Empty lines before a request line are allowed and ignored.
    qsizetype skip = 0;
    while (skip < m_buffer.size() && (m_buffer[skip] == '\r' || m_buffer[skip] == '\n'))
        ++skip;
    m_buffer.remove(0, skip);
    if (m_buffer.isEmpty())
        return;

    qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    qsizetype separator = 4;
    const qsizetype bare = m_buffer.indexOf("\n\n");
    // Bare line feeds may end the head too, and the earlier ending wins, so that an empty line
    // inside a body is not taken for it. "GET / HTTP/1.1\n\n" gives headEnd 14 and separator 2, so
    // the body starts at 16.
    if (bare >= 0 && (headEnd < 0 || bare < headEnd)) {
        headEnd = bare;
        separator = 2;
    }
    if (headEnd < 0) {
        if (m_buffer.size() > kMaxHead)
            reject(431, "request head too large\n");
        return;
    }
    // A head that arrives complete in one read never met the check above, so its size is tested
    // here as well.
    if (headEnd + separator > kMaxHead) {
        reject(431, "request head too large\n");
        return;
    }
    HttpRequest request;
    if (const int status = HttpRequest::parseHead(m_buffer.left(headEnd), &request)) {
        reject(status, "not an HTTP/1.x request\n");
        return;
    }
    qint64 length = 0;
    bool lengthSeen = false;
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            reject(411, "send the body with a Content-Length\n");
            return;
        }
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 v = value.toLongLong(&ok);
            // toLongLong() also accepts a sign and surrounding spaces, which this refuses. The
            // empty case needs its own test because all_of is true for no characters.
            const bool digits = !value.isEmpty()
                && std::all_of(
                    value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!ok || !digits || (lengthSeen && v != length)) {
                reject(400, "bad Content-Length\n");
                return;
            }
            length = v;
            lengthSeen = true;
        }
    }
    if (length > kMaxBody) {
        reject(413, "request body too large\n");
        return;
    }
    const qsizetype bodyStart = headEnd + separator;
    // Nothing has been taken from the buffer yet, so the head is simply parsed again when more
    // bytes arrive.
    if (m_buffer.size() < bodyStart + length)
        return; // the body is still on its way
    request.body = m_buffer.mid(bodyStart, length);
    m_buffer.remove(0, bodyStart + length);
    m_deadline->stop();
    // No bytes are expected while the request is handled, so a slow answer must not run into the
    // idle limit.
    m_idle->stop();
    ++m_requests;
    m_keepAlive = request.keepsAlive();
    // Set before the signal, because a receiver may call respond() straight away and that does
    // nothing in any other state.
    m_state = State::Handling;
    emit requestReady(this, request);
}

void HttpConnection::respond(const QByteArray &head, const QByteArray &body, bool close)
{
    // An answer that comes after the connection was dropped or closed is ignored.
    if (m_state != State::Handling)
        return;
    const bool keep = m_keepAlive && !close;
    QByteArray out;
    out.reserve(head.size() + body.size() + 32);
    // `head` has to end with its own line break, since the Connection field is appended directly
    // to it.
    out += head;
    out += keep ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += body;
    m_socket->write(out);
    m_socket->flush();
    if (!keep) {
        m_state = State::Closed;
        m_socket->disconnectFromHost();
        // A client that does not read its answer does not keep the
        // connection either.
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            QTimer::singleShot(kIdleMs, m_socket, &QTcpSocket::abort);
        return;
    }
    m_state = State::Reading;
    m_idle->start();
    // The next request, if one is waiting, on the next turn: the answer to
    // a request may come at once, and a long pipeline must not recurse.
    QMetaObject::invokeMethod(this, &HttpConnection::readRequests, Qt::QueuedConnection);
}

void HttpConnection::drop()
{
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    m_socket->abort();
    // abort() may already have led here through the disconnected signal; m_closed makes the second
    // call harmless.
    onClosed();
}

void HttpConnection::reject(int status, const QByteArray &text)
{
    // Set before anything is written, so that a bytesWritten signal from the flush does not start
    // reading requests again.
    m_state = State::Rejected;
    m_buffer.clear();
    m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status)
        + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
    m_socket->flush();
    m_idle->setInterval(kDrainMs);
    m_idle->start();
    // Each arriving byte restarts the idle timer, so a client that keeps trickling data is ended
    // by this deadline instead.
    m_deadline->start(m_requestDeadlineMs);
    // Bytes already waiting in the socket may bring no further readyRead, so they are drained now.
    drain();
}

void HttpConnection::drain()
{
    m_drained += m_socket->readAll().size();
    if (m_drained > kMaxDrain)
        m_socket->disconnectFromHost();
}

void HttpConnection::onClosed()
{
    // State::Closed cannot serve as this test: respond() and drop() set it before the closed()
    // signal has been sent.
    if (m_closed)
        return;
    m_closed = true;
    m_state = State::Closed;
    m_idle->stop();
    m_deadline->stop();
    emit closed(this);
    // Deletion is deferred because this can run inside a signal of the socket, which is a child of
    // this object.
    deleteLater();
}
