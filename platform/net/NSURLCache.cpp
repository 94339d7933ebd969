/*
 * Turns HTTP answers into entries of the disk cache that URLLoadingSystem hands out, turns them
 * back again, and judges by their header fields whether they may be reused. It holds no state of
 * its own: the functions that touch storage ask for the cache on each call and treat a missing
 * cache as a miss or a no-op. Storing stamps an entry with the platform clock, reading brings that
 * stamp back as `storedAt`, and the freshness test measures age from it. Reading does not test
 * freshness, so a caller who cares must pass the entry to isFresh itself.
 */
#include "NSURLCache.h"

#include "NSDate.h"
#include "PlatformClock.h"
#include "URLLoadingSystem.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <QIODevice>
#include <QNetworkDiskCache>
#include <QNetworkRequest>

#include <memory>

namespace {

// Fields that describe the bytes on the wire rather than the stored body, or
// that belong to one exchange only.
bool isTransportField(const QString &name)
{
    // The body is stored decoded. If Content-Encoding were kept, NSURLConnection::startFromCache
    // would try to decode plain bytes and throw the entry away.
    static const char *const names[] = { "content-encoding", "content-length", "transfer-encoding",
        "connection", "keep-alive", "set-cookie" };
    for (const char *n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// An HTTP date (IMF-fixdate, and the obsolete RFC 850 and asctime forms), in
// seconds since 1970; nullopt when it does not read as one.
std::optional<double> httpDate(const QString &text)
{
    // asctime pads a one-digit day with a second space; collapsing runs of spaces lets the
    // single-space format below match it.
    const QString t = text.trimmed().simplified();
    // The C locale reads English day and month names whatever language the user has set.
    const QLocale c = QLocale::c();
    struct Form
    {
        const char *format;
        bool twoDigitYear;
    };
    for (const Form &form : { Form { "ddd, dd MMM yyyy HH:mm:ss 'GMT'", false },
             Form { "dddd, dd-MMM-yy HH:mm:ss 'GMT'", true },
             Form { "ddd MMM d HH:mm:ss yyyy", false } }) {
        QDateTime moment = c.toDateTime(t, QLatin1String(form.format));
        if (!moment.isValid())
            continue;
        // The parsed value counts as local time. This relabels the same clock reading as UTC
        // without shifting it; converting instead would move the result by the local offset.
        moment.setTimeSpec(Qt::UTC);
        // Two-digit years read as 19xx; those before 1970 are of this century.
        if (form.twoDigitYear && moment.date().year() < 1970)
            moment = moment.addYears(100);
        return moment.toMSecsSinceEpoch() / 1000.0;
    }
    return std::nullopt;
}

} // namespace

double NSURLCache::freshnessLifetime(const HTTPHeaderFields &headers, double receivedAt)
{
    const QString control = headers.value(QStringLiteral("Cache-Control")).toLower();
    // The leading group makes the directive start at the beginning, a comma or a space, so a
    // longer name that merely ends in no-cache does not match. This test comes before max-age, so
    // "no-store, max-age=600" gives 0.
    static const QRegularExpression forbids(QStringLiteral("(^|[,\\s])(no-store|no-cache)\\b"));
    if (control.contains(forbids))
        return 0;
    static const QRegularExpression maxAge(QStringLiteral("(^|[,\\s])max-age\\s*=\\s*\"?(\\d+)"));
    const QRegularExpressionMatch age = maxAge.match(control);
    // max-age wins over Expires, even as max-age=0: "public, max-age=600" gives 600 and Expires is
    // not looked at.
    if (age.hasMatch())
        return age.captured(2).toDouble();
    const QString expires = headers.value(QStringLiteral("Expires"));
    if (expires.isNull())
        return 0;
    // An Expires that is no date ("0", "-1") means already expired.
    const std::optional<double> until = httpDate(expires);
    if (!until)
        return 0;
    const std::optional<double> date = httpDate(headers.value(QStringLiteral("Date")));
    // Both dates come from the server when it sends Date, so a wrong local clock does not matter:
    // Date 12:00:00 with Expires 12:10:00 gives 600. An Expires in the past is clamped to 0.
    return qMax(0.0, *until - date.value_or(receivedAt));
}

bool NSURLCache::isFresh(const Entry &entry, double now)
{
    const double lifetime = freshnessLifetime(entry.headers, entry.storedAt);
    if (lifetime <= 0)
        return false;
    bool ok = false;
    // Age is the time the answer had already spent in caches on its way here. With max-age=600 and
    // Age 100, an entry stored 450 seconds ago is fresh (550 < 600), and at 500 seconds it no
    // longer is. An Age that is missing, negative or not a number counts as 0.
    const double ageAtStore = entry.headers.value(QStringLiteral("Age")).trimmed().toDouble(&ok);
    // A clock set back makes the stored time lie ahead: that answer's age is
    // unknown, so it is not fresh.
    const double elapsed = now - entry.storedAt;
    if (elapsed < 0)
        return false;
    return (ok && ageAtStore > 0 ? ageAtStore : 0) + elapsed < lifetime;
}

std::optional<NSURLCache::Entry> NSURLCache::cachedEntryForURL(const NSURL &url)
{
    QNetworkDiskCache *cache = URLLoadingSystem::cache();
    if (!cache || url.isNull())
        return std::nullopt;
    const QNetworkCacheMetaData meta = cache->metaData(url.toQUrl());
    if (!meta.isValid())
        return std::nullopt;
    // The caller owns the device that data() returns, so the smart pointer frees it when the
    // function ends.
    std::unique_ptr<QIODevice> device(cache->data(url.toQUrl()));
    if (!device)
        return std::nullopt;
    Entry entry;
    entry.url = url;
    const QVariant status = meta.attributes().value(QNetworkRequest::HttpStatusCodeAttribute);
    entry.statusCode = status.isValid() ? status.toInt() : 200;
    for (const auto &field : meta.rawHeaders())
        entry.headers.add(QString::fromLatin1(field.first), QString::fromLatin1(field.second));
    entry.body = device->readAll();
    const QDateTime stored = meta.lastModified();
    // Without a valid stamp the entry seems stored in 1970, so its age exceeds ordinary lifetimes
    // and it reads as stale.
    entry.storedAt = stored.isValid() ? stored.toMSecsSinceEpoch() / 1000.0 : 0;
    return entry;
}

bool NSURLCache::storeEntryForURL(
    const NSURL &url, int statusCode, const HTTPHeaderFields &headers, const QByteArray &body)
{
    QNetworkDiskCache *cache = URLLoadingSystem::cache();
    if (!cache || url.isNull())
        return false;
    // With a maximum of 1000 bytes, a body of 500 is kept and one of 501 refused, so one answer
    // cannot push out nearly everything else.
    if (body.size() > cache->maximumCacheSize() / 2)
        return false;
    QNetworkCacheMetaData meta;
    meta.setUrl(url.toQUrl());
    QNetworkCacheMetaData::RawHeaderList raw;
    for (const auto &field : headers.fields()) {
        if (!isTransportField(field.first))
            raw.append({ field.first.toLatin1(), field.second.toLatin1() });
    }
    // Replaces the length dropped by the filter above, which may have counted coded bytes.
    raw.append({ "Content-Length", QByteArray::number(body.size()) });
    meta.setRawHeaders(raw);
    QNetworkCacheMetaData::AttributesMap attributes;
    attributes.insert(QNetworkRequest::HttpStatusCodeAttribute, statusCode);
    meta.setAttributes(attributes);
    // This is the time of storing, not the server's Last-Modified; cachedEntryForURL reads it back
    // as `storedAt`.
    meta.setLastModified(NSDate::date().toQDateTime());
    meta.setSaveToDisk(true);
    QIODevice *device = cache->prepare(meta);
    if (!device)
        return false;
    // The cache owns the prepared device. It must go either to insert() or, after a short write,
    // be given up through remove(), so that no partial body becomes an entry.
    if (device->write(body) != body.size()) {
        cache->remove(url.toQUrl());
        return false;
    }
    cache->insert(device);
    return true;
}

// Looks at the metadata alone, without reading the body or testing freshness or status, so true
// does not promise that a connection will answer from the entry.
bool NSURLCache::hasCachedResponseForRequest(const NSURLRequest &request)
{
    QNetworkDiskCache *cache = URLLoadingSystem::cache();
    return cache && !request.URL().isNull() && cache->metaData(request.URL().toQUrl()).isValid();
}

void NSURLCache::removeCachedResponseForRequest(const NSURLRequest &request)
{
    if (QNetworkDiskCache *cache = URLLoadingSystem::cache(); cache && !request.URL().isNull())
        cache->remove(request.URL().toQUrl());
}

void NSURLCache::removeAllCachedResponses()
{
    if (QNetworkDiskCache *cache = URLLoadingSystem::cache())
        cache->clear();
}

qint64 NSURLCache::currentDiskUsage()
{
    QNetworkDiskCache *cache = URLLoadingSystem::cache();
    return cache ? cache->cacheSize() : 0;
}
