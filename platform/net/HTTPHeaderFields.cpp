/*
 * Keeps header fields in a list with one entry per name. set() and add() check their input before
 * storing it, and every lookup goes through indexOf(), a linear search that ignores case. Stored
 * values are never null, since set() takes null as removal and add() refuses it, so a null from
 * value() means the field is absent.
 */
#include "HTTPHeaderFields.h"

bool HTTPHeaderFields::isValidName(const QString &name)
{
    if (name.isEmpty())
        return false;
    static const QString separators = QStringLiteral("()<>@,;:\\\"/[]?={} \t");
    for (const QChar c : name) {
        if (c.unicode() <= 32 || c.unicode() >= 127 || separators.contains(c))
            return false;
    }
    return true;
}

bool HTTPHeaderFields::isValidValue(const QString &value)
{
    for (const QChar c : value) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return false;
    }
    return true;
}

qsizetype HTTPHeaderFields::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool HTTPHeaderFields::set(const QString &name, const QString &value)
{
    if (!isValidName(name))
        return false;
    // Must come before the value check, which a null string would pass, as it has no characters.
    // An empty but non-null value is stored.
    if (value.isNull()) {
        remove(name);
        return true;
    }
    if (!isValidValue(value))
        return false;
    const qsizetype i = indexOf(name);
    // Only the value changes: setting "accept" over "Accept" keeps the old spelling and position.
    if (i >= 0)
        m_fields[i].second = value;
    else
        m_fields.append({ name, value });
    return true;
}

bool HTTPHeaderFields::add(const QString &name, const QString &value)
{
    if (!isValidName(name) || value.isNull() || !isValidValue(value))
        return false;
    const qsizetype i = indexOf(name);
    // "a" followed by "b" is stored as "a, b".
    if (i >= 0)
        m_fields[i].second += QStringLiteral(", ") + value;
    else
        m_fields.append({ name, value });
    return true;
}

void HTTPHeaderFields::remove(const QString &name)
{
    const qsizetype i = indexOf(name);
    if (i >= 0)
        m_fields.removeAt(i);
}

QString HTTPHeaderFields::value(const QString &name) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? m_fields.at(i).second : QString();
}

bool HTTPHeaderFields::contains(const QString &name) const
{
    return indexOf(name) >= 0;
}
