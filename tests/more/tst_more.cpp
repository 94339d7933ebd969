/*
 * Opens the screens behind the application's fifth tab and checks their titles, rows, web
 * addresses, stored settings and analytics events. AppHarness launches the application and opens a
 * screen by its button on that tab, and init builds a new harness for each test run. Language,
 * clock and info values are set before launch() in the tests that launch with their own, while
 * units are set on the running application's delegate. After a step that may leave work pending,
 * tests move VirtualTime on before they read the result.
 */
#include "AppHarness.h"

#include "AltroViewController.h"
#include "AnalyticsClient.h"
#include "ContattaciViewController.h"
#include "ImageTypeEntry.h"
#include "InformazioniViewController.h"
#include "LoopbackServer.h"
#include "MPMoviePlayerController.h"
#include "MainViewController.h"
#include "MovieCell.h"
#include "MovieTableViewController.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NSNotificationCenter.h"
#include "NSObject.h"
#include "NSUserDefaults.h"
#include "NetworkActivity.h"
#include "NuovaSegnalazioneTableViewController.h"
#include "PlatformLocale.h"
#include "SatelliteTableViewController.h"
#include "SettingsViewController.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UISegmentedControl.h"
#include "UITabBarController.h"
#include "UITableView.h"
#include "UITextField.h"
#include "UIWebView.h"
#include "UIWindow.h"
#include "VirtualTime.h"
#include "WebImageViewController.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Start of the virtual clock, in seconds. Only videoRowsByDate replaces it, because its rows
// depend on the day.
constexpr double kStart = 1'300'000'000.0;

// The events sent at `path`, each checked to carry `parameter6` as its one
// parameter (-1 when one does not).
int eventsAt(const QString &path, const QString &parameter6)
{
    // The count comes from the log file, so events still held back have to be written out first.
    AnalyticsClient::flush();
    int count = 0;
    for (const AnalyticsEvent &e : AnalyticsClient::readLogFile()) {
        if (e.path() == path) {
            // The -1 can't equal the expected counts, which start at 1, so one event with a wrong
            // or an extra parameter fails the caller's comparison even when the number of events
            // is right.
            if (e.parameter(6) != parameter6 || e.parameters().size() != 1)
                return -1;
            ++count;
        }
    }
    return count;
}

} // namespace

// Qt Test calls init and cleanup around each row of a data-driven test, so every row gets a
// harness, and thus an application, of its own.
class TestMore : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_h;

    TavreloAppDelegate *launch() { return m_h->start(); }

    // The Home screen idle again after the launch's own load.
    MainViewController *idleHome()
    {
        MainViewController *home = m_h->app()->mainVC();
        // Each step moves the virtual clock and also waits 5 ms of real time, since a load may
        // depend on both timers and real input. After 200 steps, about a second of real time, the
        // loop gives up, and the null result fails the caller's QVERIFY instead of hanging the
        // run.
        for (int i = 0; i < 200 && home && home->updateInCorso(); ++i) {
            VirtualTime::advance(1);
            QTest::qWait(5);
        }
        return home && !home->updateInCorso() ? home : nullptr;
    }

    // Has to run before the code that reads the values, which for most screens means before
    // launch().
    void useInfo(const QHash<QString, QString> &values)
    {
        for (auto it = values.begin(); it != values.end(); ++it)
            m_h->setInfoValue(it.key().toLatin1(), it.value());
    }

    void screenshot(const QString &name)
    {
        // A QVERIFY that fails here marks the test as failed but returns only from this helper;
        // the checks after the call still run.
        QVERIFY(m_h->writePicture(QStringLiteral("more"), name));
    }

