// The sample data service's Home reports, fetched as the Home screen fetches
// them (the application's request, key and gzip, through the platform's URL
// loading) and read by the Home screen's own walk, for every location type
// and for real ids of the shipped location database. A report "reads" when
// the walk finds its location record and fills what its type shows: the row
// list, the forecast pages, the sea or snow panel and the header fields.

#include "CLLocationManager.h"
#include "DataServiceRequest.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSHTTPURLResponse.h"
#include "NSURLConnection.h"
#include "PlatformHome.h"
#include "SampleServiceProcess.h"
#include "SeaView.h"
#include "SnowView.h"
#include "Sqlite.h"
#include "TavreloAppDelegate.h"
#include "TestHome.h"
#include "TrattiTableViewController.h"
#include "UIApplication.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "VirtualTime.h"
#include "XMLDocument.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The device's and the service's day, fixed so that nothing changes at
// midnight while the suite runs.
const QDate kDate(2024, 3, 15);

// Collects one connection's answer, as the Home screen does.
class Collector : public QObject, public NSURLConnectionDelegate
{
public:
    int status = 0;
    QByteArray body;
    bool done = false;
    QString error;
    void connectionDidReceiveResponse(NSURLConnection *, const NSURLResponse &r) override
    {
        if (auto *http = dynamic_cast<const NSHTTPURLResponse *>(&r))
            status = http->statusCode();
        body.clear();
    }
    void connectionDidReceiveData(NSURLConnection *, const QByteArray &d) override { body += d; }
    void connectionDidFinishLoading(NSURLConnection *) override { done = true; }
    void connectionDidFailWithError(NSURLConnection *, const NSError &e) override
    {
        error = e.localizedDescription();
        done = true;
    }
};

// The keys of the rows of `list` that are missing or empty, "" when none.
QString missingKeys(const QVariantList &list, const QStringList &keys)
{
    QStringList missing;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariantMap row = list[i].toMap();
        for (const QString &key : keys)
            if (row.value(key).toString().isEmpty())
                missing << QStringLiteral("row %1: %2").arg(i).arg(key);
    }
    return missing.join(QStringLiteral(", "));
}

} // namespace

class TestServiceWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<SampleServiceProcess> m_service;
    std::unique_ptr<TavreloAppDelegate> m_app;

    // The Home report of a location as the application asks for it, the
    // answer inflated by the URL loading system.
    QByteArray fetch(int lid, int type, bool english)
    {
        const NSURLRequest request
            = DataServiceRequest::situationAndForecast(lid, type, m_service->settings(english));
        Collector collector;
        NSURLConnection connection(request, &collector);
        const QDeadlineTimer deadline(30000);
        while (!collector.done && !deadline.hasExpired()) {
            QTest::qWait(5);
            VirtualTime::runDue();
        }
        if (!collector.done)
            qWarning("no answer within 30 s");
        else if (!collector.error.isEmpty())
            qWarning("request failed: %s", qPrintable(collector.error));
        else if (collector.status != 200)
            qWarning("status %d: %s", collector.status, collector.body.left(200).constData());
        return collector.done && collector.error.isEmpty() && collector.status == 200
            ? collector.body
            : QByteArray();
    }

    // The name of the location in the shipped database, by the query of
    // its kind; null when the id is not of that kind.
    static QString databaseName(const QString &query, int lid)
    {
        std::unique_ptr<Sqlite> db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        if (!db)
            return QString();
        const auto rows = db->executeQuery(query, { lid });
        if (!rows || rows->isEmpty())
            return QString();
        return rows->first().value(QStringLiteral("nome")).toString();
    }

