/*
 * Carries one HTTP request from start to a single end state, answering from NSURLCache or from a
 * QNetworkReply. start() leads through startLoad either to a queued cache delivery or to
 * sendToNetwork, whose reply signals drive the head, the data and the end; a redirect drops the
 * reply and sends again. `m_state` gates the whole path: work that arrives late finds it no longer
 * Running and does nothing. Delegate callbacks may cancel or delete the connection, so the
 * delivery helpers report whether the load goes on, and their callers must stop when it does not.
 * Two timers run beside this, one for idleness and one for the whole load.
 */
#include "NSURLConnection.h"

#include "HTTPContentDecoder.h"
#include "NSHTTPURLResponse.h"
#include "NSMutableURLRequest.h"
#include "NSURLCache.h"
#include "NSURLError.h"
#include "PlatformClock.h"
#include "URLLoadingSystem.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

// Holds a decoded cache answer between startFromCache, which finds it, and the later turn of the
// loop in which deliverCachedAnswer hands it over.
struct NSURLConnection::CachedAnswer
{
    NSHTTPURLResponse response;
    QByteArray body; // plain
};

namespace {

constexpr int maximumRedirects = 10;

bool isHttpScheme(const QString &scheme)
{
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Anything but https counts as port 80, so check the scheme with isHttpScheme first.
int defaultPort(const QString &scheme)
{
    return scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

// A redirect stays on the site that was asked: same host, and the same scheme
// and port, or the move from http up to https on the default ports.
bool isRedirectAllowed(const QUrl &from, const QUrl &to)
{
    if (!to.isValid() || !isHttpScheme(to.scheme()))
        return false;
    if (from.host().compare(to.host(), Qt::CaseInsensitive) != 0)
        return false;
    const QString fs = from.scheme().toLower();
    const QString ts = to.scheme().toLower();
    // Filling in the default makes an address without a port equal to one that names it: http with
    // no port and http with port 80 are the same site.
    const int fp = from.port(defaultPort(fs));
    const int tp = to.port(defaultPort(ts));
    if (fs == ts)
        return fp == tp;
    // What remains is a change of scheme. http on 80 to https on 443 passes; http on 8080 to https
    // on 443 does not, and neither does a step down from https to http.
    return fs == QLatin1String("http") && ts == QLatin1String("https") && fp == 80 && tp == 443;
}

// Error kinds that QNetworkReply derives from an HTTP status: the answer
// itself is complete, so for the delegate it is an answer, not a failure.
bool isStatusError(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

int urlErrorCode(QNetworkReply::NetworkError e)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        return NSURLErrorCannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return NSURLErrorNetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return NSURLErrorCannotFindHost;
    case QNetworkReply::TimeoutError:
        return NSURLErrorTimedOut;
    // Aborts made by this class do not arrive here, because dropReply disconnects the reply before
    // aborting it.
    case QNetworkReply::OperationCanceledError:
        return NSURLErrorCancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return NSURLErrorSecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return NSURLErrorNotConnectedToInternet;
    case QNetworkReply::TooManyRedirectsError:
        return NSURLErrorHTTPTooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
        return NSURLErrorRedirectToNonExistentLocation;
    case QNetworkReply::ProtocolUnknownError:
        return NSURLErrorUnsupportedURL;
    case QNetworkReply::ProtocolFailure:
        return NSURLErrorCannotParseResponse;
    default:
        return NSURLErrorUnknown;
    }
}

// Latin-1 maps each byte to one character and back, so field values with bytes beyond ASCII come
// through unchanged when the answer is stored.
HTTPHeaderFields headersOf(const QNetworkReply *reply)
{
    HTTPHeaderFields fields;
    for (const auto &pair : reply->rawHeaderPairs())
        fields.add(QString::fromLatin1(pair.first), QString::fromLatin1(pair.second));
    return fields;
}

// 300 and 304 are left out and reach the delegate as ordinary answers, as does a listed status
// that comes without a Location.
bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

NSURLConnection::NSURLConnection(
    const NSURLRequest &request, NSURLConnectionDelegate *delegate, QObject *parent)
    : NSURLConnection(request, delegate, true, parent)
{ }

NSURLConnection::NSURLConnection(const NSURLRequest &request, NSURLConnectionDelegate *delegate,
    bool startImmediately, QObject *parent)
    : QObject(parent)
    , m_request(request)
    , m_currentURL(request.URL())
    , m_method(request.HTTPMethod().toUpper().toLatin1())
    , m_body(request.HTTPBody())
    , m_delegate(delegate)
{
    // A delegate that is no QObject cannot be watched: `m_delegateWatched` stays false, and the
    // caller must keep the delegate alive for as long as the connection may call it.
    if (auto *object = dynamic_cast<QObject *>(delegate)) {
        m_delegateObject = object;
        m_delegateWatched = true;
        if (!parent)
            setParent(object);
        // Needed above all when the connection has another parent and so is not deleted along with
        // its delegate.
        connect(object, &QObject::destroyed, this, &NSURLConnection::cancel);
    }
    // Cache answers and early failures are queued, so the caller gets its pointer, and can set a
    // size cap, before they reach the delegate.
    if (startImmediately)
        start();
}

// No callback is made from here. The scheduled tasks capture `this` and have to be cancelled, and
// the reply is not a child of the connection, so it needs its own disposal.
NSURLConnection::~NSURLConnection()
{
    stopTimeout();
    stopDeadline();
    dropReply();
}

bool NSURLConnection::canHandleRequest(const NSURLRequest &request)
{
    const NSURL &url = request.URL();
    return !url.isNull() && isHttpScheme(url.scheme()) && !url.host().isEmpty();
}

NSURLConnection *NSURLConnection::connectionWithRequestDelegate(
    const NSURLRequest &request, NSURLConnectionDelegate *delegate, QObject *parent)
{
    if (!canHandleRequest(request))
        return nullptr;
    return new NSURLConnection(request, delegate, true, parent);
}

// Only the address follows redirects; method and body are those of the original request, even
// after a hop was turned into a GET.
NSURLRequest NSURLConnection::currentRequest() const
{
    NSMutableURLRequest current(m_request);
    current.setURL(m_currentURL);
    return current;
}

void NSURLConnection::start()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Running;
    m_delegateHold = ObjectLifetime::Hold(m_delegateObject.data());
    // Armed once per load, here, so redirects do not extend it. The idle timer, by contrast,
    // starts anew with each request sent.
    armDeadline();
    startLoad();
}

void NSURLConnection::cancel()
{
    if (m_state == State::Finished || m_state == State::Failed || m_state == State::Cancelled)
        return;
    // Setting the state first makes anything that still arrives during the clean-up, or is already
    // queued, return without effect. A connection cancelled before it started also stays
    // cancelled, since start() accepts only NotStarted.
    m_state = State::Cancelled;
    m_delegateHold.reset();
    stopTimeout();
    stopDeadline();
    dropReply();
    m_cached.reset();
}

bool NSURLConnection::delegateGone() const
{
    // `m_delegateObject` is null both for a deleted delegate and for one that never was a QObject;
    // the flag tells them apart. `m_delegate` is a plain pointer and stays non-null after a
    // deletion, so testing it alone is not enough.
    return m_delegateWatched && m_delegateObject.isNull();
}

void NSURLConnection::startLoad()
{
    if (!canHandleRequest(m_request)) {
        const bool bad = m_request.URL().isNull();
        // Queued so that the failure does not reach the delegate inside the constructor or
        // start(). The load may be cancelled before the call runs, hence the state test; deleting
        // the connection discards the call.
        QMetaObject::invokeMethod(
            this,
            [this, bad] {
                if (m_state == State::Running)
                    fail(bad ? NSURLErrorBadURL : NSURLErrorUnsupportedURL,
                        bad ? QStringLiteral("The address is not valid.")
                            : QStringLiteral("The address's scheme is not supported."));
            },
            Qt::QueuedConnection);
        return;
    }
    // The constructor put the method in upper case, so a request made with "get" matches too.
    const bool isGet = m_method == "GET";
    const NSURLRequestCachePolicy policy = m_request.cachePolicy();
    if (isGet
        && (policy == NSURLRequestCachePolicy::ReturnCacheDataElseLoad
            || policy == NSURLRequestCachePolicy::ReturnCacheDataDontLoad)) {
        // With ReturnCacheDataDontLoad, `mayLoad` is false and startFromCache always returns true,
        // so the lines below it are reached only by ReturnCacheDataElseLoad.
        if (startFromCache(policy == NSURLRequestCachePolicy::ReturnCacheDataElseLoad, false))
            return;
        m_storesInCache = URLLoadingSystem::cache() != nullptr;
    } else if (isGet && URLLoadingSystem::cache()
        && (policy == NSURLRequestCachePolicy::UseProtocolCachePolicy
            || policy == NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData)) {
        // HTTP's rules, on the platform clock: a stored answer serves while
        // its freshness headers allow, and an answer is stored only when they
        // give it a lifetime.
        if (policy == NSURLRequestCachePolicy::UseProtocolCachePolicy && startFromCache(true, true))
            return;
        // The first flag makes the connection collect the body and store it at the end; the second
        // adds the lifetime test in onFinished.
        m_storesInCache = true;
        m_storesByFreshness = true;
    }
    sendToNetwork();
}

// True means the load is taken care of, by a queued answer or a queued failure; false means the
// caller has to go to the network.
bool NSURLConnection::startFromCache(bool mayLoad, bool freshOnly)
{
    std::optional<NSURLCache::Entry> entry = NSURLCache::cachedEntryForURL(m_request.URL());
    // A stale entry is only passed over, not deleted. If the new load ends with a 200, onFinished
    // replaces or removes it; if the load fails, it stays.
    if (entry && freshOnly && !NSURLCache::isFresh(*entry, PlatformClock::now()))
        entry.reset();
    if (entry && entry->statusCode == 200) {
        // The entry may still be coded (stored by the network layer as it came);
        // one that does not decode is dropped and loaded afresh.
        const QByteArray coding
            = entry->headers.value(QStringLiteral("Content-Encoding")).toLatin1();
        HTTPContentDecoder decoder(coding);
        QByteArray plain;
        // finish() is needed as well as feed(): a coded body that merely stops too early is
        // noticed only at its end.
        if (decoder.feed(entry->body, plain) == HTTPContentDecoder::Result::Ok
            && decoder.finish() == HTTPContentDecoder::Result::Ok) {
            m_cached = std::make_unique<CachedAnswer>();
            // The length given is that of the decoded body, since the stored Content-Length may
            // count coded bytes.
            m_cached->response
                = NSHTTPURLResponse(entry->url, entry->statusCode, entry->headers, plain.size());
            m_cached->body = plain;
            QMetaObject::invokeMethod(
                this, &NSURLConnection::deliverCachedAnswer, Qt::QueuedConnection);
            return true;
        }
        // Reached only when the entry did not decode. Removing it keeps later requests from
        // failing on the same bytes.
        NSURLCache::removeCachedResponseForRequest(m_request);
    }
    if (mayLoad)
        return false;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_state == State::Running)
                fail(NSURLErrorResourceUnavailable,
                    QStringLiteral("The answer is not in the cache."));
        },
        Qt::QueuedConnection);
    return true;
}

