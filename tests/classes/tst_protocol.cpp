/*
 * Checks how requests to a web service are built: the key that changes daily, the GET addresses,
 * the form-encoded POST bodies and the options of the finished request. A *_data slot fills a
 * table, and the slot of the same name runs once per row. Addresses and bodies are first tested
 * with explicit settings; a later test goes through the request functions with an information file
 * on disk. Clock, time zone, information file path and bundle language are shared by the whole
 * process, so init() sets the first two before a row and cleanup() resets the others after it.
 */
#include "DataServiceRequest.h"
#include "FormEncoding.h"
#include "NSBundle.h"
#include "PlatformClock.h"
#include "PlatformLocale.h"
#include "md5.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Known keys, computed once outside the program, e.g.
//   printf 'situationAndForecast-nubeVento-07' | md5sum
const QString kWord = QStringLiteral("nubeVento");
// The digested text is the method name, the word and a two-digit day, joined by hyphens, so the
// inputs of kSaf07 and kSaf08 differ in their last digit alone.
const QString kSaf07 = QStringLiteral("97a8489ea85c2753c1246bd4af07098e");
const QString kSaf08 = QStringLiteral("a9018cd211faa89305ea914db42b3a80");
const QString kImage07 = QStringLiteral("8991d62c6e811c795ecf756deb35ec90");
// This key and the next belong to one moment, kMarch31At2330Utc: the day reads 31 in UTC and 01 in
// Rome.
const QString kTraffic31 = QStringLiteral("32cbb5e3e7372bbbb491a7d9dfa6f386");
const QString kTraffic01 = QStringLiteral("66e8b38ced888c60377e8b34f4075fec");

// Moments, seconds since 1970.
constexpr double kMarch7Noon = 1709809200; // 2024-03-07 12:00 in Rome
// This moment and the next are 120 seconds apart, on either side of midnight in Rome. In UTC they
// are 22:59 and 23:01 of the same day, so a key made from the UTC day would be equal for both.
constexpr double kMarch7At2359 = 1709852340; // 2024-03-07 23:59 in Rome
constexpr double kMarch8At0001 = 1709852460; // 2024-03-08 00:01 in Rome
// Rome is two hours ahead of UTC from the morning of 31 March, so 23:30 UTC is already 01:30 of
// the next day and of the next month.
constexpr double kMarch31At2330Utc = 1711927800; // 2024-04-01 01:30 in Rome (summer time)

// The address functions take the key ready-made, so their expected strings depend on neither the
// clock nor a digest.
const QString kFakeKey = QStringLiteral("0123456789abcdef0123456789abcdef");

// Fills the settings by position: the base address, the protocol version sent as v, the identifier
// sent as app, and the language. The language is a word such as italiano or english, not a code
// such as it or en.
DataServiceRequest::Settings settings(const QString &lingua)
{
    return { QStringLiteral("http://svc.example"), QStringLiteral("3"),
        QStringLiteral("it.tavrelo.meteo"), lingua };
}

// Tells requestsCarryKeyAndOptions() which request function a row calls. The value goes through
// the table as an int and is cast back for the switch, so a new entry needs a row, a case and a
// decision about its deadline.
enum Kind { HomeById, HomeByCoords, HomeDefault, Nearby, Image, Traffic, Report, Mail };

} // namespace

