// The parse and walk of a city's Home report against pugixml's bare parse of
// the same bytes, for the reports the sample service writes: 1, 3, 7 and 10
// days, hourly (24 rows a day for the first seven days) and three-hourly (8
// rows a day). The "Ratio" benchmarks time both in each iteration and report
// their ratio, the rows of the report and the walk's cost per row beyond the
// bare parse; the aim is to stay within 3 times the bare parse, the cost
// growing linearly with the rows.
//
//   bench_home_walk [--benchmark_filter=...] [--benchmark_repetitions=N]
//   (TAVRELO_BUNDLE names another bundle)

#include "MainViewController.h"
#include "ReportBuilder.h"
#include "SeaView.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

QString bundleDir()
{
    const QByteArray env = qgetenv("TAVRELO_BUNDLE");
    return env.isEmpty() ? QStringLiteral(TAVRELO_BUNDLE_DIR) : QString::fromLocal8Bit(env);
}

// The report of a city that offers hourly forecasts, as the sample service
// answers it on a fixed day.
struct Report
{
    QByteArray bytes;
    int rows = 0; // giorno and riga rows
};

const Report &report(int days, bool hourly)
{
    static std::map<std::pair<int, bool>, Report> made;
    const auto key = std::make_pair(days, hourly);
    const auto it = made.find(key);
    if (it != made.end())
        return it->second;

    static const struct Service
    {
        WeatherTexts texts;
        LocationCatalog catalog;
        ReportStore store;
        bool ok = false;
        Service()
        {
            QString error;
            ok = texts.load(bundleDir(), &error);
            if (!ok)
                std::fprintf(stderr, "bench_home_walk: %s\n", qPrintable(error));
        }
    } service;
    const WeatherModel weather(service.texts);
    const ReportBuilder builder(service.catalog, service.texts, weather, service.store);

    LocationCatalog::Location city;
    city.lid = 15146;
    city.type = 0;
    city.nome = QStringLiteral("Milano");
    city.pid = QStringLiteral("MI");
    city.nid = QStringLiteral("IT");
    city.capoluogo = true;
    city.hasWebcam = true;
    city.hourly = true;
    city.hostLid = city.lid;
    city.lat = 45.4642;
    city.lon = 9.19;
    ReportBuilder::Context context;
    context.today = QDate(2026, 12, 19);
    context.baseUrl = QStringLiteral("http://127.0.0.1:8080");
    context.cityDays = days;

    Report r;
    if (service.ok)
        r.bytes = builder.homeReport(city, hourly, context);
    r.rows = days + (hourly ? qMin(days, 7) * 24 + qMax(0, days - 7) * 8 : days * 8);
    return made.emplace(key, r).first->second;
}

MainViewController *screen()
{
    static MainViewController *s = [] {
        auto *home = new MainViewController;
        // The first load, started by the view, waits for a position that
        // never comes: there is no position source, and no event loop runs.
        CLLocationManager::setSourceFactory([](QObject *) { return nullptr; });
        home->view();
        auto *sea = new SeaView(QRectF(0, 100, 320, 263));
        home->mainView()->addSubview(sea);
        home->setSimpleView(sea);
        return home;
    }();
    return s;
}

void bareParse(const QByteArray &bytes)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
    benchmark::DoNotOptimize(r.status);
}

const Report *reportFor(benchmark::State &state)
{
    const Report &r = report(int(state.range(0)), state.range(1) != 0);
    if (r.bytes.isEmpty()) {
        state.SkipWithError("no report (is the bundle built?)");
        return nullptr;
    }
    state.counters["KB"] = double(r.bytes.size()) / 1024;
    state.counters["rows"] = r.rows;
    return &r;
}

void BM_PugixmlParse(benchmark::State &state)
{
    const Report *r = reportFor(state);
    if (!r)
        return;
    for (auto _ : state)
        bareParse(r->bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * r->bytes.size());
}

void BM_ParseAndWalk(benchmark::State &state)
{
    const Report *r = reportFor(state);
    if (!r)
        return;
    MainViewController *home = screen();
    for (auto _ : state)
        home->parseAndWalk(r->bytes);
    if (home->previsioniArray().size() != state.range(0))
        state.SkipWithError("the walk did not find every day");
    state.SetBytesProcessed(int64_t(state.iterations()) * r->bytes.size());
}

// Both in each iteration: "ratio" is the parse and walk's time over the bare
// parse's; "ns_per_row" the difference shared out over the report's rows.
void BM_Ratio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const Report *r = reportFor(state);
    if (!r)
        return;
    MainViewController *home = screen();
    Clock::duration walk {}, bare {};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        home->parseAndWalk(r->bytes);
        const auto t1 = Clock::now();
        bareParse(r->bytes);
        const auto t2 = Clock::now();
        walk += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] = bare.count() ? double(walk.count()) / double(bare.count()) : 0;
    const double extra = std::chrono::duration<double, std::nano>(walk - bare).count();
    state.counters["ns_per_row"] = extra / double(state.iterations()) / r->rows;
}

// Days, then 1 for hourly rows and 0 for three-hourly ones.
void reports(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "days", "hourly" });
    for (int hourly : { 1, 0 })
        for (int days : { 1, 3, 7, 10 })
            b->Args({ days, hourly });
}

BENCHMARK(BM_PugixmlParse)->Apply(reports);
BENCHMARK(BM_ParseAndWalk)->Apply(reports);
BENCHMARK(BM_Ratio)->Apply(reports);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TAVRELO_BUNDLE"))
        qputenv("TAVRELO_BUNDLE", TAVRELO_BUNDLE_DIR);
    QTemporaryDir home;
    qputenv("TAVRELO_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
