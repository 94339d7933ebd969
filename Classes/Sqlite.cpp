/*
 * Runs SQL text with a list of arguments on one SQLite connection and gives back rows or a success
 * flag. A call checks the number of arguments, gets a new or kept statement, binds, steps it, and
 * releases it whether or not the run succeeded. Opening aside, the calls that can meet a busy
 * database share one bounded retry. The outcome stays in a failure code and a message, which the
 * next success clears. Without an open connection a call fails at the prepare step.
 */
#include "Sqlite.h"

#include "NSDate.h"
#include "PlatformClock.h"
#include "PlatformHome.h"
#include "PlatformLog.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

// The pause after an SQLITE_BUSY answer. A synchronous pause of a few
// microseconds; in virtual time the clock stands still, so there is nothing
// to wait for.
void busyPause()
{
    if (!PlatformClock::isVirtual())
        std::this_thread::sleep_for(std::chrono::microseconds(20));
}

void bindText(sqlite3_stmt *statement, int column, const QString &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because this
    // buffer is gone when the function returns.
    const QByteArray utf8 = text.toUtf8();
    // constData() is never null, so an empty text binds "" rather than NULL.
    sqlite3_bind_text(statement, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The device and inode numbers of the file at `path`; none when there is no
// file there. A rename over the path gives it another inode.
std::optional<std::pair<quint64, quint64>> fileIdOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair { quint64(info.st_dev), quint64(info.st_ino) };
}

} // namespace

std::unique_ptr<Sqlite> Sqlite::initWithFile(const QString &file)
{
    std::unique_ptr<Sqlite> db(new Sqlite);
    // Appended as a path component, so even a name starting with "/" stays
    // inside the documents folder.
    const QString path = PlatformHome::documentsPath() + QLatin1Char('/') + file;
    if (!db->open(path))
        return nullptr;
    return db;
}

Sqlite::~Sqlite()
{
    close();
}

// A valid QVariant that holds a null pointer, so a NULL column can be told from a column that is
// absent. isNull() accepts it, so a NULL that was read binds as NULL again.
QVariant Sqlite::nullMarker()
{
    return QVariant::fromValue(nullptr);
}

bool Sqlite::isNull(const QVariant &value)
{
    return !value.isValid() || value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

// A plain character count with no parsing of the SQL: "a = ? AND b = ?" gives 2.
qsizetype Sqlite::placeholderCount(const QString &sql)
{
    return sql.count(QLatin1Char('?'));
}

// m_busyRetryTimeout counts repeats, not time: with 3, a call that stays busy is made four times,
// and the last SQLITE_BUSY is returned. Only that exact code is retried; any other result goes
// straight back to the caller.
template <typename Call> int Sqlite::underBusyRule(Call call)
{
    int retries = 0;
    for (;;) {
        const int rc = call();
        if (rc != SQLITE_BUSY)
            return rc;
        busyPause();
        if (retries >= m_busyRetryTimeout)
            return rc;
        ++retries;
    }
}

bool Sqlite::open(const QString &path)
{
    // The old connection goes first, so a failed open leaves the object with no connection rather
    // than the previous one.
    close();
    const QByteArray utf8 = path.toUtf8();
    sqlite3 *db = nullptr;
    // sqlite3_open() creates a database where there is none, so a missing file alone does not make
    // this fail.
    const int rc = sqlite3_open(utf8.constData(), &db);
    if (rc != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails; it must still
        // be released.
        sqlite3_close(db);
        return false;
    }
    m_db = db;
    m_path = path;
    m_fileId = fileIdOf(path);
    // With this option the planner ignores bound values, so a kept statement holds its plan when
    // it is bound to new ones. It is a setting of the connection and has to be made again after
    // each open.
    if (m_keepsStatements)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
    return true;
}

bool Sqlite::fileReplaced() const
{
    if (!m_db)
        return false;
    const auto now = fileIdOf(m_path);
    // A file that is gone now, or that could not be identified at opening, counts as replaced.
    // Otherwise both device and inode must match: opened as inode 10 and found as 11 gives true.
    return !now || !m_fileId || *now != *m_fileId;
}

void Sqlite::setKeepsStatements(bool keep)
{
    if (keep == m_keepsStatements)
        return;
    // acquire() stops looking at the kept statements once the flag is off, so they are released
    // here instead of lingering until close().
    if (!keep)
        finalizeKept();
    m_keepsStatements = keep;
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_QPSG, keep ? 1 : 0, nullptr);
}

