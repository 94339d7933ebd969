/*
 * Keeps settings in an in-memory map that mirrors a JSON file. The constructor loads the file
 * once; after that, reads come from the map alone, and a change that alters it rewrites the whole
 * file while m_mutex is held. The typed readers go through objectForKey(), which copies the value
 * out under the lock, and convert it afterwards; the typed setters end in setObjectForKey(). A
 * failed write leaves m_dirty set, so synchronize() or the next change tries again.
 */
#include "NSUserDefaults.h"

#include "NumberFormat.h"
#include "PlatformHome.h"
#include "PlatformLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSaveFile>

#include <climits>
#include <cmath>
#include <memory>

namespace {

QMutex &sharedMutex()
{
    static QMutex mutex;
    return mutex;
}

// Touch this only with sharedMutex() held, since creation and reset may come from different
// threads.
std::unique_ptr<NSUserDefaults> &sharedInstance()
{
    static std::unique_ptr<NSUserDefaults> instance;
    return instance;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isString(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

} // namespace

NSUserDefaults *NSUserDefaults::standardUserDefaults()
{
    QMutexLocker lock(&sharedMutex());
    auto &instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<NSUserDefaults>(
            PlatformHome::preferencesPath() + QStringLiteral("/UserDefaults.json"));
    return instance.get();
}

void NSUserDefaults::resetStandardUserDefaults()
{
    QMutexLocker lock(&sharedMutex());
    // Pointers handed out earlier by standardUserDefaults() dangle from here on, so callers must
    // fetch the store again.
    sharedInstance().reset();
}

NSUserDefaults::NSUserDefaults(const QString &filePath)
    : m_path(filePath)
{
    load();
}

void NSUserDefaults::load()
{
    QFile file(m_path);
    // A missing file is an ordinary first run, so it is not logged. The failures below leave
    // m_values empty too, and the next change then replaces the file's content.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        PlatformLog::log(QStringLiteral("USER DEFAULTS: cannot read '%1'.").arg(m_path));
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        PlatformLog::log(QStringLiteral("USER DEFAULTS: '%1' is damaged (%2); starting empty.")
                             .arg(m_path, error.errorString()));
        return;
    }
    m_values = doc.object().toVariantMap();
}

// The caller must hold m_mutex; it is not recursive, so locking it again here would deadlock.
bool NSUserDefaults::writeLocked()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_dirty = true;
        return false;
    }
    file.write(
        QJsonDocument(QJsonObject::fromVariantMap(m_values)).toJson(QJsonDocument::Indented));
    // commit() also reports an earlier failed write(), in which case the former file stays in
    // place.
    m_dirty = !file.commit();
    return !m_dirty;
}

int NSUserDefaults::integerForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isString(v))
        return NumberFormat::integerValue(v.toString());
    if (!isNumber(v))
        return 0;
    const double d = v.toDouble();
    if (std::isnan(d))
        return 0;
    // Casting a double outside the int range is undefined, so it is clamped first: 3e9 gives
    // INT_MAX, while 2.9 passes both tests and truncates to 2.
    if (d >= double(INT_MAX))
        return INT_MAX;
    if (d <= double(INT_MIN))
        return INT_MIN;
    return int(d); // truncates, as a cast of the stored number does
}

double NSUserDefaults::floatForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    if (isString(v))
        return NumberFormat::floatValue(v.toString());
    return isNumber(v) ? v.toDouble() : 0.0;
}

bool NSUserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isString(v))
        return NumberFormat::boolValue(v.toString());
    // Compared as a double rather than through integerForKey(), so 0.5 is true here though it
    // reads as integer 0.
    return isNumber(v) && v.toDouble() != 0.0;
}

QString NSUserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (isString(v))
        return v.toString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isNumber(v)) {
        const double d = v.toDouble();
        // Integers are printed from their own type, because a double holds every whole number
        // exactly only up to 2^53; a stored 0.1 takes the line below and gives "0.1".
        if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float)
            return v.toString();
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}

QVariant NSUserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

void NSUserDefaults::setIntegerForKey(int value, const QString &key)
{
    setObjectForKey(QVariant(value), key);
}

void NSUserDefaults::setFloatForKey(double value, const QString &key)
{
    setObjectForKey(QVariant(value), key);
}

void NSUserDefaults::setBoolForKey(bool value, const QString &key)
{
    setObjectForKey(QVariant(value), key);
}

void NSUserDefaults::setObjectForKey(const QVariant &value, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (!value.isValid()) {
        if (m_values.remove(key) == 0)
            return;
    } else {
        const auto it = m_values.constFind(key);
        // Types are compared as well because QVariant treats int 1 and double 1.0 as equal;
        // without that, such a change would be dropped.
        if (it != m_values.constEnd() && it->typeId() == value.typeId() && *it == value)
            return; // unchanged: nothing to write
        m_values.insert(key, value);
    }
    writeLocked();
}

void NSUserDefaults::removeObjectForKey(const QString &key)
{
    setObjectForKey(QVariant(), key);
}

bool NSUserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    return m_dirty ? writeLocked() : true;
}

QVariantMap NSUserDefaults::dictionaryRepresentation() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}
