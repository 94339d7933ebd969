#include "NSBundle.h"

#include "PlatformLocale.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

#include <memory>

namespace {

const QString kDefaultTable = QStringLiteral("Localizable");
constexpr qsizetype kKeptTexts = 2048;

struct InfoCache
{
    QString path;
    QDateTime modified;
    qint64 size = -1;
    QVariantMap values;
};

struct BundleState
{
    QMutex mutex;
    QString bundleOverride;
    QString infoOverride;
    QString language; // forced language, empty: follow the locale

    // File name -> path, built once per bundle folder.
    QString indexedRoot;
    QHash<QString, QString> index;

    InfoCache info;

    // "<bundle>\n<table>_<lang>.qm" -> the table found for it (null when its
    // file is unreadable), with the texts already asked of it. Texts are
    // looked up for every report and every row shown: the bundle is
    // read-only, so once a table is found its file is not looked for or read
    // again, nor a text translated twice.
    struct FoundTable
    {
        std::shared_ptr<QTranslator> translator;
        QHash<QString, QString> texts; // a null text: not in the table
    };
    QHash<QString, FoundTable> tables;

    // The bundle folder found beside the program when the environment names
    // none (the program's folder does not move while it runs).
    QString defaultRoot;
    // The last folder the environment named, as given and made absolute.
    QString envRoot;
    QString envRootAbsolute;
};

BundleState &state()
{
    static BundleState s;
    return s;
}

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // No application object yet (early start-up, tools): ask the system.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? self.canonicalPath() : QDir::currentPath();
}

QString bundleBesideProgram()
{
    const QDir exe(executableDir());
    const QString beside = exe.absoluteFilePath(QStringLiteral("resources"));
    if (QFileInfo(beside).isDir())
        return beside;
    const QString above = QDir::cleanPath(exe.absoluteFilePath(QStringLiteral("../resources")));
    if (QFileInfo(above).isDir())
        return above;
    return beside;
}

QString bundlePathLocked(BundleState &s)
{
    if (!s.bundleOverride.isEmpty())
        return s.bundleOverride;
    const QString env = qEnvironmentVariable("TAVRELO_BUNDLE");
    if (!env.isEmpty()) {
        if (env != s.envRoot) {
            s.envRoot = env;
            s.envRootAbsolute = QDir(env).absolutePath();
        }
        return s.envRootAbsolute;
    }
    if (s.defaultRoot.isEmpty() && QCoreApplication::instance())
        s.defaultRoot = bundleBesideProgram();
    return s.defaultRoot.isEmpty() ? bundleBesideProgram() : s.defaultRoot;
}

// A plain file name: no separator, not hidden, not "." or "..".
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
        && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// Breadth-first over the bundle: the top level, then images/ and strings/,
// then the other folders by name, then their subfolders; the first file of a
// name wins. Hidden entries are skipped; links are not followed out of it.
void buildIndex(BundleState &s, const QString &root)
{
    s.index.clear();
    s.indexedRoot = root;
    QStringList level { root };
    int depth = 0;
    while (!level.isEmpty() && depth < 8) {
        QStringList next;
        for (const QString &folder : std::as_const(level)) {
            const QDir dir(folder);
            const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
            for (const QFileInfo &f : files) {
                if (!s.index.contains(f.fileName()))
                    s.index.insert(f.fileName(), f.absoluteFilePath());
            }
            QFileInfoList dirs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            if (depth == 0) {
                auto rank = [](const QFileInfo &d) {
                    const QString n = d.fileName();
                    return n == QLatin1String("images") ? 0 : n == QLatin1String("strings") ? 1 : 2;
                };
                std::stable_sort(dirs.begin(), dirs.end(),
                    [&](const QFileInfo &a, const QFileInfo &b) { return rank(a) < rank(b); });
            }
            for (const QFileInfo &d : std::as_const(dirs)) {
                if (!d.isSymLink())
                    next << d.absoluteFilePath();
            }
        }
        level = next;
        ++depth;
    }
}

QString lookupLocked(BundleState &s, const QString &fileName)
{
    if (!isPlainFileName(fileName))
        return QString();
    const QString root = bundlePathLocked(s);
    // The top level is checked afresh every time; the folders through the index.
    const QFileInfo top(QDir(root).filePath(fileName));
    if (top.isFile())
        return top.absoluteFilePath();
    if (s.indexedRoot != root)
        buildIndex(s, root);
    const QString hit = s.index.value(fileName);
    if (!hit.isEmpty() && QFileInfo(hit).isFile())
        return hit;
    return QString();
}

QString infoFilePathLocked(BundleState &s)
{
    if (!s.infoOverride.isEmpty())
        return s.infoOverride;
    const QString env = qEnvironmentVariable("TAVRELO_INFO");
    if (!env.isEmpty())
        return env;
    return QDir(bundlePathLocked(s)).filePath(QStringLiteral("Info.ini"));
}

