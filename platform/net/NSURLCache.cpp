#include "NSURLCache.h"

#include "NSDate.h"
#include "URLLoadingSystem.h"

#include <QIODevice>
#include <QNetworkDiskCache>
#include <QNetworkRequest>

#include <memory>

namespace {

// Fields that describe the bytes on the wire rather than the stored body, or
// that belong to one exchange only.
bool isTransportField(const QString &name)
{
    static const char *const names[] = { "content-encoding", "content-length", "transfer-encoding",
        "connection", "keep-alive", "set-cookie" };
    for (const char *n : names) {
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<NSURLCache::Entry> NSURLCache::cachedEntryForURL(const NSURL &url)
{
    QNetworkDiskCache *cache = URLLoadingSystem::cache();
    if (!cache || url.isNull())
        return std::nullopt;
    const QNetworkCacheMetaData meta = cache->metaData(url.toQUrl());
    if (!meta.isValid())
        return std::nullopt;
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
    return entry;
}

bool NSURLCache::storeEntryForURL(
    const NSURL &url, int statusCode, const HTTPHeaderFields &headers, const QByteArray &body)
{
    QNetworkDiskCache *cache = URLLoadingSystem::cache();
    if (!cache || url.isNull())
        return false;
    if (body.size() > cache->maximumCacheSize() / 2)
        return false;
    QNetworkCacheMetaData meta;
    meta.setUrl(url.toQUrl());
    QNetworkCacheMetaData::RawHeaderList raw;
    for (const auto &field : headers.fields()) {
        if (!isTransportField(field.first))
            raw.append({ field.first.toLatin1(), field.second.toLatin1() });
    }
    raw.append({ "Content-Length", QByteArray::number(body.size()) });
    meta.setRawHeaders(raw);
    QNetworkCacheMetaData::AttributesMap attributes;
    attributes.insert(QNetworkRequest::HttpStatusCodeAttribute, statusCode);
    meta.setAttributes(attributes);
    meta.setLastModified(NSDate::date().toQDateTime());
    meta.setSaveToDisk(true);
    QIODevice *device = cache->prepare(meta);
    if (!device)
        return false;
    if (device->write(body) != body.size()) {
        cache->remove(url.toQUrl());
        return false;
    }
    cache->insert(device);
    return true;
}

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
