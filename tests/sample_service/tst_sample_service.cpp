// The sample data service as a client sees it: a real process on 127.0.0.1,
// asked with the application's own request builders and keys.
#include "DataServiceRequest.h"
#include "FormEncoding.h"
#include "NSError.h"
#include "NSHTTPURLResponse.h"
#include "NSURLConnection.h"
#include "NSURLConnectionDelegate.h"
#include "SampleServiceProcess.h"
#include "XMLDocument.h"
#include "md5.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The service's date in these tests, fixed so that no answer changes at
// midnight while a test runs.
const QDate kDate(2024, 3, 15);

// The order counts as well as the names: the report test compares this list with the record's
// attribute names in document order.
const QStringList kLocationKeys { "lid", "type", "nome", "pid", "nid", "sigla", "capoluogo",
    "isNeve", "hasWebcam", "source", "aid", "tid" };

// Ids of the shipped database (ids never change).
constexpr int kMilano = 15146; // hourly city, webcams, user reports
// Rome is the city whose reports are compared between runs and also the one a report is posted
// for, so those tests depend on each other's order.
constexpr int kRoma = 58091;
constexpr int kSmallTown = 1001; // no hourly forecasts
constexpr int kSanremo = 8055; // beach
constexpr int kMarLigure = 200001;
constexpr int kSurfSpot = 300014;
constexpr int kBardonecchia = 1022; // ski resort, webcams
constexpr int kA1 = 400001;
// The ids are linked: this section's record must name kA1 in aid, and the toll booth's record must
// name this section in tid.
constexpr int kMilanoBologna = 410001; // section of the A1 with toll booths
constexpr int kMelegnano = 420001; // toll booth on that section

// Collects the elements of one name in document order, at whatever depth, the given element
// included. The walk follows siblings as well as children, so it should start at the root; started
// lower down, it would also take in the siblings that follow. An empty element ends the loop, so
// an unparsable document gives an empty list.
QList<XMLElement> elementsNamed(const XMLElement &root, const QString &name)
{
    QList<XMLElement> out;
    const std::function<void(XMLElement)> walk = [&](XMLElement e) {
        for (; e; e = e.nextSibling()) {
            if (e.name() == name)
                out.append(e);
            walk(e.firstChild());
        }
    };
    walk(root);
    return out;
}

// Returns direct children only, in document order. Callers use the positions in the list, for
// example to read the time of a traffic row.
QList<XMLElement> childElements(const XMLElement &e)
{
    QList<XMLElement> out;
    for (XMLElement c = e.firstChild(); c; c = c.nextSibling())
        out.append(c);
    return out;
}

// The number a display text starts with ("-3°C" -> -3).
int leadingInt(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+"));
    const auto m = re.match(s);
    // INT_MIN marks a text without a leading number, so it cannot pass for a real temperature or a
    // positive interval. Digits after a decimal point are ignored: "17.6" gives 17.
    return m.hasMatch() ? m.captured().toInt() : INT_MIN;
}

// Accepts a PNG or an SVG of that name. An empty name finds nothing unless a file is called just
// ".png" or ".svg", so a report that leaves out an icon attribute fails the check too.
bool bundleHasImage(const QString &name)
{
    const QDir images(QDir(SampleServiceProcess::bundlePath()).filePath(QStringLiteral("images")));
    return images.exists(name + QStringLiteral(".png"))
        || images.exists(name + QStringLiteral(".svg"));
}

// Reads the first tab-separated column of a table that ships with the application. The first line
// is skipped as the heading and blank lines are dropped. A file that cannot be opened gives an
// empty set, which then fails the comparison with the codes in a report.
QSet<QString> tableCodes(const QString &file)
{
    QFile f(QDir(SampleServiceProcess::bundlePath()).filePath(file));
    QSet<QString> codes;
    if (!f.open(QIODevice::ReadOnly))
        return codes;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            codes.insert(QString::fromUtf8(lines[i].split('\t').first()));
    return codes;
}

// Collects one connection's answer, as the application's screens do.
class Collector : public QObject, public NSURLConnectionDelegate
{
public:
    // Stays 0 when no HTTP response arrives, so a test that expects 200 fails in that case.
    int status = 0;
    QByteArray body;
    // Set at the end of both outcomes, success and failure. It is what a waiting test polls, and
    // `failed` then tells the two apart.
    bool done = false;
    bool failed = false;
    void connectionDidReceiveResponse(NSURLConnection *, const NSURLResponse &r) override
    {
        // The delegate is handed the general response type; only an HTTP response has a status
        // code.
        if (auto *http = dynamic_cast<const NSHTTPURLResponse *>(&r))
            status = http->statusCode();
        // A response starts a new body, so bytes collected for an earlier response on this
        // connection are thrown away.
        body.clear();
    }
    void connectionDidReceiveData(NSURLConnection *, const QByteArray &d) override { body += d; }
    void connectionDidFinishLoading(NSURLConnection *) override { done = true; }
    void connectionDidFailWithError(NSURLConnection *, const NSError &) override
    {
        // Setting `done` here too lets a waiting test go on at once instead of running into its
        // time-out.
        done = failed = true;
    }
};

} // namespace

// Runs one service process with a fixed date for the whole class; tests that need another date,
// today's date or other options start a process of their own. Addresses and post bodies come
// mostly from DataServiceRequest, and queries the application would not build are written by hand.
// Qt Test runs the slots in the order they are declared. That matters because a report posted to
// m_service shows up in later answers: sameRequestSameBytes(), which compares Rome's reports with
// those of a fresh process, has to stay before postedReportAppears().
class tst_SampleService : public QObject
{
    Q_OBJECT

private:
    // A short request deadline, so that the trickled head below meets it soon.
    SampleServiceProcess m_service { SampleServiceProcess::Options {
        kDate, {}, { QStringLiteral("--request-deadline"), QStringLiteral("2") } } };