void NSURLConnection::deliverCachedAnswer()
{
    if (m_state != State::Running || !m_cached)
        return;
    if (delegateGone()) {
        cancel();
        return;
    }
    // Moved into a local because a callback may cancel or delete the connection, which would
    // destroy `m_cached` while the delegate still holds references into it.
    const std::unique_ptr<CachedAnswer> cached = std::move(m_cached);
    // Tested at delivery rather than on reading the cache, because the caller may set the cap just
    // after a constructor that has already started the load.
    if (m_maximumResponseSize >= 0 && cached->body.size() > m_maximumResponseSize) {
        fail(NSURLErrorDataLengthExceedsMaximum, QStringLiteral("The answer is too large."));
        return;
    }
    m_statusCode = cached->response.statusCode();
    m_responseDelivered = true;
    QPointer<NSURLConnection> self(this);
    if (m_delegate)
        m_delegate->connectionDidReceiveResponse(this, cached->response);
    // `self` has to be tested first: if the delegate deleted the connection, reading `m_state`
    // would touch freed memory. The state test covers a cancel().
    if (!self || m_state != State::Running)
        return;
    // An empty body gives no data callback, just as deliverBytes does for the network.
    if (!cached->body.isEmpty() && m_delegate) {
        m_delegate->connectionDidReceiveData(this, cached->body);
        if (!self || m_state != State::Running)
            return;
    }
    finishLoad();
}

