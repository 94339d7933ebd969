// Prefix name search of the city scope on the shipped localita table, with
// the NOCASE name index and, for comparison, on a copy without it.
//
//   bench_database [--benchmark_filter=...]     (TAVRELO_BUNDLE names another bundle)
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char *const kCitySearch = "SELECT l.lid as id, l.nome as nome, p.nome as provincia, n.nome "
                                "as nazione, 0 as type FROM localita as l LEFT JOIN "
                                "province as p ON p.pid = l.pid JOIN nazioni as n ON n.nid = l.nid "
                                "WHERE l.rid IS NOT NULL AND l.rid <> 'SEA' AND "
                                "l.nome LIKE ? ORDER BY nome ASC LIMIT 0, 100";

struct Databases
{
    QTemporaryDir dir;
    QString indexed;
    QString unindexed;
    bool ok = false;

    Databases()
    {
        const QByteArray env = qgetenv("TAVRELO_BUNDLE");
        const QString bundle
            = env.isEmpty() ? QStringLiteral(TAVRELO_BUNDLE_DIR) : QString::fromLocal8Bit(env);
        const QString shipped = QDir(bundle).filePath(QStringLiteral("tavrelo.db"));
        indexed = dir.filePath(QStringLiteral("indexed.db"));
        unindexed = dir.filePath(QStringLiteral("unindexed.db"));
        if (!QFile::copy(shipped, indexed) || !QFile::copy(shipped, unindexed)) {
            std::fprintf(stderr, "bench_database: cannot copy %s\n", qPrintable(shipped));
            return;
        }
        QFile::setPermissions(unindexed, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        ok = sqlite3_open(unindexed.toUtf8().constData(), &db) == SQLITE_OK
            && sqlite3_exec(db, "DROP INDEX localita_nome;", nullptr, nullptr, nullptr)
                == SQLITE_OK;
        sqlite3_close(db);
    }
};

Databases &databases()
{
    static Databases d;
    return d;
}

// One search as the application runs it: prepare, bind the pattern, step
// through the rows reading every column, finalize.
void search(benchmark::State &state, bool withIndex, const char *pattern)
{
    Databases &d = databases();
    if (!d.ok) {
        state.SkipWithError("no database");
        return;
    }
    sqlite3 *db = nullptr;
    const QString path = withIndex ? d.indexed : d.unindexed;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, kCitySearch, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, pattern, -1, SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(st, i));
            ++rows;
        }
        sqlite3_finalize(st);
    }
    state.counters["rows"] = rows;
    sqlite3_close(db);
}

void BM_PrefixSearchIndexed(benchmark::State &state, const char *pattern)
{
    search(state, true, pattern);
}
void BM_PrefixSearchUnindexed(benchmark::State &state, const char *pattern)
{
    search(state, false, pattern);
}

BENCHMARK_CAPTURE(BM_PrefixSearchIndexed, Rom, "Rom%");
BENCHMARK_CAPTURE(BM_PrefixSearchUnindexed, Rom, "Rom%");
BENCHMARK_CAPTURE(BM_PrefixSearchIndexed, San, "San%");
BENCHMARK_CAPTURE(BM_PrefixSearchUnindexed, San, "San%");
BENCHMARK_CAPTURE(BM_PrefixSearchIndexed, Sauze_apostrophe, "Sauze d'%");
BENCHMARK_CAPTURE(BM_PrefixSearchUnindexed, Sauze_apostrophe, "Sauze d'%");

} // namespace

BENCHMARK_MAIN();
