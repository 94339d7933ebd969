/*
 * Checks how the bundle finds resource and image files, reads its information file and picks
 * localized strings. A small folder tree is built once in a temporary folder for the lookups,
 * while the string tables and the real settings come from the folder named by TAVRELO_BUNDLE. The
 * bundle path, the information file path, the language and the locale are process-wide settings,
 * changed through static calls, so a test sets what it needs and cleanup() puts the defaults back.
 * A slot whose name ends in _data feeds rows to the test of the same name. The last test reads the
 * string sources directly and compares them with what the lookup answers.
 */
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "PlatformLocale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Creates the parent folders first, so callers can name nested paths straight away. WriteOnly
// truncates an existing file, which infoValues() relies on when it rewrites its settings. The file
// is closed when `f` goes out of scope, so the bytes are on disk for the next reader. A failing
// QVERIFY leaves this helper alone: the test is marked failed, but the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One entry of a string source: the key the code asks for and the text expected back.
struct Message
{
    QString source;
    QString translation;
};

// Collects the entries of a .ts file in file order, duplicates included, so that the caller can
// detect them. A file that can't be opened gives an empty list, the same answer as a malformed
// one.
QList<Message> readTable(const QString &path)
{
    QList<Message> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&f);
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("message"))
            m = Message();
        else if (xml.name() == QLatin1String("source"))
            m.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            // The translation closes the entry, so its source must come before it in the file.
            // readElementText() raises an error on a child element, so a translation holding
            // nested tags empties the whole table through the check at the end.
            m.translation = xml.readElementText();
            out << m;
        }
    }
    // Entries read before an XML error are dropped: a partial table would otherwise pass for a
    // complete one.
    return xml.hasError() ? QList<Message>() : out;
}

} // namespace

