// libFuzzer target: the nearby places tab's reading of the data service's
// answer (the event-driven parse into its rows) and the drawing of the rows
// it got. Runs the real screen offscreen; each input gets a fresh screen, so
// no input depends on the ones before it.

#include "CLLocationManager.h"
#include "FuzzApplication.h"
#include "GeoLocTableViewController.h"
#include "NSURLConnection.h"
#include "PlatformClock.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UITableView.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzApplication::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *screen = new GeoLocTableViewController;
    screen->view();
    screen->parseAnswer(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    // The table shows the rows in view at its redraw; a scroll asks for the
    // next screenful.
    UITableView *table = screen->tableView();
    table->visibleCells();
    table->setContentOffset(QPointF(0, table->bounds().height()));
    table->layoutIfNeeded();
    table->visibleCells();
    for (UIAlertView *alert : UIAlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndexAnimated(0, false);
    delete screen;
    PlatformClock::advance(0);
    return 0;
}
