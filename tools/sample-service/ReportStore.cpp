/*
 * Keeps weather reports and contact messages in an SQLite database, over one connection that open
 * makes and the destructor closes. open must succeed before the other methods are called, as it
 * also creates the tables they name. Each of them prepares a statement of its own, binds any
 * values, steps it and finalizes it, so no statement outlives a call. A statement that cannot be
 * prepared shows as false, an empty list or 0, with no error text.
 */
#include "ReportStore.h"

#include <sqlite3.h>

namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is needed because u is
// destroyed on return. A null QString is bound as empty text, not as NULL.
void bindText(sqlite3_stmt *st, int i, const QString &v)
{
    const QByteArray u = v.toUtf8();
    sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// The bytes belong to the statement and last only until its next step or finalize, so they are
// copied into a QString. SQL NULL comes back as a null string.
QString columnText(sqlite3_stmt *st, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p) : QString();
}

// IF NOT EXISTS lets this run at each open and leaves existing rows alone. The index matches the
// lid and giorno conditions of reportsOf and countReports.
const char kSchema[]
    = "CREATE TABLE IF NOT EXISTS segnalazioni ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, lid INTEGER NOT NULL,"
      " citta TEXT, simbolo TEXT, temperatura TEXT, umidita TEXT, pressione TEXT,"
      " ventodir TEXT, ventoint TEXT, visibilita TEXT, zona TEXT, altitudine TEXT,"
      " nome TEXT, email TEXT, giorno TEXT NOT NULL, ora TEXT NOT NULL);"
      "CREATE INDEX IF NOT EXISTS segnalazioni_lid ON segnalazioni (lid, giorno);"
      "CREATE TABLE IF NOT EXISTS messaggi ("
      " id INTEGER PRIMARY KEY AUTOINCREMENT, nome TEXT, mittente TEXT, testo TEXT,"
      " arrivo INTEGER);";

} // namespace

ReportStore::~ReportStore()
{
    // Closing a null handle does nothing, so a store that was never opened can be destroyed too.
    sqlite3_close(m_db);
}

bool ReportStore::open(const QString &path, QString *error)
{
    // The service's answers are built on several threads at once: the
    // connection serializes their statements.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    char *msg = nullptr;
    if (sqlite3_exec(m_db, kSchema, nullptr, nullptr, &msg) != SQLITE_OK) {
        *error = QString::fromUtf8(msg ? msg : "schema failed");
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool ReportStore::addReport(const Report &r)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db,
            "INSERT INTO segnalazioni (lid, citta, simbolo, temperatura, umidita, pressione,"
            " ventodir, ventoint, visibilita, zona, altitudine, nome, email, giorno, ora)"
            " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &st, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_bind_int(st, 1, r.lid);
    // The order must follow the column list of the INSERT: lid is parameter 1, these 14 texts are
    // 2 (citta) to 15 (ora). The day is stored as ISO text, the form that the queries compare
    // with.
    const QString texts[] = { r.citta, r.simbolo, r.temperatura, r.umidita, r.pressione, r.ventodir,
        r.ventoint, r.visibilita, r.zona, r.altitudine, r.nome, r.email,
        r.day.toString(Qt::ISODate), r.time };
    int i = 2;
    for (const QString &t : texts)
        bindText(st, i++, t);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

// Fills only the five selected columns plus lid and day; fields such as email and zona stay empty.
// Descending id gives the newest first, because AUTOINCREMENT ids grow with each insert.
QList<ReportStore::Report> ReportStore::reportsOf(int lid, QDate day) const
{
    QList<Report> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db,
            "SELECT citta, simbolo, temperatura, nome, ora FROM segnalazioni"
            " WHERE lid = ? AND giorno = ? ORDER BY id DESC",
            -1, &st, nullptr)
        != SQLITE_OK)
        return out;
    sqlite3_bind_int(st, 1, lid);
    bindText(st, 2, day.toString(Qt::ISODate));
    while (sqlite3_step(st) == SQLITE_ROW) {
        Report r;
        r.lid = lid;
        r.day = day;
        r.citta = columnText(st, 0);
        r.simbolo = columnText(st, 1);
        r.temperatura = columnText(st, 2);
        r.nome = columnText(st, 3);
        r.time = columnText(st, 4);
        out.append(r);
    }
    sqlite3_finalize(st);
    return out;
}

int ReportStore::countReports(int lid, QDate day) const
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM segnalazioni WHERE lid = ? AND giorno = ?",
            -1, &st, nullptr)
        != SQLITE_OK)
        return 0;
    sqlite3_bind_int(st, 1, lid);
    bindText(st, 2, day.toString(Qt::ISODate));
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return n;
}

bool ReportStore::addMessage(
    const QString &name, const QString &from, const QString &text, qint64 when)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db,
            "INSERT INTO messaggi (nome, mittente, testo, arrivo) VALUES (?,?,?,?)", -1, &st,
            nullptr)
        != SQLITE_OK)
        return false;
    bindText(st, 1, name);
    bindText(st, 2, from);
    bindText(st, 3, text);
    sqlite3_bind_int64(st, 4, when);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

int ReportStore::countMessages() const
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT count(*) FROM messaggi", -1, &st, nullptr) != SQLITE_OK)
        return 0;
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return n;
}
