#pragma once

#include <QString>

// The application's sandbox: one folder holding Documents, the caches and the
// stored defaults. By default the per-user application data folder; the
// environment variable TAVRELO_HOME names another (every test uses a fresh one).
class PlatformHome
{
public:
    static QString path();
    static QString documentsPath(); // <home>/Documents
    static QString cachesPath();    // <home>/Library/Caches
    static QString preferencesPath(); // <home>/Library/Preferences
    // Points the process at another home folder (tests); an empty path returns
    // to the environment's or the default one. Folders are created on demand.
    static void setPath(const QString &path);
};
