#pragma once

#include "NSBundle.h"

// The text of `key` in the main bundle's "Localizable" table of the current
// language; the key itself when the table does not hold it.
inline QString NSLocalizedString(const QString &key)
{
    return NSBundle::mainBundle()->localizedStringForKeyValueTable(key, QString(), QString());
}

// The same from another table ("<table>_<lang>.qm" in the bundle's strings/).
inline QString NSLocalizedStringFromTable(const QString &key, const QString &table)
{
    return NSBundle::mainBundle()->localizedStringForKeyValueTable(key, QString(), table);
}
