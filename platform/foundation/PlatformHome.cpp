/*
 * Works out the application's folders afresh on each call, so a change of override or environment
 * takes effect at once. The override wins over the environment variable, which wins over the
 * per-user data folder, and the subfolders are built on path().
 */
#include "PlatformHome.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString g_override;

QString ensure(const QString &path)
{
    QDir().mkpath(path);
    return path;
}
} // namespace

QString PlatformHome::path()
{
    if (!g_override.isEmpty())
        return ensure(g_override);
    const QString env = qEnvironmentVariable("TAVRELO_HOME");
    // A relative value is resolved against the working directory at the time of the call.
    if (!env.isEmpty())
        return ensure(QDir(env).absolutePath());
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return ensure(base + QStringLiteral("/tavrelo"));
}

QString PlatformHome::documentsPath()
{
    return ensure(path() + QStringLiteral("/Documents"));
}

QString PlatformHome::cachesPath()
{
    return ensure(path() + QStringLiteral("/Library/Caches"));
}

QString PlatformHome::preferencesPath()
{
    return ensure(path() + QStringLiteral("/Library/Preferences"));
}

void PlatformHome::setPath(const QString &path)
{
    g_override = path;
}