void Sqlite::finalizeKept()
{
    for (sqlite3_stmt *statement : std::as_const(m_kept))
        sqlite3_finalize(statement);
    m_kept.clear();
}

void Sqlite::close()
{
    if (!m_db)
        return;
    // sqlite3_close() refuses with SQLITE_BUSY while a statement is not finalized, so the kept
    // ones must go before it.
    finalizeKept();
    const int rc = underBusyRule([this] { return sqlite3_close(m_db); });
    if (rc != SQLITE_OK) {
        // Every statement is finalized before its call returns, so this is
        // not expected; hand the connection to SQLite to close once it can
        // rather than leaking it.
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
}

void Sqlite::succeeded()
{
    m_failure = Failure::None;
    m_errorMessage.clear();
}

void Sqlite::failed(int resultCode, bool atPrepare)
{
    // The low byte is the primary code and the higher bits only refine it: SQLITE_BUSY_RECOVERY,
    // 261, gives 5, which is SQLITE_BUSY. Without the mask such codes would miss the comparisons
    // below.
    const int primary = resultCode & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        m_failure = Failure::Busy;
    else if (atPrepare
        && (primary == SQLITE_ERROR || primary == SQLITE_NOTADB || primary == SQLITE_OK))
        m_failure = Failure::BadStatement;
    else
        m_failure = Failure::Error;
    // SQLITE_OK arrives here only from a prepare that made no statement, where SQLite has no error
    // text to offer.
    if (primary == SQLITE_OK)
        m_errorMessage = QStringLiteral("no statement");
    else if (m_db && primary != SQLITE_ROW)
        m_errorMessage = QString::fromUtf8(sqlite3_errmsg(m_db));
    else
        m_errorMessage = QString::fromUtf8(sqlite3_errstr(resultCode));
}

bool Sqlite::prepareSqlInStatament(const QString &sql, sqlite3_stmt **statement)
{
    *statement = nullptr;
    if (!m_db) {
        m_failure = Failure::Error;
        m_errorMessage = QStringLiteral("no open connection");
        return false;
    }
    const QByteArray utf8 = sql.toUtf8();
    const int rc = underBusyRule([&] {
        // Drops what an earlier attempt may have left before trying again; finalizing null does
        // nothing, so the first round passes through.
        sqlite3_finalize(*statement);
        *statement = nullptr;
        return sqlite3_prepare_v2(m_db, utf8.constData(), -1, statement, nullptr);
    });
    if (rc != SQLITE_OK || !*statement) {
        // A text of blanks or comments prepares to no statement at all.
        sqlite3_finalize(*statement);
        *statement = nullptr;
        failed(rc, true);
        return false;
    }
    return true;
}

bool Sqlite::bindArguments(const QVariantList &arguments, sqlite3_stmt *statement)
{
    // This count is SQLite's own, taken from the prepared statement. Too few arguments stop the
    // run, because SQLite reads an unbound parameter as NULL and would answer a different
    // question; spare ones are ignored.
    const int count = sqlite3_bind_parameter_count(statement);
    if (arguments.size() < count) {
        NSLog(QStringLiteral("SQLITE: %1 arguments given for %2 parameters; statement not run.")
                  .arg(arguments.size())
                  .arg(count));
        m_failure = Failure::BadStatement;
        m_errorMessage = QStringLiteral("too few arguments");
        return false;
    }
    // SQLite numbers parameters from 1 and the list from 0, so parameter 1 takes arguments.at(0).
    for (int i = 1; i <= count; ++i)
        bindObjectToColumnInStatament(arguments.at(i - 1), i, statement);
    return true;
}

// The type of the QVariant decides the SQLite storage class, and the order of the tests matters:
// nulls first, then NSDate, which has no built-in type id for the switch. An unlisted type is
// bound as whatever text toString() gives.
void Sqlite::bindObjectToColumnInStatament(
    const QVariant &object, int column, sqlite3_stmt *statement)
{
    if (isNull(object)) {
        sqlite3_bind_null(statement, column);
        return;
    }
    const QMetaType type = object.metaType();
    if (type == QMetaType::fromType<NSDate>()) {
        const NSDate date = object.value<NSDate>();
        if (date.isNull())
            sqlite3_bind_null(statement, column);
        else
            sqlite3_bind_double(statement, column, date.timeIntervalSince1970());
        return;
    }
    switch (type.id()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = object.toByteArray();
        // constData() is never null, so an empty block binds a zero-length
        // BLOB rather than NULL.
        sqlite3_bind_blob(
            statement, column, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    // Bound as seconds since 1970 with the fraction kept, the same form as NSDate above: 1500
    // milliseconds become 1.5.
    case QMetaType::QDateTime: {
        const QDateTime moment = object.toDateTime();
        if (!moment.isValid())
            sqlite3_bind_null(statement, column);
        else
            sqlite3_bind_double(statement, column, moment.toMSecsSinceEpoch() / 1000.0);
        return;
    }
    // The char types are treated as truth values, so a char of 5 binds 1.
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
        sqlite3_bind_int(statement, column, object.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::Long:
        sqlite3_bind_int64(statement, column, object.toLongLong());
        return;
    case QMetaType::Float:
        sqlite3_bind_double(statement, column, double(object.toFloat()));
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, column, object.toDouble());
        return;
    // These integers bind as decimal text, 42 as "42". That includes the qlonglong that
    // columnDataColumnIndex() returns, so a number read from one query goes into the next as text,
    // and a column with integer affinity converts it when comparing.
    case QMetaType::LongLong:
    case QMetaType::Short:
        bindText(statement, column, QString::number(object.toLongLong()));
        return;
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        bindText(statement, column, QString::number(object.toULongLong()));
        return;
    default:
        bindText(statement, column, object.toString());
        return;
    }
}

bool Sqlite::hasData(sqlite3_stmt *statement)
{
    // False means either the end of the rows or an error, so the code is kept for the caller to
    // tell them apart.
    m_lastStep = underBusyRule([statement] { return sqlite3_step(statement); });
    return m_lastStep == SQLITE_ROW;
}

QString Sqlite::columnNameColumnIndex(sqlite3_stmt *statement, int index) const
{
    return QString::fromUtf8(sqlite3_column_name(statement, index));
}

QVariant Sqlite::columnDataColumnIndex(sqlite3_stmt *statement, int index) const
{
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_INTEGER:
        // All 64 bits: favourites keep seconds since 1970, which outgrow
        // 32 bits in 2038.
        return QVariant::fromValue(qlonglong(sqlite3_column_int64(statement, index)));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
    case SQLITE_TEXT: {
        // The text is fetched before its length: sqlite3_column_text() may convert the value, and
        // sqlite3_column_bytes() then measures the converted UTF-8.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
        if (!text)
            return QString(QLatin1String(""));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, index));
    }
    case SQLITE_BLOB: {
        // SQLite gives a null pointer and size 0 for an empty BLOB, which makes an empty array.
        // The bytes are copied because the pointer is no longer valid after the next step.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, index));
        return QByteArray(bytes, sqlite3_column_bytes(statement, index));
    }
    default:
        return nullMarker();
    }
}

