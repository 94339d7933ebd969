#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The user's stored settings: a dictionary of values by key, kept in a JSON
// file in the home folder's preferences ("UserDefaults.json"). Every change
// is written through at once (atomically: a crash leaves the old file or the
// new one, never half of one), so nothing is lost when the process dies.
// Values that survive a restart: numbers, booleans, texts, lists and maps of
// them. Safe to use from any thread.
class NSUserDefaults
{
public:
    // The shared store of the process, in PlatformHome::preferencesPath().
    static NSUserDefaults *standardUserDefaults();
    // Drops the shared store; the next standardUserDefaults() reads the file of
    // the home folder in force then (tests switch home folders).
    static void resetStandardUserDefaults();

    // A store of its own in the given file.
    explicit NSUserDefaults(const QString &filePath);
    NSUserDefaults(const NSUserDefaults &) = delete;
    NSUserDefaults &operator=(const NSUserDefaults &) = delete;

    // Readers answer 0, 0.0, false or a null QString when the key is absent or
    // holds something else; a text is read as its number or truth
    // (NumberFormat), a number as its decimal text.
    int integerForKey(const QString &key) const;
    double floatForKey(const QString &key) const;
    bool boolForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;
    QVariant objectForKey(const QString &key) const; // invalid when absent

    void setIntegerForKey(int value, const QString &key);
    void setFloatForKey(double value, const QString &key);
    void setBoolForKey(bool value, const QString &key);
    // An invalid QVariant removes the key.
    void setObjectForKey(const QVariant &value, const QString &key);
    void removeObjectForKey(const QString &key);

    // Writes the store if a former write failed; answers whether the file now
    // holds every value.
    bool synchronize();

    QVariantMap dictionaryRepresentation() const;
    QString filePath() const { return m_path; }

private:
    void load();
    bool writeLocked();

    const QString m_path;
    mutable QMutex m_mutex;
    QVariantMap m_values;
    bool m_dirty = false;
};
