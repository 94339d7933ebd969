// Installation and refresh of the working copy of the location database:
// first launch, favourites carried over, broken working copies, failing file
// operations, and a refresh killed between any two of its steps.
#include "LocationDatabaseInstaller.h"
#include "LogCapture.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "NSUserDefaults.h"
#include "TestHome.h"
#include "VirtualTime.h"

#include <QtTest>

#include <sqlite3.h>

#include <memory>

using Step = LocationDatabaseInstaller::Step;
// QFETCH and addColumn carry the step through QVariant, which needs the enum registered as a meta
// type. killedAfterStep depends on it.
Q_DECLARE_METATYPE(LocationDatabaseInstaller::Step)

namespace {

// The working copy and the shipped copy are both built from this statement, so their columns
// match. The key is the pair (id, type): the same id with another type is a different favourite,
// and two rows clash only when both values agree.
const char *const kFavouritesTable = "CREATE TABLE preferiti (id INTEGER NOT NULL, type INTEGER "
                                     "NOT NULL, lastView INTEGER, nome TEXT, pid TEXT, "
                                     "nid TEXT, PRIMARY KEY (id, type));";

// Runs one or more statements separated by semicolons and creates the file if it is missing. It
// returns false as soon as the open or a statement fails; statements that ran before the failure
// stay in effect.
bool exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite can hand out a connection even when the open fails, so it is closed on both paths;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

// Rows of a query as "a|b|c" texts, NULL written as "NULL"; an error gives
// the single row "ERROR".
QStringList query(const QString &path, const QString &sql)
{
    QStringList out;
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    // Read-only mode makes a missing file an error. A plain open would create an empty database
    // there and upset the later checks on which files exist.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        // A failed prepare leaves the statement null, so only the connection has to be released
        // here.
        sqlite3_close(db);
        return { QStringLiteral("ERROR") };
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // NULL and empty text must stay apart: the Monaco row ends in "NULL|DE", while the A1
            // row with two empty codes ends in "||".
            cells << (sqlite3_column_type(st, i) == SQLITE_NULL
                    ? QStringLiteral("NULL")
                    : QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
        }
        out << cells.join(QLatin1Char('|'));
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has open
    // statements.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QStringList favouritesOf(const QString &path)
{
    // The rows are compared as ordered lists, so the sort is part of the expected result. The
    // typeof column shows how lastView is stored, which the printed digits alone would not tell.
    return query(path,
        QStringLiteral("SELECT id, type, lastView, typeof(lastView), nome, pid, nid FROM preferiti "
                       "ORDER BY id, type"));
}

// Which reference data a file holds: "old" (the working copy's) or "new"
// (the shipped one's); "ERROR" when it is no database of ours.
QString editionOf(const QString &path)
{
    // A readable info table without rows gives "none", so it can be told from "ERROR", where the
    // table could not be queried at all.
    return query(path, QStringLiteral("SELECT edition FROM info")).value(0, QStringLiteral("none"));
}

// A missing file and an empty one both give an empty array.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The favourites of the working copy before a refresh, and what the new copy
// must hold afterwards: the three of the user (one past 2038, one with a NULL
// province, one with empty codes), plus the user's own row of a location that
// the shipped copy also lists, which wins, beside the shipped copy's other row.
const QString kUserFavourites = QStringLiteral(
    "INSERT INTO preferiti VALUES (58091, 0, 1700000000, 'Roma', 'RM', 'IT');"
    "INSERT INTO preferiti VALUES (3867714, 0, 4102444800, 'Monaco di Baviera', NULL, 'DE');"
    "INSERT INTO preferiti VALUES (400001, 5, 1600000000, 'A1 Autostrada del Sole', '', '');"
    "INSERT INTO preferiti VALUES (7, 0, 1650000000, 'Mine', 'TO', 'IT');");
// The order is that of favouritesOf, by id and then type, not that of the inserts: id 7 goes in
// last but comes out first.
const QStringList kUserRows {
    "7|0|1650000000|integer|Mine|TO|IT",
    "58091|0|1700000000|integer|Roma|RM|IT",
    "400001|5|1600000000|integer|A1 Autostrada del Sole||",
    "3867714|0|4102444800|integer|Monaco di Baviera|NULL|DE",
};
// Four user rows and two shipped ones give five, because (7, 0) occurs in both. The user's
// "1650000000, Mine" stands there in place of "100, Shipped", and row 8 comes from the shipped
// copy alone.
const QStringList kAfterRefresh {
    "7|0|1650000000|integer|Mine|TO|IT",
    "8|0|100|integer|Shipped|MI|IT",
    "58091|0|1700000000|integer|Roma|RM|IT",
    "400001|5|1600000000|integer|A1 Autostrada del Sole||",
    "3867714|0|4102444800|integer|Monaco di Baviera|NULL|DE",
};
// What the shipped copy holds, and so also what a new working copy must hold when there were no
// favourites to carry over.
const QStringList kShippedRows {
    "7|0|100|integer|Shipped|TO|IT",
    "8|0|100|integer|Shipped|MI|IT",
};

// The fraction shows that the recorded time is cut to whole seconds: the tests expect 1750000000,
// where rounding would give 1750000001.
constexpr double kNow = 1750000000.75;

} // namespace

// Qt Test calls init and cleanup around each test, and around each data row of the tests that have
// a matching _data slot. A typical test prepares the working path, runs dataBaseInstall, then
// compares four things: the working file, the temporary file, the captured log and the recorded
// time.
class TestInstaller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstLaunch();
    void firstLaunchCopyFails();
    void refreshCarriesFavourites();
    void workingCopyWithoutFavourites_data();
    void workingCopyWithoutFavourites();
    void shippedCopyUnreadable_data();
    void shippedCopyUnreadable();
    void favouritesUnreadableNow_data();
    void favouritesUnreadableNow();
    void workingCopyCannotBeReplaced();
    void staleTemporaryFile();
    void staleTemporaryFileCannotBeRemoved();
    void killedAfterStep_data();
    void killedAfterStep();

private:
    QString working() const { return LocationDatabaseInstaller::workingPath(); }
    QString temporary() const { return LocationDatabaseInstaller::temporaryPath(); }
    // An invalid variant means that no time was recorded; the tests of a stopped refresh check for
    // that.
    QVariant lastUpdate() const
    {
        return NSUserDefaults::standardUserDefaults()->objectForKey(
            LocationDatabaseInstaller::lastUpdateKey());
    }
    // Call this before dataBaseInstall and once per test, since CREATE TABLE fails on a file that
    // already has these tables. A failed check in here marks the test as failed but returns only
    // from this helper.
    void makeWorkingCopy()
    {
        QVERIFY(exec(working(),
            QStringLiteral("CREATE TABLE info (edition TEXT); INSERT INTO info VALUES ('old');")
                + QLatin1String(kFavouritesTable) + kUserFavourites));
        QCOMPARE(favouritesOf(working()), kUserRows);
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QTemporaryDir> m_bundle;
    std::unique_ptr<VirtualTime> m_time;
    QString m_shipped;
};

// Builds everything anew for each test or data row, so that no file or setting of an earlier one
// can decide the result.
void TestInstaller::init()
{
    m_home = std::make_unique<TestHome>();
    QVERIFY(m_home->isValid());
    m_time = std::make_unique<VirtualTime>(kNow);

    // A small shipped copy: its own reference data and two favourites.
    m_bundle = std::make_unique<QTemporaryDir>();
    QVERIFY(m_bundle->isValid());
    m_shipped = m_bundle->filePath(QStringLiteral("tavrelo.db"));
    QVERIFY(exec(m_shipped,
        QStringLiteral("CREATE TABLE info (edition TEXT); INSERT INTO info VALUES ('new');")
            + QLatin1String(kFavouritesTable)
            + "INSERT INTO preferiti VALUES (7, 0, 100, 'Shipped', 'TO', 'IT');"
              "INSERT INTO preferiti VALUES (8, 0, 100, 'Shipped', 'MI', 'IT');"));
    // A bundle is read-only; the working copy made from it must not be.
    QVERIFY(
        QFile::setPermissions(m_shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The installer finds its source through the bundle path. The check after it makes sure that
    // it will look at the very file built here.
    NSBundle::setBundlePath(m_bundle->path());
    QCOMPARE(LocationDatabaseInstaller::shippedPath(), m_shipped);
}

// This also runs after a test that failed half-way. The injector and the bundle path are static
// state and would otherwise reach into the next test.
void TestInstaller::cleanup()
{
    NSFileManager::setFailureInjector({});
    // The path is reset before the directory it names is deleted further down.
    NSBundle::setBundlePath(QString());
    m_time.reset();
    m_bundle.reset();
    m_home.reset();
}

void TestInstaller::firstLaunch()
{
    LogCapture log;
    QVERIFY(!QFile::exists(working()));
    LocationDatabaseInstaller().dataBaseInstall();

    // With no earlier favourites the result must be the shipped file byte for byte, with nothing
    // merged into it.
    QCOMPARE(bytesOf(working()), bytesOf(m_shipped));
    QCOMPARE(favouritesOf(working()), kShippedRows);
    // init made the shipped file read-only, so a copy that kept those permissions would fail here.
    QVERIFY(QFile::permissions(working()) & QFile::WriteOwner);
    QCOMPARE(lastUpdate().toLongLong(), 1750000000LL);
    QCOMPARE(log.lines(), QStringList());
}

// A failed first copy differs from a stopped refresh: the time is recorded here, while
// shippedCopyUnreadable expects none.
void TestInstaller::firstLaunchCopyFails()
{
    LogCapture log;
    QVERIFY(QFile::remove(m_shipped));
    LocationDatabaseInstaller().dataBaseInstall();

    QVERIFY(!QFile::exists(working()));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(
        log.lines().first().startsWith("DATABASE ERROR: '") && log.lines().first().endsWith("'."),
        qPrintable(log.lines().first()));
    // The time is recorded also after a failed copy.
    QCOMPARE(lastUpdate().toLongLong(), 1750000000LL);
}

void TestInstaller::refreshCarriesFavourites()
{
    makeWorkingCopy();
    // The capture starts after the fixture is built, so the empty log expected below concerns the
    // installer alone.
    LogCapture log;
    LocationDatabaseInstaller().dataBaseInstall();

    QCOMPARE(editionOf(working()), QStringLiteral("new"));
    QCOMPARE(favouritesOf(working()), kAfterRefresh);
    QVERIFY(QFile::permissions(working()) & QFile::WriteOwner);
    QVERIFY(!QFile::exists(temporary()));
    QCOMPARE(favouritesOf(m_shipped), kShippedRows); // the bundle is never written
    QCOMPARE(lastUpdate().toLongLong(), 1750000000LL);
    QCOMPARE(log.lines(), QStringList());

    // A second launch changes nothing more.
    LocationDatabaseInstaller().dataBaseInstall();
    // Row 8 now sits in the working copy like one of the user's own. Putting these five rows over
    // the shipped two must give the same five again.
    QCOMPARE(favouritesOf(working()), kAfterRefresh);
}

// Four kinds of working copy from which no favourites can be taken. Each must be replaced by the
// shipped copy without an error line, unlike the tables in favouritesUnreadableNow, which exist
// but fail while being read.
void TestInstaller::workingCopyWithoutFavourites_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: an SQLite file made by `sql`
    QTest::addColumn<QString>("sql");

    QTest::newRow("no favourites table")
        << QByteArray() << "CREATE TABLE info (edition TEXT); INSERT INTO info VALUES ('old');";
    // The table has the right name but none of the expected columns, so its single row must not
    // turn up in the new copy.
    QTest::newRow("favourites table of other columns")
        << QByteArray() << "CREATE TABLE preferiti (x INTEGER); INSERT INTO preferiti VALUES (1);";
    // The text has 39 bytes, so 200 repeats make 7800, well beyond the 100-byte header by which
    // SQLite recognises its files.
    QTest::newRow("not a database")
        << QByteArray("this is no SQLite file, only some text\n").repeated(200) << QString();
    // SQLite accepts a file of zero bytes as a valid database without tables, so this case opens
    // where the text file does not.
    QTest::newRow("empty file") << QByteArray("") << QString();
}

void TestInstaller::workingCopyWithoutFavourites()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, sql);
    // An empty sql column selects the raw bytes. The file object ends with this block, which
    // flushes and closes it before the installer opens the path.
    if (sql.isEmpty()) {
        QFile f(working());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
    } else {
        QVERIFY(exec(working(), sql));
    }

