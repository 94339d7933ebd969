/*
 * Checks a small SQLite wrapper against real database files: opening, binding arguments, reading
 * columns, counting values, locking, kept statements and telling failures from empty answers. Each
 * row starts with a new temporary home and log capture from init(), and most tests open tavrelo.db
 * there, either empty or through openFixture() with one favourite in it. Queries answer an
 * optional list of rows, where no value means failure and an empty list means success without
 * rows. Several tests open a second connection to the same file to see locks and changes from
 * outside.
 */
#include "LogCapture.h"
#include "NSDate.h"
#include "PlatformClock.h"
#include "PlatformHome.h"
#include "Sqlite.h"
#include "TestHome.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QtTest>

#include <cstdio>
#include <memory>

// Lets the enum travel through the test table, where a column's type must be known to Qt's
// metatype system.
Q_DECLARE_METATYPE(Sqlite::Failure)

class TestSqlite : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Held by pointers so that init() can build a new home and a new capture for each row. Log
    // counts in the tests thus start from zero.
    std::unique_ptr<LogCapture> m_log;

    // A fresh database holding a small favourites table.
    std::unique_ptr<Sqlite> openFixture()
    {
        // The checking macros leave a function with a plain return, which does not compile where a
        // value is returned. The null pointer is therefore handed on, and the callers check it.
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        if (!db)
            return db;
        // The UNIQUE pair (id, type) matters to several tests: it makes a repeated insert fail and
        // gives INSERT OR REPLACE something to replace. The INTEGER type of lastView converts
        // number-like text when it is stored.
        db->executeNonQuery(QStringLiteral(
            "CREATE TABLE preferiti (id INTEGER, type INTEGER, lastView INTEGER, nome TEXT,"
            " pid TEXT, nid TEXT, UNIQUE (id, type))"));
        // The one row has id 1234 and type 4, and its nid is NULL. The row counts expected below
        // start from it.
        db->executeNonQuery(QStringLiteral("INSERT INTO preferiti VALUES (?, ?, ?, ?, ?, ?)"),
            { 1234, 4, 1700000000, QStringLiteral("Cervinia"), QStringLiteral("AO"),
                Sqlite::nullMarker() });
        return db;
    }

