#include "LocationDatabaseInstaller.h"

#include "NSBundle.h"
#include "NSError.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "PlatformClock.h"
#include "PlatformHome.h"
#include "PlatformLog.h"
#include "Sqlite.h"

#include <QDir>

#include <cmath>

namespace {

const QString kReadFavourites = QStringLiteral("SELECT * FROM preferiti;");
// The user's row wins over a row of the same (id, type) that the shipped copy
// may hold.
const QString kInsertFavourite
    = QStringLiteral("INSERT OR REPLACE INTO preferiti (id, type, lastView, nome, pid, nid) VALUES "
                     "(?, ?, ?, ?, ?, ?)");
const QStringList kFavouriteColumns { QStringLiteral("id"), QStringLiteral("type"),
    QStringLiteral("lastView"), QStringLiteral("nome"), QStringLiteral("pid"),
    QStringLiteral("nid") };

void logError(const NSError &error)
{
    NSLog(QStringLiteral("DATABASE ERROR: '%1'.").arg(error.localizedDescription()));
}

void logRemovalFailed()
{
    NSLog(QStringLiteral("DATABASE ERROR: removal failed!"));
}

// Sqlite reads an INTEGER as a 64-bit number but binds such a number as text;
// a native long binds as an INTEGER again, so a value read back is written
// back with its storage type (a lastView past 2038 included).
QVariant asStored(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<qlonglong>() && sizeof(long) == sizeof(qlonglong))
        return QVariant::fromValue(long(value.toLongLong()));
    return value;
}

// Removes a file if it is there; false when it stays.
bool removeIfPresent(const QString &path)
{
    NSFileManager *fm = NSFileManager::defaultManager();
    return !fm->fileExistsAtPath(path) || fm->removeItemAtPathError(path);
}

// SQLite's rollback journal lives beside the database under this name.
QString journalOf(const QString &path)
{
    return path + QStringLiteral("-journal");
}

} // namespace

QString LocationDatabaseInstaller::workingPath()
{
    return QDir(PlatformHome::documentsPath()).filePath(databaseFileName());
}

QString LocationDatabaseInstaller::temporaryPath()
{
    return QDir(PlatformHome::documentsPath()).filePath(temporaryFileName());
}

QString LocationDatabaseInstaller::shippedPath()
{
    NSBundle *bundle = NSBundle::mainBundle();
    const QString found
        = bundle->pathForResourceOfType(QStringLiteral("tavrelo"), QStringLiteral("db"));
    // A missing file still gets its path, so that the copy fails with an error
    // naming it.
    return found.isEmpty() ? QDir(bundle->resourcePath()).filePath(databaseFileName()) : found;
}

void LocationDatabaseInstaller::recordUpdateTime()
{
    const auto seconds = qlonglong(std::floor(PlatformClock::now()));
    NSUserDefaults::standardUserDefaults()->setObjectForKey(
        QVariant::fromValue(seconds), lastUpdateKey());
}

void LocationDatabaseInstaller::dataBaseInstall()
{
    NSFileManager *fm = NSFileManager::defaultManager();
    const QString working = workingPath();
    if (fm->fileExistsAtPath(working)) {
        dataBaseUpdate();
        return;
    }
    NSError error;
    if (!fm->copyItemAtPathToPathError(shippedPath(), working, &error))
        logError(error);
    recordUpdateTime();
}

void LocationDatabaseInstaller::dataBaseUpdate()
{
    NSFileManager *fm = NSFileManager::defaultManager();
    const QString working = workingPath();
    const QString temporary = temporaryPath();

    // 1. The favourites of the working copy. A copy that has no favourites
    // table (or is no database at all) carries none over; but when the table
    // is there and cannot be read now (another program holds a lock on the
    // file, an I/O or a read error part-way) the refresh stops, since going
    // on would throw the user's favourites away with the old copy.
    QueryResult favourites;
    {
        auto db = Sqlite::initWithFile(databaseFileName());
        std::optional<QueryResult> rows;
        if (db)
            rows = db->executeQuery(kReadFavourites);
        if (rows) {
            favourites = *rows;
        } else if (!db || db->lastFailure() != Sqlite::Failure::BadStatement) {
            const QString reason
                = db ? db->lastErrorMessage() : QStringLiteral("the file cannot be opened");
            NSLog(QStringLiteral("DATABASE ERROR: '%1'.")
                      .arg(QStringLiteral("The favourites of \"%1\" cannot be read (%2); the "
                                          "database is not refreshed.")
                               .arg(databaseFileName(), reason)));
            return;
        }
    }
    if (!reached(Step::FavouritesRead))
        return;

    // 2. A fresh copy of the shipped file beside the working copy. What an
    // earlier, interrupted refresh left there is thrown away first.
    if (!removeIfPresent(temporary) || !removeIfPresent(journalOf(temporary))) {
        logRemovalFailed();
        return;
    }
    NSError error;
    if (!fm->copyItemAtPathToPathError(shippedPath(), temporary, &error)) {
        logError(error);
        removeIfPresent(temporary);
        return;
    }
    if (!reached(Step::TemporaryCopied))
        return;

    // 3. The favourites go into the new copy before it is put in place, so
    // that they are never missing from the working path. A row that cannot
    // be inserted is lost alone.
    if (!favourites.isEmpty()) {
        auto db = Sqlite::initWithFile(temporaryFileName());
        if (!db) {
            logError(NSError(NSCocoaErrorDomain, NSFileReadUnknownError,
                { { NSLocalizedDescriptionKey,
                      QStringLiteral("The file \"%1\" could not be opened.")
                          .arg(temporaryFileName()) },
                    { NSFilePathErrorKey, temporary } }));
            removeIfPresent(temporary);
            return;
        }
        for (const QueryRow &row : std::as_const(favourites)) {
            QVariantList values;
            for (const QString &column : kFavouriteColumns)
                values << (row.contains(column) ? asStored(row.value(column))
                                                : Sqlite::nullMarker());
            db->executeNonQuery(kInsertFavourite, values);
        }
    }
    if (!reached(Step::FavouritesInserted))
        return;

    // 4. One atomic rename puts the new copy in the working copy's place.
    if (!fm->replaceItemAtPathWithItemAtPathError(working, temporary)) {
        logRemovalFailed();
        removeIfPresent(temporary);
        return;
    }
    // A journal left by the old copy would be played back into the new one.
    removeIfPresent(journalOf(working));
    if (!reached(Step::Replaced))
        return;

    // 5. The time of the refresh.
    recordUpdateTime();
}