    LogCapture log;
    LocationDatabaseInstaller().dataBaseInstall();
    QCOMPARE(editionOf(working()), QStringLiteral("new"));
    QCOMPARE(favouritesOf(working()), kShippedRows);
    QCOMPARE(log.lines(), QStringList());
}

void TestInstaller::shippedCopyUnreadable_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("copy refused") << false;
    QTest::newRow("file missing") << true;
}

// Whether the source is gone or only its copying is refused, the refresh must leave the working
// copy untouched, byte for byte, and clear away its temporary file.
void TestInstaller::shippedCopyUnreadable()
{
    QFETCH(bool, missing);
    makeWorkingCopy();
    const QByteArray before = bytesOf(working());
    if (missing)
        QVERIFY(QFile::remove(m_shipped));
    else
        NSFileManager::setFailureInjector([this](NSFileManager::Operation op, const QString &path) {
            // Only copying from the shipped path fails; other file operations go through as usual.
            return op == NSFileManager::Operation::Copy && path == m_shipped;
        });

    LogCapture log;
    LocationDatabaseInstaller().dataBaseInstall();

    QCOMPARE(bytesOf(working()), before);
    QCOMPARE(favouritesOf(working()), kUserRows);
    QVERIFY(!QFile::exists(temporary()));
    QCOMPARE(log.lines().size(), 1);
    // The fixed parts take 17 and 2 characters, 19 together, so a length above 20 demands at least
    // two characters of message between the quotes.
    QVERIFY2(log.lines().first().startsWith("DATABASE ERROR: '")
            && log.lines().first().endsWith("'.") && log.lines().first().size() > 20,
        qPrintable(log.lines().first()));
    QVERIFY(!lastUpdate().isValid());
}