bool Sqlite::executeStatament(sqlite3_stmt *statement)
{
    const int rc = underBusyRule([statement] { return sqlite3_step(statement); });
    // SQLITE_ROW counts as a failure here, so a statement that returns rows has to go through
    // executeQuery().
    if (rc == SQLITE_OK || rc == SQLITE_DONE)
        return true;
    failed(rc, false);
    return false;
}

// Kept statements are found by their exact SQL text, so one differing space makes another entry. A
// successful call must be paired with finish(), which makes the statement ready for its next use.
bool Sqlite::acquire(const QString &sql, sqlite3_stmt **statement)
{
    if (m_keepsStatements) {
        if (sqlite3_stmt *kept = m_kept.value(sql)) {
            *statement = kept;
            return true;
        }
    }
    if (!prepareSqlInStatament(sql, statement))
        return false;
    if (m_keepsStatements)
        m_kept.insert(sql, *statement);
    return true;
}

void Sqlite::finish(sqlite3_stmt *statement)
{
    // The reset ends the run, so a kept statement does not go on holding its lock on the database.
    // Its result can be ignored, as it only repeats an error of the last step.
    sqlite3_reset(statement);
    if (m_keepsStatements)
        sqlite3_clear_bindings(statement);
    else
        sqlite3_finalize(statement);
}

