// A plain prefix name search through Sqlite, "nome LIKE 'Mon%'" with a LIMIT
// of 50, over 20,000 rows. (The search tab and the locality picker state the
// range of names on a BINARY index instead, and keep their connection:
// bench_database times them.)
//
// SQLite's LIKE is case-insensitive for ASCII, so it can use an index on the
// name only when that index compares with NOCASE, or when the connection sets
// PRAGMA case_sensitive_like (which changes what LIKE matches). A plain
// (BINARY) index is of no help to a case-insensitive LIKE. Each case labels
// itself with SQLite's query plan, so the numbers say what they measure.
//
// Cases (second argument: 0 a common prefix, "Mon%"; 1 a prefix nothing has,
// which makes a scan read every row):
//   NoIndex            no index on the name
//   BinaryIndex        an index on the name, default collation (unused)
//   NocaseIndex        an index on the name COLLATE NOCASE
//   CaseSensitiveLike  BINARY index with PRAGMA case_sensitive_like = ON
//   NocaseIndexFreshConnection  as NocaseIndex, opening the database for
//                      each search

#include "PlatformHome.h"
#include "Sqlite.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr int kRows = 20000;
const QString kQuery = QStringLiteral("SELECT lid, nome FROM localita WHERE nome LIKE ? LIMIT 50");

enum class Layout { NoIndex, BinaryIndex, NocaseIndex };

QString fileFor(Layout layout)
{
    switch (layout) {
    case Layout::NoIndex:
        return QStringLiteral("bench_noindex.db");
    case Layout::BinaryIndex:
        return QStringLiteral("bench_binary.db");
    case Layout::NocaseIndex:
        return QStringLiteral("bench_nocase.db");
    }
    return {};
}

// Italian-looking names from syllables; about one in twenty starts with "Mon".
QString makeName(std::uint32_t &seed)
{
    static const char *const starts[] = { "Mon", "San", "Cas", "Bor", "Val", "Roc", "Ter", "Pie",
        "Col", "Ma", "Ca", "Ve", "Lo", "Ri", "Fo", "Ba", "Gra", "Tor", "Pon", "Vil" };
    static const char *const middles[]
        = { "te", "ta", "ro", "ri", "no", "na", "lla", "llo", "gna", "ccio", "sci", "ve" };
    static const char *const ends[] = { "", "a", "o", "e", "i", " Alto", " di Sopra", " Marina" };
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    QString name = QLatin1String(starts[next() % 20]);
    const int parts = 1 + int(next() % 3);
    for (int i = 0; i < parts; ++i)
        name += QLatin1String(middles[next() % 12]);
    name += QLatin1String(ends[next() % 8]);
    return name;
}

// A temporary home holding the three databases, made once per run.
class Fixture
{
public:
    static Fixture &instance()
    {
        static Fixture fixture;
        return fixture;
    }

private:
    Fixture()
    {
        PlatformHome::setPath(m_home.path());
        for (Layout layout : { Layout::NoIndex, Layout::BinaryIndex, Layout::NocaseIndex })
            build(layout);
    }

    static void build(Layout layout)
    {
        auto db = Sqlite::initWithFile(fileFor(layout));
        db->executeNonQuery(QStringLiteral(
            "CREATE TABLE localita (lid INTEGER, nome TEXT, pid TEXT, rid TEXT, nid TEXT)"));
        db->executeNonQuery(QStringLiteral("BEGIN"));
        std::uint32_t seed = 2024;
        for (int i = 0; i < kRows; ++i)
            db->executeNonQuery(QStringLiteral("INSERT INTO localita VALUES (?, ?, ?, ?, ?)"),
                { i + 1, makeName(seed), QStringLiteral("MI"), QStringLiteral("LOM"),
                    QStringLiteral("IT") });
        db->executeNonQuery(QStringLiteral("COMMIT"));
        if (layout == Layout::BinaryIndex)
            db->executeNonQuery(QStringLiteral("CREATE INDEX idx_nome ON localita (nome)"));
        if (layout == Layout::NocaseIndex)
            db->executeNonQuery(
                QStringLiteral("CREATE INDEX idx_nome ON localita (nome COLLATE NOCASE)"));
    }

    QTemporaryDir m_home;
};

QString patternFor(const benchmark::State &state)
{
    return state.range(0) == 0 ? QStringLiteral("Mon%") : QStringLiteral("Qz%");
}

std::string planOf(Sqlite &db, const QString &pattern)
{
    const auto rows = db.executeQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + kQuery, { pattern });
    std::string plan;
    if (rows)
        for (const QueryRow &row : *rows)
            plan += row.value(QStringLiteral("detail")).toString().toStdString() + "; ";
    return plan;
}

void runSearch(benchmark::State &state, Layout layout, bool caseSensitiveLike)
{
    Fixture::instance();
    auto db = Sqlite::initWithFile(fileFor(layout));
    if (caseSensitiveLike)
        db->executeNonQuery(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    const QString pattern = patternFor(state);
    qsizetype found = 0;
    for (auto _ : state) {
        const auto rows = db->executeQuery(kQuery, { pattern });
        found = rows ? rows->size() : -1;
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(found);
    state.SetLabel(planOf(*db, pattern));
}

void NoIndex(benchmark::State &state)
{
    runSearch(state, Layout::NoIndex, false);
}

void BinaryIndex(benchmark::State &state)
{
    runSearch(state, Layout::BinaryIndex, false);
}

void NocaseIndex(benchmark::State &state)
{
    runSearch(state, Layout::NocaseIndex, false);
}

void CaseSensitiveLike(benchmark::State &state)
{
    runSearch(state, Layout::BinaryIndex, true);
}

void NocaseIndexFreshConnection(benchmark::State &state)
{
    Fixture::instance();
    const QString pattern = patternFor(state);
    qsizetype found = 0;
    for (auto _ : state) {
        auto db = Sqlite::initWithFile(fileFor(Layout::NocaseIndex));
        const auto rows = db->executeQuery(kQuery, { pattern });
        found = rows ? rows->size() : -1;
        benchmark::DoNotOptimize(found);
    }
    state.counters["rows"] = double(found);
}

} // namespace

BENCHMARK(NoIndex)->Arg(0)->Arg(1);
BENCHMARK(BinaryIndex)->Arg(0)->Arg(1);
BENCHMARK(NocaseIndex)->Arg(0)->Arg(1);
BENCHMARK(CaseSensitiveLike)->Arg(0)->Arg(1);
BENCHMARK(NocaseIndexFreshConnection)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