void TestInstaller::favouritesUnreadableNow_data()
{
    QTest::addColumn<bool>("locked"); // else: the read fails after the first row

    QTest::newRow("another connection holds a write lock") << true;
    QTest::newRow("read error part-way") << false;
}

// A favourites table that is there but cannot be read at this moment stops
// the refresh: the working copy and every favourite stay as they were.
void TestInstaller::favouritesUnreadableNow()
{
    QFETCH(bool, locked);
    sqlite3 *other = nullptr;
    if (locked) {
        makeWorkingCopy();
        QCOMPARE(sqlite3_open(working().toUtf8().constData(), &other), SQLITE_OK);
        // The exclusive transaction keeps other connections from reading the file. The update
        // writes the value that is already there, so the edition check below is not affected.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE info SET edition = 'old';", nullptr,
                     nullptr, nullptr),
            SQLITE_OK);
    } else {
        // The second row raises an integer overflow while it is stepped.
        QVERIFY(exec(working(),
            QStringLiteral("CREATE TABLE info (edition TEXT); INSERT INTO info VALUES ('old');"
                           "CREATE TABLE saved (id INTEGER, type INTEGER);"
                           "INSERT INTO saved VALUES (1, 0); INSERT INTO saved VALUES (2, 0);"
                           "CREATE VIEW preferiti AS SELECT CASE WHEN id > 1 THEN "
                           "abs(-9223372036854775807 - 1) ELSE id END AS id, type, 1 AS lastView, "
                           "'x' AS nome, NULL AS pid, NULL AS nid FROM saved;")));
    }

    LogCapture log;
    LocationDatabaseInstaller().dataBaseInstall();
    // The lock has to outlast the installer run but end before the checks, whose own read-only
    // queries would be blocked by it too.
    if (other) {
        QCOMPARE(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }

    QCOMPARE(editionOf(working()), QStringLiteral("old"));
    QVERIFY(!QFile::exists(temporary()));
    QCOMPARE(log.lines().size(), 1);
    QVERIFY2(
        log.lines().first().startsWith("DATABASE ERROR: '") && log.lines().first().endsWith("'."),
        qPrintable(log.lines().first()));
    QVERIFY(!lastUpdate().isValid());
    // The view fails on each read, so there are no favourites to compare and no later launch that
    // could succeed.
    if (!locked)
        return;
    QCOMPARE(favouritesOf(working()), kUserRows);

    // Once the lock is gone the next launch refreshes with the favourites.
    LocationDatabaseInstaller().dataBaseInstall();
    QCOMPARE(editionOf(working()), QStringLiteral("new"));
    QCOMPARE(favouritesOf(working()), kAfterRefresh);
}