// The slots share the fixture folder and must leave it as initTestCase() built it; files added for
// a single test either have names no lookup row asks for or are removed again.
class TestBundle : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lies inside m_dir, so it is deleted along with it. The bundle uses it only after a test
    // passes it to setBundlePath().
    QString m_bundle;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A small bundle of our own for the lookups; the real one (from
        // TAVRELO_BUNDLE) for the string tables.
        m_bundle = m_dir.filePath(QStringLiteral("bundle"));
        writeFile(m_bundle + "/tavrelo.db", "db");
        writeFile(m_bundle + "/Info.ini", "Name=top\n");
        writeFile(m_bundle + "/images/w1.png", "png");
        writeFile(m_bundle + "/images/w1.svg", "svg");
        writeFile(m_bundle + "/images/freccia.svg", "svg");
        // Same name as the top-level file but different content and place, so the "top level" row
        // shows which of the two wins.
        writeFile(m_bundle + "/images/tavrelo.db", "shadowed by the top level");
        writeFile(m_bundle + "/ui/AltroViewController.ui", "ui");
        writeFile(m_bundle + "/ui/deep/nested.txt", "deep");
        writeFile(m_bundle + "/.hidden/secret.txt", "hidden");
        // Really exists next to the bundle, so the rows that try to reach it fail because of the
        // form of the name and not for want of a file.
        writeFile(m_dir.filePath("outside.txt"), "outside");
    }

    // Runs after every test function and every data row, also when a check failed and the test
    // returned early. That is why tests can set overrides without undoing them. TAVRELO_BUNDLE is
    // not among the things restored here.
    void cleanup()
    {
        NSBundle::setBundlePath(QString());
        NSBundle::resetInfoFilePath();
        NSBundle::setLanguage(QString());
        PlatformLocale::reset();
        qunsetenv("TAVRELO_INFO");
    }

    // Starts with no path set, so the first answers come from the environment; setBundlePath()
    // then takes precedence although the variable is still there.
    void bundleFolderFollowsTheEnvironment()
    {
        const QString env = qEnvironmentVariable("TAVRELO_BUNDLE");
        QVERIFY(!env.isEmpty());
        QCOMPARE(NSBundle::mainBundle()->bundlePath(), QDir(env).absolutePath());
        QCOMPARE(NSBundle::mainBundle()->resourcePath(), QDir(env).absolutePath());
        NSBundle::setBundlePath(m_bundle);
        QCOMPARE(NSBundle::mainBundle()->bundlePath(), QDir(m_bundle).absolutePath());
    }

    void bundleFolderBesideTheProgramsFolder()
    {
        // Without the environment: the build's resources/, next to bin/.
        const QByteArray env = qgetenv("TAVRELO_BUNDLE");
        qunsetenv("TAVRELO_BUNDLE");
        const QString path = NSBundle::mainBundle()->bundlePath();
        // Put back before the first check: a failing QCOMPARE returns at once, and cleanup()
        // doesn't restore this variable, so the later tests would run without their bundle.
        qputenv("TAVRELO_BUNDLE", env);
        // Canonical paths resolve symbolic links and "..", so two spellings of the same folder
        // compare equal.
        QCOMPARE(QFileInfo(path).canonicalFilePath(),
            QFileInfo(QString::fromLocal8Bit(env)).canonicalFilePath());
        // fileName() is empty for a path ending in a slash, so this also requires the path to come
        // without one.
        QVERIFY(!QFileInfo(path).fileName().isEmpty());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("resources"));
    }

    // Rows pair a name and a type with the file they should reach. Together they fix the rules:
    // the top level comes first, then the folders below it at any depth; the type may carry a dot
    // or already be part of the name; hidden folders, folders themselves and names containing a
    // path are not matched.
    void resourceLookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected"); // relative to the bundle, empty: not found

        QTest::newRow("top level") << "tavrelo"
                                   << "db"
                                   << "tavrelo.db";
        QTest::newRow("type given with a dot") << "tavrelo"
                                               << ".db"
                                               << "tavrelo.db";
        QTest::newRow("name with extension, no type") << "tavrelo.db"
                                                      << ""
                                                      << "tavrelo.db";
        QTest::newRow("name already ends with type") << "tavrelo.db"
                                                     << "db"
                                                     << "tavrelo.db";
        QTest::newRow("images folder") << "w1"
                                       << "png"
                                       << "images/w1.png";
        QTest::newRow("other folder") << "AltroViewController"
                                      << "ui"
                                      << "ui/AltroViewController.ui";
        QTest::newRow("deeper folder") << "nested"
                                       << "txt"
                                       << "ui/deep/nested.txt";
        QTest::newRow("missing") << "nothere"
                                 << "png"
                                 << "";
        QTest::newRow("wrong type") << "tavrelo"
                                    << "png"
                                    << "";
        QTest::newRow("empty name") << ""
                                    << "png"
                                    << "";
        QTest::newRow("case matters") << "W1"
                                      << "png"
                                      << "";
        QTest::newRow("hidden folder") << "secret"
                                       << "txt"
                                       << "";
        QTest::newRow("parent path") << "../outside"
                                     << "txt"
                                     << "";
        // images/w1.png exists and is found as plain "w1"; a name with a folder in it is refused
        // even when it points inside the bundle.
        QTest::newRow("sub path") << "images/w1"
                                  << "png"
                                  << "";
        QTest::newRow("absolute path") << m_dir.filePath("outside") << "txt"
                                       << "";
        QTest::newRow("folder is no file") << "images"
                                           << ""
                                           << "";
    }

    void resourceLookup()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        NSBundle::setBundlePath(m_bundle);
        const QString path = NSBundle::mainBundle()->pathForResourceOfType(name, type);
        if (expected.isEmpty()) {
            // Asks for a null string, which is stricter than an empty one: a result of "" would
            // fail here.
            QVERIFY2(path.isNull(), qPrintable(path));
        } else {
            QCOMPARE(path, QDir(m_bundle).absoluteFilePath(expected));
        }
    }

    void imageLookup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The fixture holds both w1.png and w1.svg, so a name without extension has to choose;
        // naming the extension, as in the "explicit svg" row, overrides that choice.
        QTest::newRow("png wins over svg") << "w1"
                                           << "images/w1.png";
        QTest::newRow("svg only") << "freccia"
                                  << "images/freccia.svg";
        QTest::newRow("explicit svg") << "w1.svg"
                                      << "images/w1.svg";
        QTest::newRow("missing") << "w999"
                                 << "";
        // The file exists, both at the top level and in images, so the empty answer comes from its
        // extension.
        QTest::newRow("not an image type") << "tavrelo.db"
                                           << "";
    }

    void imageLookup()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        NSBundle::setBundlePath(m_bundle);
        const QString path = NSBundle::mainBundle()->pathForImageNamed(name);
        QCOMPARE(path, expected.isEmpty() ? QString() : QDir(m_bundle).absoluteFilePath(expected));
    }

    // Asks for the file before it exists, so that a lookup which remembered the miss would fail
    // the second time.
    void fileAddedAtTopLevelIsFoundLater()
    {
        NSBundle::setBundlePath(m_bundle);
        QVERIFY(NSBundle::mainBundle()->pathForResourceOfType("late", "txt").isNull());
        writeFile(m_bundle + "/late.txt", "x");
        QCOMPARE(NSBundle::mainBundle()->pathForResourceOfType("late", "txt"),
            QDir(m_bundle).absoluteFilePath("late.txt"));
        // The fixture is shared by all tests, so the extra file is taken out again.
        QFile::remove(m_bundle + "/late.txt");
    }

    // Reads the real bundle first, as no path is set yet, then the fixture through the same `b`:
    // the settings follow the current bundle path without fetching the bundle again.
    void infoFileOfTheBundle()
    {
        // The real information file carries the settings the app reads.
        NSBundle *b = NSBundle::mainBundle();
        QVERIFY(!b->objectForInfoDictionaryKey("DataServiceBaseURL").toString().isEmpty());
        QVERIFY(!b->objectForInfoDictionaryKey("CFBundleVersion").toString().isEmpty());
        QCOMPARE(
            b->bundleIdentifier(), b->objectForInfoDictionaryKey("CFBundleIdentifier").toString());
        QVERIFY(!b->objectForInfoDictionaryKey("NoSuchKey").isValid());

        NSBundle::setBundlePath(m_bundle);
        QCOMPARE(b->objectForInfoDictionaryKey("Name").toString(), QStringLiteral("top"));
    }

    // Three sources give a different value for Name, which shows their order: the path set in code
    // beats TAVRELO_INFO, and that beats the Info.ini of the bundle. Removing both overrides
    // brings back "top".
    void infoFileOverrides()
    {
        const QString viaEnv = m_dir.filePath("env.ini");
        const QString viaHook = m_dir.filePath("hook.ini");
        writeFile(viaEnv, "Name=env\nOnlyEnv=1\n");
        writeFile(viaHook, "Name=hook\n");
        NSBundle::setBundlePath(m_bundle);
        NSBundle *b = NSBundle::mainBundle();

        qputenv("TAVRELO_INFO", viaEnv.toLocal8Bit());
        QCOMPARE(b->objectForInfoDictionaryKey("Name").toString(), QStringLiteral("env"));
        QCOMPARE(b->infoDictionary().value("OnlyEnv").toString(), QStringLiteral("1"));

        NSBundle::setInfoFilePath(viaHook);
        QCOMPARE(b->objectForInfoDictionaryKey("Name").toString(), QStringLiteral("hook"));
        // The chosen file replaces the others instead of being merged with them: OnlyEnv is gone
        // although TAVRELO_INFO still names the file that has it.
        QVERIFY(!b->objectForInfoDictionaryKey("OnlyEnv").isValid());

        NSBundle::resetInfoFilePath();
        qunsetenv("TAVRELO_INFO");
        QCOMPARE(b->objectForInfoDictionaryKey("Name").toString(), QStringLiteral("top"));

        // A set path that doesn't exist gives no settings at all; there is no fall back to the
        // bundle's Info.ini, which would have supplied Name.
        NSBundle::setInfoFilePath(m_dir.filePath("missing.ini"));
        QVERIFY(b->infoDictionary().isEmpty());
    }

    // One file covers the cases of the format: a comment, a bare and a quoted value, UTF-8 bytes,
    // an empty value, outer white space and a group.
    void infoValues()
    {
        const QString path = m_dir.filePath("values.ini");
        writeFile(path,
            "; a comment\n"
            "CFBundleVersion=1.25\n"
            "Url=http://example.test:8765\n"
            "Quoted=\"a, b; c\"\n"
            "List=a, b\n"
            "Accented=caff\xc3\xa8\n"
            "Empty=\n"
            "Padded=\"  http://example.test/ \t\"\n"
            "[Group]\n"
            "Key=v\n");
        NSBundle::setInfoFilePath(path);
        NSBundle *b = NSBundle::mainBundle();
        QCOMPARE(b->objectForInfoDictionaryKey("CFBundleVersion").toDouble(), 1.25);
        QCOMPARE(b->objectForInfoDictionaryKey("Url").toString(),
            QStringLiteral("http://example.test:8765"));
        QCOMPARE(b->objectForInfoDictionaryKey("Quoted").toString(), QStringLiteral("a, b; c"));
        // A comma in an unquoted value doesn't split it: the text stays "a, b" and is not turned
        // into a list.
        QCOMPARE(b->objectForInfoDictionaryKey("List").toString(), QStringLiteral("a, b"));
        QCOMPARE(b->objectForInfoDictionaryKey("Accented").toString(), QStringLiteral("caffè"));
        // A key with nothing after the equals sign is present with an empty text, unlike an absent
        // key, whose value is invalid.
        QVERIFY(b->objectForInfoDictionaryKey("Empty").isValid());
        QCOMPARE(b->objectForInfoDictionaryKey("Empty").toString(), QString());
        QCOMPARE(b->objectForInfoDictionaryKey("Group/Key").toString(), QStringLiteral("v"));
        // Seven keys before the group plus Group/Key make 8; the comment line adds none.
        QCOMPARE(b->infoDictionary().size(), 8);
        // Settings read as text: the white space of a quoted value goes.
        QCOMPARE(b->objectForInfoDictionaryKey("Padded").toString(),
            QStringLiteral("  http://example.test/ \t"));
        QCOMPARE(b->stringForInfoDictionaryKey("Padded"), QStringLiteral("http://example.test/"));
        QCOMPARE(b->stringForInfoDictionaryKey("Url"), QStringLiteral("http://example.test:8765"));
        QCOMPARE(b->stringForInfoDictionaryKey("NoSuchKey"), QString());

        // An edited file is read again.
        writeFile(path, "CFBundleVersion=2.5\nExtra=x\n");
        // The path is not set again between the write and this read, so the change has to be
        // noticed from the file itself.
        QCOMPARE(
            b->objectForInfoDictionaryKey("CFBundleVersion").toString(), QStringLiteral("2.5"));
        QCOMPARE(b->objectForInfoDictionaryKey("Extra").toString(), QStringLiteral("x"));
    }

    // The keys are mostly the Italian texts themselves, so a key without an entry still answers
    // something readable: itself. Matching is exact, and the rows vary case, a trailing blank and
    // a line break to show that a near match counts as a miss.
    void stringTables_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        const QString notFound
            = QStringLiteral("Località non trovata.\nTi invitiamo a riprovare più tardi.");
        const QString reports = QStringLiteral("Segnalazioni realtime per la giornata di ");
        QTest::newRow("it lingua") << "it"
                                   << "lingua"
                                   << "italiano";
        QTest::newRow("en lingua") << "en"
                                   << "lingua"
                                   << "english";
        QTest::newRow("it Altro") << "it"
                                  << "Altro"
                                  << "Altro";
        QTest::newRow("en Altro") << "en"
                                  << "Altro"
                                  << "More";
        QTest::newRow("it line break and accents") << "it" << notFound << notFound;
        QTest::newRow("en line break and accents")
            << "en" << notFound << "Location not found.\nPlease try again later.";
        QTest::newRow("en trailing blank") << "en" << reports << "Real-time reports for ";
        // chopped(1) drops the final blank, giving a key that differs from the stored one by that
        // single character; the answer is the shortened key, not the English text.
        QTest::newRow("en without the trailing blank")
            << "en" << reports.chopped(1) << reports.chopped(1);
        // replace() changes the string in place, so it works on a copy of the constant.
        QTest::newRow("en break written as blank")
            << "en" << QString(notFound).replace('\n', ' ') << QString(notFound).replace('\n', ' ');
        QTest::newRow("en other case") << "en"
                                       << "LINGUA"
                                       << "LINGUA";
        QTest::newRow("it missing") << "it"
                                    << "NoSuchKey"
                                    << "NoSuchKey";
        QTest::newRow("en missing") << "en"
                                    << "Chiave mancante è"
                                    << "Chiave mancante è";
        // A forced language without a table answers the key. This differs from a device locale
        // such as de_DE, which gets English in languageFollowsTheDeviceLocale().
        QTest::newRow("unknown language") << "de"
                                          << "lingua"
                                          << "lingua";
    }

    void stringTables()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        NSBundle::setLanguage(language);
        QCOMPARE(NSLocalizedString(key), expected);
    }

    // The value given is used only when the key has no entry: "lingua" keeps its English text in
    // spite of the fallback. With no value given, a missing table answers the key.
    void missingKeyAnswersTheValueGiven()
    {
        NSBundle *b = NSBundle::mainBundle();
        NSBundle::setLanguage("en");
        QCOMPARE(b->localizedStringForKeyValueTable("NoSuchKey", "fallback", QString()),
            QStringLiteral("fallback"));
        QCOMPARE(b->localizedStringForKeyValueTable("lingua", "fallback", QString()),
            QStringLiteral("english"));
        QCOMPARE(b->localizedStringForKeyValueTable("lingua", QString(), "NoSuchTable"),
            QStringLiteral("lingua"));
        QCOMPARE(NSLocalizedStringFromTable("lingua", "Localizable"), QStringLiteral("english"));
    }

    // The language part of the locale decides, not the country: it_CH gets Italian just as it_IT
    // does. Locales in neither language, de_DE and C here, get English.
    void languageFollowsTheDeviceLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("lingua");
        QTest::newRow("it_IT") << "it_IT"
                               << "italiano";
        QTest::newRow("it_CH") << "it_CH"
                               << "italiano";
        QTest::newRow("en_GB") << "en_GB"
                               << "english";
        QTest::newRow("en_US") << "en_US"
                               << "english";
        QTest::newRow("de_DE") << "de_DE"
                               << "english";
        QTest::newRow("C") << "C"
                           << "english";
    }

    // No language is forced at the start, as cleanup() cleared it after the previous row, so the
    // locale alone decides the first answer.
    void languageFollowsTheDeviceLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, lingua);
        PlatformLocale::setCurrent(QLocale(locale));
        QCOMPARE(NSLocalizedString("lingua"), lingua);
        // A forced language wins over the locale.
        NSBundle::setLanguage(lingua == QLatin1String("italiano") ? "en" : "it");
        // The forced language is the opposite of the one the locale gave: for it_CH, "italiano"
        // leads to "en", and the answer must change while the locale stays the same.
        QVERIFY(NSLocalizedString("lingua") != lingua);
    }

    void everyKeyOfTheSourcesReadsBack_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("it") << "it";
        QTest::newRow("en") << "en";
    }

    // Goes through the .ts sources, not a hand-kept list, so a new entry is covered without
    // touching this test. For each language it checks that keys are unique, that texts are filled
    // in and that the bundle's table returns them unchanged.
    void everyKeyOfTheSourcesReadsBack()
    {
        QFETCH(QString, language);
        const QString dir = QStringLiteral(TAVRELO_STRINGS_SOURCE_DIR);
        const QList<Message> mine = readTable(dir + "/Localizable_" + language + ".ts");
        const QList<Message> other
            = readTable(dir + "/Localizable_" + (language == "it" ? "en" : "it") + ".ts");
        // An unreadable source gives an empty list, and the loop below would then check nothing.
        QVERIFY(!mine.isEmpty());

        QSet<QString> keys, otherKeys;
        for (const Message &m : other)
            otherKeys << m.source;
        NSBundle::setLanguage(language);
        for (const Message &m : mine) {
            QVERIFY2(!keys.contains(m.source), qPrintable("duplicate key: " + m.source));
            keys << m.source;
            QVERIFY2(!m.translation.isEmpty(), qPrintable("empty text: " + m.source));
            QCOMPARE(NSLocalizedString(m.source), m.translation);
        }
        // Both languages must have the same keys. For example, a key added to the Italian source
        // alone fails in both rows, once as a surplus and once as a gap. An unreadable second
        // source is caught here too, as its set is empty.
        QCOMPARE(keys, otherKeys);
    }
};

// Runs on a core application without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestBundle)
#include "tst_bundle.moc"