// Gives exactly as many arguments as there are placeholders: three for two placeholders are cut to
// the first two. Being const, it cannot record a failure; argumentsCollected() does that when the
// answer is empty.
std::optional<QVariantList> Sqlite::collect(const QString &sql, const QVariantList &args) const
{
    const qsizetype wanted = placeholderCount(sql);
    if (args.size() < wanted) {
        NSLog(QStringLiteral("SQLITE: %1 arguments given for %2 placeholders; statement not run.")
                  .arg(args.size())
                  .arg(wanted));
        return std::nullopt;
    }
    return args.mid(0, wanted);
}

bool Sqlite::argumentsCollected(const std::optional<QVariantList> &arguments)
{
    if (arguments)
        return true;
    m_failure = Failure::BadStatement;
    m_errorMessage = QStringLiteral("too few arguments");
    return false;
}

std::optional<QueryResult> Sqlite::executeQuery(const QString &sql, const QVariantList &args)
{
    const auto arguments = collect(sql, args);
    if (!argumentsCollected(arguments))
        return std::nullopt;
    return executeQueryArguments(sql, *arguments);
}

bool Sqlite::executeNonQuery(const QString &sql, const QVariantList &args)
{
    const auto arguments = collect(sql, args);
    if (!argumentsCollected(arguments))
        return false;
    return executeNonQueryArguments(sql, *arguments);
}

std::optional<QueryResult> Sqlite::executeQueryArguments(
    const QString &sql, const QVariantList &arguments)
{
    sqlite3_stmt *statement = nullptr;
    if (!acquire(sql, &statement))
        return std::nullopt;
    if (!bindArguments(arguments, statement)) {
        finish(statement);
        return std::nullopt;
    }
    QueryResult rows;
    const int columns = sqlite3_column_count(statement);
    // The names are the same in every row: the rows share one copy of each.
    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names.append(columnNameColumnIndex(statement, i));
    while (hasData(statement)) {
        QueryRow row;
        for (int i = 0; i < columns; ++i)
            row.insert(names.at(i), columnDataColumnIndex(statement, i));
        rows.append(row);
    }
    // Only SQLITE_DONE says the rows are all there; an error or a busy file
    // after some rows leaves an answer that must not pass for the whole one.
    if (m_lastStep != SQLITE_DONE) {
        // The failure is recorded before finish(), because the message is read from the connection
        // and later calls on it can replace that text.
        failed(m_lastStep, false);
        finish(statement);
        return std::nullopt;
    }
    finish(statement);
    succeeded();
    return rows;
}

bool Sqlite::executeNonQueryArguments(const QString &sql, const QVariantList &arguments)
{
    sqlite3_stmt *statement = nullptr;
    if (!acquire(sql, &statement))
        return false;
    if (!bindArguments(arguments, statement)) {
        finish(statement);
        return false;
    }
    const bool done = executeStatament(statement);
    finish(statement);
    // On failure executeStatament() has already set the code and message, so they are left alone.
    if (done)
        succeeded();
    return done;
}
