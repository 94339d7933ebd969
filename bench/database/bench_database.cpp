// The name searches of the search tab's five scopes and of the report form's
// locality picker, in Italian and in English, on a copy of the shipped
// database, for the texts "S", "Sa" and "Sant" (many matches) and "Sz" (none:
// the walk of a name index goes to the end of the range the text allows).
//
//   <query>/<language>/<text>/kept   one NameSearch for every run, as the
//                                    screens keep it: bind, step, reset
//   <query>/<language>/<text>/fresh  a new connection and a new prepare for
//                                    each search
//   <query>/<language>/<text>/scan   kept, on a copy without the name indexes
//
//   bench_database [--benchmark_filter=...]     (TAVRELO_BUNDLE names another bundle)
#include "NameSearch.h"
#include "PlatformHome.h"
#include "Sqlite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

enum Mode { Kept, Fresh, Scan };

// Two home folders, each with a working copy: the shipped one and one
// without the indexes on names.
struct Homes
{
    QTemporaryDir indexed;
    QTemporaryDir unindexed;
    bool ok = true;

    Homes()
    {
        const QByteArray env = qgetenv("TAVRELO_BUNDLE");
        const QString bundle
            = env.isEmpty() ? QStringLiteral(TAVRELO_BUNDLE_DIR) : QString::fromLocal8Bit(env);
        const QString shipped = QDir(bundle).filePath(QStringLiteral("tavrelo.db"));
        for (QTemporaryDir *home : { &indexed, &unindexed }) {
            const QString documents = QDir(home->path()).filePath(QStringLiteral("Documents"));
            const QString working = QDir(documents).filePath(QStringLiteral("tavrelo.db"));
            ok = ok && QDir().mkpath(documents) && QFile::copy(shipped, working)
                && QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner);
        }
        if (!ok) {
            std::fprintf(stderr, "bench_database: cannot copy %s\n", qPrintable(shipped));
            return;
        }
        PlatformHome::setPath(unindexed.path());
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        const auto names = db ? db->executeQuery(QStringLiteral(
                               "SELECT name FROM sqlite_master WHERE type = 'index' AND "
                               "(name LIKE '%nome%' OR name LIKE '%sigla%')"))
                              : std::nullopt;
        ok = names && !names->isEmpty();
        for (const QueryRow &row : names.value_or(QueryResult()))
            ok = ok
                && db->executeNonQuery(
                    QStringLiteral("DROP INDEX ") + row.value("name").toString());
    }
};

Homes &homes()
{
    static Homes h;
    return h;
}

void search(
    benchmark::State &state, NameSearch::Query query, bool english, const QString &text, Mode mode)
{
    Homes &h = homes();
    if (!h.ok) {
        state.SkipWithError("no database");
        return;
    }
    PlatformHome::setPath(mode == Scan ? h.unindexed.path() : h.indexed.path());
    NameSearch kept;
    qsizetype rows = kept.search(query, text, english).size();
    for (auto _ : state) {
        if (mode == Fresh) {
            NameSearch fresh;
            rows = fresh.search(query, text, english).size();
        } else {
            rows = kept.search(query, text, english).size();
        }
    }
    state.counters["rows"] = double(rows);
}

void registerAll()
{
    const struct
    {
        NameSearch::Query query;
        const char *name;
    } queries[] = {
        { NameSearch::Cities, "cities" },
        { NameSearch::Sea, "sea" },
        { NameSearch::Snow, "snow" },
        { NameSearch::Roads, "roads" },
        { NameSearch::WebcamsAndReports, "webcams" },
        { NameSearch::ItalianLocalities, "picker" },
    };
    const char *const texts[] = { "S", "Sa", "Sant", "Sz" };
    const struct
    {
        Mode mode;
        const char *name;
    } modes[] = { { Kept, "kept" }, { Fresh, "fresh" }, { Scan, "scan" } };
    for (const auto &q : queries) {
        for (const bool english : { false, true }) {
            for (const char *text : texts) {
                for (const auto &m : modes) {
                    const std::string name
                        = std::string(q.name) + (english ? "/en/" : "/it/") + text + "/" + m.name;
                    const NameSearch::Query query = q.query;
                    const QString typed = QString::fromUtf8(text);
                    const Mode mode = m.mode;
                    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State &state) {
                        search(state, query, english, typed, mode);
                    })->Unit(benchmark::kMicrosecond);
                }
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
