// The whole application against the sample data service: launched as the
// program entry launches it, in a fresh home folder, with an information file
// that points at the service (through TAVRELO_INFO, as the run command does)
// and no position source. The Home screen first shows the built-in default
// location, then a city opened by id; the header, the cache files and the
// favourites are checked against what the service answers, and both screens
// are written as pictures under $TAVRELO_TEST_OUTPUT/integration/. A weather
// report typed into the report form then shows among its municipality's
// user reports, and a message goes through the contact form.

#include "Alerts.h"
#include "AltroViewController.h"
#include "AppHarness.h"
#include "CLLocationManager.h"
#include "ContattaciViewController.h"
#include "DataServiceRequest.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NuovaSegnalazioneCell.h"
#include "NuovaSegnalazioneTableViewController.h"
#include "PlatformHome.h"
#include "PlatformLocale.h"
#include "SampleServiceProcess.h"
#include "SearchLocalitaTableViewController2.h"
#include "Sqlite.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TempoTableViewController.h"
#include "TestHome.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIView.h"
#include "UIWindow.h"
#include "VirtualTime.h"
#include "XMLDocument.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The device's and the service's day: Friday 15 March 2024, late morning.
const QDate kDate(2024, 3, 15);
const QTime kTime(11, 50);

// A town that is not a province capital, with a name beyond ASCII.
constexpr int kCity = 1001; // Agliè (TO)

// What the Home header shows for a report, worked out from its document:
// the name with the province code unless a capital, the description with
// the text of the current conditions' flag, the Celsius temperature.
struct Header
{
    int lid = 0;
    QString name, description, temperature;
};

