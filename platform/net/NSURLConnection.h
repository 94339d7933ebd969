#pragma once

#include "NSURLConnectionDelegate.h"
#include "NSURLRequest.h"
#include "ObjectLifetime.h"
#include "PlatformScheduler.h"

#include <QObject>
#include <QPointer>

#include <memory>

class HTTPContentDecoder;
class QNetworkReply;

// An asynchronous load of one request over HTTP or HTTPS, reporting to its
// delegate on the main run loop (see NSURLConnectionDelegate for the order).
//
// - Redirects are followed within the request's site (same host and port,
//   http or https; http may move up to https). A redirect elsewhere fails the
//   load rather than fetching from a site the caller did not name.
// - The time-out is the request's timeoutInterval of idleness (no answer head
//   and no data for that long), measured on the platform scheduler, so tests
//   in virtual time make a load time out by moving the clock. Progress
//   restarts it, so a server that trickles a byte now and then would hold
//   the load open for ever: the request's deadlineInterval, when set, bounds
//   the whole load from its start (redirects included), and past it the load
//   fails as timed out however it progresses.
// - When the caller sets "Accept-Encoding" itself, the connection decodes a
//   gzip or deflate answer; otherwise the network layer asks for and decodes
//   it. Either way the delegate sees plain bytes, and a damaged coded body is
//   a failure.
// - setMaximumResponseSize() caps the plain bytes: an answer that announces or
//   delivers more fails (the cap counts inflated bytes, so a small compressed
//   body cannot expand without bound).
// - Cache policies as NSURLRequestCachePolicy describes; ReturnCacheDataElseLoad
//   answers from the URL cache (NSURLCache) at any age and stores what it loads;
//   UseProtocolCachePolicy answers from it only while the stored answer is
//   fresh by its headers (on the platform clock), and it and
//   ReloadIgnoringLocalCacheData store only answers that have a lifetime.
//
// Connections are made and used on the main thread: their callbacks and their
// time-out run on the main run loop. (Worker threads that need HTTP use
// URLLoadingSystem::manager(), which gives each thread a manager of its own.)
//
// Ownership: without an explicit parent, a connection whose delegate is a
// QObject becomes the delegate's child, so it never outlives its delegate. The
// owner may delete it at any time, also inside a delegate callback; deleting a
// running connection cancels it.
//
// While it runs, a connection keeps its QObject delegate alive (an
// ObjectLifetime hold): a screen whose owner releases it during the request
// (a popped screen) still gets its callbacks, with its views intact, and goes
// away on the turn after the load finishes, fails or is cancelled. A delegate
// deleted outright still stops the connection.
class NSURLConnection : public QObject
{
    Q_OBJECT
public:
    enum class State { NotStarted, Running, Finished, Failed, Cancelled };

    // Starts at once. A request this class cannot load (null or malformed
    // address, a scheme other than http or https) fails on the next turn of
    // the loop.
    NSURLConnection(
        const NSURLRequest &request, NSURLConnectionDelegate *delegate, QObject *parent = nullptr);
    // Starts at once when `startImmediately`, else on start().
    NSURLConnection(const NSURLRequest &request, NSURLConnectionDelegate *delegate,
        bool startImmediately, QObject *parent = nullptr);
    ~NSURLConnection() override;

    // A started connection, or nullptr when the request cannot be loaded at
    // all (see canHandleRequest); the caller then takes its failure path.
    static NSURLConnection *connectionWithRequestDelegate(
        const NSURLRequest &request, NSURLConnectionDelegate *delegate, QObject *parent = nullptr);
    // Whether the request's address is one a connection can load.
    static bool canHandleRequest(const NSURLRequest &request);

    // Starts a connection made with startImmediately false; otherwise nothing.
    void start();
    // Stops the load; no callback arrives afterwards. Safe to call at any time.
    void cancel();

    // Caps the answer's plain bytes (negative: no cap, the default). May be set
    // right after construction: no data arrives before the loop turns.
    void setMaximumResponseSize(qint64 bytes) { m_maximumResponseSize = bytes; }
    qint64 maximumResponseSize() const { return m_maximumResponseSize; }

    const NSURLRequest &originalRequest() const { return m_request; }
    // The request as now being loaded: its address follows redirects.
    NSURLRequest currentRequest() const;
    NSURLConnectionDelegate *delegate() const { return m_delegate; }
    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::Running; }

private:
    void startLoad();
    bool startFromCache(bool mayLoad, bool freshOnly);
    void deliverCachedAnswer();
    void sendToNetwork();

    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void onTimeout();
    void onDeadline();

    // Each answers false once the load has stopped (or this object is gone)
    // during the delegate's callback: the caller must then return at once.
    bool deliverResponse();
    bool followRedirect();
    bool deliverBytes(const QByteArray &raw);
    void finishLoad();
    void fail(int code, const QString &description);

    void armTimeout();
    void stopTimeout();
    void armDeadline();
    void stopDeadline();
    void dropReply();
    bool delegateGone() const;

    NSURLRequest m_request;
    NSURL m_currentURL;
    QByteArray m_method; // of the hop being loaded (a redirect may turn it into GET)
    QByteArray m_body;
    int m_redirects = 0;
    NSURLConnectionDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateWatched = false;
    ObjectLifetime::Hold m_delegateHold; // while running
    State m_state = State::NotStarted;
    qint64 m_maximumResponseSize = -1;

    QPointer<QNetworkReply> m_reply;
    PlatformScheduler::TaskId m_timeoutTask = 0;
    PlatformScheduler::TaskId m_deadlineTask = 0;
    bool m_responseDelivered = false;
    bool m_decodesContent = false; // the caller asked for a coding, so the network layer left it
    std::unique_ptr<HTTPContentDecoder> m_decoder;
    qint64 m_rawReceived = 0;
    qint64 m_announcedRawLength = -1;
    int m_statusCode = 0;

    bool m_storesInCache = false;
    // Stored only when the answer's freshness headers give it a lifetime.
    bool m_storesByFreshness = false;
    QByteArray m_cacheBody;
    struct CachedAnswer;
    std::unique_ptr<CachedAnswer> m_cached;
};
