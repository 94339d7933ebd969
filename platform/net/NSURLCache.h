#pragma once

#include "HTTPHeaderFields.h"
#include "NSURL.h"
#include "NSURLRequest.h"

#include <QByteArray>
#include <optional>

// The URL cache on disk that connections read and fill (see URLLoadingSystem
// for where it lives). Answers are kept by address; the policy
// ReturnCacheDataElseLoad stores every successful GET answer itself, whatever
// the server says of its freshness, and later returns it at any age. The
// policies UseProtocolCachePolicy and ReloadIgnoringLocalCacheData store an
// answer only when its freshness headers give it a lifetime, and
// UseProtocolCachePolicy takes a stored answer only while it is fresh; ages
// are measured on the platform clock.
class NSURLCache
{
public:
    struct Entry
    {
        NSURL url;
        int statusCode = 200;
        HTTPHeaderFields headers; // as received; a Content-Encoding means `body` is still coded
        QByteArray body;
        double storedAt = 0; // seconds since 1970 (platform clock) of the store
    };

    // How long an answer stays fresh after it was received, from its header
    // fields (Cache-Control max-age, else Expires against Date), in seconds;
    // 0 when it says nothing of its freshness or forbids reuse without a check
    // (no-cache, no-store). `receivedAt`: seconds since 1970, for an Expires
    // without a Date.
    static double freshnessLifetime(const HTTPHeaderFields &headers, double receivedAt);
    // Whether a stored answer may still be used without asking the server.
    static bool isFresh(const Entry &entry, double now);

    // The stored answer for the address, if any (main thread only).
    static std::optional<Entry> cachedEntryForURL(const NSURL &url);
    // Stores a plain (decoded) answer under `url`, replacing any earlier one;
    // answers whether it was kept (a body too large for the cache is not).
    static bool storeEntryForURL(
        const NSURL &url, int statusCode, const HTTPHeaderFields &headers, const QByteArray &body);

    static bool hasCachedResponseForRequest(const NSURLRequest &request);
    static void removeCachedResponseForRequest(const NSURLRequest &request);
    static void removeAllCachedResponses();
    static qint64 currentDiskUsage();
};