void TestInstaller::workingCopyCannotBeReplaced()
{
    makeWorkingCopy();
    const QByteArray before = bytesOf(working());
    // Replacing, moving and removing are all refused for the working path, so the test does not
    // hang on which of them the installer uses for the swap.
    NSFileManager::setFailureInjector([this](NSFileManager::Operation op, const QString &path) {
        return (op == NSFileManager::Operation::Replace || op == NSFileManager::Operation::Move
                   || op == NSFileManager::Operation::Remove)
            && path == working();
    });

    LogCapture log;
    LocationDatabaseInstaller().dataBaseInstall();

    QCOMPARE(bytesOf(working()), before);
    QCOMPARE(favouritesOf(working()), kUserRows);
    // The temporary copy was finished by then, and a failed swap must still remove it.
    QVERIFY(!QFile::exists(temporary()));
    QCOMPARE(log.lines(), QStringList { "DATABASE ERROR: removal failed!" });
    QVERIFY(!lastUpdate().isValid());
}

void TestInstaller::staleTemporaryFile()
{
    // A copy half-made by a refresh that was killed, with its journal.
    makeWorkingCopy();
    // The edition "stale" would show up in the final check if the leftover were used in place of a
    // new copy.
    QVERIFY(exec(temporary(),
        QStringLiteral("CREATE TABLE info (edition TEXT); INSERT INTO info VALUES ('stale');")));
    // SQLite looks for a journal under the database name plus "-journal". One left behind would
    // sit beside the new temporary copy, so it has to go along with the old file.
    QFile journal(temporary() + QStringLiteral("-journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(QByteArray(512, 'j'));
    journal.close();

    LogCapture log;
    LocationDatabaseInstaller().dataBaseInstall();
    QCOMPARE(editionOf(working()), QStringLiteral("new"));
    QCOMPARE(favouritesOf(working()), kAfterRefresh);
    QVERIFY(!QFile::exists(temporary()));
    QVERIFY(!QFile::exists(temporary() + QStringLiteral("-journal")));
    QCOMPARE(log.lines(), QStringList());
}

// The installer must stop rather than go on with a leftover it could not remove. The temporary
// file is not checked afterwards, since its removal is what the injector refuses.
void TestInstaller::staleTemporaryFileCannotBeRemoved()
{
    makeWorkingCopy();
    const QByteArray before = bytesOf(working());
    QVERIFY(exec(temporary(), QStringLiteral("CREATE TABLE info (edition TEXT);")));
    NSFileManager::setFailureInjector([this](NSFileManager::Operation op, const QString &path) {
        return op == NSFileManager::Operation::Remove && path == temporary();
    });

    LogCapture log;
    LocationDatabaseInstaller().dataBaseInstall();
    QCOMPARE(bytesOf(working()), before);
    QCOMPARE(log.lines(), QStringList { "DATABASE ERROR: removal failed!" });
}

// The working path changes only with the swap: the first three steps still find the old edition
// there, and only the last finds the new one.
void TestInstaller::killedAfterStep_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("edition"); // what the working path holds right after the kill

    QTest::newRow("favourites read") << Step::FavouritesRead << "old";
    QTest::newRow("temporary copied") << Step::TemporaryCopied << "old";
    QTest::newRow("favourites inserted") << Step::FavouritesInserted << "old";
    QTest::newRow("replaced") << Step::Replaced << "new";
}

void TestInstaller::killedAfterStep()
{
    QFETCH(Step, step);
    QFETCH(QString, edition);
    makeWorkingCopy();

    LocationDatabaseInstaller killed;
    QList<Step> seen;
    // Returning false makes the installer stop at this step, which stands in for the kill; the
    // other steps get true and carry on.
    killed.setStepHook([&](Step s) {
        seen << s;
        return s != step;
    });
    killed.dataBaseInstall();
    // The chosen step must be the last one reported, which shows that no further step followed the
    // stop.
    QCOMPARE(seen.last(), step);

    // Whatever the moment, the working path holds a complete database with
    // every favourite of the user.
    QCOMPARE(query(working(), QStringLiteral("PRAGMA integrity_check")), QStringList { "ok" });
    QCOMPARE(editionOf(working()), edition);
    // Before the swap the user's four rows are still in place; after it the merged five must
    // already be there, because the favourites go into the temporary copy first.
    QCOMPARE(favouritesOf(working()), edition == QLatin1String("old") ? kUserRows : kAfterRefresh);

    // The next launch finishes the job.
    LogCapture log;
    // A new installer object has nothing in memory from the stopped one, as after a real restart,
    // and must cope with whatever files that one left.
    LocationDatabaseInstaller().dataBaseInstall();
    QCOMPARE(editionOf(working()), QStringLiteral("new"));
    QCOMPARE(favouritesOf(working()), kAfterRefresh);
    QVERIFY(!QFile::exists(temporary()));
    QCOMPARE(log.lines(), QStringList());
    QCOMPARE(lastUpdate().toLongLong(), 1750000000LL);
}

// Runs the tests with a core application only, so no display is needed. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
