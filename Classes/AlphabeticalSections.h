#pragma once

#include "NSIndexPath.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class UIView;

// The alphabetical sections of a browse list (the search tab's levels and
// the report form's locality picker): rows grouped by the first character of
// their `nome`, the sections in case-insensitive order of those characters,
// the rows of a section in the order they were given. A list of more than
// kThreshold rows shows a 20-point header per section and the section index;
// a shorter one shows neither (every header is still 20 points high).
class AlphabeticalSections
{
public:
    static constexpr int kThreshold = 9;
    static constexpr double kHeaderHeight = 20;

    // Groups `rows` (maps with a `nome`) afresh.
    void build(const QVariantList &rows);

    // One-character key to the rows of that initial.
    QVariantMap lettersDictionary() const { return m_letters; }
    // The keys of lettersDictionary in section order.
    QStringList keys() const { return m_keys; }
    int rowCount() const { return m_rowCount; }

    int numberOfSections() const { return int(m_keys.size()); }
    int numberOfRowsInSection(int section) const;
    // The row at the path; empty outside the sections.
    QVariantMap rowAt(const NSIndexPath &indexPath) const;

    bool showsHeaders() const { return m_rowCount > kThreshold; }
    // The index strip's titles (empty for a short list).
    QStringList indexTitles() const;
    // A new header view for the section (the table takes it), or null for a
    // short list: 320 x 20, light grey at half alpha, the key in bold.
    UIView *makeHeaderView(int section) const;

private:
    QVariantMap m_letters;
    QStringList m_keys;
    int m_rowCount = 0;
};