class TestProtocol : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        // A check that fails in initTestCase() keeps the test functions from running, so none of
        // them has to deal with a missing directory.
        QVERIFY(m_dir.isValid());
        // A locale that writes decimal commas: coordinates must not follow it.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        // The platform layer has a current locale besides Qt's default. Both are set to Italian so
        // that a number formatted through either one would show up as 45,464211 instead of
        // 45.464211.
        PlatformLocale::setCurrent(QLocale(QLocale::Italian, QLocale::Italy));
    }

    // Runs before every row, so a row that moves the clock or changes the zone needs no undoing of
    // its own.
    void init()
    {
        // Noon on the 7th is far from both midnights, which makes the day part of a key 07 unless
        // a test moves the clock.
        PlatformClock::useVirtualTime(kMarch7Noon);
        PlatformLocale::setTimeZone(QTimeZone("Europe/Rome"));
    }

    // Runs after a failed row too. A failing check leaves the test function at once, so a reset
    // written at the end of that function would be skipped and the next row would read the wrong
    // file or language.
    void cleanup()
    {
        NSBundle::resetInfoFilePath();
        NSBundle::setLanguage(QString());
    }

    void encriptaIsLowerHexMd5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // The first two digests are the well-known MD5 values for these texts; the third row ties
        // encripta() to the input format of the keys.
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("abc") << "abc"
                             << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("key input") << "situationAndForecast-nubeVento-07" << kSaf07;
    }

    void encriptaIsLowerHexMd5()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        // The word given to the constructor plays no part here: even with kWord, the empty text
        // must give the plain MD5 of nothing. The word enters in keyForMethod().
        QCOMPARE(md5(kWord).encripta(text), digest);
    }

    // The day is the device's: it turns at local midnight, in the device's
    // time zone (summer time included), not in UTC.
    void keyFollowsTheLocalDay_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<double>("now");
        QTest::addColumn<QString>("key");
        QTest::newRow("23:59") << "situationAndForecast" << QByteArray("Europe/Rome")
                               << kMarch7At2359 << kSaf07;
        QTest::newRow("00:01 next day")
            << "situationAndForecast" << QByteArray("Europe/Rome") << kMarch8At0001 << kSaf08;
        QTest::newRow("another method")
            << "loadImage" << QByteArray("Europe/Rome") << kMarch7Noon << kImage07;
        // With the next row this isolates the zone: method and moment are equal, so the zone alone
        // must turn day 31 into day 01.
        QTest::newRow("UTC evening")
            << "trafficoPerStrada" << QByteArray("UTC") << kMarch31At2330Utc << kTraffic31;
        QTest::newRow("same moment, next day in Rome")
            << "trafficoPerStrada" << QByteArray("Europe/Rome") << kMarch31At2330Utc << kTraffic01;
    }

    void keyFollowsTheLocalDay()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, zone);
        QFETCH(double, now);
        QFETCH(QString, key);
        // Replaces the zone from init(). The key is made after both the zone and the time are in
        // place, since the day depends on the two together.
        PlatformLocale::setTimeZone(QTimeZone(zone));
        PlatformClock::setNow(now);
        const QString made = md5(kWord).keyForMethod(method);
        QCOMPARE(made, key);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(made).hasMatch());
        // Stable through the day.
        PlatformClock::advance(30);
        // Thirty seconds are few enough for the tightest row: 23:59:00 becomes 23:59:30, still the
        // same day. An advance of 60 seconds would reach midnight there and rightly change the
        // key.
        QCOMPARE(md5(kWord).keyForMethod(method), key);
    }

    void keyWordComesFromTheInformationFile()
    {
        const QString info = m_dir.filePath(QStringLiteral("Info.ini"));
        QFile file(info);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RequestKeyWord=nubeVento\n");
        // Closing flushes the buffered line to disk; until then a reader of the path could find an
        // empty file.
        file.close();
        NSBundle::setInfoFilePath(info);
        // Without an argument the constructor takes the word from the information file. The result
        // must equal the key made with the word passed in directly, on the day that init() sets.
        QCOMPARE(md5().keyForMethod(QStringLiteral("situationAndForecast")), kSaf07);
    }

    void homeReportTypeIsTenForHourlyCities_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<int>("sent");
        // Of these rows, type 0 with hourly reports is the one that changes, to 10. Type 4 stays 4
        // although it is hourly too, so the flag alone does not decide.
        QTest::newRow("city hourly") << 0 << true << 10;
        QTest::newRow("city three-hourly") << 0 << false << 0;
        QTest::newRow("ski resort hourly") << 4 << true << 4;
        QTest::newRow("beach three-hourly") << 1 << false << 1;
    }

    void homeReportTypeIsTenForHourlyCities()
    {
        QFETCH(int, type);
        QFETCH(bool, hourly);
        QFETCH(int, sent);
        QCOMPARE(DataServiceRequest::homeReportType(type, hourly), sent);
    }

    // The expected strings fix the order of the parameters as well as their values, so swapping
    // two of them fails a row. The third language, deutsch, shows which way each address falls
    // when the language is neither Italian nor English.
    void getAddresses_data()
    {
        using R = DataServiceRequest;
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        const QString start = QStringLiteral("http://svc.example/ajax_app.php?method=");
        const QString x = QStringLiteral("&x=") + kFakeKey;
        const QString app = QStringLiteral("&app=it.tavrelo.meteo");
        const auto it = settings(QStringLiteral("italiano"));
        const auto en = settings(QStringLiteral("english"));
        const auto other = settings(QStringLiteral("deutsch"));

        // The order here is id, type, x, v, app; the English form appends lang at the end.
        const QString byId = start + "situationAndForecast&id=1234&type=4" + x + "&v=3" + app;
        QTest::newRow("home by id, it")
            << R::situationAndForecastAddress(it, 1234, 4, kFakeKey) << byId;
        QTest::newRow("home by id, en")
            << R::situationAndForecastAddress(en, 1234, 4, kFakeKey) << byId + "&lang=eng";
        // A language that is neither gets the English form here, while the default location and
        // the position address below give it the Italian one. The two choices must not be merged
        // into one shared test.
        QTest::newRow("home by id, neither language is English")
            << R::situationAndForecastAddress(other, 1234, 4, kFakeKey) << byId + "&lang=eng";
        QTest::newRow("home by id, hourly city")
            << R::situationAndForecastAddress(it, 5913, R::homeReportType(0, true), kFakeKey)
            << start + "situationAndForecast&id=5913&type=10" + x + "&v=3" + app;

        QTest::newRow("default location, it: app before v") << R::defaultLocationAddress(
            it, 5913, kFakeKey) << start + "situationAndForecast&id=5913" + x + app + "&v=3";
        // English changes more than the suffix: v moves in front of app, where the Italian form
        // has app first.
        QTest::newRow("default location, en") << R::defaultLocationAddress(en, 5913,
            kFakeKey) << start + "situationAndForecast&id=5913" + x + "&v=3" + app + "&lang=eng";
        QTest::newRow("default location, neither language is Italian form")
            << R::defaultLocationAddress(other, 5913, kFakeKey)
            << start + "situationAndForecast&id=5913" + x + app + "&v=3";

        // Coordinates carry six decimals with a point, padded with zeros where needed: 9.19034 is
        // sent as 9.190340.
        const QString milan = QStringLiteral("&lat=45.464211&lon=9.190340");
        QTest::newRow("home by position, it")
            << R::situationAndForecastForCoordsAddress(it, 45.464211, 9.19034, kFakeKey)
            << start + "situationAndForecastForCoords" + milan + x + "&v=3" + app;
        // Digits beyond the sixth decimal are rounded, not cut: -33.8688197 becomes -33.868820,
        // and -151.2092961 becomes -151.209296.
        QTest::newRow("home by position, negative, en")
            << R::situationAndForecastForCoordsAddress(en, -33.8688197, -151.2092961, kFakeKey)
            << start + "situationAndForecastForCoords&lat=-33.868820&lon=-151.209296" + x + "&v=3"
                + app + "&lang=eng";
        QTest::newRow("home by position, neither language")
            << R::situationAndForecastForCoordsAddress(other, 45.464211, 9.19034, kFakeKey)
            << start + "situationAndForecastForCoords" + milan + x + "&v=3" + app;

        // The nearby, image and traffic addresses carry no v parameter, unlike the Home ones
        // above.
        QTest::newRow("nearby, it") << R::nearbyLocationsForCoordsAddress(it, 45.464211, 9.19034,
            kFakeKey) << start + "nearbyLocationsForCoords" + milan + x + app;
        // Whole and small values keep the same form: 0 is written 0.000000 and -0.5 is written
        // -0.500000.
        QTest::newRow("nearby, en") << R::nearbyLocationsForCoordsAddress(en, -0.5, 0, kFakeKey)
                                    << start + "nearbyLocationsForCoords&lat=-0.500000&lon=0.000000"
                + x + app + "&lang=eng";
        QTest::newRow("image, it") << R::loadImageAddress(it, QStringLiteral("satEuropa"), kFakeKey)
                                   << start + "loadImage&type=satEuropa" + x + app;
        QTest::newRow("image, en") << R::loadImageAddress(en, QStringLiteral("satEuropa"), kFakeKey)
                                   << start + "loadImage&type=satEuropa" + x + app + "&lang=eng";
        QTest::newRow("traffic, it") << R::trafficoPerStradaAddress(it, QStringLiteral("A1"),
            kFakeKey) << start + "trafficoPerStrada&sigla=A1" + x + app;
        QTest::newRow("traffic, neither language") << R::trafficoPerStradaAddress(other,
            QStringLiteral("A1"), kFakeKey) << start + "trafficoPerStrada&sigla=A1" + x + app;
        QTest::newRow("traffic, en") << R::trafficoPerStradaAddress(en, QStringLiteral("A1"),
            kFakeKey) << start + "trafficoPerStrada&sigla=A1" + x + app + "&lang=eng";
    }

    void getAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(address, expected);
    }

    // Each value typed by the user stays inside its own field, however many
    // ampersands, equals, plus or percent signs it holds.
    void postBodiesKeepEachValueInItsField_data()
    {
        using R = DataServiceRequest;
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("values");

        const QString message = QStringLiteral("Pioggia & vento = 100% + grandine");
        // Letters and digits stay as they are, and the other characters become a percent sign with
        // two uppercase hex digits. That covers the point (%2E) and the space, which is %20 and
        // not a plus sign.
        const QString mail
            = QStringLiteral("method=sendMail&name=Anna%20Rossi&from=anna%40example%2Eit&text="
                             "Pioggia%20%26%20vento%20%3D%20100%25%20%2B%20grandine");
        const QStringList mailValues { QStringLiteral("sendMail"), QStringLiteral("Anna Rossi"),
            QStringLiteral("anna@example.it"), message };
        QTest::newRow("mail, it") << R::sendMailBody(settings(QStringLiteral("italiano")),
            QStringLiteral("Anna Rossi"), QStringLiteral("anna@example.it"), message)
                                  << mail << mailValues;
        QTest::newRow("mail, en") << R::sendMailBody(settings(QStringLiteral("english")),
            QStringLiteral("Anna Rossi"), QStringLiteral("anna@example.it"), message)
                                  << mail + "&lang=eng"
                                  << mailValues + QStringList { QStringLiteral("eng") };
        // A language that is neither sends the same body as Italian, without a lang field.
        QTest::newRow("mail, neither language")
            << R::sendMailBody(settings(QStringLiteral("deutsch")), QStringLiteral("Anna Rossi"),
                   QStringLiteral("anna@example.it"), message)
            << mail << mailValues;

        R::ReportValues report;
        report.lid = QStringLiteral("1234");
        // The accented letter is encoded from its UTF-8 bytes, C3 and AC, and so takes two
        // escapes.
        report.citta = QStringLiteral("Forlì");
        report.simbolo = QStringLiteral("3");
        report.temperatura = QStringLiteral("-2");
        report.umidita = QStringLiteral("80");
        report.pressione = QStringLiteral("1013");
        report.ventodir = QStringLiteral("N");
        report.ventoint = QStringLiteral("10");
        report.visibilita = QStringLiteral("1");
        // Left unencoded, this value would end the field at centro and add another one named x.
        report.zona = QStringLiteral("centro&x=1");
        // An unset value is still sent, as a name followed by an equals sign, so the number of
        // fields does not depend on what the user filled in.
        report.altitudine = QString();
        report.nome = QStringLiteral("Ugo");
        report.email = QStringLiteral("u@x.it");
        const QString reportBody = QStringLiteral(
            "method=sendSegnalazione&lid=1234&citta=Forl%C3%AC&simbolo=3&temperatura=%2D2&umidita="
            "80"
            "&pressione=1013&ventodir=N&ventoint=10&visibilita=1&zona=centro%26x%3D1&altitudine="
            "&nome=Ugo&email=u%40x%2Eit");
        // The values stand in the order of the body's fields, the method first, because the test
        // compares them by index.
        const QStringList reportValues { QStringLiteral("sendSegnalazione"), report.lid,
            report.citta, report.simbolo, report.temperatura, report.umidita, report.pressione,
            report.ventodir, report.ventoint, report.visibilita, report.zona, QString(),
            report.nome, report.email };
        QTest::newRow("report, it")
            << R::sendSegnalazioneBody(settings("italiano"), report) << reportBody << reportValues;
        QTest::newRow("report, en")
            << R::sendSegnalazioneBody(settings("english"), report) << reportBody + "&lang=eng"
            << reportValues + QStringList { QStringLiteral("eng") };
    }

    void postBodiesKeepEachValueInItsField()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QFETCH(QStringList, values);
        QCOMPARE(body, expected);
        // As the service splits it.
        const QStringList fields = body.split(QLatin1Char('&'));
        // Must come before the loop: a mismatch leaves the function here, which keeps values.at(i)
        // within range.
        QCOMPARE(fields.size(), values.size());
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // The split keeps empty parts, so a field without a value still gives two pieces. An
            // equals sign left raw inside a value would give three.
            const QStringList pair = fields.at(i).split(QLatin1Char('='));
            QCOMPARE(pair.size(), 2);
            // Decoding follows both splits. Done earlier, it would turn %26 and %3D back into
            // separators and break the values apart.
            QCOMPARE(FormEncoding::decode(pair.at(1)), values.at(i));
        }
    }

    // The request functions: the key of their method from the information
    // file's word, the settings and language of the bundle, and the options.
    void requestsCarryKeyAndOptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("policy");
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<QByteArray>("body");

        const QString start = QStringLiteral("http://svc.example/ajax_app.php");
        const QString get = start + QStringLiteral("?method=");
        const int reload = int(NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
        const int cached = int(NSURLRequestCachePolicy::ReturnCacheDataElseLoad);
        const int standard = int(NSURLRequestCachePolicy::UseProtocolCachePolicy);
        const QString imageKey = kImage07;
        const QString nearbyKey
            = md5(kWord).keyForMethod(QStringLiteral("nearbyLocationsForCoords"));
        const QString coordsKey
            = md5(kWord).keyForMethod(QStringLiteral("situationAndForecastForCoords"));
        const QString trafficKey = md5(kWord).keyForMethod(QStringLiteral("trafficoPerStrada"));

        // The version 7 and the identifier differ from those in settings(), so a match shows that
        // they were read from the information file. The key is the one for day 07, which init()
        // sets.
        QTest::newRow("home by id")
            << int(HomeById) << "it"
            << get + "situationAndForecast&id=1234&type=4&x=" + kSaf07 + "&v=7&app=org.test.app"
            << reload << true << QByteArray();
        QTest::newRow("home by id, en") << int(HomeById) << "en"
                                        << get + "situationAndForecast&id=1234&type=4&x=" + kSaf07
                + "&v=7&app=org.test.app&lang=eng"
                                        << reload << true << QByteArray();
        QTest::newRow("home by position")
            << int(HomeByCoords) << "it"
            << get + "situationAndForecastForCoords&lat=45.464211&lon=9.190340&x=" + coordsKey
                + "&v=7&app=org.test.app"
            << reload << true << QByteArray();
        // The default location uses the same method name as the report by id, hence the same key.
        // In Italian its app parameter comes before v.
        QTest::newRow("home default")
            << int(HomeDefault) << "it"
            << get + "situationAndForecast&id=5913&x=" + kSaf07 + "&app=org.test.app&v=7" << reload
            << true << QByteArray();
        // Nearby places and images may be answered from the cache, whereas the Home reports and
        // traffic reload.
        QTest::newRow("nearby") << int(Nearby) << "en"
                                << get + "nearbyLocationsForCoords&lat=45.464211&lon=9.190340&x="
                + nearbyKey + "&app=org.test.app&lang=eng"
                                << cached << false << QByteArray();
        QTest::newRow("image") << int(
            Image) << "it" << get + "loadImage&type=satEuropa&x=" + imageKey + "&app=org.test.app"
                               << cached << false << QByteArray();
        QTest::newRow("traffic") << int(Traffic) << "it"
                                 << get + "trafficoPerStrada&sigla=A1&x=" + trafficKey
                + "&app=org.test.app"
                                 << reload << false << QByteArray();
        // A post goes to the bare address: its method name, which a GET carries in the query, is
        // the first field of the body.
        QTest::newRow("mail") << int(Mail) << "en" << start << standard << false
                              << QByteArray(
                                     "method=sendMail&name=A&from=b&text=c%26d%3De&lang=eng");
        // The row sets lid and nothing else, yet the other fields are expected with empty values.
        QTest::newRow("report") << int(Report) << "it" << start << standard << false
                                << QByteArray(
                                       "method=sendSegnalazione&lid=1&citta=&simbolo=&"
                                       "temperatura=&umidita=&pressione=&ventodir=&ventoint=&"
                                       "visibilita=&zona=&altitudine=&nome=&email=");
    }

    void requestsCarryKeyAndOptions()
    {
        QFETCH(int, kind);
        QFETCH(QString, language);
        QFETCH(QString, address);
        QFETCH(int, policy);
        QFETCH(bool, gzip);
        QFETCH(QByteArray, body);

        const QString info = m_dir.filePath(QStringLiteral("Info.ini"));
        QFile file(info);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DataServiceBaseURL=http://svc.example\nProtocolVersion=7\n"
                   "CFBundleIdentifier=org.test.app\nRequestKeyWord=nubeVento\n");
        file.close();
        NSBundle::setInfoFilePath(info);
        NSBundle::setLanguage(language);
        // Checks the step from language code to settings word first, so a wrong language is
        // reported as such and not as a wrong address further down.
        QCOMPARE(DataServiceRequest::Settings::fromBundle().lingua,
            language == QLatin1String("it") ? QStringLiteral("italiano")
                                            : QStringLiteral("english"));

        NSURLRequest request;
        // These calls pass no settings, so address, version, identifier, language and key word
        // come from the bundle prepared above.
        switch (Kind(kind)) {
        case HomeById:
            request = DataServiceRequest::situationAndForecast(1234, 4);
            break;
        case HomeByCoords:
            request = DataServiceRequest::situationAndForecastForCoords(45.464211, 9.19034);
            break;
        case HomeDefault:
            request = DataServiceRequest::defaultLocation(5913);
            break;
        case Nearby:
            request = DataServiceRequest::nearbyLocationsForCoords(45.464211, 9.19034);
            break;
        case Image:
            request = DataServiceRequest::loadImage(QStringLiteral("satEuropa"));
            break;
        case Traffic:
            request = DataServiceRequest::trafficoPerStrada(QStringLiteral("A1"));
            break;
        case Mail:
            request = DataServiceRequest::sendMail(
                QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c&d=e"));
            break;
        case Report: {
            DataServiceRequest::ReportValues values;
            values.lid = QStringLiteral("1");
            request = DataServiceRequest::sendSegnalazione(values);
            break;
        }
        }

        QCOMPARE(request.URL().absoluteString(), address);
        QCOMPARE(int(request.cachePolicy()), policy);
        QCOMPARE(request.timeoutInterval(), 60.0);
        // The Home reports, the nearby places and the posts also have a
        // whole-request deadline, a few times the idle time-out.
        const bool bounded = Kind(kind) != Image && Kind(kind) != Traffic;
        // The deadline is three times the idle time-out, 3 x 60 = 180 seconds. Images and traffic
        // expect 0.
        QCOMPARE(request.deadlineInterval(), bounded ? 180.0 : 0.0);
        // A null QString equals an empty one, so this holds whether the header is absent or empty.
        QCOMPARE(request.valueForHTTPHeaderField(QStringLiteral("Accept-Encoding")),
            gzip ? QStringLiteral("gzip") : QString());
        // A row with a body is a post. The expected HTTP method and content type follow from that,
        // so the table needs no column for them.
        const bool post = !body.isEmpty();
        QCOMPARE(request.HTTPMethod(), post ? QStringLiteral("POST") : QStringLiteral("GET"));
        QCOMPARE(request.valueForHTTPHeaderField(QStringLiteral("Content-Type")),
            post ? QStringLiteral("application/x-www-form-urlencoded") : QString());
        // The body's bytes exactly: no terminating zero byte.
        QCOMPARE(request.HTTPBody(), body);
        if (post)
            QVERIFY(!request.HTTPBody().endsWith('\0'));
    }

    // A value that is not fit for an address makes no request rather than a
    // repaired one.
    void malformedAddressGivesTheNullUrl()
    {
        auto s = settings(QStringLiteral("italiano"));
        // The space and the percent sign without two hex digits after it are both invalid in an
        // address. The value goes in unencoded, so the whole address is refused and the request
        // keeps a null URL.
        const NSURLRequest request
            = DataServiceRequest::trafficoPerStrada(QStringLiteral("A 1%"), s);
        QVERIFY(request.URL().isNull());
    }
};

// Supplies a main() with a core application and no GUI. The moc include after it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
