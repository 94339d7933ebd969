// libFuzzer target: the read of a road's traffic answer into its news rows,
// the table's fill of the rows on screen (labels, placeholder, the icon
// downloads the rows start with their double-resolution addresses) and the
// screen's release with its downloads under way. Runs the real screen
// offscreen; every request goes to a closed local port through a proxy, so
// no address from the input is ever looked up or reached.

#include "FuzzApplication.h"
#include "NSBundle.h"
#include "PlatformClock.h"
#include "StradaTrafficoTableViewController.h"
#include "UIAlertView.h"
#include "URLLoadingSystem.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    const QTemporaryDir &home = FuzzApplication::start(argc, argv);

    // A device that asks for double-resolution icons, and a data service
    // that is never there.
    const QString info = home.filePath(QStringLiteral("Info.ini"));
    QFile file(info);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write("DataServiceBaseURL=http://127.0.0.1:1\nCFBundleIdentifier=org.fuzz.tavrelo\n"
               "RequestKeyWord=nubeVento\nDeviceModel=iPhone3,1\n");
    file.close();
    NSBundle::setInfoFilePath(info);
    URLLoadingSystem::manager()->setProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto *screen = new StradaTrafficoTableViewController;
    screen->setSigla(QStringLiteral("A1"));
    screen->setAid(400001);
    screen->view(); // starts the request, which never gets an answer here
    screen->parseAnswer(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Scrolled to the end: the rows there are filled and start their icons.
    UITableView *table = screen->tableView();
    table->setContentOffset(QPointF(0, table->maximumContentOffset().y()));
    screen->loadImagesForOnscreenRows();
    delete screen;
    // The alert of an unreadable answer, as the user would close it.
    for (UIAlertView *alert : UIAlertView::visibleAlerts())
        alert->tapButtonAtIndex(0);
    PlatformClock::advance(0);
    // The aborted replies' own clean-up comes as events: let it run, so that
    // nothing piles up from one input to the next.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
