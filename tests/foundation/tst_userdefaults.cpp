/*
 * Checks the user defaults store both in memory and through the JSON file behind it. Each test
 * runs in its own temporary home folder, which decides where the shared store keeps its file.
 * Dropping the shared instance makes the next access load that file again, so a reset in the
 * middle of a test stands for a restart of the process. Two tests build a store directly on a path
 * instead, to act as a second reader or to provoke a failed write.
 */
#include "NSUserDefaults.h"
#include "PlatformHome.h"
#include "PlatformLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestUserDefaults : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir *m_home = nullptr;
    // Ask for the instance at every use rather than keeping the pointer, because the tests reset
    // the shared store halfway through.
    NSUserDefaults *defaults() { return NSUserDefaults::standardUserDefaults(); }
    QString storeFile() const
    {
        return PlatformHome::preferencesPath() + QStringLiteral("/UserDefaults.json");
    }

private slots:
    void init()
    {
        // The shared instance outlives a single test, so it is dropped once the home has moved;
        // otherwise values loaded under the previous home would still answer.
        m_home = new QTemporaryDir;
        PlatformHome::setPath(m_home->path());
        NSUserDefaults::resetStandardUserDefaults();
    }
    void cleanup()
    {
        NSUserDefaults::resetStandardUserDefaults();
        // The damaged file test installs a sink that captures a local list by reference. It is
        // removed here, where it also goes when a failed check leaves that test early.
        PlatformLog::resetSink();
        PlatformHome::setPath(QString());
        delete m_home;
    }

    void absentKeysReadAsZeroFalseAndNull()
    {
        QCOMPARE(defaults()->integerForKey(QStringLiteral("temperatura")), 0);
        QCOMPARE(defaults()->floatForKey(QStringLiteral("x")), 0.0);
        QCOMPARE(defaults()->boolForKey(QStringLiteral("fumettoVisto_0")), false);
        // Null, not merely empty, is what tells an absent key from a stored text without
        // characters.
        QVERIFY(defaults()->stringForKey(QStringLiteral("appVersion")).isNull());
        QVERIFY(!defaults()->objectForKey(QStringLiteral("appVersion")).isValid());
        QVERIFY(!QFile::exists(storeFile())); // reading writes nothing
    }

    void valuesSurviveAReload_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("asInteger");
        QTest::addColumn<double>("asFloat");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<QString>("asString");
        QTest::newRow("integer") << QVariant(2) << 2 << 2.0 << true << QStringLiteral("2");
        QTest::newRow("negative integer")
            << QVariant(-7) << -7 << -7.0 << true << QStringLiteral("-7");
        QTest::newRow("real") << QVariant(1.25) << 1 << 1.25 << true << QStringLiteral("1.25");
        QTest::newRow("true") << QVariant(true) << 1 << 1.0 << true << QStringLiteral("1");
        QTest::newRow("false") << QVariant(false) << 0 << 0.0 << false << QStringLiteral("0");
        // The text keeps its trailing zero when read as a string, while the same value reads as
        // the number 1.1 and the integer 1.
        QTest::newRow("version text")
            << QVariant(QStringLiteral("1.10")) << 1 << 1.1 << true << QStringLiteral("1.10");
        QTest::newRow("accented text") << QVariant(QStringLiteral("Forlì & Cesena")) << 0 << 0.0
                                       << false << QStringLiteral("Forlì & Cesena");
        QTest::newRow("empty text")
            << QVariant(QString(u""_qs)) << 0 << 0.0 << false << QString(u""_qs);
        // A list has no scalar reading: the numbers are 0, the flag is false and the string is
        // null.
        QTest::newRow("list") << QVariant(QVariantList { 1, QStringLiteral("a") }) << 0 << 0.0
                              << false << QString();
    }
    void valuesSurviveAReload()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, asInteger);
        QFETCH(double, asFloat);
        QFETCH(bool, asBool);
        QFETCH(QString, asString);
        const QString key = QStringLiteral("chiave");
        defaults()->setObjectForKey(stored, key);
        // The first pass reads the value just set, the second the one loaded from JSON, so both
        // forms must convert alike.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(defaults()->integerForKey(key), asInteger);
            QCOMPARE(defaults()->floatForKey(key), asFloat);
            QCOMPARE(defaults()->boolForKey(key), asBool);
            QCOMPARE(defaults()->stringForKey(key), asString);
            // QCOMPARE takes a null and an empty QString as equal, so nullness needs its own
            // check.
            QCOMPARE(defaults()->stringForKey(key).isNull(), asString.isNull());
            NSUserDefaults::resetStandardUserDefaults(); // the next pass reads the file
        }
    }

    void typedSettersWriteThroughAtOnce()
    {
        defaults()->setIntegerForKey(2, QStringLiteral("velocitaVentoMare"));
        defaults()->setFloatForKey(0.5, QStringLiteral("f"));
        defaults()->setBoolForKey(true, QStringLiteral("fumettoVisto_4"));
        defaults()->setObjectForKey(QStringLiteral("anna@example.com"), QStringLiteral("email"));
        // Another reader of the file (a restarted process) sees every value
        // without any synchronize().
        NSUserDefaults other(storeFile());
        QCOMPARE(other.integerForKey(QStringLiteral("velocitaVentoMare")), 2);
        QCOMPARE(other.floatForKey(QStringLiteral("f")), 0.5);
        QVERIFY(other.boolForKey(QStringLiteral("fumettoVisto_4")));
        QCOMPARE(other.stringForKey(QStringLiteral("email")), QStringLiteral("anna@example.com"));
        QVERIFY(defaults()->synchronize());
    }

    void removeForgetsTheKeyForGood()
    {
        defaults()->setIntegerForKey(1, QStringLiteral("temperatura"));
        defaults()->setIntegerForKey(1, QStringLiteral("velocitaVento"));
        defaults()->removeObjectForKey(QStringLiteral("temperatura"));
        // Removing a key that was never set must do no harm to the others.
        defaults()->removeObjectForKey(QStringLiteral("never-there"));
        QVERIFY(!defaults()->objectForKey(QStringLiteral("temperatura")).isValid());
        NSUserDefaults::resetStandardUserDefaults();
        QVERIFY(!defaults()->objectForKey(QStringLiteral("temperatura")).isValid());
        QCOMPARE(defaults()->integerForKey(QStringLiteral("velocitaVento")), 1);
        // Storing an invalid QVariant acts as a removal. This was the last key left, so the
        // dictionary ends up empty.
        defaults()->setObjectForKey(QVariant(), QStringLiteral("velocitaVento"));
        QCOMPARE(defaults()->dictionaryRepresentation(), QVariantMap());
    }

    void aNewHomeFolderStartsClean()
    {
        defaults()->setIntegerForKey(5, QStringLiteral("lastDatabaseUpdate"));
        QTemporaryDir other;
        PlatformHome::setPath(other.path());
        NSUserDefaults::resetStandardUserDefaults();
        QCOMPARE(defaults()->integerForKey(QStringLiteral("lastDatabaseUpdate")), 0);
        // The first home still holds its file, so going back finds the 5 again. It also takes the
        // path off the local folder before that folder is deleted at the end of the test.
        PlatformHome::setPath(m_home->path());
        NSUserDefaults::resetStandardUserDefaults();
        QCOMPARE(defaults()->integerForKey(QStringLiteral("lastDatabaseUpdate")), 5);
    }

    void damagedFileStartsEmptyAndIsRewritten()
    {
        QFile f(storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"temperatura\": 2, trunc");
        f.close();
        QStringList log;
        // The sink has to be in place before the first defaults() call, since that call loads the
        // file and logs the damage.
        PlatformLog::setSink([&](const QString &line) { log << line; });
        QCOMPARE(defaults()->integerForKey(QStringLiteral("temperatura")), 0);
        QCOMPARE(log.size(), 1);
        defaults()->setIntegerForKey(2, QStringLiteral("temperatura"));
        NSUserDefaults::resetStandardUserDefaults();
        QCOMPARE(defaults()->integerForKey(QStringLiteral("temperatura")), 2);
        // The setter replaced the broken text with valid JSON, so the second load adds no line to
        // the log.
        QCOMPARE(log.size(), 1);
    }

    // The setter itself reports nothing when its write fails; the value stays readable and
    // synchronize() returns false.
    void failedWriteIsReportedBySynchronize()
    {
        // A store whose folder cannot exist: its parent is a plain file.
        const QString blocker = m_home->filePath(QStringLiteral("blocker"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        NSUserDefaults store(blocker + QStringLiteral("/UserDefaults.json"));
        store.setIntegerForKey(3, QStringLiteral("k"));
        QCOMPARE(store.integerForKey(QStringLiteral("k")), 3); // kept in memory
        QVERIFY(!store.synchronize());
    }
};

QTEST_GUILESS_MAIN(TestUserDefaults)
#include "tst_userdefaults.moc"
