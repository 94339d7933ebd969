#include "URLLoadingSystem.h"

#include "PlatformHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QThread>

#include <memory>

namespace {

QString cacheFolder()
{
    return QDir(PlatformHome::cachesPath()).filePath(QStringLiteral("URLCache"));
}

bool onMainThread()
{
    return QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

struct ThreadManager
{
    std::unique_ptr<QNetworkAccessManager> manager;
};

QNetworkDiskCache *newCache(QObject *parent)
{
    auto *cache = new QNetworkDiskCache(parent);
    cache->setCacheDirectory(cacheFolder());
    cache->setMaximumCacheSize(URLLoadingSystem::maximumCacheSize);
    return cache;
}

} // namespace

QNetworkAccessManager *URLLoadingSystem::manager()
{
    if (onMainThread()) {
        // Owned by the application object, so that it goes before Qt's own
        // network state is torn down.
        static QPointer<QNetworkAccessManager> main;
        if (!main) {
            main = new QNetworkAccessManager(QCoreApplication::instance());
            main->setCache(newCache(main));
        }
        return main;
    }
    thread_local ThreadManager local;
    if (!local.manager)
        local.manager = std::make_unique<QNetworkAccessManager>();
    return local.manager.get();
}

QNetworkDiskCache *URLLoadingSystem::cache()
{
    if (!onMainThread())
        return nullptr;
    QNetworkAccessManager *main = manager();
    auto *cache = qobject_cast<QNetworkDiskCache *>(main->cache());
    if (cache && QDir(cache->cacheDirectory()) != QDir(cacheFolder())) {
        // The home folder has moved. A new cache object, not a new folder for
        // the old one: QNetworkDiskCache remembers its last entry in memory.
        cache = newCache(main);
        main->setCache(cache);
    }
    return cache;
}
