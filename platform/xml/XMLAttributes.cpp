/*
 * Looks attributes up by linear scan over the list and copies them into name lists or keyed
 * containers.
 */
#include "XMLAttributes.h"

#include <QStringList>

bool XMLAttributes::contains(const QString &name) const
{
    for (const XMLAttribute &a : *this) {
        if (a.name == name)
            return true;
    }
    return false;
}

QString XMLAttributes::value(const QString &name, const QString &defaultValue) const
{
    // Scanning from the back makes the last duplicate win: for a=1, a=2 the answer is 2.
    for (auto it = crbegin(); it != crend(); ++it) {
        if (it->name == name)
            return it->value;
    }
    return defaultValue;
}

QStringList XMLAttributes::names() const
{
    QStringList out;
    out.reserve(size());
    for (const XMLAttribute &a : *this)
        out << a.name;
    return out;
}

QHash<QString, QString> XMLAttributes::toHash() const
{
    QHash<QString, QString> out;
    out.reserve(size());
    // insert() overwrites an earlier equal key, which keeps this in step with value().
    for (const XMLAttribute &a : *this)
        out.insert(a.name, a.value);
    return out;
}

QVariantMap XMLAttributes::toVariantMap() const
{
    QVariantMap out;
    for (const XMLAttribute &a : *this)
        out.insert(a.name, a.value);
    return out;
}