private slots:
    void initTestCase()
    {
        NSBundle::setLanguage(QStringLiteral("it"));
        // No position source: the screen's own first load waits for a
        // position that never comes, and leaves the walk alone.
        CLLocationManager::setSourceFactory([](QObject *) { return nullptr; });
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_home->isValid());
        m_time = std::make_unique<VirtualTime>(kDate, QTime(12, 0));
        // The shipped database where the application keeps its working copy.
        QVERIFY(QDir().mkpath(PlatformHome::documentsPath()));
        QVERIFY(QFile::copy(QDir(SampleServiceProcess::bundlePath()).filePath("tavrelo.db"),
            QDir(PlatformHome::documentsPath()).filePath("tavrelo.db")));
        m_service = std::make_unique<SampleServiceProcess>(
            SampleServiceProcess::Options { kDate, {}, {} });
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        m_app = std::make_unique<TavreloAppDelegate>();
        UIApplication::sharedApplication()->setDelegate(m_app.get());
    }

    void cleanupTestCase()
    {
        UIApplication::sharedApplication()->setDelegate(nullptr);
        m_app.reset();
        m_service.reset();
        CLLocationManager::setSourceFactory({});
        m_time.reset();
        m_home.reset();
    }

    void cleanup() { NSBundle::setLanguage(QStringLiteral("it")); }

    void reportOfEachType_data()
    {
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type"); // as requested; 10 for the hourly city
        QTest::addColumn<bool>("english");
        // The query that finds the id among the locations of its kind.
        QTest::addColumn<QString>("kind");
        // The row list the type reads ("" for none) and the keys every row has.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("rowKeys");
        QTest::addColumn<bool>("pages"); // forecast pages
        QTest::addColumn<QString>("panel"); // "sea", "snow", "giorni" or ""

        const QString locality = "SELECT nome FROM localita WHERE lid = ?";
        const QStringList day { "numero", "min", "max", "minF", "maxF", "simbolo" };
        QTest::newRow("0 city") << 15146 << 0 << false << locality << "giorno" << day << true << "";
        QTest::newRow("0 city in English")
            << 15146 << 0 << true << "SELECT nome_eng AS nome FROM localita WHERE lid = ?"
            << "giorno" << day << true << "";
        QTest::newRow("0 city abroad")
            << 1000000 + 2988507 << 0 << false << locality << "giorno" << day << true << "";
        QTest::newRow("0 small town")
            << 1001 << 0 << false << locality << "giorno" << day << true << "";
        QTest::newRow("10 hourly city")
            << 15146 << 10 << false << locality << "giorno" << day << true << "";
        QTest::newRow("1 beach") << 8055 << 1 << false
                                 << "SELECT nome FROM localita WHERE lid = ? AND mare = 1"
                                 << "" << QStringList() << true << "sea";
        QTest::newRow("2 sea sector")
            << 200001 << 2 << false << "SELECT nome FROM mari WHERE mid = ?"
            << "" << QStringList() << true << "sea";
        QTest::newRow("3 surf spot")
            << 300014 << 3 << false << "SELECT nome FROM surf_spot WHERE sid = ?"
            << "" << QStringList() << true << "sea";
        QTest::newRow("4 ski resort") << 1022 << 4 << false << "SELECT nome FROM neve WHERE lid = ?"
                                      << "" << QStringList() << true << "snow";
        QTest::newRow("5 road") << 400001 << 5 << false << "SELECT nome FROM strade WHERE id = ?"
                                << "tratto"
                                << QStringList { "id", "nome", "minima", "massima", "simbolo" }
                                << false << "";
        QTest::newRow("6 road section")
            << 410001 << 6 << false << "SELECT nome FROM tratti WHERE id = ?"
            << "casello" << QStringList { "cid", "nome" } << true << "giorni";
        QTest::newRow("7 toll booth")
            << 420001 << 7 << false << "SELECT nome FROM caselli WHERE id = ?"
            << "giorno" << day << true << "";
        QTest::newRow("8 webcams")
            << 1022 << 8 << false << "SELECT nome FROM localita WHERE lid = ? AND webcam = 1"
            << "webcam" << QStringList { "nome", "descrizione", "url" } << false << "";
        QTest::newRow("9 user reports")
            << 15146 << 9 << false << "SELECT nome FROM localita WHERE lid = ? AND nid = 'IT'"
            << "segnalazione" << QStringList { "ora", "reporter", "temperatura", "simbolo" }
            << false << "";
    }

    void reportOfEachType()
    {
        QFETCH(int, lid);
        QFETCH(int, type);
        QFETCH(bool, english);
        QFETCH(QString, kind);
        QFETCH(QString, list);
        QFETCH(QStringList, rowKeys);
        QFETCH(bool, pages);
        QFETCH(QString, panel);
        const int shownType = type == 10 ? 0 : type;

        const QString name = databaseName(kind, lid);
        QVERIFY2(!name.isEmpty(), "the id is no location of its kind in the shipped database");

        NSBundle::setLanguage(english ? QStringLiteral("en") : QStringLiteral("it"));
        const QByteArray bytes = fetch(lid, type, english);
        QVERIFY(!bytes.isEmpty());
        const XMLElement root = XMLDocument(bytes).root();
        QVERIFY(root);
        const int refreshMinutes = root.attribute(QStringLiteral("refresh")).toInt();
        QVERIFY(refreshMinutes > 0);

        // The screen with its view. The walk builds the panel of the type
        // that the location record names and writes into it.
        MainViewController screen;
        screen.view();
        screen.setRefreshTime(1); // so that the report's own period shows
        screen.parseAndWalk(bytes);

        // The location record names the location asked for.
        const QVariantMap localita = screen.localita();
        QCOMPARE(localita.value("lid").toInt(), lid);
        QCOMPARE(localita.value("type").toInt(), shownType);
        QCOMPARE(localita.value("nome").toString(), name);
        if (type == 10)
            QCOMPARE(localita.value("source").toString(), QStringLiteral("1"));
        if (shownType >= 5 && shownType <= 7)
            QVERIFY(!localita.value("sigla").toString().isEmpty());
        if (shownType == 6)
            QVERIFY(localita.value("aid").toInt() > 0);
        if (shownType == 7)
            QVERIFY(localita.value("tid").toInt() > 0);
        QCOMPARE(screen.refreshTime(), refreshMinutes * 60);

        // Header fields, code tables and the sun and moon.
        QVERIFY(!screen.labelDescription()->text().isEmpty());
        QVERIFY(screen.labelLastUpdate()->text().startsWith(
            NSBundle::mainBundle()->localizedStringForKeyValueTable("ore", {}, {})));
        QVERIFY(screen.labelTemperatura()->text().endsWith(QStringLiteral("°C")));
        QVERIFY2(!screen.simboloGrande()->image().isNull(), "no big picture for the symbol");
        if (!screen.flagMeteo().isEmpty()) {
            QVERIFY(!screen.flagIcon()->image().isNull());
            QVERIFY(screen.flags().contains(screen.flagMeteo()));
        }
        QVERIFY(!screen.simboli().isEmpty());
        QVERIFY(!screen.flags().isEmpty());
        QVERIFY(!screen.soleLunaData().value("sole_sorge").toString().isEmpty());
        QVERIFY(!screen.soleLunaData().value("sole_tramonta").toString().isEmpty());
        QCOMPARE(!screen.infoString().isEmpty(), shownType == 3);

        // The row list.
        QCOMPARE(screen.hasTableData(), !list.isEmpty());
        if (!list.isEmpty()) {
            QVERIFY(!screen.tableData().isEmpty());
            const QString missing = missingKeys(screen.tableData(), rowKeys);
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        }

        // Forecast pages: 8 three-hourly rows a day, or 24 hourly rows for
        // the first days of an hourly city, every row in the order of hours.
        const QVariantList days = screen.previsioniArray();
        QCOMPARE(!days.isEmpty(), pages);
        int hourlyDays = 0;
        const bool seaRows = shownType >= 1 && shownType <= 3;
        for (qsizetype d = 0; d < days.size(); ++d) {
            const QVariantList rows = days[d].toList();
            QVERIFY2(rows.size() == 8 || rows.size() == 24,
                qPrintable(QStringLiteral("page %1 has %2 rows").arg(d).arg(rows.size())));
            if (rows.size() == 24) {
                QCOMPARE(hourlyDays, int(d)); // the hourly days come first
                ++hourlyDays;
            }
            for (qsizetype r = 0; r < rows.size(); ++r)
                QCOMPARE(rows[r].toMap().value("ora").toInt(), int(r * 24 / rows.size()));
            QStringList keys { "ora", "simbolo", "temperatura", "temperaturaF", "wind" };
            if (seaRows)
                keys << "sea_ico"
                     << "altezza_onda";
            const QString missing = missingKeys(rows, keys);
            QVERIFY2(
                missing.isEmpty(), qPrintable(QStringLiteral("page %1: %2").arg(d).arg(missing)));
        }
        QCOMPARE(hourlyDays > 0, type == 10);

        // The sea, snow and road-section panels, as the walk made them.
        SeaView *sea = screen.simpleView();
        QCOMPARE(sea != nullptr, panel == "sea");
        if (sea) {
            const QStringList fields { sea->ventoDescription()->text(), sea->ventoValue()->text(),
                sea->mareDescription()->text(), sea->mareValue()->text(), sea->acquaValue()->text(),
                sea->periodoValue()->text() };
            QVERIFY2(!fields.contains(QString()), qPrintable(fields.join('/')));
            QVERIFY(sea->acquaValue()->text() != QStringLiteral("n/d"));
            QVERIFY2(!sea->ventoSymbol()->image().isNull(), "no wind picture");
            QVERIFY2(!sea->mareSymbol()->image().isNull(), "no sea picture");
        }
        SnowView *snow = screen.snowView();
        QCOMPARE(snow != nullptr, panel == "snow");
        if (snow) {
            QVERIFY(!snow->neveValue()->text().isEmpty());
            QVERIFY(!snow->aggiornamentoValue()->text().isEmpty());
            // Lift data are given: the open and total lifts show.
            QList<XMLElement> found;
            const std::function<void(XMLElement)> findSnow = [&](XMLElement e) {
                for (; e; e = e.nextSibling()) {
                    if (e.name() == QLatin1String("neve"))
                        found << e;
                    findSnow(e.firstChild());
                }
            };
            findSnow(root);
            QCOMPARE(found.size(), 1);
            const QString lifts = snow->impiantiValue()->text();
            QVERIFY2(lifts.contains(found[0].attribute("impianti_aperti"))
                    && lifts.contains(found[0].attribute("impianti_tot")),
                qPrintable(lifts));
        }
        TrattiTableViewController *section = screen.trattiController();
        QCOMPARE(section != nullptr, panel == "giorni");
        if (section) {
            QVERIFY(section->hasGiorni());
            QVERIFY(!section->giorni().isEmpty());
            const QString missing = missingKeys(section->giorni(), { "simbolo" });
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        }
    }
};

QTEST_MAIN(TestServiceWalk)
#include "tst_service_walk.moc"