Header expectedHeader(const QByteArray &bytes)
{
    Header h;
    const XMLElement root = XMLDocument(bytes).root();
    QMap<QString, XMLElement> single;
    QHash<QString, QString> flags;
    const std::function<void(XMLElement)> walk = [&](XMLElement e) {
        for (; e; e = e.nextSibling()) {
            if (!single.contains(e.name()))
                single.insert(e.name(), e);
            if (e.name() == QLatin1String("flag"))
                flags.insert(e.attribute("codice"), e.text());
            walk(e.firstChild());
        }
    };
    walk(root);
    const XMLElement localita = single.value("localita");
    h.lid = localita.attribute("lid").toInt();
    h.name = localita.attribute("nome");
    const QString pid = localita.attribute("pid");
    if (localita.attribute("nid") == QLatin1String("IT") && !pid.isEmpty()
        && localita.attribute("capoluogo") != QLatin1String("1"))
        h.name += QStringLiteral(" (%1)").arg(pid);
    const XMLElement now = single.value("situazione");
    h.description = single.value("descrizione").text();
    if (!now.attribute("flag").isEmpty())
        h.description += QLatin1Char(',') + flags.value(now.attribute("flag"));
    h.temperature = now.attribute("temperatura");
    return h;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestAppService : public QObject
{
    Q_OBJECT

    std::unique_ptr<SampleServiceProcess> m_service;
    QTemporaryDir m_infoDir;

    // The service's answer to the Home report request the application
    // makes, as it comes without compression.
    QByteArray serviceReport(int lid, bool byDefault) const
    {
        const QString key = m_service->keyFor(DataServiceRequest::situationAndForecastMethod());
        const QString address = byDefault
            ? DataServiceRequest::defaultLocationAddress(m_service->settings(), lid, key)
            : DataServiceRequest::situationAndForecastAddress(m_service->settings(), lid, 0, key);
        const HttpExchange x = HttpExchange::get(QUrl(address));
        return x.status == 200 ? x.body : QByteArray();
    }

    static QList<QVariantMap> favourites()
    {
        std::unique_ptr<Sqlite> db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        if (!db)
            return {};
        return db->executeQuery(QStringLiteral("SELECT id, type, nome FROM preferiti;"))
            .value_or(QueryResult());
    }

    static QString alerts() { return Alerts::messages().join(QStringLiteral(" | ")); }

    static void checkHeader(MainViewController *home, const Header &expected)
    {
        QCOMPARE(home->labelLocalita()->text(), expected.name);
        QCOMPARE(home->labelDescription()->text(), expected.description);
        QCOMPARE(home->labelTemperatura()->text(), expected.temperature);
        QVERIFY(!home->labelLocalita()->isHidden());
        QVERIFY(!home->labelDescription()->isHidden());
        QVERIFY(!home->labelTemperatura()->isHidden());
        QVERIFY(!home->simboloGrande()->image().isNull());
        QVERIFY(!home->loadingIndicator()->isAnimating());
    }

    static void picture(UIWindow *window, const QString &name)
    {
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            return;
        const QDir dir(QDir(out).filePath(QStringLiteral("integration")));
        QVERIFY(dir.mkpath(QStringLiteral(".")));
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        QVERIFY(window->grabPng(path, 2));
        QCOMPARE(QImage(path).size(), QSize(640, 960));
    }

    // The application launched again in this process (the first test has
    // launched the shared application object), after its first display.
    std::unique_ptr<AppHarness> relaunch() const
    {
        auto h = std::make_unique<AppHarness>(VirtualTime::secondsOf(kDate, kTime));
        h->aimAt(m_service->baseUrl());
        if (!h->launch() || h->home()->localita().isEmpty())
            return nullptr;
        return h;
    }

    // Types into the text field of a form row, as the user does.
    static void typeIntoRow(
        NuovaSegnalazioneTableViewController *form, int row, const QString &text)
    {
        const NSIndexPath path = NSIndexPath::indexPathForRowInSection(row, 0);
        form->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(
            path, UITableViewScrollPositionNone, false);
        form->tableView()->layoutSubviews();
        auto *cell
            = qobject_cast<NuovaSegnalazioneCell *>(form->tableView()->cellForRowAtIndexPath(path));
        QVERIFY(cell);
        QVERIFY(cell->detailTextField()->becomeFirstResponder());
        QTest::keyClicks(cell->detailTextField()->lineEdit(), text);
    }

private slots:
    void initTestCase()
    {
        PlatformLocale::setCurrent(QLocale(QStringLiteral("it_IT")));
        PlatformLocale::setTimeZone(QTimeZone("Europe/Rome"));
        NSBundle::setLanguage(QStringLiteral("it"));
        UIView::setAnimationsInstant(true);
        // No position source: the position wait ends with an error at once.
        CLLocationManager::setSourceFactory([](QObject *) { return nullptr; });
        m_service = std::make_unique<SampleServiceProcess>(
            SampleServiceProcess::Options { kDate, {}, {} });
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        QVERIFY(m_infoDir.isValid());
        const QString info = m_infoDir.filePath(QStringLiteral("Info.ini"));
        QVERIFY(m_service->writeInfoFile(info));
        qputenv("TAVRELO_INFO", QFile::encodeName(info));
    }

    void cleanupTestCase()
    {
        qunsetenv("TAVRELO_INFO");
        CLLocationManager::setSourceFactory({});
        m_service.reset();
        PlatformLocale::reset();
    }

    void defaultLocationThenCity()
    {
        TestHome home;
        QVERIFY(home.isValid());
        VirtualTime time(kDate, kTime);
        const QByteArray defaultReport
            = serviceReport(MainViewController::kDefaultLocationId, true);
        const QByteArray cityReport = serviceReport(kCity, false);
        QVERIFY(!defaultReport.isEmpty());
        QVERIFY(!cityReport.isEmpty());
        const Header defaultHeader = expectedHeader(defaultReport);
        const Header cityHeader = expectedHeader(cityReport);
        QCOMPARE(cityHeader.lid, kCity);
        QVERIFY(defaultHeader.lid != kCity);

        // The launch, as the program entry makes it.
        auto delegate = std::make_unique<TavreloAppDelegate>();
        delegate->setWindow(new UIWindow);
        UIApplication *application = UIApplication::sharedApplication();
        application->setDelegate(delegate.get());
        const auto end = qScopeGuard([&] {
            Alerts::dismissAll();
            application->setDelegate(nullptr);
            delegate.reset();
            VirtualTime::runDue();
        });
        QVERIFY(application->launchWithOptions());
        MainViewController *screen = delegate->mainVC();
        QVERIFY(screen);

        // No favourite, no position: the built-in default location.
        QVERIFY2(VirtualTime::waitFor(
                     [&] { return !screen->localita().isEmpty() && !screen->updateInCorso(); }),
            qPrintable(QStringLiteral("no display; alerts: %1").arg(alerts())));
        QVERIFY2(UIAlertView::visibleAlerts().isEmpty(), qPrintable(alerts()));
        QVERIFY(screen->usingDefaultLocation());
        QCOMPARE(screen->currentLid(), defaultHeader.lid);
        QCOMPARE(delegate->currentLid(), defaultHeader.lid);
        checkHeader(screen, defaultHeader);
        QCOMPARE(
            readFile(MainViewController::cacheFolderPath()
                + QStringLiteral("/cachedData_%1_0").arg(MainViewController::kDefaultLocationId)),
            defaultReport);
        QVERIFY(favourites().isEmpty());
        QVERIFY(screen->favMark()->isHidden());
        VirtualTime::advance(1); // the fade-ins end
        picture(delegate->window(), QStringLiteral("home_default"));

        // A city opened by id, as the other screens open one.
        delegate->loadLocationWithLidAndType(kCity, 0);
        QVERIFY2(VirtualTime::waitFor([&] {
            return screen->localita().value("lid").toInt() == kCity && !screen->updateInCorso();
        }),
            qPrintable(QStringLiteral("no display; alerts: %1").arg(alerts())));
        QVERIFY2(UIAlertView::visibleAlerts().isEmpty(), qPrintable(alerts()));
        QVERIFY(!screen->usingDefaultLocation());
        QCOMPARE(screen->currentLid(), kCity);
        QCOMPARE(screen->currentType(), 0);
        QCOMPARE(delegate->tabBarController()->selectedIndex(), 0);
        checkHeader(screen, cityHeader);
        QCOMPARE(readFile(MainViewController::cacheFolderPath()
                     + QStringLiteral("/cachedData_%1_0").arg(kCity)),
            cityReport);

        // The first location shown by id became the one favourite.
        const QList<QVariantMap> favs = favourites();
        QCOMPARE(favs.size(), 1);
        QCOMPARE(favs[0].value("id").toInt(), kCity);
        QCOMPARE(favs[0].value("type").toInt(), 0);
        QVERIFY(screen->isFav());
        QVERIFY(!screen->favMark()->isHidden());
        VirtualTime::advance(1);
        picture(delegate->window(), QStringLiteral("home_city"));
    }

    void reportThroughTheForm()
    {
        const std::unique_ptr<AppHarness> h = relaunch();
        QVERIFY(h);
        TavreloAppDelegate *d = h->app();
        MainViewController *screen = h->home();

        auto *form = h->openFromMoreTab<NuovaSegnalazioneTableViewController>(
            AltroViewController::Segnala);
        QVERIFY(form);
        UINavigationController *nav = h->moreTab();

        // The locality by its name, from the picker's search.
        form->tableViewDidSelectRowAtIndexPath(
            form->tableView(), NSIndexPath::indexPathForRowInSection(1, 0));
        VirtualTime::advance(1);
        auto *picker = qobject_cast<SearchLocalitaTableViewController2 *>(nav->topViewController());
        QVERIFY(picker);
        picker->searchDisplayController()->setActive(true);
        QTest::keyClicks(picker->searchBar()->textField()->lineEdit(), QStringLiteral("Agli"));
        VirtualTime::advance(1);
        int found = -1;
        for (int i = 0; i < picker->searchData().size(); ++i) {
            if (picker->searchData()[i].toMap().value("lid").toInt() == kCity)
                found = i;
        }
        QVERIFY(found >= 0);
        picker->tableViewDidSelectRowAtIndexPath(
            picker->searchDisplayController()->searchResultsTableView(),
            NSIndexPath::indexPathForRowInSection(found, 0));
        VirtualTime::advance(1);
        QCOMPARE(nav->topViewController(), form);

        // The weather from its picker, the rest typed.
        form->tableViewDidSelectRowAtIndexPath(
            form->tableView(), NSIndexPath::indexPathForRowInSection(2, 0));
        VirtualTime::advance(1);
        auto *weather = qobject_cast<TempoTableViewController *>(nav->topViewController());
        QVERIFY(weather);
        weather->tableViewDidSelectRowAtIndexPath(
            weather->tableView(), NSIndexPath::indexPathForRowInSection(0, 0));
        VirtualTime::advance(1);
        typeIntoRow(
            form, NuovaSegnalazioneTableViewController::RowTemperatura, QStringLiteral("14"));
        typeIntoRow(
            form, NuovaSegnalazioneTableViewController::RowNome, QStringLiteral("Anna Verdi"));
        typeIntoRow(form, NuovaSegnalazioneTableViewController::RowEmail,
            QStringLiteral("anna@example.it"));
        QVERIFY(form->sendButton()->trigger());

        QVERIFY2(VirtualTime::waitFor([&] { return !UIAlertView::visibleAlerts().isEmpty(); }),
            "no answer");
        QVERIFY2(alerts().contains(QStringLiteral("successo")), qPrintable(alerts()));
        UIAlertView::visibleAlerts().first()->tapButtonAtIndex(0);
        // The municipality's user reports on the Home screen, with this one.
        QVERIFY2(VirtualTime::waitFor([&] {
            return screen->currentType() == 9 && screen->currentLid() == kCity
                && !screen->updateInCorso();
        }),
            qPrintable(alerts()));
        QCOMPARE(d->tabBarController()->selectedIndex(), 0);
        QStringList reporters;
        for (const QVariant &row : screen->tableData())
            reporters << row.toMap().value("reporter").toString();
        QVERIFY2(reporters.contains(QStringLiteral("Anna V.")), qPrintable(reporters.join(", ")));
        screen->hideFumetto();
        VirtualTime::advance(1);
        picture(d->window(), QStringLiteral("home_user_reports"));
    }

    void messageThroughTheContactForm()
    {
        const std::unique_ptr<AppHarness> h = relaunch();
        QVERIFY(h);

        auto *form = h->openFromMoreTab<ContattaciViewController>(AltroViewController::Contattaci);
        QVERIFY(form);
        QVERIFY(form->nome()->becomeFirstResponder());
        QTest::keyClicks(form->nome()->lineEdit(), QStringLiteral("Anna Verdi"));
        QVERIFY(form->email()->becomeFirstResponder());
        QTest::keyClicks(form->email()->lineEdit(), QStringLiteral("anna@example.it"));
        QVERIFY(form->testo()->becomeFirstResponder());
        QTest::keyClicks(form->testo()->textEdit(), QStringLiteral("Ottima app & grazie = 100%"));
        QVERIFY(form->sendButton()->trigger());
        QVERIFY2(VirtualTime::waitFor([&] { return !UIAlertView::visibleAlerts().isEmpty(); }),
            "no answer");
        QVERIFY2(alerts().contains(QStringLiteral("successo")), qPrintable(alerts()));
        QVERIFY(form->nome()->text().isEmpty());
        QVERIFY(form->testo()->text().isEmpty());
        QVERIFY(form->sendButton()->isEnabled());
    }
};

QTEST_MAIN(TestAppService)
#include "tst_app_service.moc"
