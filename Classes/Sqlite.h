#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// One row of a query: one entry per result column, keyed by the column's name
// as SQLite reports it (the alias, else the bare column name).
using QueryRow = QVariantMap;
using QueryResult = QList<QueryRow>;

// The access layer of the location database: one SQLite connection on a file
// of the documents folder. Each call prepares, binds, steps and finalizes its
// own statement, so nothing stays open between calls; destroying the instance
// closes the connection. An instance kept for many calls can keep its
// statements prepared instead (setKeepsStatements). Used on one thread at a
// time.
//
// Arguments are bound by their QVariant type:
//   invalid QVariant or the null marker     NULL
//   QByteArray                              BLOB
//   NSDate, QDateTime                       FLOAT, seconds since 1970 (NULL when nil/invalid)
//   bool, char                              INTEGER 1 or 0
//   int, long                               INTEGER (64-bit)
//   float, double                           FLOAT
//   qlonglong, qulonglong, uint, short,
//   ushort, ulong, uchar                    TEXT of the number in decimal
//   anything else (QString included)        TEXT, UTF-8 of toString()
// Column values read back as: INTEGER qlonglong (all 64 bits), FLOAT double,
// TEXT QString ("" when SQLite gives no text), BLOB QByteArray (a copy), NULL
// the null marker (the key is present, see isNull()).
class Sqlite
{
public:
    // Opens (creating when absent) the database `file` in the documents folder.
    // Answers nullptr when SQLite cannot open it; callers treat that as an
    // empty answer.
    static std::unique_ptr<Sqlite> initWithFile(const QString &file);
    ~Sqlite();

    Sqlite(const Sqlite &) = delete;
    Sqlite &operator=(const Sqlite &) = delete;

    // How many times a step answered SQLITE_BUSY is tried again; 0 by default.
    int busyRetryTimeout() const { return m_busyRetryTimeout; }
    void setBusyRetryTimeout(int retries) { m_busyRetryTimeout = retries; }

    // Off by default. When on, a statement text is prepared at its first call
    // and kept, keyed by its text, until the instance closes: later calls
    // with the same text only bind, step and reset it (its bindings are
    // cleared after each call, and a reset statement holds no lock on the
    // file). It also turns on SQLite's query planner stability guarantee for
    // the connection: SQLite would otherwise prepare a statement again at
    // every new binding of a LIKE pattern, whose value it plans by. So a kept
    // statement is planned without its bound values, and a LIKE over a bound
    // pattern narrows no index by itself: such a statement states the range
    // of the index it walks in comparisons of its own.
    bool keepsStatements() const { return m_keepsStatements; }
    void setKeepsStatements(bool keep);
    // The statements kept prepared at this moment.
    int keptStatementCount() const { return int(m_kept.size()); }

    // True when the file at the path this instance opened is no longer the
    // file it has open: replaced by another (a rename over it) or removed.
    // Such a connection still reads the old file; the caller opens again.
    bool fileReplaced() const;

    // List form: takes from `args` as many values as the statement text has
    // `?` characters (every one counts, even inside a quoted literal; such an
    // extra value is taken but not bound). Fewer values than `?` characters is
    // a programming error: the call logs a line and fails (nullopt / false).
    std::optional<QueryResult> executeQuery(const QString &sql, const QVariantList &args = {});
    bool executeNonQuery(const QString &sql, const QVariantList &args = {});

    // Array form: binds parameter i (1..n, n from SQLite) to element i-1.
    // Answers the rows (an empty list when none matched), or nullopt when the
    // statement cannot be prepared, the array is shorter than n, or a step
    // fails before the last row (an error part-way or a busy database): a
    // failed read never passes for a complete or an empty answer.
    std::optional<QueryResult> executeQueryArguments(
        const QString &sql, const QVariantList &arguments);
    // True when the statement ran to completion; false when it cannot be
    // prepared, fails, or yields a row (a SELECT is not a statement).
    bool executeNonQueryArguments(const QString &sql, const QVariantList &arguments);

    // Why the last call on this instance failed; None after a call that
    // succeeded.
    enum class Failure {
        None,
        // The statement cannot be prepared: bad SQL, no such table or column,
        // a file that is no database, or too few arguments.
        BadStatement,
        // Another connection holds a lock on the file (SQLITE_BUSY or
        // SQLITE_LOCKED), at prepare or at a step.
        Busy,
        // Any other error while running the statement (I/O, corruption,
        // constraints, a runtime error part-way through the rows), and a
        // SELECT given to a non-query.
        Error,
    };
    Failure lastFailure() const { return m_failure; }
    // SQLite's text for the last failure; empty after a success.
    QString lastErrorMessage() const { return m_errorMessage; }

    // The value a NULL column reads as, and its test (an invalid QVariant
    // counts as null too, since it binds as NULL).
    static QVariant nullMarker();
    static bool isNull(const QVariant &value);

    // The number of `?` characters in a statement text.
    static qsizetype placeholderCount(const QString &sql);

private:
    Sqlite() = default;

    bool open(const QString &path);
    void close();
    bool prepareSqlInStatament(const QString &sql, sqlite3_stmt **statement);
    bool bindArguments(const QVariantList &arguments, sqlite3_stmt *statement);
    void bindObjectToColumnInStatament(const QVariant &object, int column, sqlite3_stmt *statement);
    bool hasData(sqlite3_stmt *statement);
    QString columnNameColumnIndex(sqlite3_stmt *statement, int index) const;
    QVariant columnDataColumnIndex(sqlite3_stmt *statement, int index) const;
    bool executeStatament(sqlite3_stmt *statement);
    void finish(sqlite3_stmt *statement);
    std::optional<QVariantList> collect(const QString &sql, const QVariantList &args) const;
    bool argumentsCollected(const std::optional<QVariantList> &arguments);

    bool acquire(const QString &sql, sqlite3_stmt **statement);
    void finalizeKept();

    template <typename Call> int underBusyRule(Call call);
    void succeeded();
    void failed(int resultCode, bool atPrepare);

    sqlite3 *m_db = nullptr;
    QString m_path;
    // The file's device and inode numbers when it was opened.
    std::optional<std::pair<quint64, quint64>> m_fileId;
    bool m_keepsStatements = false;
    QHash<QString, sqlite3_stmt *> m_kept;
    int m_busyRetryTimeout = 0;
    int m_lastStep = 0;
    Failure m_failure = Failure::None;
    QString m_errorMessage;
};
