// libFuzzer target: the parse of a Home report into its element tree and the
// walk of the tree into the Home screen. Runs the real screen offscreen, with
// the panels that the walk writes into.

#include "FuzzApplication.h"
#include "MainViewController.h"
#include "PlatformClock.h"
#include "SeaView.h"
#include "SnowView.h"
#include "TrattiTableViewController.h"

#include <cstdint>
#include <cstdlib>

namespace {

MainViewController *g_screen = nullptr;

void makeScreen()
{
    g_screen = new MainViewController;
    // The first load, started by the view, waits for a position that never
    // comes: there is no position source, and no event loop runs.
    CLLocationManager::setSourceFactory([](QObject *) { return nullptr; });
    g_screen->view();
    auto *sea = new SeaView(QRectF(0, 100, 320, 263));
    auto *snow = new SnowView(QRectF(0, 95, 320, 268));
    g_screen->mainView()->addSubview(sea);
    g_screen->mainView()->addSubview(snow);
    g_screen->setSimpleView(sea);
    g_screen->setSnowView(snow);
    g_screen->setTrattiController(new TrattiTableViewController(g_screen));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzApplication::start(argc, argv);
    makeScreen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    g_screen->parseAndWalk(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    PlatformClock::advance(0);
    return 0;
}
