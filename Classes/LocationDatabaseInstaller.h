#pragma once

#include <QString>

#include <functional>

// Installs the location database at launch: the bundle's read-only
// tavrelo.db becomes the working copy in the documents folder, and at every
// later launch the working copy's reference data is replaced by the shipped
// one while the user's favourites (table preferiti) are carried over.
//
// The refresh never leaves a half-made working copy: the new copy is built
// beside it (shipped file copied to a temporary file, favourites inserted
// there) and then renamed over the working copy in one atomic step. Whatever
// moment the process is killed, the working path holds either the old
// complete copy or the new complete copy with the favourites.
//
// The application delegate's dataBaseInstall/dataBaseUpdate forward here.
class LocationDatabaseInstaller
{
public:
    // The points of a refresh after which a test can stop it, as if the
    // process had been killed there.
    enum class Step {
        FavouritesRead, // the working copy's favourites are in memory
        TemporaryCopied, // the shipped file is copied to the temporary file
        FavouritesInserted, // the favourites are in the temporary file
        Replaced, // the temporary file has taken the working copy's place
    };
    // Called after each step; answering false ends the refresh on the spot,
    // without any clean-up.
    using StepHook = std::function<bool(Step)>;

    // File name of the database in the bundle and in the documents folder, and
    // of the copy being built beside the working one.
    static QString databaseFileName() { return QStringLiteral("tavrelo.db"); }
    static QString temporaryFileName() { return QStringLiteral("tavrelo.db.new"); }
    // User-defaults key of the time (whole seconds since 1970) of the last
    // installation or refresh.
    static QString lastUpdateKey() { return QStringLiteral("lastDatabaseUpdate"); }

    static QString workingPath();
    static QString temporaryPath();
    static QString shippedPath();

    // Makes sure the working copy exists (a copy of the shipped file on the
    // first launch) or refreshes it (dataBaseUpdate); records the time.
    void dataBaseInstall();
    // Replaces the working copy by the shipped copy, keeping the favourites.
    // On failure the working copy stays as it was and one line is logged.
    void dataBaseUpdate();

    void setStepHook(StepHook hook) { m_hook = std::move(hook); }

private:
    bool reached(Step step) const { return !m_hook || m_hook(step); }
    static void recordUpdateTime();

    StepHook m_hook;
};
