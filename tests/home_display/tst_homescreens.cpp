// Pictures of the Home screen for a person to look at: the whole window
// with each kind of report, built from the fixture reports through the
// real load, walk and display. They are written under $TAVRELO_TEST_OUTPUT.

#include "AppHarness.h"

#include "NSUserDefaults.h"
#include "PlatformLocale.h"

#include <QImage>

// Launches the application afresh for each table row, opens the row's location and report type,
// and saves the window as a PNG. The Italian device settings are made once before the rows and
// reset after them. The checks cover the report type and the picture's size, not what is drawn.
class TestHomeScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppHarness::useItalianDevice(); }

    void cleanupTestCase() { PlatformLocale::reset(); }

    void homeScreen_data()
    {
        // Names the picture, so it must differ between rows or a later one overwrites an earlier
        // one.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withHint");
        QTest::newRow("city") << "home_city" << 1234 << 0 << false;
        QTest::newRow("city, first time") << "home_city_hint" << 1234 << 0 << true;
        QTest::newRow("beach") << "home_beach" << 2001 << 1 << false;
        QTest::newRow("ski resort") << "home_ski" << 5001 << 4 << false;
        QTest::newRow("road") << "home_road" << 6001 << 5 << false;
        QTest::newRow("user reports") << "home_reports" << 1234 << 9 << false;
        QTest::newRow("no user reports") << "home_reports_empty" << 1235 << 9 << false;
    }

    void homeScreen()
    {
        QFETCH(QString, file);
        QFETCH(int, lid);
        QFETCH(int, type);
        QFETCH(bool, withHint);
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        // Skips the row before anything is launched.
        if (out.isEmpty())
            QSKIP("TAVRELO_TEST_OUTPUT is not set");

        // Thursday 14 March 2024, late morning.
        AppHarness h(VirtualTime::secondsOf(QDate(2024, 3, 14), QTime(11, 50)));
        // Keyed by location id and type, so this empty report answers the 1235, type 9 row.
        h.answers.insert(QStringLiteral("1235_9"),
            LoopbackServer::Answer::ok(
                fixture(QStringLiteral("report_type9_empty.xml")), "text/xml; charset=utf-8"));
        QVERIFY(h.launch());
        // Must come before show(): the flag, such as fumettoVisto_9, marks that type's hint as
        // already seen.
        if (!withHint) {
            NSUserDefaults::standardUserDefaults()->setBoolForKey(
                true, QStringLiteral("fumettoVisto_%1").arg(type));
        }
        QVERIFY(h.show(lid, type));
        QCOMPARE(h.home()->currentType(), type);
        // Let the fades end.
        VirtualTime::advance(1);

        QVERIFY(QDir().mkpath(out));
        const QString path = QDir(out).filePath(file + QStringLiteral(".png"));
        QVERIFY(h.window()->grabPng(path, 2));
        const QImage shot(path);
        // An unreadable file loads as a null image of size 0x0 and fails here too.
        QCOMPARE(shot.size(), QSize(640, 960));
    }
};

QTEST_MAIN(TestHomeScreens)
#include "tst_homescreens.moc"