private slots:
    // Lets informationScreen read back the links its buttons open. The switch is set once, while
    // init empties the list so that a test starts counting at zero.
    void initTestCase() { UIApplication::setRecordsOpenURLRequests(true); }

    void init()
    {
        m_h = std::make_unique<AppHarness>(kStart);
        // Italian is the default of all tests here. Those with a language column override it
        // before they launch.
        NSBundle::setLanguage(QStringLiteral("it"));
        UIApplication::clearRecordedOpenURLRequests();
    }

    void cleanup() { m_h.reset(); }

    // ---------------------------------------------------- the eight buttons

    void buttonsOpenTheirScreens_data()
    {
        // The tag is cast to AltroViewController::Service in the test, so these numbers have to
        // follow that enum.
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("screenClass");
        QTest::addColumn<QString>("title"); // a string key unless fixedTitle
        // True for the one screen whose title is compared as it stands; the other titles are
        // looked up in the string table first.
        QTest::addColumn<bool>("fixedTitle");
        QTest::addColumn<QString>("eventPath");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("parameter6");
        QTest::newRow("0 video") << 0 << "MovieTableViewController"
                                 << "PrevisioniVideo" << false << "/application/Sezioni/Video"
                                 << "Sezione Video"
                                 << "SezioneVideo";
        QTest::newRow("1 satellite") << 1 << "SatelliteTableViewController"
                                     << "Satellite" << true << "/application/Sezioni/Satellite"
                                     << "Sezione Satellite"
                                     << "SezioneSatellite";
        // Radar and satellite share one class, so only the title and the event tell whether the
        // right one was opened.
        QTest::newRow("2 radar") << 2 << "SatelliteTableViewController"
                                 << "Radar" << false << "/application/Sezioni/Radar"
                                 << "Sezione Radar"
                                 << "SezioneRadar";
        QTest::newRow("3 traffic") << 3 << "TrafficoTableViewController"
                                   << "Traffico" << false << "/application/Sezioni/Traffico"
                                   << "Sezione Traffico"
                                   << "SezioneTraffico";
        // The one row whose event path lies outside /application/Sezioni and whose parameter
        // doesn't begin with "Sezione".
        QTest::newRow("4 weather report")
            << 4 << "NuovaSegnalazioneTableViewController"
            << "SegnalaMeteo" << false << "/application/invioSegnalazione"
            << "Invio Segnalazione"
            << "SendReport";
        QTest::newRow("5 contact") << 5 << "ContattaciViewController"
                                   << "Contattaci" << false << "/application/Sezioni/Contattaci"
                                   << "Sezione Contattaci"
                                   << "SezioneContattaci";
        QTest::newRow("6 information")
            << 6 << "InformazioniViewController"
            << "Informazioni" << false << "/application/Sezioni/Informazioni"
            << "Sezione Informazioni"
            << "SezioneInformazioni";
        QTest::newRow("7 settings")
            << 7 << "SettingsViewController"
            << "Impostazioni" << false << "/application/Sezioni/Impostazioni"
            << "Sezione Impostazioni"
            << "SezioneImpostazioni";
    }
    void buttonsOpenTheirScreens()
    {
        QFETCH(int, tag);
        QFETCH(QString, screenClass);
        QFETCH(QString, title);
        QFETCH(bool, fixedTitle);
        QFETCH(QString, eventPath);
        QFETCH(QString, description);
        QFETCH(QString, parameter6);
        QVERIFY(launch());
        const auto service = AltroViewController::Service(tag);
        QPointer<UIViewController> previous;
        // Twice, going back in between: a new screen and a new event each time.
        for (int round = 1; round <= 2; ++round) {
            UIViewController *screen = m_h->openFromMoreTab<UIViewController>(service);
            QVERIFY(screen);
            // The screen is fetched by its base type, so one test can serve all rows. The
            // meta-object gives the name of the actual class.
            QCOMPARE(QString::fromLatin1(screen->metaObject()->className()), screenClass);
            // In the first round previous is null and this holds trivially. In the second a
            // QPointer to a deleted screen is null as well, so a new screen that happens to get
            // the old address can't fail the check.
            QVERIFY(screen != previous.data());
            QCOMPARE(screen->title(), fixedTitle ? title : NSLocalizedString(title));
            // The log keeps the events of earlier rounds, so the expected total equals the round
            // number: 1 after the first opening, 2 after the second.
            QCOMPARE(eventsAt(eventPath, parameter6), round);
            AnalyticsClient::flush();
            // eventsAt looks at the path and the parameter only, so the description needs a pass
            // of its own.
            for (const AnalyticsEvent &e : AnalyticsClient::readLogFile()) {
                if (e.path() == eventPath)
                    QCOMPARE(e.description(), description);
            }
            if (round == 1 && tag == 0)
                screenshot(QStringLiteral("altro.png"));
            previous = screen;
            m_h->moreTab()->popViewControllerAnimated(false);
            // Gives pending work its turn after the pop, before the next opening and before the
            // lifetime check behind the loop.
            VirtualTime::advance(1);
        }
        QVERIFY(!previous); // the popped screen went with its navigation controller's reference
    }

    void moreTabPage()
    {
        QVERIFY(launch());
        m_h->app()->tabBarController()->setSelectedIndex(4);
        VirtualTime::advance(1);
        // value(0) gives null for an empty stack and qobject_cast gives null for a wrong class, so
        // the single QVERIFY below covers both.
        auto *more
            = qobject_cast<AltroViewController *>(m_h->moreTab()->viewControllers().value(0));
        QVERIFY(more);
        QCOMPARE(more->label(AltroViewController::Video)->text(),
            NSLocalizedString(QStringLiteral("PrevisioniVideo")));
        // The button's label goes through the string table, although the title of the screen it
        // opens is fixed.
        QCOMPARE(more->label(AltroViewController::Satellite)->text(),
            NSLocalizedString(QStringLiteral("Satellite")));
        // A tag outside the page's opens nothing.
        UIView stray;
        // The page's buttons carry the tags 0 to 7, so 8 is the first value past the end. The
        // stack staying at one screen shows that nothing was pushed.
        stray.setTag(8);
        more->Tap(&stray);
        VirtualTime::advance(1);
        QCOMPARE(m_h->moreTab()->viewControllers().size(), 1);
        screenshot(QStringLiteral("altro.png"));
    }

    // ------------------------------------------------------------ images

    void imageLists_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("radarTitle");
        QTest::addColumn<QString>("firstSatellite");
        QTest::addColumn<QString>("friuli");
        QTest::newRow("Italian") << "it"
                                 << "Radar"
                                 << "Animazione Italia"
                                 << "Friuli Venezia Giulia";
        QTest::newRow("English") << "en"
                                 << "Radar"
                                 << "Italy animation"
                                 << "Friuli Venezia Giulia";
    }
    void imageLists()
    {
        QFETCH(QString, language);
        QFETCH(QString, radarTitle);
        QFETCH(QString, firstSatellite);
        QFETCH(QString, friuli);
        NSBundle::setLanguage(language);
        QVERIFY(launch());
        auto *satellite
            = m_h->openFromMoreTab<SatelliteTableViewController>(AltroViewController::Satellite);
        QVERIFY(satellite);
        QCOMPARE(satellite->title(), QStringLiteral("Satellite"));
        const QList<ImageTypeEntry> sat = satellite->tableData();
        // The order counts: a row's number is the index of its entry, and that entry's type is
        // what the image screen asks the service for.
        const QStringList satTypes
            = { "animazioneItalia", "infrarossoItalia", "visibileEuropa", "infrarossoEuropa" };
        QCOMPARE(sat.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(sat[i].immagine, satTypes[i]);
            QVERIFY(!sat[i].nome.isEmpty() && !sat[i].titolo.isEmpty());
        }
        QCOMPARE(sat[0].nome, firstSatellite);
        QCOMPARE(sat[0].titolo, firstSatellite);
        // nome is the text of the row and titolo the title of the screen it opens. The first entry
        // uses one text for both, the second doesn't, so a mix-up of the two fields would show.
        QVERIFY(sat[1].titolo != sat[1].nome); // a title key of its own
        UITableView *table = satellite->tableView();
        QCOMPARE(table->numberOfRowsInSection(0), 4);
        UITableViewCell *cell
            = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(0, 0));
        QVERIFY(cell);
        QCOMPARE(cell->textLabel()->text(), firstSatellite);
        QCOMPARE(cell->accessoryType(), UITableViewCellAccessoryDisclosureIndicator);
        QCOMPARE(cell->selectionStyle(), UITableViewCellSelectionStyleGray);
        if (language == QLatin1String("it"))
            screenshot(QStringLiteral("satellite.png"));

        // A row opens its image screen, titled and typed by its entry.
        satellite->tableViewDidSelectRowAtIndexPath(
            table, NSIndexPath::indexPathForRowInSection(0, 0));
        VirtualTime::advance(1);
        auto *image = qobject_cast<WebImageViewController *>(m_h->moreTab()->topViewController());
        QVERIFY(image);
        QCOMPARE(image->title(), firstSatellite);
        QCOMPARE(image->imageName(), QStringLiteral("animazioneItalia"));
        // Goes back to the page of buttons, so the radar list isn't opened on top of the image
        // screen.
        m_h->moreTab()->popToRootViewControllerAnimated(false);
        VirtualTime::advance(1);

        auto *radar
            = m_h->openFromMoreTab<SatelliteTableViewController>(AltroViewController::Radar);
        QVERIFY(radar);
        QCOMPARE(radar->title(), NSLocalizedString(radarTitle));
        const QList<ImageTypeEntry> r = radar->tableData();
        QCOMPARE(r.size(), 14);
        // imageScreenLoadsAndRefreshes selects row 5 and expects this very type, so a change in
        // the order of the radar list breaks both tests.
        QCOMPARE(r[5].immagine, QStringLiteral("radarFriuli"));
        QCOMPARE(r[5].nome, friuli);
        QCOMPARE(r.first().immagine, QStringLiteral("radarNord"));
        QCOMPARE(r.last().immagine, QStringLiteral("radarUSA"));
        for (const ImageTypeEntry &e : r)
            QCOMPARE(e.titolo, e.nome);
        // The name at index 5 reads the same in both languages and can't show whether the list was
        // translated. Index 6 can.
        if (language == QLatin1String("en")) {
            QCOMPARE(r[6].nome, QStringLiteral("Tuscany"));
        } else {
            QCOMPARE(r[6].nome, QStringLiteral("Toscana"));
        }
    }

    void imageScreenLoadsAndRefreshes_data()
    {
        QTest::addColumn<QString>("language");
        // Decides whether the address carries a language parameter: English adds one, Italian
        // sends none.
        QTest::addColumn<bool>("english");
        QTest::newRow("Italian") << "it" << false;
        QTest::newRow("English") << "en" << true;
    }
    void imageScreenLoadsAndRefreshes()
    {
        QFETCH(QString, language);
        QFETCH(bool, english);
        NSBundle::setLanguage(language);
        // A host that appears nowhere else in the settings, so finding it in the request proves
        // that the address was built from this value. The checks below look at requests, not at
        // loaded content, and so don't need an answer from it.
        useInfo({ { QStringLiteral("DataServiceBaseURL"),
            QStringLiteral("http://images.example.com") } });
        QVERIFY(launch());
        auto *list = m_h->openFromMoreTab<SatelliteTableViewController>(AltroViewController::Radar);
        QVERIFY(list);
        list->tableViewDidSelectRowAtIndexPath(
            list->tableView(), NSIndexPath::indexPathForRowInSection(5, 0));
        VirtualTime::advance(1);
        auto *image = qobject_cast<WebImageViewController *>(m_h->moreTab()->topViewController());
        QVERIFY(image);
        UIWebView *web = image->webview();
        QVERIFY(web);
        QVERIFY(web->scalesPageToFit());
        QCOMPARE(web->dataDetectorTypes(), 0u);
        // The page fills the screen's content area, whatever its size.
        QCOMPARE(web->frame(), image->view()->bounds());
        // Keeps the comparison above from passing on two empty rectangles.
        QVERIFY(image->view()->bounds().height() > 300);

        // Kept as a copy because each refresh replaces the screen's last request, and the later
        // ones are compared with this one.
        const NSURLRequest first = image->lastRequest();
        const QUrl url = first.URL().toQUrl();
        QCOMPARE(url.host(), QStringLiteral("images.example.com"));
        QCOMPARE(url.path(), QStringLiteral("/ajax_app.php"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue("method"), QStringLiteral("loadImage"));
        QCOMPARE(query.queryItemValue("type"), QStringLiteral("radarFriuli"));
        // Only the length of x is fixed here, not its content.
        QCOMPARE(query.queryItemValue("x").size(), 32);
        QCOMPARE(query.queryItemValue("app"), QStringLiteral("it.tavrelo.meteo"));
        QCOMPARE(query.hasQueryItem("lang"), english);
        // The parameter has to be the last one as well as present. For Italian both this and the
        // check above expect false.
        QCOMPARE(url.toString().endsWith(QLatin1String("&lang=eng")), english);
        // The first load takes a stored copy if there is one, whatever its age, and goes to the
        // network only without one. The refresh below differs from it in just this policy.
        QCOMPARE(first.cachePolicy(), NSURLRequestCachePolicy::ReturnCacheDataElseLoad);
        QCOMPARE(first.timeoutInterval(), 60.0);
        // Shows that the request really reached the page and wasn't merely noted by the screen.
        QCOMPARE(web->page()->requestedUrl(), url);

        // The refresh button is never disabled; each touch asks for the same
        // address again, ignoring any stored copy.
        UIBarButtonItem *refresh = image->navigationItem()->rightBarButtonItem();
        QVERIFY(refresh);
        QVERIFY(refresh->isSystemItem());
        QCOMPARE(refresh->systemItem(), UIBarButtonSystemItemRefresh);
        for (int touch = 0; touch < 2; ++touch) {
            QVERIFY(refresh->isEnabled());
            // Sends the button's own action to its own target with the button as sender, the way a
            // touch would, so the wiring is tested along with the handler.
            QVERIFY(NSObject::performSelector(
                refresh->target(), refresh->action(), { NSObject::object(refresh) }));
            const NSURLRequest again = image->lastRequest();
            // The whole address is compared, x included, so a refresh must reuse the first address
            // and not build a new one.
            QCOMPARE(again.URL(), first.URL());
            QCOMPARE(again.cachePolicy(), NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
        }
        // Leaving the screen turns its part of the indicator off.
        image->webViewDidStartLoad(web);
        // The start of a load is reported by hand above, so the indicator is on whatever the real
        // load is doing.
        QVERIFY(NetworkActivity::isActive(image));
        m_h->moreTab()->popViewControllerAnimated(false);
        // No time passes between the pop and this check: the indicator has to go off as the screen
        // is left, not in some later clean-up.
        QVERIFY(!NetworkActivity::isActive(image));
    }

    // ------------------------------------------------------------ videos

    void videoRowsByDate_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QStringList>("subtitles");
        QTest::newRow("across a month's end, Italian")
            << QDate(2024, 1, 30) << "it"
            << QStringList { "2024-01-30", "2024-01-31", "2024-02-01" }
            << QStringList { QString::fromUtf8("Martedì 30 Gennaio"),
                   QString::fromUtf8("Mercoledì 31 Gennaio"),
                   QString::fromUtf8("Giovedì 1 Febbraio") };
        // The subtitles carry no year, so only the dates, and the addresses made from them, show
        // the step from 2024 to 2025.
        QTest::newRow("across a year's end, English")
            << QDate(2024, 12, 31) << "en"
            << QStringList { "2024-12-31", "2025-01-01", "2025-01-02" }
            << QStringList { "Tuesday 31 December", "Wednesday 1 January", "Thursday 2 January" };
    }
    void videoRowsByDate()
    {
        QFETCH(QDate, today);
        QFETCH(QString, language);
        QFETCH(QStringList, dates);
        QFETCH(QStringList, subtitles);
        // The harness made by init runs on kStart. It is destroyed first because a plain
        // assignment would build the second one while the first was still alive.
        m_h.reset();
        // Half an hour before midnight: a row date that slipped forward by a single hour would
        // already fall on the next day and fail the comparison.
        m_h = std::make_unique<AppHarness>(VirtualTime::secondsOf(today, QTime(23, 30)));
        NSBundle::setLanguage(language);
        // String table and locale are set separately and have to match, or the texts and the names
        // of days and months could come from different languages.
        PlatformLocale::setCurrent(QLocale(
            language == QLatin1String("it") ? QStringLiteral("it_IT") : QStringLiteral("en_GB")));
        // The value ends in a slash while the expected address has just one before "video", so the
        // code that joins them mustn't double it.
        useInfo(
            { { QStringLiteral("VideoBaseURL"), QStringLiteral("http://videos.example.com/") } });
        QVERIFY(launch());
        auto *videos = m_h->openFromMoreTab<MovieTableViewController>(AltroViewController::Video);
        QVERIFY(videos);
        UITableView *table = videos->tableView();
        QCOMPARE(table->numberOfRowsInSection(0), 3);
        QCOMPARE(table->rowHeight(), 123.0);
        for (int row = 0; row < 3; ++row) {
            auto *cell = qobject_cast<MovieCell *>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0)));
            QVERIFY(cell);
            QCOMPARE(cell->subtitle()->text(), subtitles[row]);
            QCOMPARE(cell->title()->text(), NSLocalizedString(QStringLiteral("GuardaVideo")));
            QVERIFY(!cell->imageView()->image().isNull());
            // The row number is the distance from today in days: with 2024-01-30 as today, row 2
            // gives 2024-02-01.
            const NSDate date = MovieTableViewController::dateForRow(row);
            QCOMPARE(MovieTableViewController::dateText(date), dates[row]);
            QCOMPARE(MovieTableViewController::videoAddress(dates[row]),
                "http://videos.example.com/video/iphone/" + dates[row] + ".m4v");
        }
        if (language == QLatin1String("it"))
            screenshot(QStringLiteral("video.png"));
        PlatformLocale::reset();
    }

    void videoBeforeTheEmbeddedPlayer()
    {
        // An older system: the player shows the movie by itself, with no
        // close button and only the end of playback observed.
        useInfo({ { QStringLiteral("SystemVersion"), QStringLiteral("3.1") },
            { QStringLiteral("VideoBaseURL"), QStringLiteral("http://127.0.0.1:1") } });
        QVERIFY(launch());
        auto *videos = m_h->openFromMoreTab<MovieTableViewController>(AltroViewController::Video);
        QVERIFY(videos);
        QVERIFY(!videos->btnChiudi());
        videos->tableViewDidSelectRowAtIndexPath(
            videos->tableView(), NSIndexPath::indexPathForRowInSection(0, 0));
        // The player has to exist as soon as the selection returns, and the status bar has to be
        // hidden by then; no time is allowed to pass in between.
        MPMoviePlayerController *player = videos->moviePlayer();
        QVERIFY(player);
        QVERIFY(UIApplication::sharedApplication()->isStatusBarHidden());
        QVERIFY(!videos->navigationController()->view()->isHidden());
        QCOMPARE(NSNotificationCenter::defaultCenter()->observationCount(videos), 1);
        // No server there: the end of playback gives the list back.
        QVERIFY(VirtualTime::waitFor([&] { return !videos->moviePlayer(); }));
        // The screen dropped its player after the failed playback, and what it hid for the movie
        // has to be visible again.
        QVERIFY(!UIApplication::sharedApplication()->isStatusBarHidden());
    }

    // ------------------------------------------------------ information

    void informationScreen()
    {
        useInfo({ { QStringLiteral("CFBundleVersion"), QStringLiteral("2.1") },
            { QStringLiteral("StoreHost"), QStringLiteral("store.example.com") },
            { QStringLiteral("StoreAppId"), QStringLiteral("123456789") },
            { QStringLiteral("MakerWebSite"), QStringLiteral("https://maker.example.com/") } });
        QVERIFY(launch());
        // Opened twice to show that each opening logs one event and fills in the texts afresh.
        for (int round = 1; round <= 2; ++round) {
            auto *info = m_h->openFromMoreTab<InformazioniViewController>(
                AltroViewController::Informazioni);
            QVERIFY(info);
            QCOMPARE(info->title(), NSLocalizedString(QStringLiteral("Informazioni")));
            QCOMPARE(eventsAt(QStringLiteral("/application/Sezioni/Informazioni"),
                         QStringLiteral("SezioneInformazioni")),
                round);
            // The translated text and the number are joined with nothing between them, so any
            // space has to be part of the translation.
            QCOMPARE(info->lblVersione()->text(),
                NSLocalizedString(QStringLiteral("VersioneApp")) + QStringLiteral("2.1"));
            // Checked separately because the comparison below would also hold if both texts were
            // empty.
            QVERIFY(!info->lblApp()->text().isEmpty());
            QCOMPARE(info->lblApp()->text(), NSLocalizedString(QStringLiteral("DescrizioneApp")));
            QCOMPARE(info->btnContattaci()->titleForState(UIControlStateNormal),
                NSLocalizedString(QStringLiteral("Contattaci")));
            QCOMPARE(info->btnRecensisci()->titleForState(UIControlStateNormal),
                NSLocalizedString(QStringLiteral("Recensisci")));
            if (round == 1)
                screenshot(QStringLiteral("informazioni.png"));
            m_h->moreTab()->popViewControllerAnimated(false);
        }

        auto *info
            = m_h->openFromMoreTab<InformazioniViewController>(AltroViewController::Informazioni);
        QVERIFY(info);
        info->btnWebsite()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        info->btnRecensisci()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        // The requests are listed in the order of the touches: the web site first, then the review
        // page.
        const QList<QUrl> opened = UIApplication::recordedOpenURLRequests();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0], QUrl(QStringLiteral("https://maker.example.com/")));
        const QUrl review = opened[1];
        QCOMPARE(review.scheme(), QStringLiteral("itms-apps"));
        QCOMPARE(review.host(), QStringLiteral("store.example.com"));
        QCOMPARE(
            review.path(), QStringLiteral("/WebObjects/MZStore.woa/wa/viewContentsUserReviews"));
        // Compared in encoded form, so the plus sign has to arrive as a plus and not as %2B.
        QCOMPARE(
            review.query(QUrl::FullyEncoded), QStringLiteral("type=Purple+Software&id=123456789"));
    }

    void reviewLinkFromSettings_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("query"); // empty: no link
        QTest::newRow("plain id") << "apps.example.com"
                                  << "42"
                                  << "type=Purple+Software&id=42";
        // The & and = inside the id have to be encoded as %26 and %3D. The whole text then stays
        // the value of id and doesn't add a second type parameter.
        QTest::newRow("id with a query of its own") << "apps.example.com"
                                                    << "42&type=x"
                                                    << "type=Purple+Software&id=42%26type%3Dx";
        QTest::newRow("no store id") << "apps.example.com"
                                     << ""
                                     << "";
        QTest::newRow("no host") << ""
                                 << "42"
                                 << "";
        // A value that holds more than a host name gives no link at all. Put into the address as
        // it is, it would push the fixed path behind the question mark.
        QTest::newRow("host with a path") << "evil.example.com/x?"
                                          << "42"
                                          << "";
    }

    void reviewLinkFromSettings()
    {
        QFETCH(QString, host);
        QFETCH(QString, appId);
        QFETCH(QString, query);
        useInfo({ { QStringLiteral("StoreHost"), host }, { QStringLiteral("StoreAppId"), appId } });
        // A static function that works from the info values alone, so this test needs no launch.
        const QUrl url = InformazioniViewController::reviewURL();
        if (query.isEmpty()) {
            // With an empty link there is no host to compare, so the host column isn't checked for
            // these rows.
            QVERIFY(url.isEmpty());
        } else {
            QCOMPARE(url.host(), host);
            QCOMPARE(url.query(QUrl::FullyEncoded), query);
        }
    }

    void contactFormFromInformation()
    {
        QVERIFY(launch());
        auto *info
            = m_h->openFromMoreTab<InformazioniViewController>(AltroViewController::Informazioni);
        QVERIFY(info);
        info->btnContattaci()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        VirtualTime::advance(1);
        auto *form = qobject_cast<ContattaciViewController *>(m_h->moreTab()->topViewController());
        QVERIFY(form);
        QCOMPARE(form->title(), NSLocalizedString(QStringLiteral("Contattaci")));
        QCOMPARE(form->nome()->text(), NSLocalizedString(QStringLiteral("Nome")));
        m_h->moreTab()->popViewControllerAnimated(true);
        // This pop is animated, unlike most others here, so time has to pass before the top of the
        // stack is read.
        VirtualTime::advance(1);
        // Compares the screen itself, not just its class: going back has to show the one that was
        // left, not a new one.
        QCOMPARE(m_h->moreTab()->topViewController(), info);
    }

    // ---------------------------------------------------------- settings

    void settingsShowCurrentUnits_data()
    {
        // Units count from 1 and segments from 0, so unit 2 is segment 1. The checks below
        // subtract one for that reason.
        QTest::addColumn<int>("temperatura");
        QTest::addColumn<int>("vento");
        QTest::addColumn<int>("ventoMare");
        // Land and sea wind differ in both rows, so a control tied to the other one's value would
        // be noticed.
        QTest::newRow("1 1 2") << 1 << 1 << 2;
        QTest::newRow("2 2 1") << 2 << 2 << 1;
    }

    void settingsShowCurrentUnits()
    {
        QFETCH(int, temperatura);
        QFETCH(int, vento);
        QFETCH(int, ventoMare);
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        // Set before the screen opens, because the screen is expected to show the units in force
        // at that moment.
        d->setTemperatura(temperatura);
        d->setVelocitaVento(vento);
        d->setVelocitaVentoMare(ventoMare);
        QSignalSpy loads(d->mainVC(), &MainViewController::loadRequested);
        auto *settings
            = m_h->openFromMoreTab<SettingsViewController>(AltroViewController::Impostazioni);
        QVERIFY(settings);
        QCOMPARE(settings->title(), NSLocalizedString(QStringLiteral("Impostazioni")));
        QCOMPARE(eventsAt(QStringLiteral("/application/Sezioni/Impostazioni"),
                     QStringLiteral("SezioneImpostazioni")),
            1);
        QCOMPARE(settings->btnTemperatura()->selectedSegmentIndex(), temperatura - 1);
        QCOMPARE(settings->btnVento()->selectedSegmentIndex(), vento - 1);
        QCOMPARE(settings->btnVentoMare()->selectedSegmentIndex(), ventoMare - 1);
        QCOMPARE(settings->btnVento()->titleForSegmentAtIndex(1),
            NSLocalizedString(QStringLiteral("nodi")));
        QCOMPARE(settings->btnVentoMare()->titleForSegmentAtIndex(1),
            NSLocalizedString(QStringLiteral("nodi")));
        QCOMPARE(settings->lblVentoMare()->text(),
            NSLocalizedString(QString::fromUtf8("Velocità del vento Previsioni Marine")));
        // Selections made by code change nothing.
        QCOMPARE(loads.size(), 0);
        // Together with the empty spy this shows that filling in the controls isn't taken for a
        // user's choice, which would store a value and reload the forecast.
        QCOMPARE(d->temperatura(), temperatura);
        if (temperatura == 1)
            screenshot(QStringLiteral("impostazioni.png"));
    }

    void settingsChange_data()
    {
        QTest::addColumn<int>("control"); // 0 temperature, 1 land wind, 2 sea wind
        // The kind of place shown on the Home screen. As the row names tell, 0 is a city, 1 a
        // beach, 2 a sea sector, 3 a surf spot and 4 a ski area.
        QTest::addColumn<int>("currentType");
        QTest::addColumn<bool>("pageOpen");
        QTest::addColumn<bool>("reloads");
        // The rows below pin when a new unit needs a load: temperature for both places tried, land
        // wind for a city and a ski area but not a sea sector, sea wind for a surf spot and a
        // beach but not a city.
        QTest::newRow("Fahrenheit, forecast page open") << 0 << 0 << true << true;
        QTest::newRow("Fahrenheit on a beach") << 0 << 1 << false << true;
        QTest::newRow("land knots on a city") << 1 << 0 << false << true;
        // An open page is closed even when no load follows, so the two effects have to stay
        // independent of each other.
        QTest::newRow("land knots on a sea sector") << 1 << 2 << true << false;
        QTest::newRow("land knots on a ski area") << 1 << 4 << false << true;
        QTest::newRow("sea knots on a city") << 2 << 0 << true << false;
        QTest::newRow("sea knots on a surf spot") << 2 << 3 << false << true;
        QTest::newRow("sea knots on a beach") << 2 << 1 << true << true;
    }

    void settingsChange()
    {
        QFETCH(int, control);
        QFETCH(int, currentType);
        QFETCH(bool, pageOpen);
        QFETCH(bool, reloads);
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        // All three units start at 1, so that choosing the second segment is a real change and the
        // two untouched units can be told from the changed one.
        d->setTemperatura(1);
        d->setVelocitaVento(1);
        d->setVelocitaVentoMare(1);
        // The launch starts a load of its own. Waiting for its end keeps it out of the count taken
        // after the change.
        MainViewController *home = idleHome();
        QVERIFY(home);
        d->setCurrentType(currentType);
        UINavigationController *homeNav = home->navigationController();
        QVERIFY(homeNav);
        if (pageOpen) {
            // Any screen will do here, since only the depth of the stack matters: 2 now, and 1
            // once a unit has changed.
            homeNav->pushViewControllerAnimated(new UIViewController, false);
            QCOMPARE(homeNav->viewControllers().size(), 2);
        }

        auto *settings
            = m_h->openFromMoreTab<SettingsViewController>(AltroViewController::Impostazioni);
        QVERIFY(settings);
        UISegmentedControl *controls[]
            = { settings->btnTemperatura(), settings->btnVento(), settings->btnVentoMare() };
        // The keys, the controls above and the units read back below share one order, the one of
        // the control column. A change to one of these lists has to be made in all three.
        const char *keys[] = { "temperatura", "velocitaVento", "velocitaVentoMare" };
        QSignalSpy loads(home, &MainViewController::loadRequested);

        // The user's tap on the second segment.
        UISegmentedControl *c = controls[control];
        c->setSelectedSegmentIndex(1);
        // Selecting by code sends no event, so it is sent by hand, after the index is set because
        // the handler has to find the new selection.
        c->sendActionsForControlEvents(UIControlEventValueChanged);

        // With control 1, for example, the expected units are 1, 2, 1.
        const int units[] = { d->temperatura(), d->velocitaVento(), d->velocitaVentoMare() };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(units[i], i == control ? 2 : 1);
        QCOMPARE(NSUserDefaults::standardUserDefaults()->integerForKey(
                     QString::fromLatin1(keys[control])),
            2);
        // Home is back at its first screen in every row, whether or not a page was open and
        // whether or not a load follows.
        QCOMPARE(homeNav->viewControllers().size(), 1);
        QCOMPARE(loads.size(), reloads ? 1 : 0);
        // The guard is needed because first() must not be called on an empty list, which is what
        // the rows without a load leave.
        if (reloads)
            QCOMPARE(loads.first().first().toBool(), false);
        // The settings screen itself stays open on the more tab.
        QCOMPARE(m_h->moreTab()->topViewController(), settings);

        // Back to the first segment: the value 1, not the index.
        c->setSelectedSegmentIndex(0);
        c->sendActionsForControlEvents(UIControlEventValueChanged);
        // integerForKey gives 0 for a key that was never stored, so a 1 here also shows that the
        // value was written and not removed as a default.
        QCOMPARE(NSUserDefaults::standardUserDefaults()->integerForKey(
                     QString::fromLatin1(keys[control])),
            1);
    }
};

QTEST_MAIN(TestMore)
#include "tst_more.moc"