private slots:
    void init()
    {
        PlatformClock::useVirtualTime(1700000000);
        m_home = std::make_unique<TestHome>();
        // A failing check in init() skips the test function, so no test runs without a valid home.
        QVERIFY(m_home->isValid());
        m_log = std::make_unique<LogCapture>();
    }

    void cleanup()
    {
        // Taken down in the reverse order of init(). The databases are local to the test functions
        // and are already gone when this runs.
        m_log.reset();
        m_home.reset();
    }

    void openCreatesTheFileInDocumentsOrAnswersNothing()
    {
        auto db = Sqlite::initWithFile(QStringLiteral("new.db"));
        QVERIFY(db);
        // A new instance does not retry on a locked file until a test sets a value.
        QCOMPARE(db->busyRetryTimeout(), 0);
        QVERIFY(QFileInfo::exists(PlatformHome::documentsPath() + QStringLiteral("/new.db")));
        // An empty database: every statement fails at prepare.
        QVERIFY(!db->executeQuery(QStringLiteral("SELECT * FROM preferiti")));
        QVERIFY(!db->executeNonQuery(QStringLiteral("DELETE FROM preferiti")));

        // The database file may be created, but a missing folder on the way to it is not, so
        // opening fails.
        QVERIFY(!Sqlite::initWithFile(QStringLiteral("no-such-folder/x.db")));
        // The name is a path component of the documents folder, never a path
        // of its own.
        QVERIFY(Sqlite::initWithFile(QStringLiteral("/abs.db")));
        QVERIFY(QFileInfo::exists(PlatformHome::documentsPath() + QStringLiteral("/abs.db")));
    }

    void argumentsBindByType_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QString>("quoted");

        // Each row gives an argument, the storage class SQLite must report for it and its form as
        // an SQL literal. The literal tells apart values that look alike as strings, such as 7 and
        // '7'.
        QTest::newRow("invalid") << QVariant() << "null"
                                 << "NULL";
        QTest::newRow("null marker") << Sqlite::nullMarker() << "null"
                                     << "NULL";
        QTest::newRow("bytes") << QVariant(QByteArray("\x01\xff", 2)) << "blob"
                               << "X'01FF'";
        // Empty bytes stay an empty blob and do not turn into NULL, just as the empty text below
        // stays ''.
        QTest::newRow("empty bytes") << QVariant(QByteArray()) << "blob"
                                     << "X''";
        // Dates are stored as seconds since 1970 with their fraction. The QDateTime row gives 2500
        // milliseconds and expects 2.5.
        QTest::newRow("date") << QVariant::fromValue(NSDate::dateWithTimeIntervalSince1970(1000.5))
                              << "real"
                              << "1000.5";
        QTest::newRow("nil date") << QVariant::fromValue(NSDate()) << "null"
                                  << "NULL";
        QTest::newRow("QDateTime")
            << QVariant(QDateTime::fromMSecsSinceEpoch(2500, QTimeZone::utc())) << "real"
            << "2.5";
        QTest::newRow("true") << QVariant(true) << "integer"
                              << "1";
        QTest::newRow("false") << QVariant(false) << "integer"
                               << "0";
        // A char binds as a truth value: 7 is stored as 1. Code that wants the number itself must
        // pass an int.
        QTest::newRow("char") << QVariant::fromValue(char(7)) << "integer"
                              << "1";
        QTest::newRow("int") << QVariant(-42) << "integer"
                             << "-42";
        QTest::newRow("long") << QVariant::fromValue(long(2147483647)) << "integer"
                              << "2147483647";
        QTest::newRow("float") << QVariant(1.5f) << "real"
                               << "1.5";
        QTest::newRow("double") << QVariant(0.25) << "real"
                                << "0.25";
        // The 64-bit types, unsigned int and short bind as text, while int and long bind as
        // integers. What a table then holds depends on the type of its column; see
        // integersKeepAll64Bits().
        QTest::newRow("long long") << QVariant(qlonglong(4102444800)) << "text"
                                   << "'4102444800'";
        // The largest unsigned value does not fit SQLite's signed 64-bit integer; as text it keeps
        // its digits.
        QTest::newRow("unsigned long long")
            << QVariant(qulonglong(18446744073709551615ULL)) << "text"
            << "'18446744073709551615'";
        QTest::newRow("unsigned") << QVariant(7u) << "text"
                                  << "'7'";
        QTest::newRow("short") << QVariant::fromValue(short(-3)) << "text"
                               << "'-3'";
        // The literal form doubles the apostrophe. The bound value itself holds one, and the
        // accented letter comes through unchanged.
        QTest::newRow("text") << QVariant(QStringLiteral("città d'Aosta")) << "text"
                              << "'città d''Aosta'";
        QTest::newRow("empty text") << QVariant(QString()) << "text"
                                    << "''";
        QTest::newRow("other object") << QVariant(QUrl(QStringLiteral("http://x/y"))) << "text"
                                      << "'http://x/y'";
    }

    void argumentsBindByType()
    {
        QFETCH(QVariant, argument);
        QFETCH(QString, storage);
        QFETCH(QString, quoted);
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(db);
        // The inner SELECT binds the value once and names it, so typeof() and quote() see the same
        // argument. No table column is involved whose type could convert it.
        const auto rows = db->executeQuery(
            QStringLiteral("SELECT typeof(v) AS t, quote(v) AS q FROM (SELECT ? AS v)"),
            { argument });
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().value(QStringLiteral("t")).toString(), storage);
        QCOMPARE(rows->first().value(QStringLiteral("q")).toString(), quoted);
    }

    void columnsReadByStorageType()
    {
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(db);
        const auto rows = db->executeQuery(QStringLiteral(
            "SELECT 7 AS i, 2.5 AS f, 'Aosta' AS t, '' AS e, x'00ff' AS b, NULL AS n"));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        const QueryRow row = rows->first();
        QCOMPARE(row.size(), 6);
        // The metatype is checked besides the value, because toLongLong() would also accept a
        // number that had been read as text.
        QCOMPARE(row.value(QStringLiteral("i")).metaType(), QMetaType::fromType<qlonglong>());
        QCOMPARE(row.value(QStringLiteral("i")).toLongLong(), 7);
        QCOMPARE(row.value(QStringLiteral("f")).metaType(), QMetaType::fromType<double>());
        QCOMPARE(row.value(QStringLiteral("f")).toDouble(), 2.5);
        QCOMPARE(row.value(QStringLiteral("t")).metaType(), QMetaType::fromType<QString>());
        QCOMPARE(row.value(QStringLiteral("t")).toString(), QStringLiteral("Aosta"));
        QCOMPARE(row.value(QStringLiteral("e")).toString(), QString(QLatin1String("")));
        // The length is given explicitly because the first byte is zero; taken as a C string, the
        // expected value would be empty.
        QCOMPARE(row.value(QStringLiteral("b")).toByteArray(), QByteArray("\x00\xff", 2));
        // NULL: the key is there, holding the null marker.
        QVERIFY(row.contains(QStringLiteral("n")));
        QVERIFY(Sqlite::isNull(row.value(QStringLiteral("n"))));
        // An empty text and a zero are values. A caller that tested for emptiness instead of using
        // isNull() would confuse them with NULL.
        QVERIFY(!Sqlite::isNull(row.value(QStringLiteral("e"))));
        QVERIFY(!Sqlite::isNull(QVariant(0)));
    }

    void integersKeepAll64Bits_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qlonglong>("expected");
        // 4102444800 is beyond the signed 32-bit limit of 2147483647; cut to 32 bits it would come
        // back as -192522496.
        QTest::newRow("2100-01-01 as long long") << QVariant(qlonglong(4102444800)) << 4102444800LL;
        QTest::newRow("2100-01-01 as long")
            << QVariant::fromValue(long(4102444800)) << 4102444800LL;
        // 4294967301 is 2^32 + 5, so keeping the low 32 bits would leave 5. In the next row, -2^40
        // would leave 0.
        QTest::newRow("2^32 + 5") << QVariant(qlonglong(4294967301)) << 4294967301LL;
        QTest::newRow("-2^40") << QVariant(qlonglong(-1099511627776)) << -1099511627776LL;
        QTest::newRow("int") << QVariant(1700000000) << 1700000000LL;
    }

    void integersKeepAll64Bits()
    {
        QFETCH(QVariant, stored);
        QFETCH(qlonglong, expected);
        auto db = openFixture();
        QVERIFY(db);
        // A long long is bound as text, and the INTEGER column turns it into an integer as it is
        // stored. The typeof() check below proves that conversion, without which the column would
        // hold a string.
        QVERIFY(db->executeNonQuery(
            QStringLiteral("UPDATE preferiti SET lastView = ? WHERE id = ?"), { stored, 1234 }));
        const auto rows = db->executeQuery(QStringLiteral(
            "SELECT lastView, typeof(lastView) AS t FROM preferiti WHERE id = 1234"));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        QCOMPARE(rows->first().value(QStringLiteral("t")).toString(), QStringLiteral("integer"));
        QCOMPARE(rows->first().value(QStringLiteral("lastView")).toLongLong(), expected);
    }

    void columnKeysAreNamesAndTheLaterWins()
    {
        auto db = openFixture();
        QVERIFY(db);
        // The result has two columns named x: first the id, 1234, then the type, 4.
        const auto rows = db->executeQuery(
            QStringLiteral("SELECT p.nome, p.id AS x, p.type AS x, p.pid FROM preferiti AS p"));
        QVERIFY(rows);
        QCOMPARE(rows->size(), 1);
        const QueryRow row = rows->first();
        // The table prefix p. is not part of a key. The expected list is alphabetical, not in the
        // order of the SELECT, and the repeated name appears once. The parentheses keep the macro
        // from splitting the list at its commas.
        QCOMPARE(row.keys(),
            (QStringList { QStringLiteral("nome"), QStringLiteral("pid"), QStringLiteral("x") }));
        QCOMPARE(row.value(QStringLiteral("x")).toInt(), 4);
    }

    void queriesAnswerRowsInOrderEmptyOrNothing()
    {
        auto db = openFixture();
        QVERIFY(db);
        QVERIFY(db->executeNonQuery(
            QStringLiteral("INSERT INTO preferiti (id, type, nome) VALUES (?, ?, ?)"),
            { 99, 0, QStringLiteral("Aosta") }));
        // Aosta was inserted last but sorts before Cervinia, so the order must come from the query
        // and not from insertion.
        const auto all = db->executeQuery(QStringLiteral("SELECT id FROM preferiti ORDER BY nome"));
        QVERIFY(all);
        QCOMPARE(all->size(), 2);
        QCOMPARE(all->at(0).value(QStringLiteral("id")).toInt(), 99);
        QCOMPARE(all->at(1).value(QStringLiteral("id")).toInt(), 1234);

        const auto none
            = db->executeQuery(QStringLiteral("SELECT * FROM preferiti WHERE id = ?"), { 5 });
        // The two checks are separate on purpose: the answer is there, and it is empty. The
        // failures below have no answer at all.
        QVERIFY(none.has_value());
        QVERIFY(none->isEmpty());

        QVERIFY(!db->executeQuery(QStringLiteral("SELEC nothing")));
        QVERIFY(!db->executeQuery(QStringLiteral("SELECT nocolumn FROM preferiti")));
        // Blank text is no SQL error for SQLite, which simply prepares no statement from it. The
        // wrapper still has to report that as a failure.
        QVERIFY(!db->executeQuery(QStringLiteral("   ")));
        QVERIFY(m_log->lines().isEmpty()); // a failed prepare is quiet
    }

    void nonQueriesAnswerWhetherTheyRanToCompletion_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("insert") << "INSERT INTO preferiti (id, type, nome) VALUES (1, 0, 'Roma')"
                                << true << 2;
        // The pair (1234, 4) exists already, so the old row gives way to the new one and the count
        // stays 1.
        QTest::newRow("insert or replace keeps one row")
            << "INSERT OR REPLACE INTO preferiti (id, type, lastView, nome) VALUES (1234, 4, 1, "
               "'C')"
            << true << 1;
        QTest::newRow("delete") << "DELETE FROM preferiti WHERE id = 1234" << true << 0;
        // True means that the statement ran to its end. A SELECT that stops at its first row has
        // not done so and answers false, while the next one finds no row, finishes at once and
        // answers true.
        QTest::newRow("select yielding a row") << "SELECT * FROM preferiti" << false << 1;
        QTest::newRow("select yielding nothing")
            << "SELECT * FROM preferiti WHERE id = 0" << true << 1;
        QTest::newRow("unique violation")
            << "INSERT INTO preferiti (id, type) VALUES (1234, 4)" << false << 1;
        QTest::newRow("bad sql") << "DELET FROM preferiti" << false << 1;
        QTest::newRow("no such table") << "DELETE FROM nowhere" << false << 1;
    }

    void nonQueriesAnswerWhetherTheyRanToCompletion()
    {
        QFETCH(QString, sql);
        QFETCH(bool, done);
        QFETCH(int, rowsAfter);
        auto db = openFixture();
        QVERIFY(db);
        QCOMPARE(db->executeNonQuery(sql), done);
        // Counting the rows afterwards shows that a statement answered with false has left the
        // table as it was.
        const auto rows = db->executeQuery(QStringLiteral("SELECT * FROM preferiti"));
        QVERIFY(rows);
        QCOMPARE(rows->size(), rowsAfter);
    }

    // The list form takes one value per `?` character of the text, the array
    // form one per parameter that SQLite counts.
    void argumentsAreCountedAndChecked_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<bool>("listForm");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("v");

        // The text holds two question marks, but SQLite sees one parameter because the first is
        // inside quotes. The list form therefore asks for two values and binds the first, while
        // the array form asks for one.
        const QString literal = QStringLiteral("SELECT '?' AS q, ? AS v");
        QTest::newRow("? in a literal takes an extra value, not bound")
            << literal << QVariantList { QStringLiteral("a"), QStringLiteral("b") } << true << true
            << "a";
        QTest::newRow("? in a literal with one value is too few")
            << literal << QVariantList { QStringLiteral("a") } << true << false << "";
        QTest::newRow("values beyond the count are left")
            << QStringLiteral("SELECT ? AS v")
            << QVariantList { QStringLiteral("a"), QStringLiteral("b") } << true << true << "a";
        QTest::newRow("too few values")
            << QStringLiteral("SELECT ? AS v, ? AS w") << QVariantList { QStringLiteral("a") }
            << true << false << "";
        QTest::newRow("no values at all")
            << QStringLiteral("SELECT ? AS v") << QVariantList {} << true << false << "";
        QTest::newRow("array form binds by parameter count")
            << literal << QVariantList { QStringLiteral("a") } << false << true << "a";
        // The numbered parameters ?1 and ?2 count as two, so a single value is refused in the
        // array form as well.
        QTest::newRow("array form too short")
            << QStringLiteral("SELECT ?1 AS v, ?2 AS w") << QVariantList { QStringLiteral("a") }
            << false << false << "";
    }

    void argumentsAreCountedAndChecked()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, args);
        QFETCH(bool, listForm);
        QFETCH(bool, answers);
        QFETCH(QString, v);
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(db);
        const auto rows
            = listForm ? db->executeQuery(sql, args) : db->executeQueryArguments(sql, args);
        QCOMPARE(rows.has_value(), answers);
        // A short list is a programming error and says so; nothing else logs.
        QCOMPARE(m_log->lines().size(), answers ? 0 : 1);
        if (answers) {
            QCOMPARE(rows->size(), 1);
            QCOMPARE(rows->first().value(QStringLiteral("v")).toString(), v);
        }
    }

    void aStatementWithTooFewValuesChangesNothing()
    {
        auto db = openFixture();
        QVERIFY(db);
        // SQLite treats an unbound parameter as NULL, so running this with one value would still
        // match id 1234 and delete the row. The count has to be checked before the statement runs.
        QVERIFY(!db->executeNonQuery(
            QStringLiteral("DELETE FROM preferiti WHERE id = ? OR type = ?"), { 1234 }));
        QVERIFY(!db->executeNonQueryArguments(
            QStringLiteral("DELETE FROM preferiti WHERE id = ?"), {}));
        // The fixture's row survives both refused deletes.
        QCOMPARE(db->executeQuery(QStringLiteral("SELECT * FROM preferiti"))->size(), 1);
        const QStringList lines = m_log->lines();
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("SQLITE: ")), qPrintable(line));
    }

    // Each call finalizes its statement, so a reader holds no lock between
    // calls; a call that finds the file locked fails (as busy) after its
    // retries, and succeeds once the lock is gone.
    void instancesShareTheFileAndBusyFailsTheCall()
    {
        auto reader = openFixture();
        auto writer = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(reader && writer);
        QCOMPARE(reader->executeQuery(QStringLiteral("SELECT * FROM preferiti"))->size(), 1);
        // Succeeds although the reader has just queried the same file; a statement left open by
        // that query could still hold its read lock. It also empties the table, which the last
        // count relies on.
        QVERIFY(writer->executeNonQuery(QStringLiteral("DELETE FROM preferiti")));

        // The reader now holds the file's lock until COMMIT, across separate calls.
        QVERIFY(reader->executeNonQuery(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(!writer->executeNonQuery(
            QStringLiteral("INSERT INTO preferiti (id, type) VALUES (1, 1)")));
        // With retries allowed the call still fails, since the lock is not released in the
        // meantime, and the reason is told as Busy.
        writer->setBusyRetryTimeout(3);
        QVERIFY(!writer->executeNonQuery(
            QStringLiteral("INSERT INTO preferiti (id, type) VALUES (1, 1)")));
        QCOMPARE(writer->lastFailure(), Sqlite::Failure::Busy);
        // A read of a locked file fails; it is no empty answer.
        QVERIFY(!writer->executeQuery(QStringLiteral("SELECT * FROM preferiti")));
        QCOMPARE(writer->lastFailure(), Sqlite::Failure::Busy);
        QVERIFY(!writer->lastErrorMessage().isEmpty());
        QVERIFY(reader->executeNonQuery(QStringLiteral("COMMIT")));
        // The three inserts use the same pair (1, 1). Had a refused one been stored after all,
        // this one would break the UNIQUE rule and fail.
        QVERIFY(writer->executeNonQuery(
            QStringLiteral("INSERT INTO preferiti (id, type) VALUES (1, 1)")));
        // A successful call clears the failure left by the one before it.
        QCOMPARE(writer->lastFailure(), Sqlite::Failure::None);
        QCOMPARE(reader->executeQuery(QStringLiteral("SELECT * FROM preferiti"))->size(), 1);
    }

    // A kept statement is prepared at its first call and reused with new
    // values; reset after each call it holds no lock, so another instance
    // writes between two calls and the next call reads what it wrote.
    void keptStatementsArePreparedOnceAndHoldNoLock()
    {
        auto db = openFixture();
        auto writer = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(db && writer);
        QVERIFY(!db->keepsStatements());
        db->setKeepsStatements(true);
        const QString byId = QStringLiteral("SELECT nome FROM preferiti WHERE id = ?");
        QCOMPARE(db->executeQuery(byId, { 1234 })->first().value("nome").toString(),
            QStringLiteral("Cervinia"));
        QVERIFY(db->executeQuery(byId, { 7 })->isEmpty());
        // Two calls with the same text and different values share one prepared statement. The text
        // is what tells kept statements apart, and the DELETE further down makes the second.
        QCOMPARE(db->keptStatementCount(), 1);

        // An exclusive lock cannot be had while another connection is reading, so this passes only
        // if the kept statement was reset after its last call.
        QVERIFY(writer->executeNonQuery(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(writer->executeNonQuery(
            QStringLiteral("INSERT INTO preferiti (id, type, nome) VALUES (7, 0, 'Aosta')")));
        QVERIFY(!db->executeQuery(byId, { 7 }));
        QCOMPARE(db->lastFailure(), Sqlite::Failure::Busy);
        QVERIFY(writer->executeNonQuery(QStringLiteral("COMMIT")));
        // The same kept statement failed as busy just before. It must be usable again and show the
        // row written in between, not an earlier result.
        QCOMPARE(db->executeQuery(byId, { 7 })->first().value("nome").toString(),
            QStringLiteral("Aosta"));
        QVERIFY(db->executeNonQuery(QStringLiteral("DELETE FROM preferiti WHERE id = ?"), { 7 }));
        QVERIFY(db->executeQuery(byId, { 7 })->isEmpty());
        QCOMPARE(db->keptStatementCount(), 2);

        // Turning the option off drops the statements already kept, and later calls keep none.
        db->setKeepsStatements(false);
        QCOMPARE(db->keptStatementCount(), 0);
        QCOMPARE(db->executeQuery(byId, { 1234 })->size(), 1);
        QCOMPARE(db->keptStatementCount(), 0);
    }

    // A file renamed over the open one, or its removal, is told; a write
    // through another connection is not.
    void aReplacedFileIsTold()
    {
        auto db = openFixture();
        QVERIFY(db);
        QVERIFY(!db->fileReplaced());
        const QString path = PlatformHome::documentsPath() + QStringLiteral("/tavrelo.db");
        const QString fresh = path + QStringLiteral(".new");
        {
            // The scope ends the second connection before the file is copied.
            auto other = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
            QVERIFY(other->executeNonQuery(QStringLiteral("DELETE FROM preferiti")));
        }
        QVERIFY(!db->fileReplaced());
        // A copy beside the database changes nothing about the open file; it is the rename onto
        // its path that counts.
        QVERIFY(QFile::copy(path, fresh));
        QVERIFY(!db->fileReplaced());
        // QFile::rename() refuses a target that exists, so the C function is used to put the copy
        // in the database's place. The names are encoded as the file system expects them.
        QVERIFY(
            std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData())
            == 0);
        QVERIFY(db->fileReplaced());

        auto again = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        // A connection opened after the swap belongs to the new file and so starts out as not
        // replaced.
        QVERIFY(again && !again->fileReplaced());
        QVERIFY(QFile::remove(path));
        QVERIFY(again->fileReplaced());
    }

    // Only a read that reaches the end of the rows answers them; one that
    // fails on the way answers nothing, never the rows read before the error.
    void failuresAreToldFromAnswers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows"); // -1: no answer
        QTest::addColumn<Sqlite::Failure>("failure");

        QTest::newRow("all rows") << "SELECT id FROM preferiti" << 2 << Sqlite::Failure::None;
        QTest::newRow("no rows") << "SELECT id FROM preferiti WHERE id = 0" << 0
                                 << Sqlite::Failure::None;
        // The smallest 64-bit integer has no positive counterpart, so abs() raises an overflow
        // error while the query runs, for id 1234 but not for 99. It is written as a difference
        // because the literal 9223372036854775808 would be read as a real number.
        QTest::newRow("error at the second row")
            << "SELECT CASE WHEN id > 99 THEN abs(-9223372036854775807 - 1) ELSE id END AS id "
               "FROM preferiti ORDER BY id"
            << -1 << Sqlite::Failure::Error;
        // A statement that cannot be prepared is told as BadStatement, apart from an Error raised
        // while a valid one runs.
        QTest::newRow("no such table")
            << "SELECT * FROM nowhere" << -1 << Sqlite::Failure::BadStatement;
        QTest::newRow("bad sql") << "SELEC 1" << -1 << Sqlite::Failure::BadStatement;
    }

    void failuresAreToldFromAnswers()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        QFETCH(Sqlite::Failure, failure);
        auto db = openFixture();
        QVERIFY(db);
        // Adds id 99 to the fixture's 1234, which gives the two rows that the first case expects.
        QVERIFY(db->executeNonQuery(
            QStringLiteral("INSERT INTO preferiti (id, type) VALUES (?, ?)"), { 99, 0 }));
        const auto answer = db->executeQuery(sql);
        // Maps a missing answer to -1, so that it cannot be mistaken for an answer with 0 rows.
        QCOMPARE(answer ? int(answer->size()) : -1, rows);
        QCOMPARE(db->lastFailure(), failure);
        // The message is tied to the failure: empty after a success, filled after either kind of
        // failure.
        QCOMPARE(db->lastErrorMessage().isEmpty(), failure == Sqlite::Failure::None);
    }
};

QTEST_GUILESS_MAIN(TestSqlite)
#include "tst_sqlite.moc"
