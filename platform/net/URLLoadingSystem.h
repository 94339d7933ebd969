#pragma once

#include <QtGlobal>

class QNetworkAccessManager;
class QNetworkDiskCache;

// The machinery under the connections: one network access manager per thread,
// made on first use, and the URL cache on disk under the home folder's caches
// ("<caches>/URLCache"). The cache belongs to the main thread's manager only;
// connections on other threads load without it. The cache folder follows the
// home folder when tests move it.
class URLLoadingSystem
{
public:
    static QNetworkAccessManager *manager();
    // The main thread's URL cache (null on other threads).
    static QNetworkDiskCache *cache();
    static constexpr qint64 maximumCacheSize = 20 * 1024 * 1024;
};
