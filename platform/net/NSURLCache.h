#pragma once

#include "HTTPHeaderFields.h"
#include "NSURL.h"
#include "NSURLRequest.h"

#include <QByteArray>
#include <optional>

// The URL cache on disk that connections read and fill (see URLLoadingSystem
// for where it lives). Answers are kept by address; the policy
// ReturnCacheDataElseLoad stores every successful GET answer itself, whatever
// the server says of its freshness, and later returns it at any age.
class NSURLCache
{
public:
    struct Entry
    {
        NSURL url;
        int statusCode = 200;
        HTTPHeaderFields headers; // as received; a Content-Encoding means `body` is still coded
        QByteArray body;
    };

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
