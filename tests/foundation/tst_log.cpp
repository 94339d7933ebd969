/*
 * Checks that a sink installed in PlatformLog gets the lines of several threads logging at once,
 * and gets none after it is reset.
 */
#include "PlatformLog.h"

#include <QThread>
#include <QtTest>

class TestLog : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test, even a failed one, because the sinks capture locals by reference.
    void cleanup() { PlatformLog::resetSink(); }

    void sinkReceivesWholeLinesFromEveryThread()
    {
        QStringList lines;
        // lines has no lock of its own, so the count below holds only if sink calls never overlap.
        PlatformLog::setSink([&](const QString &line) { lines << line; });
        NSLog(QStringLiteral("DATABASE ERROR: '%1'.").arg(QStringLiteral("no such file")));
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([t] {
                for (int i = 0; i < 50; ++i)
                    PlatformLog::log(QStringLiteral("t%1-%2").arg(t).arg(i));
            });
            threads.last()->start();
        }
        for (QThread *t : threads) {
            QVERIFY(t->wait(10000));
            delete t;
        }
        // One NSLog line plus 4 threads * 50 lines = 201.
        QCOMPARE(lines.size(), 201);
        QCOMPARE(lines.first(), QStringLiteral("DATABASE ERROR: 'no such file'."));
        for (int t = 0; t < 4; ++t)
            QVERIFY(lines.contains(QStringLiteral("t%1-49").arg(t)));
    }

    void resetSinkStopsCapturing()
    {
        int seen = 0;
        PlatformLog::setSink([&](const QString &) { ++seen; });
        NSLog(QStringLiteral("one"));
        PlatformLog::resetSink();
        NSLog(QStringLiteral("CACHE: File removal failed!")); // goes to standard error
        QCOMPARE(seen, 1);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
