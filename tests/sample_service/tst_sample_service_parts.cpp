// Parts of the sample data service that hold its rules on their own: the
// strict form decoding and the made-up weather.
#include "FormFields.h"
#include "ReportBuilder.h"
#include "WeatherModel.h"
#include "WeatherTexts.h"

#include <QtTest>

#include <cmath>

// Checks three parts of the sample service as plain objects: the decoding of form-encoded bytes,
// the computed weather with its sun and moon data, and the shortening of a person's name. A slot
// ending in _data fills a table, and Qt Test runs the slot of the same name without that ending
// once per row. The weather slots build their model on texts loaded from the place named by the
// TAVRELO_BUNDLE environment variable, so it has to be set before the run. The slots share no
// state; each makes its own objects.
class tst_SampleServiceParts : public QObject
{
    Q_OBJECT

private slots:
    void formFields_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("a=1&b=two") << true << "b"
                               << "two";
        QTest::newRow("plus is a space") << QByteArray("t=a+b%20c") << true << "t"
                                         << "a b c";
        // Fields have to be split at & and = before the escapes are decoded. Decoded first, this
        // value would read &x=y% and fall apart into other fields.
        QTest::newRow("encoded separators stay in the value")
            << QByteArray("t=%26x%3Dy%25") << true << "t"
            << "&x=y%";
        QTest::newRow("UTF-8") << QByteArray("t=citt%C3%A0") << true << "t"
                               << QString::fromUtf8("città");
        QTest::newRow("no value") << QByteArray("t") << true << "t"
                                  << "";
        QTest::newRow("empty parts skipped") << QByteArray("&&t=1&") << true << "t"
                                             << "1";
        // No fields at all is still a valid parse. QString compares null and empty as equal, so
        // this row does not tell a missing field from an empty one.
        QTest::newRow("empty") << QByteArray("") << true << "t" << QString();
        // From here on one bad part makes the whole parse fail. The empty name and value only fill
        // their columns, since formFields does not compare them when valid is false.
        QTest::newRow("bad hex") << QByteArray("t=%G1") << false << ""
                                 << "";
        QTest::newRow("cut escape") << QByteArray("t=ab%2") << false << ""
                                    << "";
        QTest::newRow("lone percent") << QByteArray("t=%") << false << ""
                                      << "";
        // C3 opens a two-byte UTF-8 sequence, and the value ends before its second byte.
        QTest::newRow("not UTF-8") << QByteArray("t=%C3") << false << ""
                                   << "";
        QTest::newRow("NUL") << QByteArray("t=%00") << false << ""
                             << "";
        QTest::newRow("name twice") << QByteArray("t=1&t=2") << false << ""
                                    << "";
        QTest::newRow("no name") << QByteArray("=1") << false << ""
                                 << "";
    }
    void formFields()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(bool, valid);
        QFETCH(QString, name);
        QFETCH(QString, value);
        const auto f = FormFields::parse(encoded);
        QCOMPARE(f.has_value(), valid);
        // An optional without a value must not be dereferenced, so rejected rows stop at the check
        // above.
        if (valid)
            QCOMPARE(f->value(name), value);
    }

    void unitsAgree_data()
    {
        QTest::addColumn<int>("value");
        for (int v : { -40, -17, -1, 0, 1, 9, 23, 37 })
            QTest::addRow("%d", v) << v;
    }
    void unitsAgree()
    {
        QFETCH(int, value);
        // Rounded to the nearest degree: -17 gives 1.4 and so 1, and 23 gives 73.4 and so 73.
        QCOMPARE(WeatherModel::toFahrenheit(value), int(std::lround(value * 1.8 + 32)));
        // A knot is 1.852 km/h, so a correctly rounded result is at most half of that, 0.926,
        // away. For 40 km/h the quotient is about 21.6, hence 22 knots or 40.744 km/h, which is
        // 0.744 off. Speeds have no sign, so the negative rows are used by magnitude.
        const int kn = WeatherModel::toKnots(std::abs(value));
        QVERIFY(std::fabs(kn * 1.852 - std::abs(value)) <= 0.926 + 1e-9);
    }

    // The weather follows latitude and season, and never leaves the codes the
    // application has pictures for.
    void plausibleWeather()
    {
        WeatherTexts texts;
        QString error;
        QVERIFY2(texts.load(qEnvironmentVariable("TAVRELO_BUNDLE"), &error), qPrintable(error));
        const WeatherModel model(texts);
        // Averages the daily maximum over 30 days while the seed runs through 0 to 6, so that one
        // unusual day or seed does not decide a comparison.
        const auto meanMax = [&](double lat, QDate from) {
            WeatherModel::Place p;
            p.lat = lat;
            p.lon = 10;
            double sum = 0;
            for (int d = 0; d < 30; ++d) {
                p.seed = std::uint64_t(d % 7);
                sum += model.day(p, from.addDays(d)).maxC;
            }
            return sum / 30;
        };
        const QDate january(2024, 1, 5), july(2024, 7, 5);
        QVERIFY(meanMax(45, july) > meanMax(45, january) + 10);
        QVERIFY(meanMax(38, january) > meanMax(60, january) + 5);
        QVERIFY(meanMax(-35, january) > meanMax(-35, july)); // southern summer
        QVERIFY(meanMax(45, july) > 20 && meanMax(45, july) < 36);

        WeatherModel::Place p;
        p.lat = 46;
        p.lon = 11;
        // A mountain place in winter, hour by hour for 60 days: 1440 slots whose symbols and flags
        // must all be known to the texts.
        p.mountain = true;
        for (int d = 0; d < 60; ++d) {
            for (int h = 0; h < 24; ++h) {
                const WeatherModel::Slot s = model.slot(p, january.addDays(d), h);
                QVERIFY(texts.hasSymbol(s.symbol));
                QVERIFY(s.flag.isEmpty() || !texts.flagText(s.flag, false).isEmpty());
                QVERIFY(s.humidity >= 0 && s.humidity <= 100);
                // Between 21:00 and 05:59 the symbol must already be the night form. The remainder
                // drops any hundreds from the code before the night form is looked up again.
                if (h < 6 || h >= 21)
                    QCOMPARE(s.symbol, texts.nightVariant(s.symbol % 100));
            }
        }
    }

    void sunAndMoon()
    {
        WeatherTexts texts;
        QString error;
        QVERIFY(texts.load(qEnvironmentVariable("TAVRELO_BUNDLE"), &error));
        const WeatherModel model(texts);
        WeatherModel::Place rome;
        rome.lat = 41.9;
        rome.lon = 12.5;
        // Summer days are long, winter days short; Rome keeps summer time.
        const auto e = model.ephemeris(rome, QDate(2024, 6, 21));
        // The times are zero-padded HH:MM strings, so comparing them as text also orders them by
        // time.
        QVERIFY(e.sunrise >= "05:20" && e.sunrise <= "05:50");
        QVERIFY(e.sunset >= "20:30" && e.sunset <= "20:59");
        const auto w = model.ephemeris(rome, QDate(2024, 12, 21));
        QVERIFY(w.sunrise >= "07:20" && w.sunrise <= "07:45");
        // A known full moon.
        QCOMPARE(model.ephemeris(rome, QDate(2024, 3, 25)).moonPhase, 4);
        // At 78 degrees north the sun does not set in late June, so there is no sunrise and the
        // dashes stand in its place.
        WeatherModel::Place north;
        north.lat = 78;
        north.lon = 15;
        QCOMPARE(model.ephemeris(north, QDate(2024, 6, 21)).sunrise, QStringLiteral("--:--"));
    }

    void shortNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two words") << "Mario Rossi"
                                   << "Mario R.";
        // The first word stays, and of the last word only its initial, made a capital. Middle
        // words and doubled spaces leave no trace.
        QTest::newRow("three words") << "Anna Maria  de luca"
                                     << "Anna L.";
        QTest::newRow("one word") << "Mario"
                                  << "Mario";
        QTest::newRow("blanks") << "   "
                                << "";
    }
    void shortNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(ReportBuilder::shortName(name), shown);
    }
};

QTEST_MAIN(tst_SampleServiceParts)
#include "tst_sample_service_parts.moc"
