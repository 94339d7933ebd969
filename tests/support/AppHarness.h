#pragma once

// The whole application launched for a test: a fresh home folder, virtual
// time, a loopback data service that answers the report requests with
// fixture reports (and the form posts with one set answer), no position
// source, and the application delegate with its window and tabs. A suite
// can aim the application at another server instead (the sample data
// service), and let the machine's clock run. A suite with a home folder and
// virtual time of its own may make one inside them: both nest, so at the
// harness's end the suite's home is back and the clock stays virtual.
// Header only: a suite that uses it links tavrelo_core and tavrelo_fixtures.

#include "Alerts.h"
#include "AltroViewController.h"
#include "AnalyticsClient.h"
#include "CLLocationManager.h"
#include "Fixtures.h"
#include "LoopbackServer.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSFileManager.h"
#include "PlatformHome.h"
#include "PlatformLocale.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TestHome.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UIView.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

class AppHarness
{
public:
    // Answers by "<id>_<type>" of the request; others get the fixture report
    // of the requested type (the hourly city's for type 10).
    QHash<QString, LoopbackServer::Answer> answers;
    // The answer to every form post.
    LoopbackServer::Answer postAnswer = LoopbackServer::Answer::ok("Inviata con successo.");

    // Virtual time from `startSeconds` (seconds since 1970, UTC); with
    // std::nullopt the machine's clock runs, for suites whose loads go
    // through real servers and timers.
    explicit AppHarness(std::optional<double> startSeconds)
        : m_home(std::make_unique<TestHome>())
        , m_time(startSeconds ? std::make_unique<VirtualTime>(*startSeconds) : nullptr)
    {
        UIView::setAnimationsInstant(true);
        CLLocationManager::setSourceFactory([](QObject *) { return nullptr; });
        m_server.setHandler(
            [this](
                const LoopbackServer::Request &request) -> std::optional<LoopbackServer::Answer> {
                // Banners, videos, the web site: what the test set, if anything.
                if (!isDataServiceRequest(request))
                    return std::nullopt;
                if (request.method == "POST")
                    return postAnswer;
                const QUrlQuery query(request.query);
                const QString id = query.queryItemValue(QStringLiteral("id"));
                const int type = query.queryItemValue(QStringLiteral("type")).toInt();
                const auto own = answers.constFind(QStringLiteral("%1_%2").arg(id).arg(type));
                if (own != answers.constEnd())
                    return *own;
                const QByteArray body = type == 10
                    ? fixture(QStringLiteral("report_type0_hourly.xml"))
                    : reportOfType(type);
                if (body.isEmpty())
                    return LoopbackServer::Answer::withStatus(404);
                return LoopbackServer::Answer::ok(body, "text/xml; charset=utf-8");
            });
        writeInfoFile();
    }

    ~AppHarness()
    {
        Alerts::dismissAll();
        UIApplication::sharedApplication()->setDelegate(nullptr);
        m_delegate.reset();
        runDue();
        // What the application let go of goes while its clock still stands.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CLLocationManager::setSourceFactory(nullptr);
        NSBundle::resetInfoFilePath();
        m_time.reset();
        m_home.reset();
    }

    // An Italian phone: Italian region and strings, Rome's time zone (until
    // PlatformLocale::reset()).
    static void useItalianDevice()
    {
        PlatformLocale::setCurrent(QLocale(QStringLiteral("it_IT")));
        PlatformLocale::setTimeZone(QTimeZone("Europe/Rome"));
        NSBundle::setLanguage(QStringLiteral("it"));
    }

    // Sets a value of the run's information file (before launch()).
    void setInfoValue(const QByteArray &key, const QString &value)
    {
        m_infoValues[key] = value;
        writeInfoFile();
    }

    // Points every outside address (data service, videos, ad server, the
    // maker's site) at `baseUrl` ("http://host:port") instead of the
    // loopback (before launch()).
    void aimAt(const QString &baseUrl)
    {
        m_base = baseUrl;
        writeInfoFile();
    }

    LoopbackServer &server() { return m_server; }
    // The requests the loopback received beside the data service's own
    // (its reports and form posts): the banners', the videos', the site's.
    QList<LoopbackServer::Request> requestsBesideDataService() const
    {
        QList<LoopbackServer::Request> found;
        for (const LoopbackServer::Request &r : m_server.requests()) {
            if (!isDataServiceRequest(r))
                found << r;
        }
        return found;
    }
    TavreloAppDelegate *app() const { return m_delegate.get(); }
    MainViewController *home() const { return m_delegate ? m_delegate->mainVC() : nullptr; }
    UIWindow *window() const { return m_delegate ? m_delegate->window() : nullptr; }

    // The home folder of the run.
    QString homePath() const { return m_home->path(); }

    // Launches the application as the application object does, the window
    // included, and returns its delegate (null when the launch failed). A
    // second call ends the running application first.
    TavreloAppDelegate *start()
    {
        m_delegate.reset();
        m_delegate = std::make_unique<TavreloAppDelegate>();
        m_delegate->setWindow(new UIWindow);
        UIApplication *application = UIApplication::sharedApplication();
        application->setDelegate(m_delegate.get());
        if (!m_delegate->applicationDidFinishLaunchingWithOptions(application, {}))
            return nullptr;
        return m_delegate.get();
    }

    // Launches the application and waits for the first load (the built-in
    // default location, since there is no favourite and no position).
    bool launch()
    {
        if (!start())
            return false;
        runDue();
        return waitForLoad();
    }

