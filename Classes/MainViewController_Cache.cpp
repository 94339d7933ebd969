// The response cache: the raw answer of each Home report request, one file
// per location reference in the "cache" folder of the documents directory.
// A file at most 2 minutes old is shown instead of a request; after a failed
// request, one up to 48 hours old. Ages follow the files' modification
// dates, which the file manager writes by the platform clock.

#include "MainViewController.h"

#include "NSFileManager.h"
#include "PlatformHome.h"
#include "PlatformLog.h"

#include <QDir>

namespace {

const QString kRemovalFailed = QStringLiteral("CACHE: File removal failed!");

QString documentsFile(const QString &relative)
{
    return QDir(PlatformHome::documentsPath()).filePath(relative);
}

// The folder exists, made now when it was missing (no intermediate folders:
// the documents folder is the platform's).
bool ensureCacheFolder()
{
    NSFileManager *files = NSFileManager::defaultManager();
    const QString folder = MainViewController::cacheFolderPath();
    bool isDirectory = false;
    if (files->fileExistsAtPathIsDirectory(folder, &isDirectory))
        return isDirectory;
    return files->createDirectoryAtPathWithIntermediateDirectoriesAttributesError(folder, false);
}

double minutesSince(const NSDate &date)
{
    return -date.timeIntervalSinceNow() / 60.0;
}

// A file dated after now (the clock was set back since it was written) has
// no age that can be trusted: it counts as stale, never as fresh for ever.
bool olderThan(const NSDate &date, double minutes)
{
    const double age = minutesSince(date);
    return age < 0 || age > minutes;
}

} // namespace

QString MainViewController::cacheFileName(int lid, int type, bool hourly)
{
    QString name = QStringLiteral("cache/cachedData_%1_%2").arg(lid).arg(type);
    if (type == 0 && hourly)
        name += QLatin1String("_h");
    return name;
}

QString MainViewController::cacheFolderPath()
{
    return documentsFile(QStringLiteral("cache"));
}

bool MainViewController::getFileFromCache(bool fresh)
{
    // The fallback after a failed request looks for the location that was
    // requested, which a hand-off may have changed meanwhile; a request for
    // a position has no file.
    const std::optional<RequestedReference> ref = fresh
        ? std::optional<RequestedReference>({ m_currentLid, m_currentType, m_previsione == 1 })
        : m_requested;
    if (!ref || ref->lid == 0)
        return false;
    return showCacheFile(cacheFileName(ref->lid, ref->type, ref->hourly),
        fresh ? kFreshCacheMinutes : kFallbackCacheMinutes);
}

bool MainViewController::showCacheFile(const QString &relativeName, double maximumMinutes)
{
    if (!ensureCacheFolder())
        return false;
    NSFileManager *files = NSFileManager::defaultManager();
    const QString path = documentsFile(relativeName);
    if (!files->fileExistsAtPath(path))
        return false;
    const NSDate modified
        = NSFileManager::fileModificationDate(files->attributesOfItemAtPathError(path));
    if (modified.isNull())
        return false;
    m_creationDate = modified;
    if (olderThan(modified, maximumMinutes))
        return false;

    const QByteArray bytes = files->contentsAtPath(path);
    if (bytes.isNull())
        return false;
    // Only one parse at a time: during a walk the file is taken unshown.
    if (!m_walking) {
        m_document.parse(bytes);
        parseData();
    }
    addTimer(m_refreshTime);
    return true;
}

void MainViewController::saveToCache()
{
    if (!m_requested || m_requested->lid == 0)
        return;
    if (!ensureCacheFolder())
        return;
    // Written whole or not at all; a failed write leaves the old file.
    NSFileManager::defaultManager()->createFileAtPathContentsAttributes(
        documentsFile(cacheFileName(m_requested->lid, m_requested->type, m_requested->hourly)),
        m_feed.data());
}

void MainViewController::cacheCleaner()
{
    NSFileManager *files = NSFileManager::defaultManager();
    const QString folder = cacheFolderPath();
    bool isDirectory = false;
    if (!files->fileExistsAtPathIsDirectory(folder, &isDirectory) || !isDirectory)
        return;
    const QDir dir(folder);
    for (const QString &relative : files->subpathsOfDirectoryAtPathError(folder)) {
        const QString path = dir.filePath(relative);
        const QVariantMap attributes = files->attributesOfItemAtPathError(path);
        if (attributes.isEmpty())
            return; // the remaining files wait for the next pass
        if (attributes.value(NSFileType).toString() == NSFileTypeDirectory)
            continue;
        if (!olderThan(NSFileManager::fileModificationDate(attributes), kFallbackCacheMinutes))
            continue;
        if (!files->removeItemAtPathError(path))
            NSLog(kRemovalFailed);
    }
}

void MainViewController::deleteFileFromCacheWithName(const QString &name)
{
    // A plain file name of the cache folder: nothing outside it is removed.
    const bool plain = !name.isEmpty() && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.startsWith(QLatin1Char('.'));
    if (!plain
        || !NSFileManager::defaultManager()->removeItemAtPathError(
            QDir(cacheFolderPath()).filePath(name)))
        NSLog(kRemovalFailed);
}
