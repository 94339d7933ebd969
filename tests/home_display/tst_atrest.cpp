// At rest the application does nothing: with a report on the Home screen and
// nobody touching it, the only tasks that run are the status bar clock's, once
// a minute on the minute, and the report's refresh timer (whose reload is work
// of its own, not rest). The advertising strip has no service here: its
// banners turn by their configuration, and a turn changes what is shown.

#include "AppHarness.h"
#include "PlatformScheduler.h"

#include <QtTest>

class TestAtRest : public QObject
{
    Q_OBJECT

private slots:
    void tenQuietMinutesWakeOnlyTheClockAndTheRefresh()
    {
        // Half a minute past the hour, so the clock's first run is at :01.
        AppHarness h(VirtualTime::secondsOf(QDate(2026, 6, 15), QTime(10, 0, 30)));
        QVERIFY(h.launch());
        QVERIFY(!h.home()->localita().isEmpty()); // a report is shown
        // The display's own short-lived work (transitions, layout) ends first.
        VirtualTime::advance(2);

        PlatformScheduler::clearRecordedRuns();
        PlatformScheduler::setRecordsRuns(true);
        const double start = VirtualTime::now();
        const double end = start + 600;
        // Quiet stretches, each ended by the refresh timer; the reload it
        // starts runs to its end outside the record.
        QList<QPair<double, double>> reloads;
        while (VirtualTime::now() < end) {
            const double before = VirtualTime::now();
            while (VirtualTime::now() < end && !h.home()->updateInCorso()) {
                VirtualTime::advance(qMin(1.0, end - VirtualTime::now()));
            }
            if (!h.home()->updateInCorso())
                break;
            QVERIFY(VirtualTime::now() > before);
            const double from = VirtualTime::now() - 1;
            QVERIFY(h.waitForLoad());
            VirtualTime::advance(2); // the new display settles
            reloads << qMakePair(from, VirtualTime::now());
        }
        PlatformScheduler::setRecordsRuns(false);

        QStringList others;
        QList<double> clock;
        int refreshes = 0;

        for (const PlatformScheduler::Run &r : PlatformScheduler::recordedRuns()) {
            if (r.what == "NSTimer PopAndLoad") {
                ++refreshes;
                continue;
            }
            bool inReload = false;
            for (const auto &span : std::as_const(reloads))
                inReload = inReload || (r.at >= span.first && r.at <= span.second);
            if (r.what == "UIStatusBar clock")
                clock << r.at - start;

            else if (!inReload)
                others << QStringLiteral("%1 at +%2 s")
                              .arg(QString::fromLatin1(r.what))
                              .arg(r.at - start);
        }
        QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1String(", "))));
        QCOMPARE(refreshes, reloads.size());
        QVERIFY(refreshes >= 1); // the first period is 5 minutes

        QCOMPARE(clock.size(), 10);
        for (int i = 0; i < clock.size(); ++i) // on the minute, give or take its 10 ms margin
            QVERIFY2(qAbs(clock[i] - (28 + 60 * i)) < 0.1, qPrintable(QString::number(clock[i])));
    }
};

QTEST_MAIN(TestAtRest)
#include "tst_atrest.moc"