void NSURLConnection::sendToNetwork()
{
    QNetworkAccessManager *manager = URLLoadingSystem::manager();
    URLLoadingSystem::cache(); // keeps the cache folder in step with the home folder

    QNetworkRequest request(m_currentURL.toQUrl());
    bool callerSetsCoding = false;
    // The caller's fields go out again on every hop, which is one reason the redirect check keeps
    // the load on the host that was asked.
    for (const auto &field : m_request.allHTTPHeaderFields().fields()) {
        request.setRawHeader(field.first.toLatin1(), field.second.toLatin1());
        if (field.first.compare(QLatin1String("Accept-Encoding"), Qt::CaseInsensitive) == 0)
            callerSetsCoding = true;
    }
    // Qt leaves the body coded when the request sets Accept-Encoding itself, and inflates it
    // otherwise. This flag tells deliverResponse which of the two it will read.
    m_decodesContent = callerSetsCoding;
    // Redirects are followed here, hop by hop, each on a fresh reply.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    switch (m_request.cachePolicy()) {
    case NSURLRequestCachePolicy::UseProtocolCachePolicy:
    case NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData:
        // The cache was looked at already where it may serve; this connection
        // stores what the answer's headers allow.
        request.setAttribute(
            QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // When this connection stores the answer, the network layer must not, or both would write
        // an entry for the same load; otherwise saving is left to that layer.
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, !m_storesInCache);
        break;
    case NSURLRequestCachePolicy::ReturnCacheDataElseLoad:
    case NSURLRequestCachePolicy::ReturnCacheDataDontLoad:
        // The cache was looked at already; this connection stores the answer.
        request.setAttribute(
            QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, !m_storesInCache);
        break;
    }

    // `m_method` and `m_body` belong to the current hop, and followRedirect may have changed them.
    // A custom request takes the method as bytes, so verbs without a function of their own work
    // too.
    QNetworkReply *reply = manager->sendCustomRequest(request, m_method, m_body);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, &NSURLConnection::onMetaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &NSURLConnection::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &NSURLConnection::onFinished);
    armTimeout();
}

