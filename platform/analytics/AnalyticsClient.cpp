/*
 * Turns each tracked event into JSON on the caller's thread and hands it to a pool with a single
 * worker, which posts it or appends it to the log file. The pool and the endpoint override live in
 * one State guarded by a mutex. The worker uses just the values captured in its task and does not
 * take that mutex, so shutDown() can hold it while waiting for the queue to drain.
 */
#include "AnalyticsClient.h"

#include "NSBundle.h"
#include "PlatformClock.h"
#include "PlatformHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QThreadPool>

namespace {

// Delivery on the worker waits at most this long for an answer.
constexpr int kPostTimeoutMs = 15000;

struct State
{
    QMutex mutex;
    QThreadPool *pool = nullptr;
    // Kept apart from the URL because an empty override is meaningful: it selects the local file.
    bool overridden = false;
    QUrl endpointOverride;
};

State &state()
{
    static State s;
    return s;
}

void shutDown()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    // The routine drains the queue while the application object is being destroyed. The pointer is
    // reset, so a later pool() call would create a new pool.
    if (s.pool) {
        s.pool->waitForDone();
        delete s.pool;
        s.pool = nullptr;
    }
}

QThreadPool *pool()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    if (!s.pool) {
        s.pool = new QThreadPool;
        // One worker keeps the events in the order they were tracked.
        s.pool->setMaxThreadCount(1);
        // Post routines run when the application object is destroyed, so one is registered just
        // when that object exists.
        if (QCoreApplication::instance())
            qAddPostRoutine(shutDown);
    }
    return s.pool;
}

void appendLine(const QString &path, const QByteArray &line)
{
    QFile f(path);
    // A file that cannot be opened drops the event without a report.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write(line);
    f.write("\n");
}

void post(const QUrl &url, const QByteArray &body)
{
    QNetworkAccessManager nam;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(kPostTimeoutMs);
    QNetworkReply *reply = nam.post(request, body);
    // The worker has no event loop of its own, so a local one runs until the reply finishes. The
    // transfer timeout also finishes the reply, so a silent server cannot block the queue for
    // good.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // The manager is a local object, so the reply is deleted first, while its manager still
    // exists.
    delete reply;
}

} // namespace

void AnalyticsClient::trackEvent(const AnalyticsEvent &event)
{
    // Everything the worker needs is captured here, on the caller's thread.
    const QByteArray body = QJsonDocument(event.toJson(PlatformClock::now())).toJson(QJsonDocument::Compact);
    // The destination is fixed at tracking time; changing the override later does not redirect
    // events already queued.
    const QUrl url = endpoint();
    const QString file = url.isEmpty() ? logFilePath() : QString();
    pool()->start([url, file, body] {
        if (url.isEmpty())
            appendLine(file, body);
        else
            post(url, body);
    });
}

void AnalyticsClient::flush()
{
    QThreadPool *p = pool();
    const bool mainThread = QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!mainThread) {
        p->waitForDone();
        return;
    }
    // Waits of 5 ms alternate with event processing of up to 5 ms, until the pool reports that it
    // is idle.
    while (!p->waitForDone(5))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QUrl AnalyticsClient::endpoint()
{
    {
        // The inner scope releases the mutex before the information file is read.
        State &s = state();
        QMutexLocker lock(&s.mutex);
        if (s.overridden)
            return s.endpointOverride;
    }
    const QString value
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("AnalyticsEndpoint"));
    if (value.isEmpty())
        return {};
    const QUrl url(value);
    const QString scheme = url.scheme();
    // Only web addresses are posted to; anything else falls back to the file.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

void AnalyticsClient::setEndpointOverride(const QUrl &url)
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.overridden = true;
    s.endpointOverride = url;
}

void AnalyticsClient::resetEndpointOverride()
{
    State &s = state();
    QMutexLocker lock(&s.mutex);
    s.overridden = false;
    s.endpointOverride = QUrl();
}

QString AnalyticsClient::logFilePath()
{
    return PlatformHome::path() + QStringLiteral("/analytics.jsonl");
}

QList<AnalyticsEvent> AnalyticsClient::readLogFile()
{
    QList<AnalyticsEvent> events;
    QFile f(logFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return events;
    while (!f.atEnd()) {
        // A damaged line parses to a null document and is skipped without ending the read. The
        // stored time is not restored, as fromJson() does not read it.
        const QJsonDocument doc = QJsonDocument::fromJson(f.readLine());
        if (doc.isObject())
            events << AnalyticsEvent::fromJson(doc.object());
    }
    return events;
}