const QVariantMap &infoLocked(BundleState &s)
{
    const QString path = infoFilePathLocked(s);
    const QFileInfo fi(path);
    const QDateTime modified = fi.exists() ? fi.lastModified() : QDateTime();
    const qint64 size = fi.exists() ? fi.size() : -1;
    if (s.info.path == path && s.info.modified == modified && s.info.size == size)
        return s.info.values;

    s.info.path = path;
    s.info.modified = modified;
    s.info.size = size;
    s.info.values.clear();
    if (fi.isFile()) {
        QSettings settings(path, QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        for (const QString &key : keys) {
            QVariant v = settings.value(key);
            if (v.typeId() == QMetaType::QStringList)
                v = v.toStringList().join(QStringLiteral(", "));
            s.info.values.insert(key, v);
        }
    }
    return s.info.values;
}

QString languageLocked(const BundleState &s)
{
    if (!s.language.isEmpty())
        return s.language;
    return PlatformLocale::current().language() == QLocale::Italian ? QStringLiteral("it")
                                                                    : QStringLiteral("en");
}

BundleState::FoundTable *tableLocked(BundleState &s, const QString &table, const QString &language)
{
    const QString fileName = QStringLiteral("%1_%2.qm").arg(table, language);
    const QString key = bundlePathLocked(s) + QLatin1Char('\n') + fileName;
    auto found = s.tables.find(key);
    if (found == s.tables.end()) {
        const QString path = lookupLocked(s, fileName);
        if (path.isEmpty())
            return nullptr; // not remembered: a missing table is looked for again
        auto translator = std::make_shared<QTranslator>();
        if (!translator->load(path))
            translator.reset();
        found = s.tables.insert(key, BundleState::FoundTable { std::move(translator), {} });
    }
    return found->translator ? &*found : nullptr;
}

} // namespace

NSBundle *NSBundle::mainBundle()
{
    static NSBundle bundle;
    return &bundle;
}

QString NSBundle::bundlePath() const
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    return bundlePathLocked(s);
}

QString NSBundle::resourcePath() const
{
    return bundlePath();
}

QString NSBundle::pathForResourceOfType(const QString &name, const QString &type) const
{
    QString fileName = name;
    if (!type.isEmpty()) {
        const QString suffix = type.startsWith(QLatin1Char('.')) ? type : QLatin1Char('.') + type;
        if (!name.endsWith(suffix))
            fileName = name + suffix;
    }
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    return lookupLocked(s, fileName);
}

QString NSBundle::pathForImageNamed(const QString &name) const
{
    if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        return pathForResourceOfType(name, QString());
    const QString png = pathForResourceOfType(name, QStringLiteral("png"));
    return png.isEmpty() ? pathForResourceOfType(name, QStringLiteral("svg")) : png;
}

QVariant NSBundle::objectForInfoDictionaryKey(const QString &key) const
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    return infoLocked(s).value(key);
}

QString NSBundle::stringForInfoDictionaryKey(const QString &key) const
{
    return objectForInfoDictionaryKey(key).toString().trimmed();
}

QVariantMap NSBundle::infoDictionary() const
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    return infoLocked(s);
}

QString NSBundle::bundleIdentifier() const
{
    return objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier")).toString();
}

QString NSBundle::localizedStringForKeyValueTable(
    const QString &key, const QString &value, const QString &table) const
{
    const QString fallback = value.isEmpty() ? key : value;
    if (key.isEmpty())
        return fallback;
    const QString tableName = table.isEmpty() ? kDefaultTable : table;

    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    BundleState::FoundTable *found = tableLocked(s, tableName, languageLocked(s));
    if (!found)
        return fallback;
    auto text = found->texts.constFind(key);
    if (text == found->texts.cend()) {
        const QString translated = found->translator->translate(
            tableName.toUtf8().constData(), key.toUtf8().constData());
        // Keys may come from a report's names: the kept texts are bounded.
        if (found->texts.size() < kKeptTexts)
            found->texts.insert(key, translated);
        return translated.isNull() ? fallback : translated;
    }
    return text->isNull() ? fallback : *text;
}

QString NSBundle::preferredLanguage() const
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    return languageLocked(s);
}

void NSBundle::setBundlePath(const QString &path)
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    s.bundleOverride = path.isEmpty() ? QString() : QDir(path).absolutePath();
    s.indexedRoot.clear();
    s.index.clear();
    s.tables.clear();
}

void NSBundle::setInfoFilePath(const QString &path)
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    s.infoOverride = path;
}

void NSBundle::setLanguage(const QString &language)
{
    BundleState &s = state();
    QMutexLocker lock(&s.mutex);
    s.language = language;
}