// Replaces the current reply with one for the redirect's target. Status and Location must be read
// before dropReply, which clears `m_reply`. False means that the load has failed and the delegate
// has been told.
bool NSURLConnection::followRedirect()
{
    const QUrl base = m_reply->url();
    // Location may be relative, so it is resolved against the address that sent it, which after an
    // earlier hop is not the original one.
    const QUrl target = base.resolved(QUrl::fromEncoded(m_reply->rawHeader("Location").trimmed()));
    if (!isRedirectAllowed(base, target)) {
        // A redirect to another host over http or https reports the first code; one to a different
        // kind of address, such as ftp, reports the second.
        fail(isHttpScheme(target.scheme()) ? NSURLErrorRedirectToNonExistentLocation
                                           : NSURLErrorUnsupportedURL,
            QStringLiteral("The server redirected the request to another site."));
        return false;
    }
    // Counted before the comparison, so ten redirects are followed and the eleventh fails.
    if (++m_redirects > maximumRedirects) {
        fail(NSURLErrorHTTPTooManyRedirects,
            QStringLiteral("The server redirected too many times."));
        return false;
    }
    // 303, and 301/302 after anything but GET or HEAD, go on as GET without
    // a body; 307 and 308 repeat the request as it was.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool keepsMethod
        = status == 307 || status == 308 || m_method == "GET" || m_method == "HEAD";
    // A POST answered with 302 goes on as GET without a body, and a PUT answered with 307 is sent
    // again unchanged. A HEAD answered with 303 stays HEAD, so that no body is fetched that the
    // caller did not ask for.
    if (!keepsMethod || status == 303) {
        if (m_method != "HEAD")
            m_method = "GET";
        m_body.clear();
    }
    m_currentURL = NSURL::fromQUrl(target);
    // The old reply is disconnected before the new one exists, so its remaining signals cannot be
    // taken for those of the new hop.
    dropReply();
    sendToNetwork();
    return true;
}