    // Builds a report address for the shared service. A null key means the correct key for the
    // service's date; an empty but non-null key is sent as it is. Replacing isNull() with
    // isEmpty() would make it impossible to send an empty key this way.
    QUrl report(int lid, int type, bool english = false, const QString &key = QString()) const
    {
        return QUrl(
            DataServiceRequest::situationAndForecastAddress(m_service.settings(english), lid, type,
                key.isNull() ? m_service.keyFor(DataServiceRequest::situationAndForecastMethod())
                             : key));
    }
    // For queries written by hand, so that a test can leave out or spoil a parameter that the
    // application's builder would fill in correctly.
    QUrl ajax(const QString &query) const
    {
        return QUrl(m_service.baseUrl() + QStringLiteral("/ajax_app.php?") + query);
    }
    // Shows that the service survived a bad request: the process still runs and still answers an
    // ordinary report. A failed check returns from this helper only, but Qt Test still counts the
    // calling test as failed.
    void checkAlive()
    {
        QVERIFY(m_service.isRunning());
        QCOMPARE(HttpExchange::get(report(kMilano, 0)).status, 200);
    }

private slots:
    // Started once, before the other slots and their data functions. If it fails, Qt Test runs
    // none of the tests, and the message holds the reason given by the process wrapper.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    // The key depends on the method and on the date. With the service on 15 March, the keys of 14,
    // 15 and 16 March are taken and the key of 13 March is refused. The refused rows change one
    // thing at a time, either the key or the application identifier, so a 403 can be put down to
    // that.
    void requestKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("app");
        QTest::addColumn<int>("status");
        const QString m = DataServiceRequest::situationAndForecastMethod();
        QTest::newRow("today") << m_service.keyFor(m) << m_service.bundleIdentifier() << 200;
        // A device a time zone away, or a request sent across midnight.
        QTest::newRow("yesterday")
            << m_service.keyFor(m, kDate.addDays(-1)) << m_service.bundleIdentifier() << 200;
        QTest::newRow("tomorrow") << m_service.keyFor(m, kDate.addDays(1))
                                  << m_service.bundleIdentifier() << 200;
        QTest::newRow("two days ago")
            << m_service.keyFor(m, kDate.addDays(-2)) << m_service.bundleIdentifier() << 403;
        QTest::newRow("another method's key")
            << m_service.keyFor(DataServiceRequest::loadImageMethod())
            << m_service.bundleIdentifier() << 403;
        QTest::newRow("upper-case key")
            << m_service.keyFor(m).toUpper() << m_service.bundleIdentifier() << 403;
        QTest::newRow("empty key") << QString("") << m_service.bundleIdentifier() << 403;
        QTest::newRow("other application") << m_service.keyFor(m) << QString("it.other.app") << 403;
    }
    void requestKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, app);
        QFETCH(int, status);
        // The id fills %1 first. The other three values go in through one arg() call, which
        // replaces its markers in a single pass, so a percent sign inside a value could not be
        // taken for a marker.
        const QString query
            = QStringLiteral("method=situationAndForecast&id=%1&type=0&x=%2&v=%3&app=%4")
                  .arg(kMilano)
                  .arg(key, m_service.protocolVersion(), app);
        const HttpExchange x = HttpExchange::get(ajax(query));
        QCOMPARE(x.status, status);
        // A refusal must not carry the report along with the error status.
        if (status == 403)
            QVERIFY(!x.body.contains("<localita"));
    }

    void missingKeyOrApp_data()
    {
        QTest::addColumn<QString>("query");
        // The row without an application identifier has a correct key, and the row without a key
        // has a correct identifier. The absent parameter is therefore the reason for the refusal
        // in both.
        const QString key = m_service.keyFor(DataServiceRequest::situationAndForecastMethod());
        QTest::newRow("no x") << QStringLiteral(
            "method=situationAndForecast&id=15146&type=0&v=3&app=it.tavrelo.meteo");
        QTest::newRow("no app") << QStringLiteral(
                                       "method=situationAndForecast&id=15146&type=0&v=3&x=")
                + key;
    }
    void missingKeyOrApp()
    {
        QFETCH(QString, query);
        QCOMPARE(HttpExchange::get(ajax(query)).status, 403);
    }

    // The key the application makes by its own clock is taken by a service
    // running on today's date.
    void keyByTheApplicationsClock()
    {
        // Default options leave the service on the current date, unlike m_service. The key below
        // is made with the local clock, and midnight passing between the two is harmless, because
        // a key one day off is still taken.
        SampleServiceProcess today;
        QString error;
        QVERIFY2(today.start(&error), qPrintable(error));
        // The key is built here from the service's word with the application's md5 class rather
        // than taken from the process wrapper, so this checks that the application and the service
        // agree on the recipe.
        const QString key
            = md5(today.word()).keyForMethod(DataServiceRequest::nearbyLocationsForCoordsMethod());
        const HttpExchange x
            = HttpExchange::get(QUrl(DataServiceRequest::nearbyLocationsForCoordsAddress(
                today.settings(), 45.464211, 9.190340, key)));
        QCOMPARE(x.status, 200);
        QVERIFY(x.body.contains("<riga"));
    }

    // One row per report type. Type 10 appears twice, since the same request gives seven hourly
    // pages for Milan and none for a town without hourly forecasts. The page counts are the full
    // number; hourlyPages says how many of them, from the first on, have 24 rows.
    void reportOfEachType_data()
    {
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type"); // as requested
        QTest::addColumn<QString>("list"); // the row list the type reads, or ""
        QTest::addColumn<int>("pages"); // previsione pages
        QTest::addColumn<int>("hourlyPages"); // of them with 24 rows
        QTest::addColumn<QStringList>("singles"); // single elements the type reads

        // Elements that each tested type must contain exactly once. The sea types add wind, sea
        // and water to them, and other types add one element of their own.
        const QStringList header { "situazione", "descrizione", "lastUpdate", "testi" };
        const QStringList sea = header + QStringList { "vento", "mare", "acqua" };
        QTest::newRow("0 city") << kMilano << 0 << "giorno" << 10 << 0
                                << header + QStringList { "effemeridi" };
        QTest::newRow("10 hourly city") << kMilano << 10 << "giorno" << 10 << 7 << header;
        QTest::newRow("10 city without hourly forecasts")
            << kSmallTown << 10 << "giorno" << 10 << 0 << header;
        QTest::newRow("1 beach") << kSanremo << 1 << "" << 5 << 0 << sea;
        QTest::newRow("2 sea sector") << kMarLigure << 2 << "" << 5 << 0 << sea;
        QTest::newRow("3 surf spot")
            << kSurfSpot << 3 << "" << 5 << 0 << sea + QStringList { "descrizioneSpotSurf" };
        QTest::newRow("4 ski resort")
            << kBardonecchia << 4 << "" << 6 << 0 << header + QStringList { "neve" };
        QTest::newRow("5 road") << kA1 << 5 << "tratto" << 0 << 0 << header;
        QTest::newRow("6 road section") << kMilanoBologna << 6 << "casello" << 5 << 0 << header;
        QTest::newRow("7 toll booth") << kMelegnano << 7 << "giorno" << 7 << 0 << header;
        QTest::newRow("8 webcams") << kBardonecchia << 8 << "webcam" << 0 << 0 << header;
        QTest::newRow("9 user reports") << kMilano << 9 << "segnalazione" << 0 << 0 << header;
    }
    // Checks the shape of a report from the outside in: status and content type, the location
    // record, the single elements, the code tables, the row lists and finally the forecast pages.
    // Later steps rely on earlier ones; for instance, testi[0] is safe to read because the loop
    // over `singles` has already required that element.
    void reportOfEachType()
    {
        QFETCH(int, lid);
        QFETCH(int, type);
        QFETCH(QString, list);
        QFETCH(int, pages);
        QFETCH(int, hourlyPages);
        QFETCH(QStringList, singles);

        const HttpExchange x = HttpExchange::get(report(lid, type));
        QCOMPARE(x.status, 200);
        QVERIFY(x.header("Content-Type").startsWith("text/xml"));
        const XMLDocument doc(x.body);
        const XMLElement root = doc.root();
        QVERIFY2(root, qPrintable(doc.errorString()));
        QCOMPARE(root.name(), QStringLiteral("Tavrelo"));
        // A refresh attribute that is absent or has no leading number becomes INT_MIN and fails
        // here as well.
        QVERIFY(leadingInt(root.attribute("refresh")) > 0);

        // The location record, with every key.
        const QList<XMLElement> localita = elementsNamed(root, "localita");
        QCOMPARE(localita.size(), 1);
        const XMLAttributes record = localita[0].attributes();
        // Compares names and order, so an attribute that is added, dropped or moved in the record
        // fails the test.
        QCOMPARE(record.names(), kLocationKeys);
        QCOMPARE(record.value("lid").toInt(), lid);
        // Type 10 is a way of asking for a city's hourly forecasts. The record still calls the
        // location a plain city, type 0.
        QCOMPARE(record.value("type").toInt(), type == 10 ? 0 : type);
        QVERIFY(!record.value("nome").isEmpty());
        if (type == 6)
            QCOMPARE(record.value("aid").toInt(), kA1);
        if (type == 7)
            QCOMPARE(record.value("tid").toInt(), kMilanoBologna);
        if (type >= 5 && type <= 7)
            QCOMPARE(record.value("sigla"), QStringLiteral("A1"));

        for (const QString &name : singles)
            QVERIFY2(elementsNamed(root, name).size() == 1, qPrintable(name));

        // Code tables: every shipped code, under testi.
        const QList<XMLElement> testi = elementsNamed(root, "testi");
        // Sets are compared, so the order of the codes does not matter and a code listed twice
        // would go unnoticed. A child that is not named "simbolo" counts as a flag, and an
        // unexpected element would thus show up as a difference in the flags.
        QSet<QString> symbols, flags;
        for (const XMLElement &c : childElements(testi[0])) {
            QCOMPARE(c.attributes().size(), 1);
            QVERIFY(!c.text().isEmpty());
            (c.name() == QLatin1String("simbolo") ? symbols : flags)
                .insert(c.attributes()[0].value);
        }
        QCOMPARE(symbols, tableCodes("weather-codes.tsv"));
        QCOMPARE(flags, tableCodes("weather-flags.tsv"));

        // Lists: one run each, in a container of its own, standing last in it.
        const QStringList kinds { "giorno", "previsione", "giornaliero", "tratto", "casello",
            "segnalazione", "webcam" };
        // For every kind, the elements found in the whole document must be the very children of
        // one container. A second run elsewhere, or a stranger among the rows, makes the two lists
        // differ. Kinds that the report does not use are passed over here and checked below.
        for (const QString &kind : kinds) {
            const QList<XMLElement> run = elementsNamed(root, kind);
            if (run.isEmpty())
                continue;
            const XMLElement container = run[0].parent();
            QVERIFY2(container != root, qPrintable(kind));
            QList<XMLElement> siblings = childElements(container);
            QCOMPARE(siblings, run);
        }
        const QStringList rowKinds { "giorno", "tratto", "casello", "segnalazione", "webcam" };
        // A report may contain the row list of its own type and none of the others. An empty
        // `list` matches no kind, so for those types the document must hold no rows of these kinds
        // at all.
        for (const QString &kind : rowKinds) {
            if (kind == list)
                QVERIFY2(!elementsNamed(root, kind).isEmpty(), qPrintable(kind));
            else
                QVERIFY2(elementsNamed(root, kind).isEmpty(), qPrintable(kind));
        }

        // Forecast pages: each with an attribute and its rows.
        const QList<XMLElement> pageList = elementsNamed(root, "previsione");
        QCOMPARE(pageList.size(), pages);
        for (qsizetype p = 0; p < pageList.size(); ++p) {
            QVERIFY(pageList[p].hasAttributes());
            const QList<XMLElement> rows = childElements(pageList[p]);
            // For Milan with type 10, pages 0 to 6 have 24 rows and pages 7 to 9 have 8. For the
            // types without hourly pages the limit is 0, so the pages have 8 rows throughout.
            QCOMPARE(rows.size(), p < hourlyPages ? 24 : 8);
            for (qsizetype r = 0; r < rows.size(); ++r) {
                QCOMPARE(rows[r].name(), QStringLiteral("riga"));
                // The rows divide the day evenly. With 24 rows the hours are 0 to 23; with 8 rows,
                // row 3 is 3 * 24 / 8 = 9, and the last row is at 21.
                QCOMPARE(rows[r].attribute("ora").toInt(), int(r * 24 / rows.size()));
            }
        }
        // A road section has one day element for each of its five forecast pages.
        if (type == 6)
            QCOMPARE(elementsNamed(root, "giornaliero").size(), 5);
    }

    // Every value pair agrees, and every code or picture name is one the
    // application ships.
    void reportValuesAgree_data()
    {
        // The rows pick locations whose reports carry different elements, so that between them the
        // wind, sea, temperature and symbol checks of the walk all have something to look at.
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type");
        QTest::newRow("hourly city") << kMilano << 10;
        QTest::newRow("capital abroad") << 1000000 + 2988507 << 0; // Paris
        QTest::newRow("southern city") << 1000000 + 3435910 << 0; // Buenos Aires
        QTest::newRow("beach") << kSanremo << 1;
        QTest::newRow("surf spot") << kSurfSpot << 3;
        QTest::newRow("ski resort") << kBardonecchia << 4;
        QTest::newRow("road") << kA1 << 5;
        QTest::newRow("road section") << kMilanoBologna << 6;
        QTest::newRow("user reports") << kMilano << 9;
    }
    void reportValuesAgree()
    {
        QFETCH(int, lid);
        QFETCH(int, type);
        const HttpExchange x = HttpExchange::get(report(lid, type));
        QCOMPARE(x.status, 200);
        // The XMLDocument is a temporary that is gone after this statement, while the root is used
        // to the end of the test. This relies on an element keeping its tree alive.
        const XMLElement root = XMLDocument(x.body).root();
        QVERIFY(root);
        const QSet<QString> codes = tableCodes("weather-codes.tsv");
        const QSet<QString> flags = tableCodes("weather-flags.tsv");
        // Attribute pairs that give one temperature in both units. A pair is checked only where an
        // element has both attributes, so a lone Celsius value is accepted without a check.
        const QList<std::pair<const char *, const char *>> degrees {
            { "temperatura", "temperaturaF" }, { "min", "minF" }, { "max", "maxF" },
            { "windchill", "windchillF" }, { "indicecalore", "indicecaloreF" }
        };
        // Counts the compared pairs. Without it, a report that had lost all its paired attributes
        // would pass because nothing was compared.
        int checked = 0;
        // A failed check inside this lambda returns from the current level only. The walk may go
        // on with other branches, but the failure is already recorded for the test.
        const std::function<void(XMLElement)> walk = [&](XMLElement e) {
            for (; e; e = e.nextSibling()) {
                const XMLAttributes a = e.attributes();
                for (const auto &[c, f] : degrees) {
                    if (!a.contains(c) || !a.contains(f))
                        continue;
                    const int celsius = leadingInt(a.value(c));
                    QVERIFY2(a.value(c).endsWith("C") && a.value(f).endsWith("F"),
                        qPrintable(a.value(c)));
                    // Fahrenheit is worked out from the displayed, already rounded Celsius number
                    // and not from a finer one. For "-3°C" that is -5.4 + 32 = 26.6, so the other
                    // text must start with 27.
                    QCOMPARE(leadingInt(a.value(f)), int(std::lround(celsius * 9.0 / 5.0 + 32.0)));
                    ++checked;
                }
                // The speed is the second word from the end, because the km/h text may have other
                // words in front of it: "NE 20 km/h" gives 20. The knots text must start with its
                // number. From 20 km/h follows 20 / 1.852 = 10.8, so 11 knots are expected.
                const auto knots = [&](const QString &kmh, const QString &kn) {
                    QVERIFY2(kmh.endsWith(" km/h") && kn.endsWith(" nodi"), qPrintable(kmh + kn));
                    const int v = leadingInt(kmh.section(' ', -2, -2));
                    QCOMPARE(leadingInt(kn), int(std::lround(v / 1.852)));
                    ++checked;
                };
                if (e.name() == QLatin1String("riga")) {
                    // Forecast rows come in two forms. If windKN is present, `wind` is in km/h;
                    // otherwise `wind` is in knots and windKM has the other unit. Mixing them up
                    // fails on the unit endings inside knots().
                    if (a.contains("windKN"))
                        knots(a.value("wind"), a.value("windKN"));
                    else
                        knots(a.value("windKM"), a.value("wind"));
                    QVERIFY(bundleHasImage(a.value("wind_ico")));
                    if (a.contains("sea_ico"))
                        QVERIFY(bundleHasImage(a.value("sea_ico")));
                }
                if (e.name() == QLatin1String("vento")) {
                    knots(a.value("velocitaKM"), a.value("velocita"));
                    QVERIFY(bundleHasImage(a.value("icona")));
                }
                if (e.name() == QLatin1String("mare"))
                    QVERIFY(bundleHasImage(a.value("icona")));
                // Elements named "simbolo" are left out because they are entries of the code table
                // and not weather shown on a screen. Every other use needs a known code and a
                // picture named "w" plus that code.
                if (a.contains("simbolo") && e.name() != QLatin1String("simbolo")) {
                    QVERIFY2(codes.contains(a.value("simbolo")), qPrintable(a.value("simbolo")));
                    QVERIFY(bundleHasImage("w" + a.value("simbolo")));
                }
                // An empty flag means that there is nothing to show and is allowed.
                if (a.contains("flag") && !a.value("flag").isEmpty())
                    QVERIFY2(flags.contains(a.value("flag")), qPrintable(a.value("flag")));
                walk(e.firstChild());
            }
        };
        walk(root);
        QVERIFY(checked > 0);
    }

    void sameRequestSameBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("gzip");
        QTest::newRow("city") << 0 << false;
        QTest::newRow("city, gzip") << 0 << true;
        QTest::newRow("user reports") << 9 << false;
    }
    // Asks twice on the shared service, then once on a new process with the same date. Values
    // drawn at random or taken from the wall clock would show up as a difference in one of the two
    // comparisons.
    void sameRequestSameBytes()
    {
        QFETCH(int, type);
        QFETCH(bool, gzip);
        const HttpExchange::Headers h = gzip
            ? HttpExchange::Headers { { "Accept-Encoding", "gzip" } }
            : HttpExchange::Headers {};
        const HttpExchange a = HttpExchange::get(report(kRoma, type), h);
        const HttpExchange b = HttpExchange::get(report(kRoma, type), h);
        QCOMPARE(a.status, 200);
        // Compares the bytes as received, before decoding, so in the gzip row the compressed form
        // has to be repeatable too.
        QCOMPARE(a.raw, b.raw);
        // And from another run of the service: nothing depends on the run.
        SampleServiceProcess again(SampleServiceProcess::Options { kDate, {}, {} });
        QVERIFY(again.start());
        const HttpExchange c = HttpExchange::get(
            QUrl(DataServiceRequest::situationAndForecastAddress(again.settings(), kRoma, type,
                again.keyFor(DataServiceRequest::situationAndForecastMethod()))),
            h);
        // The two processes have different base addresses, and a body may contain links to its own
        // service. These are rewritten before comparing. The extra QByteArray is a copy, because
        // replace() works in place and `a` is const.
        QCOMPARE(c.body,
            QByteArray(a.body).replace(m_service.baseUrl().toUtf8(), again.baseUrl().toUtf8()));
    }

    void anotherDayAnotherReport()
    {
        // One day ahead of the shared service. The request below takes its key from this process,
        // so the key matches the later date.
        SampleServiceProcess later(SampleServiceProcess::Options { kDate.addDays(1), {}, {} });
        QVERIFY(later.start());
        const HttpExchange a = HttpExchange::get(report(kRoma, 0));
        const HttpExchange b = HttpExchange::get(
            QUrl(DataServiceRequest::situationAndForecastAddress(later.settings(), kRoma, 0,
                later.keyFor(DataServiceRequest::situationAndForecastMethod()))));
        QVERIFY(a.body != b.body);
        // Tomorrow's first day is today's second.
        const XMLElement day1 = elementsNamed(XMLDocument(a.body).root(), "giorno")[1];
        const XMLElement day0 = elementsNamed(XMLDocument(b.body).root(), "giorno")[0];
        QCOMPARE(day0.attribute("data"), day1.attribute("data"));
        QCOMPARE(day0.attribute("max"), day1.attribute("max"));
    }

    // Covers the negotiation rules of HTTP: gzip may stand among other codings, and a weight of
    // q=0 is a refusal even though the word gzip is present.
    void gzipWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("acceptEncoding");
        QTest::addColumn<bool>("coded");
        QTest::newRow("gzip") << QByteArray("gzip") << true;
        QTest::newRow("gzip among others") << QByteArray("deflate, gzip;q=0.8") << true;
        QTest::newRow("gzip refused") << QByteArray("gzip;q=0, identity") << false;
        QTest::newRow("identity") << QByteArray("identity") << false;
    }
    void gzipWhenAsked()
    {
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(bool, coded);
        const HttpExchange plain = HttpExchange::get(report(kMilano, 0));
        const HttpExchange x
            = HttpExchange::get(report(kMilano, 0), { { "Accept-Encoding", acceptEncoding } });
        QCOMPARE(x.status, 200);
        // An uncoded answer must not have the header at all or must leave it empty; both compare
        // equal to an empty QByteArray.
        QCOMPARE(x.header("Content-Encoding"), coded ? QByteArray("gzip") : QByteArray());
        // `body` is the decoded content, so it has to equal the plain answer, while `raw` below
        // shows that fewer bytes really travelled.
        QCOMPARE(x.body, plain.body);
        if (coded)
            QVERIFY(x.raw.size() < plain.raw.size() / 3);
    }

    // The application's own request (reload, gzip asked) through its URL
    // loading system.
    void applicationsRequest_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("description");
        // Adjacent string literals are joined, so "Poco " and "nuvoloso" form one alternative of
        // the pattern. A bar must separate the descriptions, since the text becomes part of a
        // regular expression.
        QTest::newRow("italiano")
            << false << "Milano"
            << "Sereno|Poco "
               "nuvoloso|Nuvoloso|Coperto|Nebbia|Foschia|Pioviggine|Rovesci|Pioggia|Temporale|Neve";
        QTest::newRow("english")
            << true << "Milan"
            << "Clear sky|Mostly "
               "clear|Cloudy|Overcast|Fog|Mist|Drizzle|Showers|Rain|Thunderstorm|Snow|Sleet";
    }
    // Sends the request through NSURLConnection instead of the test's own HTTP helper, so the
    // application's headers, its decoding of gzip and its delegate calls are covered as well.
    void applicationsRequest()
    {
        QFETCH(bool, english);
        QFETCH(QString, nome);
        QFETCH(QString, description);
        // A service on today's date takes the request exactly as the
        // application builds it, with the key of the local day.
        SampleServiceProcess today;
        QString error;
        QVERIFY2(today.start(&error), qPrintable(error));
        const NSURLRequest request = DataServiceRequest::situationAndForecast(
            kMilano, DataServiceRequest::homeReportType(0, false), today.settings(english));
        QCOMPARE(request.valueForHTTPHeaderField(QStringLiteral("Accept-Encoding")),
            QStringLiteral("gzip"));
        // The collector is declared before the connection and so is destroyed after it. The
        // connection holds a pointer to it and must not outlive it.
        Collector collector;
        NSURLConnection connection(request, &collector);
        // The delegate methods are called from the event loop, which this macro keeps running
        // while it waits. A blocking wait would get no answer.
        QTRY_VERIFY_WITH_TIMEOUT(collector.done, 30000);
        QVERIFY(!collector.failed);
        QCOMPARE(collector.status, 200);
        const XMLElement root = XMLDocument(collector.body).root();
        QVERIFY(root);
        QCOMPARE(elementsNamed(root, "localita")[0].attribute("nome"), nome);
        // The description may go on after the weather word, so the pattern is tied to the
        // beginning only.
        QVERIFY(QRegularExpression("^(" + description + ")")
                    .match(elementsNamed(root, "descrizione")[0].text())
                    .hasMatch());
        // The log of the process confirms that the service took the request for this method and
        // answered it with 200.
        QVERIFY(today.log().contains("situationAndForecast 200"));
    }

    void defaultLocation_data()
    {
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("answered");
        // The application's built-in default id is no city of the database:
        // the service answers its own default city.
        QTest::newRow("built-in default") << 5913 << kRoma;
        QTest::newRow("a city") << kMilano << kMilano;
    }
    // The default-location request is signed with the key of the ordinary report method. Whatever
    // id was asked for, the answer has to name a city, type 0.
    void defaultLocation()
    {
        QFETCH(int, lid);
        QFETCH(int, answered);
        const HttpExchange x = HttpExchange::get(
            QUrl(DataServiceRequest::defaultLocationAddress(m_service.settings(), lid,
                m_service.keyFor(DataServiceRequest::situationAndForecastMethod()))));
        QCOMPARE(x.status, 200);
        const auto localita = elementsNamed(XMLDocument(x.body).root(), "localita");
        QCOMPARE(localita.size(), 1);
        QCOMPARE(localita[0].attribute("lid").toInt(), answered);
        QCOMPARE(localita[0].attribute("type").toInt(), 0);
    }

    // An id on its own is not enough; it must exist for the requested type. Milan is a valid id
    // but not as a ski resort, and Paris is valid but has no user reports.
    void unknownLocation_data()
    {
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type");
        QTest::newRow("no such id") << 99999999 << 0;
        QTest::newRow("a city is no ski resort") << kMilano << 4;
        QTest::newRow("reports only in Italy") << 1000000 + 2988507 << 9;
        QTest::newRow("sea-sector host is no city") << 900001 << 0;
    }
    void unknownLocation()
    {
        QFETCH(int, lid);
        QFETCH(int, type);
        const HttpExchange x = HttpExchange::get(report(lid, type));
        QCOMPARE(x.status, 404);
        const XMLElement root = XMLDocument(x.body).root();
        // The 404 answer still has an XML body that parses, but without a location record.
        QVERIFY(root);
        QVERIFY(elementsNamed(root, "localita").isEmpty());
    }

    void reportForCoordinates_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("nome");
        QTest::newRow("Milano") << 45.464211 << 9.190340 << "Milano";
        QTest::newRow("Roma") << 41.9028 << 12.4964 << "Roma";
        QTest::newRow("Parigi") << 48.8566 << 2.3522 << "Parigi";
    }
    // This method has a key of its own, so the key for the report by id would not do. The answer
    // is a full city report with ten forecast pages, for the place expected at the position.
    void reportForCoordinates()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, nome);
        const HttpExchange x = HttpExchange::get(
            QUrl(DataServiceRequest::situationAndForecastForCoordsAddress(m_service.settings(), lat,
                lon, m_service.keyFor(DataServiceRequest::situationAndForecastForCoordsMethod()))));
        QCOMPARE(x.status, 200);
        const XMLElement root = XMLDocument(x.body).root();
        QCOMPARE(elementsNamed(root, "localita")[0].attribute("nome"), nome);
        QCOMPARE(elementsNamed(root, "previsione").size(), 10);
    }

    // The language setting changes both the place and the country: the same position gives
    // "Parigi, Francia" or "Paris, France". Places abroad have an empty province.
    void nearby_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<QString>("nazione");
        QTest::newRow("Milano") << 45.464211 << 9.190340 << false << "Milano"
                                << "Milano"
                                << "Italia";
        QTest::newRow("Paris, in English") << 48.8566 << 2.3522 << true << "Paris"
                                           << ""
                                           << "France";
        QTest::newRow("Parigi") << 48.8566 << 2.3522 << false << "Parigi"
                                << ""
                                << "Francia";
    }
    void nearby()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, english);
        QFETCH(QString, first);
        QFETCH(QString, provincia);
        QFETCH(QString, nazione);
        const HttpExchange x = HttpExchange::get(
            QUrl(DataServiceRequest::nearbyLocationsForCoordsAddress(m_service.settings(english),
                lat, lon, m_service.keyFor(DataServiceRequest::nearbyLocationsForCoordsMethod()))));
        QCOMPARE(x.status, 200);
        const QList<XMLElement> rows = elementsNamed(XMLDocument(x.body).root(), "riga");
        // The first row must be the place at the position itself, so the order of the answer
        // matters and not only its content.
        QVERIFY(rows.size() >= 10);
        QCOMPARE(rows[0].attribute("nome"), first);
        QCOMPARE(rows[0].attribute("provincia"), provincia);
        QCOMPARE(rows[0].attribute("nazione"), nazione);
        // The attributes are checked on every row. The report is fetched only for the last row,
        // which keeps this to one further request.
        for (const XMLElement &r : rows) {
            const XMLAttributes a = r.attributes();
            for (const char *key : { "id", "type", "nome", "provincia", "nazione" })
                QVERIFY2(a.contains(key), key);
            QVERIFY(a.value("id").toInt() > 0);
            QVERIFY(a.value("type").toInt() >= 0 && a.value("type").toInt() <= 9);
            // Each place opens as a report of its type.
            if (r == rows.last())
                QCOMPARE(HttpExchange::get(report(a.value("id").toInt(), a.value("type").toInt()))
                             .status,
                    200);
        }
    }

    // The places around a position are the ones there: a municipality that
    // shares its name with a hamlet far away is not placed at the hamlet
    // (Setteville of Belluno by Setteville of Guidonia, east of Rome).
    void nearbyPlacesLieAround()
    {
        const HttpExchange x = HttpExchange::get(
            QUrl(DataServiceRequest::nearbyLocationsForCoordsAddress(m_service.settings(), 41.9438,
                12.6512, m_service.keyFor(DataServiceRequest::nearbyLocationsForCoordsMethod()))));
        QCOMPARE(x.status, 200);
        const QList<XMLElement> rows = elementsNamed(XMLDocument(x.body).root(), "riga");
        QVERIFY(!rows.isEmpty());
        // The names are the five provinces of Lazio, the region around the position. A single
        // place from elsewhere fails the test, and the message gives its name and province.
        const QStringList lazio { "Roma", "Rieti", "Latina", "Frosinone", "Viterbo" };
        for (const XMLElement &r : rows) {
            QVERIFY2(lazio.contains(r.attribute("provincia")),
                qPrintable(r.attribute("nome") + QStringLiteral(" (") + r.attribute("provincia")
                    + QLatin1Char(')')));
        }
    }

    void traffic()
    {
        const HttpExchange x = HttpExchange::get(QUrl(
            DataServiceRequest::trafficoPerStradaAddress(m_service.settings(), QStringLiteral("A1"),
                m_service.keyFor(DataServiceRequest::trafficoPerStradaMethod()))));
        QCOMPARE(x.status, 200);
        const XMLElement root = XMLDocument(x.body).root();
        const QList<XMLElement> rows = elementsNamed(root, "row");
        QVERIFY(!rows.isEmpty());
        // No white space between elements: the screen would keep it as the
        // start of the next value.
        QVERIFY(!QRegularExpression(">\\s+<").match(QString::fromUtf8(x.body)).hasMatch());
        QSet<QString> icons;
        for (const XMLElement &r : rows) {
            QStringList names;
            for (const XMLElement &c : childElements(r)) {
                names << c.name();
                QVERIFY(!c.text().isEmpty());
            }
            // The order is part of the format, and the checks below read the time and the title by
            // their positions, 1 and 2.
            QCOMPARE(names, QStringList({ "image", "time", "title", "description" }));
            QVERIFY(QRegularExpression("^[0-2][0-9]:[0-5][0-9]$")
                        .match(childElements(r)[1].text())
                        .hasMatch());
            // The space after "A1" matters: without it, a title about the A14 would pass.
            QVERIFY(childElements(r)[2].text().startsWith("A1 "));
            // Several rows can share an icon. The set makes each picture be fetched once.
            icons.insert(childElements(r)[0].text());
        }
        // The icons, and their double-resolution forms, are the service's.
        for (const QString &icon : icons) {
            QVERIFY(icon.startsWith(m_service.baseUrl() + "/") && icon.endsWith(".png"));
            const HttpExchange one = HttpExchange::get(QUrl(icon));
            // The double-resolution name has "2x" before the extension, so "icon.png" becomes
            // "icon2x.png". Its width must be 64 pixels against 32 for the normal one.
            const HttpExchange two
                = HttpExchange::get(QUrl(icon.left(icon.indexOf(".png")) + "2x.png"));
            QCOMPARE(one.status, 200);
            QCOMPARE(QImage::fromData(one.body).width(), 32);
            QCOMPARE(QImage::fromData(two.body).width(), 64);
        }
    }

    // A well-formed code of a road that is not there is no error: the answer is 200 with no rows.
    // A malformed code is refused with 400, as badRequests() shows.
    void trafficOfUnknownRoad()
    {
        const HttpExchange x = HttpExchange::get(QUrl(DataServiceRequest::trafficoPerStradaAddress(
            m_service.settings(), QStringLiteral("Z99"),
            m_service.keyFor(DataServiceRequest::trafficoPerStradaMethod()))));
        QCOMPARE(x.status, 200);
        const XMLElement root = XMLDocument(x.body).root();
        QVERIFY(root);
        QVERIFY(elementsNamed(root, "row").isEmpty());
    }

    // The names are sent exactly as they stand, including upper and lower case. Each becomes a
    // data row, so a picture that fails is reported by its name.
    void loadImage_data()
    {
        QTest::addColumn<QString>("type");
        for (const char *t : { "animazioneItalia", "infrarossoItalia", "visibileEuropa",
                 "infrarossoEuropa", "radarNord", "radarNordOvest", "radarLiguria", "radarTrentino",
                 "radarVeneto", "radarFriuli", "radarToscana", "radarCentro", "radarCroazia",
                 "radarSlovenia", "radarBelgio", "radarFrancia", "radarGermania", "radarUSA" })
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    // Works in two steps, as a browser view would: the method answers with an HTML page, and the
    // picture's address is taken from the first img tag in it. The address is used unchanged, so
    // it has to be absolute.
    void loadImage()
    {
        QFETCH(QString, type);
        const HttpExchange page = HttpExchange::get(QUrl(DataServiceRequest::loadImageAddress(
            m_service.settings(), type, m_service.keyFor(DataServiceRequest::loadImageMethod()))));
        QCOMPARE(page.status, 200);
        QVERIFY(page.header("Content-Type").startsWith("text/html"));
        const auto m
            = QRegularExpression("<img src=\"([^\"]+)\"").match(QString::fromUtf8(page.body));
        QVERIFY(m.hasMatch());
        const HttpExchange picture = HttpExchange::get(QUrl(m.captured(1)));
        QCOMPARE(picture.status, 200);
        QCOMPARE(picture.header("Content-Type"), QByteArray("image/png"));
        // Decoding as PNG explicitly makes a picture of another format fail even if its header
        // says image/png.
        QVERIFY(!QImage::fromData(picture.body, "PNG").isNull());
    }

    void webcamPictures()
    {
        const HttpExchange x = HttpExchange::get(report(kMilano, 8));
        const QList<XMLElement> cams = elementsNamed(XMLDocument(x.body).root(), "webcam");
        // Without this check an empty list would pass, since the loop below would not run.
        QVERIFY(!cams.isEmpty());
        for (const XMLElement &cam : cams) {
            QVERIFY(!cam.attribute("nome").isEmpty() && !cam.attribute("descrizione").isEmpty());
            const HttpExchange picture = HttpExchange::get(QUrl(cam.attribute("url")));
            QCOMPARE(picture.status, 200);
            QCOMPARE(picture.header("Content-Type"), QByteArray("image/jpeg"));
            QVERIFY(!QImage::fromData(picture.body, "JPEG").isNull());
        }
        // The id in this path is the small town's. A picture is refused with 404 there and not
        // made up for whatever id is asked.
        QCOMPARE(HttpExchange::get(QUrl(m_service.baseUrl() + "/webcam/1001/1.jpg")).status, 404);
    }

    // Clips exist for dates near the service's own: today and two days ahead are served, a year
    // ago is not. A date that the calendar does not have, 30 February, gives the same 404.
    void videos_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        const QString day = kDate.toString(Qt::ISODate);
        QTest::newRow("today") << "/video/iphone/" + day + ".m4v" << QByteArray() << 200;
        QTest::newRow("day after tomorrow")
            << "/video/iphone/" + kDate.addDays(2).toString(Qt::ISODate) + ".m4v" << QByteArray()
            << 200;
        QTest::newRow("under another path")
            << "/video/video/iphone/" + day + ".m4v" << QByteArray() << 404;
        // Both ends of a byte range are included, so 0-99 stands for 100 bytes.
        QTest::newRow("first bytes")
            << "/video/iphone/" + day + ".m4v" << QByteArray("bytes=0-99") << 206;
        // The start lies beyond the end of the clip, which HTTP answers with 416. This holds as
        // long as the clip is shorter than 999999999 bytes.
        QTest::newRow("range past the end")
            << "/video/iphone/" + day + ".m4v" << QByteArray("bytes=999999999-") << 416;
        QTest::newRow("a year ago")
            << "/video/iphone/" + kDate.addYears(-1).toString(Qt::ISODate) + ".m4v" << QByteArray()
            << 404;
        QTest::newRow("no such date")
            << QString("/video/iphone/2024-02-30.m4v") << QByteArray() << 404;
    }
    void videos()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        // The clip is made by the build and sits beside the test's own folder. When it does not
        // exist, every row is skipped, including those that expect 404.
        const QString clip
            = QDir(QCoreApplication::applicationDirPath()).filePath("../sample-service/video.mp4");
        if (!QFile::exists(clip))
            QSKIP("the build made no clip (ffmpeg missing)");
        HttpExchange::Headers h;
        if (!range.isEmpty())
            h.append({ "Range", range });
        const HttpExchange x = HttpExchange::get(QUrl(m_service.baseUrl() + path), h);
        QCOMPARE(x.status, status);
        if (status == 200) {
            // The served clip has the size of the file the build made, whichever of the valid
            // dates is in the path.
            QCOMPARE(x.body.size(), QFileInfo(clip).size());
            QVERIFY(x.header("Content-Type").startsWith("video/"));
        }
        if (status == 206) {
            QCOMPARE(x.body.size(), 100);
            QVERIFY(x.header("Content-Range").startsWith("bytes 0-99/"));
        }
    }

    // Covers the three pages that the service gives without a method or key. The second path
    // contains semicolons and ends in a question mark, and it has to be matched in that form.
    void banners_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("service banner") << "/adv.html";
        QTest::newRow("ad server banner")
            << "/adi/tavrelo.mobile/appiphone;pos=head;sz=320x50;ord=1718000000?";
        QTest::newRow("maker's site") << "/";
    }
    // The closing tag is looked for to make sure that the page arrived whole.
    void banners()
    {
        QFETCH(QString, path);
        const HttpExchange x = HttpExchange::get(QUrl(m_service.baseUrl() + path));
        QCOMPARE(x.status, 200);
        QVERIFY(x.header("Content-Type").startsWith("text/html"));
        QVERIFY(x.body.contains("</html>"));
    }

    void postedReportAppears()
    {
        // Before: the day's sample reports only.
        const auto reports = [this] {
            return elementsNamed(
                XMLDocument(HttpExchange::get(report(kRoma, 9)).body).root(), "segnalazione");
        };
        // The number of sample reports is read and not written down here, so the test holds when
        // the samples change.
        const qsizetype before = reports().size();
        DataServiceRequest::ReportValues v;
        v.lid = QString::number(kRoma);
        v.citta = QStringLiteral("Roma");
        v.simbolo = QStringLiteral("9");
        v.temperatura = QStringLiteral("17.6");
        // The ampersand and the equals sign are separators in a form body, so this value gets
        // through only if it is encoded properly.
        v.zona = QStringLiteral("Prati & Borgo = centro");
        // Extra spaces in front, between and behind the words must not disturb the shortening: the
        // expected result is "Maria B.".
        v.nome = QStringLiteral("  Maria   Bianchi ");
        v.email = QStringLiteral("maria.bianchi@example.org");
        const HttpExchange sent
            = HttpExchange::post(QUrl(DataServiceRequest::postAddress(m_service.settings())),
                DataServiceRequest::sendSegnalazioneBody(m_service.settings(), v).toUtf8());
        QCOMPARE(sent.status, 200);
        QVERIFY(QString::fromUtf8(sent.body).contains("successo"));
        const auto after = reports();
        // Exactly one report is added. The posted one must come first in the list, which the
        // checks on after[0] depend on.
        QCOMPARE(after.size(), before + 1);
        // Newest first, with the reporter's name shortened and no e-mail.
        QCOMPARE(after[0].attribute("reporter"), QStringLiteral("Maria B."));
        // The posted value 17.6 is shown as a rounded whole number with its unit, 18°C.
        QCOMPARE(after[0].attribute("temperatura"), QStringLiteral("18°C"));
        QCOMPARE(after[0].attribute("simbolo"), QStringLiteral("9"));
        QVERIFY(QRegularExpression("^[0-2][0-9]:[0-5][0-9]$")
                    .match(after[0].attribute("ora"))
                    .hasMatch());
        // The mail address goes to the service with the report but must not appear anywhere in the
        // public answer.
        QVERIFY(!HttpExchange::get(report(kRoma, 9)).body.contains("example.org"));
        // Other municipalities are untouched.
        QCOMPARE(elementsNamed(
                     XMLDocument(HttpExchange::get(report(kMilano, 9)).body).root(), "segnalazione")
                     .size(),
            before);
    }

    void sendMail_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("italiano") << false;
        QTest::newRow("english") << true;
    }
    // The text holds an ampersand, an equals sign, a line break, a percent sign and a plus, each
    // of which has a meaning in form encoding. The service answers with the same success word in
    // both languages.
    void sendMail()
    {
        QFETCH(bool, english);
        const HttpExchange x = HttpExchange::post(
            QUrl(DataServiceRequest::postAddress(m_service.settings())),
            DataServiceRequest::sendMailBody(m_service.settings(english), QStringLiteral("Anna"),
                QStringLiteral("anna@example.org"), QStringLiteral("a & b = c\n100% vero + ok"))
                .toUtf8());
        QCOMPARE(x.status, 200);
        QVERIFY(QString::fromUtf8(x.body).contains("successo"));
    }

    // Most rows start from a form that would do and spoil one field, so that the status can be
    // traced to it. The status tells the kinds apart: 400 for content, 413 for size, 415 for a
    // body that is not a form.
    void badPosts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        // The tail shared by the first rows starts with an ampersand, so it can be put directly
        // after a lid. For the first row it leaves the lid empty.
        const QByteArray ok = "&citta=Roma&simbolo=2&nome=Mario%20Rossi&email=m%40example.org";
        const QByteArray form = "application/x-www-form-urlencoded";
        QTest::newRow("no locality") << "method=sendSegnalazione&lid=" + ok << form << 400;
        QTest::newRow("locality abroad")
            << "method=sendSegnalazione&lid=1002988507" + ok << form << 400;
        QTest::newRow("unknown symbol") << QByteArray(
            "method=sendSegnalazione&lid=58091&citta=Roma&simbolo=99&nome=Mario%20Rossi&email=m%"
            "40example.org") << form << 400;
        QTest::newRow("one-word name") << QByteArray("method=sendSegnalazione&lid=58091&citta=Roma&"
                                                     "simbolo=2&nome=Mario&email=m%40example.org")
                                       << form << 400;
        QTest::newRow("bad e-mail") << QByteArray(
            "method=sendSegnalazione&lid=58091&citta=Roma&simbolo=2&nome=Mario%20Rossi&email=mario")
                                    << form << 400;
        // The text is a single encoded space. It counts as empty although the field has a
        // character in it.
        QTest::newRow("empty message")
            << QByteArray("method=sendMail&name=Anna&from=a%40b.it&text=%20") << form << 400;
        QTest::newRow("unknown method") << QByteArray("method=dropTables&name=x") << form << 400;
        QTest::newRow("no method") << QByteArray("name=x") << form << 400;
        // These percent escapes fail at different stages: "%ZZ" has no hex digits, "%4" ends too
        // soon, and "%FF" decodes to a byte that is not valid UTF-8.
        QTest::newRow("bad percent")
            << QByteArray("method=sendMail&name=A%ZZ&from=a%40b.it&text=x") << form << 400;
        QTest::newRow("cut percent")
            << QByteArray("method=sendMail&name=A&from=a%40b.it&text=x%4") << form << 400;
        QTest::newRow("not UTF-8")
            << QByteArray("method=sendMail&name=A%FF&from=a%40b.it&text=x") << form << 400;
        QTest::newRow("NUL byte") << QByteArray("method=sendMail&name=A%00B&from=a%40b.it&text=x")
                                  << form << 400;
        // A repeated field is refused; neither the first nor the last value wins.
        QTest::newRow("field twice")
            << QByteArray("method=sendMail&name=A&name=B&from=a%40b.it&text=x") << form << 400;
        QTest::newRow("not a form")
            << QByteArray("{\"method\":\"sendMail\"}") << QByteArray("application/json") << 415;
        // 20000 bytes are over the form limit of 16384 but under the body limit of 65536. The next
        // row, with 200000 bytes, is over both. Both limits answer with 413.
        QTest::newRow("form over 16 KiB")
            << "method=sendMail&name=A&from=a%40b.it&text=" + QByteArray(20000, 'x') << form << 413;
        QTest::newRow("body over 64 KiB")
            << "method=sendMail&name=A&from=a%40b.it&text=" + QByteArray(200000, 'x') << form
            << 413;
    }
    // A refused post must not contain the success word that the application looks for, and the
    // service must be able to answer the next request.
    void badPosts()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        const HttpExchange x = HttpExchange::post(
            QUrl(DataServiceRequest::postAddress(m_service.settings())), body, contentType);
        QCOMPARE(x.status, status);
        QVERIFY(!x.body.contains("successo"));
        checkAlive();
    }

    // The rows that reach a method carry a correct key for it, so they get past the key check and
    // the 400 is due to the spoiled parameter. Rows that have no usable method need no key.
    void badRequests_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        const QString k = m_service.keyFor(DataServiceRequest::situationAndForecastMethod());
        // Begins with an ampersand and ends with "x=", so the key can be added straight after it.
        const QString common = "&v=3&app=it.tavrelo.meteo&x=";
        QTest::newRow("no method") << QByteArray("GET") << "/ajax_app.php?id=1" << 400;
        QTest::newRow("unknown method")
            << QByteArray("GET") << "/ajax_app.php?method=deleteAll" << 400;
        QTest::newRow("no id") << QByteArray("GET")
                               << "/ajax_app.php?method=situationAndForecast&type=0" + common + k
                               << 400;
        QTest::newRow("id not a number")
            << QByteArray("GET")
            << "/ajax_app.php?method=situationAndForecast&id=12a&type=0" + common + k << 400;
        QTest::newRow("negative id")
            << QByteArray("GET")
            << "/ajax_app.php?method=situationAndForecast&id=-5&type=0" + common + k << 400;
        // The number does not fit into 32 bits, where the limit is 2147483647, and must be refused
        // instead of wrapping round to another id. An id that fits but is unknown gets 404
        // instead.
        QTest::newRow("huge id") << QByteArray(
            "GET") << "/ajax_app.php?method=situationAndForecast&id=99999999999&type=0" + common + k
                                 << 400;
        // Type 10 is the highest type requested elsewhere in these tests; 11 is refused as a
        // parameter and not looked up as a location.
        QTest::newRow("type 11") << QByteArray("GET")
                                 << "/ajax_app.php?method=situationAndForecast&id=15146&type=11"
                + common + k << 400;
        QTest::newRow("unknown language")
            << QByteArray("GET")
            << "/ajax_app.php?method=situationAndForecast&id=15146&type=0&lang=fr" + common + k
            << 400;
        QTest::newRow("not UTF-8")
            << QByteArray("GET")
            << "/ajax_app.php?method=situationAndForecast&id=15146&type=0&lang=%FF" + common + k
            << 400;
        QTest::newRow("id twice") << QByteArray("GET")
                                  << "/ajax_app.php?method=situationAndForecast&id=1&id=2&type=0"
                + common + k << 400;
        const QString kc = m_service.keyFor(DataServiceRequest::nearbyLocationsForCoordsMethod());
        QTest::newRow("no longitude")
            << QByteArray("GET")
            << "/ajax_app.php?method=nearbyLocationsForCoords&lat=45.0" + common + kc << 400;
        // Latitudes end at 90 degrees, so 91 is a number but not a position.
        QTest::newRow("latitude past the pole")
            << QByteArray("GET")
            << "/ajax_app.php?method=nearbyLocationsForCoords&lat=91.0&lon=9.0" + common + kc
            << 400;
        // Many number parsers read "nan" as a valid floating-point value, and range checks written
        // as comparisons then behave unexpectedly. The service has to refuse it.
        QTest::newRow("coordinate not a number")
            << QByteArray("GET")
            << "/ajax_app.php?method=nearbyLocationsForCoords&lat=nan&lon=9.0" + common + kc << 400;
        const QString ki = m_service.keyFor(DataServiceRequest::loadImageMethod());
        QTest::newRow("unknown image")
            << QByteArray("GET")
            << "/ajax_app.php?method=loadImage&type=../../etc/passwd" + common + ki << 400;
        const QString kt = m_service.keyFor(DataServiceRequest::trafficoPerStradaMethod());
        // Decoded, the road code reads A1' OR 1=1. It is refused for its form with 400, unlike the
        // well-formed but unknown Z99, which gets an empty list.
        QTest::newRow("road code with SQL")
            << QByteArray("GET")
            << "/ajax_app.php?method=trafficoPerStrada&sigla=A1%27%20OR%201=1" + common + kt << 400;
        QTest::newRow("no road code")
            << QByteArray("GET") << "/ajax_app.php?method=trafficoPerStrada" + common + kt << 400;
        // The verb is judged before the parameters: this request has neither key nor id and still
        // gets 405.
        QTest::newRow("other verb")
            << QByteArray("DELETE") << "/ajax_app.php?method=situationAndForecast" << 405;
        QTest::newRow("unknown page") << QByteArray("GET") << "/admin" << 404;
        // The slashes are percent-encoded, so the client does not resolve the dots and the service
        // receives them as written.
        QTest::newRow("path outside")
            << QByteArray("GET") << "/immagini/..%2F..%2Ftavrelo.png" << 404;
    }
    void badRequests()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, target);
        QFETCH(int, status);
        // Strict parsing sends the target as it is written. If the address is not valid that way,
        // the tolerant parser is used, because an invalid QUrl would be empty and nothing useful
        // would be sent.
        const HttpExchange x = HttpExchange::send(verb,
            QUrl(m_service.baseUrl() + target, QUrl::StrictMode).isValid()
                ? QUrl(m_service.baseUrl() + target, QUrl::StrictMode)
                : QUrl(m_service.baseUrl() + target),
            {}, {});
        QCOMPARE(x.status, status);
        checkAlive();
    }

    // Requests that break HTTP itself, sent on a raw socket, all at once or
    // a byte at a time; and the HTTP/1.0 request the service must close.
    void malformedHttp_data()
    {
        // The columns give the bytes to send, the pace, the expected beginning of the status line
        // and whether the connection has to be closed after the answer. An empty `answer` means
        // that silence is acceptable.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("trickleMs"); // between bytes; 0: all at once
        QTest::addColumn<QByteArray>("answer"); // the status line's start, or "" for none
        QTest::addColumn<bool>("closes"); // right after the answer
        QTest::newRow("head over 16 KiB")
            << "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + QByteArray(20000, 'a') + "\r\n\r\n"
            << 0 << QByteArray("HTTP/1.1 431") << false;
        // The service wants a length in advance and does not take chunked bodies; 411 is HTTP's
        // status for that.
        QTest::newRow("chunked body")
            << QByteArray("POST /ajax_app.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
                          "chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
            << 0 << QByteArray("HTTP/1.1 411") << false;
        // Three bytes follow the announced 99999999999. The refusal has to come from the
        // announcement alone, since a service that waited for the body would not answer.
        QTest::newRow("huge announced body") << QByteArray(
            "POST /ajax_app.php HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999\r\n\r\nabc")
                                             << 0 << QByteArray("HTTP/1.1 413") << false;
        // Two different lengths leave it unclear where the body ends, so neither may be used.
        QTest::newRow("two lengths") << QByteArray(
            "POST /ajax_app.php HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\nContent-Length: "
            "4\r\n\r\nabcd") << 0 << QByteArray("HTTP/1.1 400")
                                     << false;
        QTest::newRow("bad length")
            << QByteArray("POST /ajax_app.php HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n")
            << 0 << QByteArray("HTTP/1.1 400") << false;
        static const char garbage[] = "\x00\xff\xfe garbage \x01\r\n\r\n";
        // The array starts with a NUL byte, so the length must be given; otherwise QByteArray
        // would take it for an empty string. The 1 is subtracted for the terminating NUL of the
        // literal.
        QTest::newRow("binary garbage")
            << QByteArray(garbage, sizeof garbage - 1) << 0 << QByteArray() << false;
        QTest::newRow("HTTP/2 preface") << QByteArray("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n") << 0
                                        << QByteArray("HTTP/1.1 505") << false;
        // Without keep-alive an HTTP/1.0 client waits for the close.
        QTest::newRow("HTTP/1.0") << QByteArray("GET / HTTP/1.0\r\n\r\n") << 0
                                  << QByteArray("HTTP/1.1 200") << true;
        // A byte every 150 ms keeps clear of the idle time-out, but the
        // request must come whole within its deadline (2 s here).
        QTest::newRow("trickled head") << QByteArray(
            "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + QByteArray(200, 'a') + "\r\n\r\n")
                                       << 150 << QByteArray("HTTP/1.1 408") << false;
    }
    // Uses a plain socket, since an HTTP client would not send such requests. After every row
    // checkAlive() makes sure that the service still answers others.
    void malformedHttp()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, trickleMs);
        QFETCH(QByteArray, answer);
        QFETCH(bool, closes);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_service.port());
        QVERIFY(socket.waitForConnected(30000));
        QByteArray got;
        if (trickleMs == 0) {
            socket.write(bytes);
        } else {
            // The wait for an answer doubles as the pause between bytes. The trickled head has 236
            // bytes, so at 150 ms each it would take about 35 seconds, and the 2-second deadline
            // comes after roughly 13 of them. The loop stops as soon as something is received.
            for (qsizetype i = 0; i < bytes.size() && got.isEmpty(); ++i) {
                socket.write(bytes.mid(i, 1));
                socket.waitForBytesWritten(30000);
                if (socket.waitForReadyRead(trickleMs))
                    got += socket.readAll();
            }
            // If the whole head could be sent in peace, the deadline did not work, whatever came
            // afterwards.
            QVERIFY2(!got.isEmpty(), "the whole head went in without an answer");
        }
        // Reads until the answer's head is complete, the peer closes or the time is up. When no
        // answer is expected, 2 seconds are enough to wait; the other rows get 30.
        while (socket.state() == QAbstractSocket::ConnectedState && !got.contains("\r\n\r\n")
            && socket.waitForReadyRead(answer.isEmpty() ? 2000 : 30000))
            got += socket.readAll();
        // Picks up bytes that were still in the buffer when the connection closed and the loop
        // ended.
        got += socket.readAll();
        // For garbage, both silence and an error answer will do. What must not happen is that it
        // is treated as a good request.
        if (answer.isEmpty())
            QVERIFY(!got.startsWith("HTTP/1.1 200"));
        else
            QVERIFY2(got.startsWith(answer), got.left(80).constData());
        if (closes) {
            const qsizetype headEnd = got.indexOf("\r\n\r\n");
            QVERIFY(got.left(headEnd).contains("\r\nConnection: close"));
            // Waiting for a disconnect that has already happened would return false, so the state
            // is checked first.
            if (socket.state() == QAbstractSocket::ConnectedState)
                QVERIFY(socket.waitForDisconnected(30000));
            got += socket.readAll();
            const auto m = QRegularExpression("Content-Length: ([0-9]+)")
                               .match(QString::fromLatin1(got.left(headEnd)));
            QVERIFY(m.hasMatch());
            // The body is what remains after the head and the four bytes of the blank line. Equal
            // numbers show that the connection was closed after the whole body and not in the
            // middle of it.
            QCOMPARE(got.size() - headEnd - 4, m.captured(1).toLongLong());
        }
        // Drops the connection without waiting, as some rows leave it open or half used.
        socket.abort();
        checkAlive();
    }

    // The connection cap full of clients that trickle into their heads: a
    // client with a whole request is still answered, and only as many of
    // the tricklers as it takes to make room go.
    void tricklersLockNoOneOut()
    {
        // A deadline no trickler reaches while this test runs.
        SampleServiceProcess service(SampleServiceProcess::Options {
            kDate, {}, { QStringLiteral("--request-deadline"), QStringLiteral("600") } });
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        std::vector<std::unique_ptr<QTcpSocket>> tricklers;
        // Each client sends the first letter of "GET" and then nothing more, so the service sees a
        // request that has begun but is not complete. Waiting for the write makes sure that the
        // byte has left before the next client connects.
        for (int i = 0; i < 128; ++i) {
            // A QTcpSocket cannot be copied or moved, so the vector holds pointers. The vector
            // also keeps the connections open until the test ends.
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, service.port());
            QVERIFY(socket->waitForConnected(30000));
            socket->write("G");
            QVERIFY(socket->waitForBytesWritten(30000));
            tricklers.push_back(std::move(socket));
        }
        // This client is the 129th connection and sends its request whole. It has to be served
        // although the 128 others are still waiting.
        const HttpExchange x = HttpExchange::get(
            QUrl(DataServiceRequest::situationAndForecastAddress(service.settings(false), kMilano,
                0, service.keyFor(DataServiceRequest::situationAndForecastMethod()))));
        QCOMPARE(x.status, 200);
        QVERIFY(x.body.contains("<localita"));
        // The newcomers beyond the share of the tricklers took the places
        // of the oldest ones, one each; the others are still connected.
        const auto open = [&tricklers] {
            return int(std::count_if(tricklers.begin(), tricklers.end(),
                [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; }));
        };
        // 128 - 32 - 1 = 95 is the most that may stay connected. The sockets learn of a close from
        // the event loop, which this macro runs while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(open() <= 128 - 32 - 1, 30000);
        // The lower bound is 128 - 32 - 8 = 88, which leaves some play. Falling below it would
        // mean that the service drops far more tricklers than it needs room for.
        QVERIFY2(open() >= 128 - 32 - 8, qPrintable(QString::number(open())));
    }

    // Requests on one connection, one after the other: each is answered.
    void keepAlive()
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_service.port());
        QVERIFY(socket.waitForConnected(30000));
        // Cutting off the base address leaves the path and query that the request line needs. The
        // fully encoded form is taken so that no character has to be escaped afterwards.
        const QByteArray target = report(kMilano, 0)
                                      .toString(QUrl::FullyEncoded)
                                      .mid(m_service.baseUrl().size())
                                      .toUtf8();
        // The same socket serves all three rounds. If the service closed it after an answer, the
        // next round would receive nothing and fail on the status line.
        for (int i = 0; i < 3; ++i) {
            socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QByteArray got;
            // -1 means "not known yet" for both. The length is read once, when the head is
            // complete; until then the loop goes on collecting.
            qsizetype length = -1, headEnd = -1;
            while (socket.waitForReadyRead(30000)) {
                got += socket.readAll();
                headEnd = got.indexOf("\r\n\r\n");
                if (headEnd >= 0 && length < 0) {
                    const auto m = QRegularExpression("Content-Length: ([0-9]+)")
                                       .match(QString::fromLatin1(got.left(headEnd)));
                    length = m.captured(1).toLongLong();
                }
                // An open connection has no end to wait for, so the announced length decides when
                // the answer is complete. Without this exit every round would sit through the
                // 30-second time-out.
                if (length >= 0 && got.size() >= headEnd + 4 + length)
                    break;
            }
            QVERIFY(got.startsWith("HTTP/1.1 200"));
            // More bytes than announced would be read as the beginning of the next answer, so the
            // size must match exactly.
            QCOMPARE(got.size(), headEnd + 4 + length);
        }
    }

    // Stops the shared process after the last test and checks that it is really gone, so that no
    // service is left running.
    void cleanupTestCase()
    {
        m_service.stop();
        QVERIFY(!m_service.isRunning());
    }
};

// Provides main() with an application object, which the sockets, timers and child processes used
// here need. The moc code is included after it because the class with Q_OBJECT is declared in this
// .cpp file.
QTEST_MAIN(tst_SampleService)
#include "tst_sample_service.moc"
