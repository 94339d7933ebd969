// The parse and walk of a full Home report of a city (7 days of 24 hourly
// rows, about 60 KB) against pugixml's bare parse of the same bytes. The
// "Ratio" benchmark times both in each iteration and reports their ratio;
// the aim is to stay within 3 times the bare parse.
//
//   bench_home_walk [--benchmark_filter=...]

#include "MainViewController.h"
#include "SeaView.h"
#include "SnowView.h"
#include "TrattiTableViewController.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>

namespace {

// A city report as the data service writes it.
QByteArray cityReport()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tavrelo refresh=\"15\">\n"
                     "<localita lid=\"1234\" type=\"0\" nome=\"Abbiategrasso\" pid=\"MI\" "
                     "nid=\"IT\" capoluogo=\"0\" isNeve=\"0\" hasWebcam=\"1\" source=\"1\"/>\n"
                     "<situazione simbolo=\"3\" flag=\"flag_vento\" temperatura=\"12°C\" "
                     "temperaturaF=\"54°F\"/>\n<descrizione>Nuvoloso con schiarite</descrizione>\n"
                     "<lastUpdate>11:45</lastUpdate>\n<testi>\n";
    for (int code = 1; code <= 24; ++code)
        xml += "<simbolo id=\"" + QByteArray::number(code) + "\">Descrizione del tempo "
            + QByteArray::number(code) + "</simbolo>\n";
    xml += "<flag id=\"flag_vento\">vento forte</flag>\n<flag id=\"flag_gelo\">gelate</flag>\n"
           "</testi>\n<effemeridi sole_sorge=\"06:32\" sole_tramonta=\"18:10\" "
           "luna_leva=\"20:01\" luna_cala=\"08:15\" fase_lunare=\"Luna crescente\"/>\n<giorni>\n";
    for (int day = 0; day < 7; ++day)
        xml += "<giorno numero=\"" + QByteArray::number(day)
            + "\" min=\"5°C\" max=\"14°C\" "
              "minF=\"41°F\" maxF=\"57°F\" flag=\"\" simbolo=\"3\"/>\n";
    xml += "</giorni>\n<previsioni>\n";
    for (int day = 0; day < 7; ++day) {
        xml += "<previsione giorno=\"" + QByteArray::number(day) + "\">\n";
        for (int hour = 0; hour < 24; ++hour) {
            const QByteArray h = QByteArray::number(hour);
            xml += "<riga ora=\"" + h + "\" simbolo=\"" + QByteArray::number(1 + hour % 24)
                + "\" flag=\"\" temperatura=\"1" + h + " C\" temperaturaF=\"5" + h
                + " F\" precipitazioni=\"0.2 mm\" wind=\"10 km/h\" windKN=\"5 nodi\" "
                  "wind_ico=\"vento_debole\" wind_rotation=\"45\" quotazero=\"2100 m\" "
                  "quotaneve=\"1800 m\" windchill=\"9 C\" windchillF=\"48 F\" "
                  "umidita=\"60%\" pressione=\"1015 hPa\" visibilita=\"10 km\" "
                  "indiceuv=\"3\"/>\n";
        }
        xml += "</previsione>\n";
    }
    xml += "</previsioni>\n</Tavrelo>\n";
    return xml;
}

const QByteArray &report()
{
    static const QByteArray bytes = cityReport();
    return bytes;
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

void bareParse()
{
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(report().constData(), size_t(report().size()));
    benchmark::DoNotOptimize(r.status);
}

void BM_PugixmlParse(benchmark::State &state)
{
    for (auto _ : state)
        bareParse();
    state.SetBytesProcessed(int64_t(state.iterations()) * report().size());
}
BENCHMARK(BM_PugixmlParse);

void BM_ParseAndWalk(benchmark::State &state)
{
    MainViewController *home = screen();
    for (auto _ : state)
        home->parseAndWalk(report());
    if (home->previsioniArray().size() != 7)
        state.SkipWithError("the walk did not find the seven days");
    state.SetBytesProcessed(int64_t(state.iterations()) * report().size());
    state.counters["KB"] = double(report().size()) / 1024;
}
BENCHMARK(BM_ParseAndWalk);

// Both in each iteration: "ratio" is the parse and walk's time over the bare
// parse's.
void BM_Ratio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    MainViewController *home = screen();
    Clock::duration walk {}, bare {};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        home->parseAndWalk(report());
        const auto t1 = Clock::now();
        bareParse();
        const auto t2 = Clock::now();
        walk += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] = bare.count() ? double(walk.count()) / double(bare.count()) : 0;
}
BENCHMARK(BM_Ratio);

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