void NSURLConnection::onMetaDataChanged()
{
    // The signal can come more than once for a reply; `m_responseDelivered` keeps the delegate
    // from getting a second head.
    if (m_state != State::Running || !m_reply || m_responseDelivered)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 200)
        return; // no final head yet
    if (isRedirectStatus(status.toInt()) && m_reply->hasRawHeader("Location")) {
        followRedirect();
        return;
    }
    // A head counts as progress and restarts the idle time. A redirect does not need this line, as
    // sendToNetwork arms the timer itself.
    armTimeout();
    deliverResponse();
}

void NSURLConnection::onReadyRead()
{
    if (m_state != State::Running || !m_reply)
        return;
    // Bytes are passed on only after the head, so the head is dealt with first if its own signal
    // has not yet done so.
    if (!m_responseDelivered) {
        onMetaDataChanged();
        if (m_state != State::Running || !m_responseDelivered)
            return; // stopped, redirected, or still no head
    }
    armTimeout();
    deliverBytes(m_reply->readAll());
}

bool NSURLConnection::deliverResponse()
{
    if (delegateGone()) {
        cancel();
        return false;
    }
    QNetworkReply *reply = m_reply;
    m_statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const HTTPHeaderFields headers = headersOf(reply);
    const QByteArray coding = reply->rawHeader("Content-Encoding");

    bool ok = false;
    const qint64 announced = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    // Counted in bytes on the wire, with -1 for a length that is missing or unreadable. It is kept
    // apart from `expected`, which counts plain bytes, because onFinished compares it with what
    // arrived.
    m_announcedRawLength = ok && announced >= 0 ? announced : -1;

    qint64 expected = m_announcedRawLength;
    if (m_decodesContent) {
        if (!HTTPContentDecoder::supports(coding)) {
            fail(NSURLErrorCannotDecodeContentData,
                QStringLiteral("The answer uses a content coding that is not supported."));
            return false;
        }
        // Made anew for each answer, since a decoder carries the state of one body.
        m_decoder = std::make_unique<HTTPContentDecoder>(coding);
        if (!m_decoder->isIdentity())
            expected = -1; // only the coded length is known
    } else {
        // Nothing is left to decode here, but a decoder is made all the same so that deliverBytes
        // and onFinished need only one path.
        m_decoder = std::make_unique<HTTPContentDecoder>(QByteArray());
        if (!coding.isEmpty() && coding.compare("identity", Qt::CaseInsensitive) != 0)
            expected = -1; // the network layer inflates it
    }
    // An unknown length of -1 never exceeds the cap; such an answer is limited in deliverBytes
    // while its data arrives.
    if (m_maximumResponseSize >= 0 && expected > m_maximumResponseSize) {
        fail(NSURLErrorDataLengthExceedsMaximum, QStringLiteral("The answer is too large."));
        return false;
    }
    if (m_storesInCache)
        m_cacheBody.clear();

    // Set before the callback, so that signals handled in an event loop run by the delegate do not
    // report the head again.
    m_responseDelivered = true;
    const NSHTTPURLResponse response(
        NSURL::fromQUrl(reply->url()), m_statusCode, headers, expected);
    QPointer<NSURLConnection> self(this);
    if (m_delegate)
        m_delegate->connectionDidReceiveResponse(this, response);
    return self && m_state == State::Running;
}

