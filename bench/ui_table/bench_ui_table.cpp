// One frame of a scrolling list: a 100-row table in a window is moved by one
// screen (every row on screen changes, so each is filled again from a reused
// cell) or by a drag's step, laid out, and the window's scene is painted into
// an image, as the display would do, at 1 and 2 pixels per point. The phone draws a frame
// every 16.7 ms; this is the budget the list screens must stay well inside
// (a quarter of it at most); each run's label gives the share a frame took.
//
//   bench_ui_table [--benchmark_filter=...]    (offscreen; TAVRELO_BUNDLE names another bundle)
#include "NSBundle.h"
#include "PlatformClock.h"
#include "UITableView.h"
#include "UIWindow.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kFrameBudget = 1.0 / 60; // seconds

// A day-list row: a title, a detail, a weather symbol and a disclosure mark.
class Rows : public UITableViewDataSource
{
public:
    int made = 0;
    int tableViewNumberOfRowsInSection(UITableView *, int) override { return 100; }
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *table, const NSIndexPath &path) override
    {
        UITableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("Cell"));
        if (!cell) {
            cell = new UITableViewCell(UITableViewCellStyleSubtitle, QStringLiteral("Cell"));
            ++made;
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
            cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
            cell->textLabel()->setFont(UIFont::boldSystemFontOfSize(16));
        }
        cell->textLabel()->setText(QStringLiteral("Località numero %1").arg(path.row()));
        cell->detailTextLabel()->setText(
            QStringLiteral("Provincia %1 - Italia").arg(path.row() % 7));
        cell->imageView()->setImage(
            UIImage::imageNamed(QStringLiteral("w%1").arg(1 + path.row() % 9)));
        return cell;
    }
};

// Frames of the table moved by `step` points each (0: by a whole screen).
void scrollFrames(benchmark::State &state, qreal step)
{
    const qreal scale = qreal(state.range(0));
    UIWindow window;
    Rows rows;
    auto *table = new UITableView(QRectF(0, 20, 320, 460));
    table->setDataSource(&rows);
    window.addSubview(table);
    table->reloadData();
    PlatformClock::advance(0);

    QImage frame(QSize(320, 480) * int(scale), QImage::Format_ARGB32_Premultiplied);
    const qreal maxY = table->maximumContentOffset().y();
    qreal y = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        y += step > 0 ? step : table->bounds().height();
        if (y > maxY)
            y = 0;
        table->setContentOffset(QPointF(0, y));
        PlatformClock::advance(0); // the layout pass of the run loop's turn
        QPainter painter(&frame);
        window.graphicsScene()->render(
            &painter, QRectF(QPointF(0, 0), frame.size()), QRectF(0, 0, 320, 480));
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    const double perFrame
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / double(qMax<benchmark::IterationCount>(1, state.iterations()));
    state.SetLabel(QStringLiteral("%1 cells for 100 rows, %2 % of the frame budget")
                       .arg(rows.made)
                       .arg(100 * perFrame / kFrameBudget, 0, 'f', 1)
                       .toStdString());
}
// Every row on screen is new: each cell is filled, laid out and drawn anew.
void BM_ScrollOneScreenFrame(benchmark::State &state)
{
    scrollFrames(state, 0);
}

// A finger's drag (8 points a frame, 480 a second): the rows move, and only
// the row coming into view is new.
void BM_DragFrame(benchmark::State &state)
{
    scrollFrames(state, 8);
}

// The phone's first screens are of 1 pixel per point, the later ones of 2:
// "scale:2" is the frame a user of a double-density screen waits for.
BENCHMARK(BM_ScrollOneScreenFrame)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFrame)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("TAVRELO_BUNDLE"))
        qputenv("TAVRELO_BUNDLE", TAVRELO_BUNDLE_DIR);
    QApplication app(argc, argv);
    PlatformClock::useVirtualTime(1'700'000'000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