    // Runs the run loop, and in virtual time the tasks that fall due, until
    // `done` holds; `ms` of real time only bound a wait that would hang.
    bool waitFor(const std::function<bool()> &done, int ms = 30000)
    {
        return m_time ? VirtualTime::waitFor(done, ms) : QTest::qWaitFor(done, ms);
    }

    // The more tab's navigation controller.
    UINavigationController *moreTab() const
    {
        return m_delegate ? qobject_cast<UINavigationController *>(
                   m_delegate->tabBarController()->viewControllers().value(4))
                          : nullptr;
    }

    // Selects the more tab, taps its button of `service` and answers the
    // screen the button pushed (null when there is none): in virtual time once
    // the next second has run, on the machine's clock once it is on top.
    template <typename Screen> Screen *openFromMoreTab(AltroViewController::Service service)
    {
        UINavigationController *nav = moreTab();
        if (!nav)
            return nullptr;
        m_delegate->tabBarController()->setSelectedIndex(4);
        auto *more = qobject_cast<AltroViewController *>(nav->viewControllers().value(0));
        if (!more || !more->button(service))
            return nullptr;
        more->Tap(more->button(service));
        const auto pushed = [nav] { return qobject_cast<Screen *>(nav->topViewController()); };
        if (m_time)
            VirtualTime::advance(1);
        else
            waitFor([&] { return pushed() != nullptr; });
        return pushed();
    }

    // Waits until the running load has ended (shown, not found or failed).
    bool waitForLoad()
    {
        MainViewController *screen = home();
        return screen && waitFor([screen] { return !screen->updateInCorso(); });
    }

    // Opens a location as the other screens do, and waits for its display.
    bool show(int lid, int type)
    {
        m_delegate->loadLocationWithLidAndType(lid, type);
        return waitForLoad();
    }

    // Writes the window at twice its size as $TAVRELO_TEST_OUTPUT/<folder>/<file>
    // (nothing without that variable); answers whether that went well.
    bool writePicture(const QString &folder, const QString &file) const
    {
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            return true;
        const QDir dir(QDir(out).filePath(folder));
        return window() && dir.mkpath(QStringLiteral("."))
            && window()->grabPng(dir.filePath(file), 2);
    }

    // The cache file of a location reference, in the documents folder.
    static QString cachePath(int lid, int type, bool hourly = false)
    {
        return QDir(PlatformHome::documentsPath())
            .filePath(QStringLiteral("cache/cachedData_%1_%2%3")
                          .arg(lid)
                          .arg(type)
                          .arg(hourly ? QStringLiteral("_h") : QString()));
    }

    // Writes a cache file with the given modification time.
    static bool writeCacheFile(int lid, int type, const QByteArray &bytes, double modifiedAt)
    {
        const QString path = cachePath(lid, type);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) < 0)
            return false;
        file.close();
        if (!file.open(QIODevice::ReadWrite))
            return false;
        return file.setFileTime(QDateTime::fromMSecsSinceEpoch(qint64(modifiedAt * 1000)),
            QFileDevice::FileModificationTime);
    }

    // The section events sent so far.
    static QList<AnalyticsEvent> sectionEvents()
    {
        AnalyticsClient::flush();
        QList<AnalyticsEvent> found;
        for (const AnalyticsEvent &e : AnalyticsClient::readLogFile()) {
            if (e.path().startsWith(QLatin1String("/application/Sezioni/")))
                found << e;
        }
        return found;
    }

private:
    static bool isDataServiceRequest(const LoopbackServer::Request &request)
    {
        return request.path.endsWith(QLatin1String("/ajax_app.php"));
    }

    void runDue()
    {
        if (m_time)
            VirtualTime::runDue();
    }

    // The bundle's information file with every outside address on the
    // loopback (or the server aimed at), so that nothing a test does depends
    // on what else listens on this machine; the advertising strip has no service (AdMediationURL
    // empty unless a test sets it), so it asks nothing of the loopback.
    void writeInfoFile()
    {
        QFile shipped(NSBundle::mainBundle()->resourcePath() + QStringLiteral("/Info.ini"));
        // Addresses without a trailing slash, as the shipped file has them.
        const QString base = m_base.isEmpty() ? m_server.url().chopped(1) : m_base;
        const QList<QPair<QByteArray, QString>> addresses {
            { "DataServiceBaseURL=", base },
            { "VideoBaseURL=", base },
            { "AdServerBaseURL=", base },
            { "MakerWebSite=", base + QLatin1Char('/') },
        };
        QStringList lines;
        if (shipped.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : shipped.readAll().split('\n')) {
                QString written = QString::fromUtf8(line);
                for (const auto &[key, value] : addresses) {
                    if (line.startsWith(key))
                        written = QString::fromLatin1(key) + value;
                }
                const QByteArray key = line.left(line.indexOf('='));
                if (m_infoValues.contains(key))
                    written = QString::fromLatin1(key) + QLatin1Char('=') + m_infoValues.value(key);
                lines << written;
            }
        }
        const QString path = m_infoDir.filePath(QStringLiteral("Info.ini"));
        QFile info(path);
        if (info.open(QIODevice::WriteOnly | QIODevice::Truncate))
            info.write(lines.join(QLatin1Char('\n')).toUtf8());
        info.close();
        NSBundle::setInfoFilePath(path);
    }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<VirtualTime> m_time;
    LoopbackServer m_server;
    QString m_base; // empty: the loopback
    QTemporaryDir m_infoDir;
    QHash<QByteArray, QString> m_infoValues { { "AdMediationURL", QString() } };
    std::unique_ptr<TavreloAppDelegate> m_delegate;
};