bool NSURLConnection::deliverBytes(const QByteArray &raw)
{
    // No input is not a stop: onFinished often has nothing left to read and must still go on to
    // its closing checks.
    if (raw.isEmpty())
        return true;
    if (delegateGone()) {
        cancel();
        return false;
    }
    // Counts what the reply handed over, before any decoding here, for the comparison with the
    // announced length in onFinished.
    m_rawReceived += raw.size();
    QByteArray plain;
    switch (m_decoder->feed(raw, plain, m_maximumResponseSize)) {
    case HTTPContentDecoder::Result::Ok:
        break;
    case HTTPContentDecoder::Result::Corrupt:
        fail(NSURLErrorCannotDecodeContentData,
            QStringLiteral("The answer's coded body is damaged."));
        return false;
    case HTTPContentDecoder::Result::OverLimit:
        fail(NSURLErrorDataLengthExceedsMaximum, QStringLiteral("The answer is too large."));
        return false;
    }
    // A decoder may take in bytes, such as a gzip header, without giving any out yet; the delegate
    // is not called with empty data.
    if (plain.isEmpty())
        return true;
    // The whole plain body is gathered in memory, because onFinished decides only at the end
    // whether it is stored.
    if (m_storesInCache)
        m_cacheBody.append(plain);
    QPointer<NSURLConnection> self(this);
    if (m_delegate)
        m_delegate->connectionDidReceiveData(this, plain);
    return self && m_state == State::Running;
}

// The checks run from the most basic to the most specific: transport error, no head, head not yet
// reported, unread bytes, decoder end, announced length. Storing comes after all of them, so a
// damaged or shortened answer does not enter the cache from here.
void NSURLConnection::onFinished()
{
    if (m_state != State::Running || !m_reply)
        return;
    QNetworkReply *reply = m_reply;
    const QNetworkReply::NetworkError error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool answered = status >= 200;
    // A 404 arrives with ContentNotFoundError and passes as an answer. A 200 whose connection
    // broke has RemoteHostClosedError, which is no status error, and fails although its head was
    // good.
    if (error != QNetworkReply::NoError && !(answered && isStatusError(error))) {
        fail(urlErrorCode(error), reply->errorString());
        return;
    }
    if (!answered) {
        // Ended without a final head: nothing usable came back.
        fail(NSURLErrorBadServerResponse, QStringLiteral("The server sent no answer."));
        return;
    }
    // An answer without a body may end before its head was reported, so the redirect test and the
    // head are made up for here.
    if (!m_responseDelivered) {
        if (isRedirectStatus(status) && reply->hasRawHeader("Location")) {
            followRedirect();
            return;
        }
        if (!deliverResponse())
            return;
    }
    // Takes the bytes that arrived since the last readyRead; without this the end of the body
    // could be lost.
    if (!deliverBytes(m_reply->readAll()))
        return;
    if (m_decoder->finish() != HTTPContentDecoder::Result::Ok) {
        fail(NSURLErrorCannotDecodeContentData,
            QStringLiteral("The answer's coded body is cut short."));
        return;
    }
    // An answer shorter than it announced was cut off on the way.
    const bool hasBody = m_method != "HEAD" && m_statusCode != 204 && m_statusCode != 304;
    // With 1000 bytes announced and 600 received, the load fails. HEAD, 204 and 304 may announce a
    // length without sending a body. When the network layer inflates the answer, the count is of
    // plain bytes and the announced length of coded ones, so the two are not compared.
    if (hasBody && m_announcedRawLength >= 0 && m_rawReceived < m_announcedRawLength
        && (m_decodesContent || !reply->hasRawHeader("Content-Encoding"))) {
        fail(NSURLErrorNetworkConnectionLost, QStringLiteral("The answer was cut off."));
        return;
    }
    if (m_storesInCache && m_statusCode == 200) {
        // Read now, because finishLoad drops the reply. The entry is filed under the original
        // address, not the redirect's target, since that is where startFromCache looks. A 200
        // without a lifetime removes the older entry it supersedes; other statuses leave the cache
        // as it was.
        const HTTPHeaderFields headers = headersOf(reply);
        if (!m_storesByFreshness
            || NSURLCache::freshnessLifetime(headers, PlatformClock::now()) > 0)
            NSURLCache::storeEntryForURL(m_request.URL(), m_statusCode, headers, m_cacheBody);
        else
            NSURLCache::removeCachedResponseForRequest(m_request);
    }
    m_cacheBody.clear();
    finishLoad();
}

