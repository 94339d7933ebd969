#pragma once

// Checking database rows (and the row lists screens hold) against expected
// values in tests: a row matches when it holds each expected key with an
// equal value, where a null QVariant expects the database's null marker.

#include "Sqlite.h"

#include <QStringList>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

inline bool rowMatches(const QVariantMap &row, const QVariantMap &expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!row.contains(it.key()))
            return false;
        const QVariant v = row.value(it.key());
        if (it.value().isNull() ? !Sqlite::isNull(v)
                                : (Sqlite::isNull(v) || v.toString() != it.value().toString()))
            return false;
    }
    return true;
}

// "key=value, ..." in key order, NULL for the null marker: for messages.
inline QString showRow(const QVariantMap &row)
{
    QStringList parts;
    for (auto it = row.begin(); it != row.end(); ++it)
        parts << it.key() + QLatin1Char('=')
                + (Sqlite::isNull(it.value()) ? QStringLiteral("NULL") : it.value().toString());
    return parts.join(QStringLiteral(", "));
}

// An expected row written in place: r({ { "nid", "IT" }, { "nome", "Italia" } }).
inline QVariantMap r(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap m;
    for (const auto &[k, v] : values)
        m.insert(k, v);
    return m;
}