void NSURLConnection::finishLoad()
{
    // The state changes before the callback, so the delegate sees Finished and a cancel() from
    // inside it does nothing. The callback comes last because the delegate may delete the
    // connection there; no member may be used after it.
    m_state = State::Finished;
    // The delegate's release, if asked meanwhile, happens on a later turn:
    // never inside the callback below.
    m_delegateHold.reset();
    stopTimeout();
    stopDeadline();
    dropReply();
    if (m_delegate && !delegateGone())
        m_delegate->connectionDidFinishLoading(this);
}

// Ends the load as finishLoad does, with the same order: state first, clean-up next, callback
// last. Callers have to return at once, as the connection may no longer exist. The error names the
// address of the current hop; for a refused redirect that is the one that sent it.
void NSURLConnection::fail(int code, const QString &description)
{
    m_state = State::Failed;
    m_delegateHold.reset();
    stopTimeout();
    stopDeadline();
    dropReply();
    m_cached.reset();
    m_cacheBody.clear();
    if (m_delegate && !delegateGone())
        m_delegate->connectionDidFailWithError(
            this, NSURLError::error(code, description, m_currentURL));
}

void NSURLConnection::onTimeout()
{
    // The task has already run, so its id is forgotten before fail() reaches stopTimeout, which
    // would otherwise cancel a spent id.
    m_timeoutTask = 0;
    if (m_state == State::Running)
        fail(NSURLErrorTimedOut, QStringLiteral("The request timed out."));
}

void NSURLConnection::armTimeout()
{
    stopTimeout();
    double seconds = m_request.timeoutInterval();
    // Written as a negation so that NaN, like zero or a negative interval, falls back to the
    // default.
    if (!(seconds > 0))
        seconds = NSURLRequest::defaultTimeoutInterval;
    m_timeoutTask = PlatformScheduler::schedule(seconds, this, [this] { onTimeout(); });
}

void NSURLConnection::stopTimeout()
{
    if (m_timeoutTask) {
        PlatformScheduler::cancel(m_timeoutTask);
        m_timeoutTask = 0;
    }
}

void NSURLConnection::onDeadline()
{
    m_deadlineTask = 0;
    if (m_state == State::Running)
        fail(NSURLErrorTimedOut, QStringLiteral("The request did not end in time."));
}

void NSURLConnection::armDeadline()
{
    const double seconds = m_request.deadlineInterval();
    // Zero or less means no deadline. With 30 seconds set and a byte arriving every 5, the idle
    // timer keeps restarting, but this one still ends the load at 30.
    if (seconds > 0)
        m_deadlineTask = PlatformScheduler::schedule(seconds, this, [this] { onDeadline(); });
}

void NSURLConnection::stopDeadline()
{
    if (m_deadlineTask) {
        PlatformScheduler::cancel(m_deadlineTask);
        m_deadlineTask = 0;
    }
}

void NSURLConnection::dropReply()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // abort() emits finished() at once; while still connected, that would run onFinished in
        // the middle of the clean-up.
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        // Deletion waits for the event loop because this often runs inside a slot called by the
        // reply itself.
        reply->deleteLater();
    }
}
