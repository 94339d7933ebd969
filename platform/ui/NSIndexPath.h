#pragma once

#include <QDebug>
#include <QHashFunctions>
#include <QMetaType>

// The place of a row in a table: its section and its row within the section.
// A default-made path is invalid (section and row -1), the "nil" of the
// phone's API. Paths order by section, then row.
class NSIndexPath
{
public:
    NSIndexPath() = default;
    static NSIndexPath indexPathForRowInSection(int row, int section)
    {
        return NSIndexPath(section, row);
    }

    int section() const { return m_section; }
    int row() const { return m_row; }
    bool isValid() const { return m_section >= 0 && m_row >= 0; }

    bool operator==(const NSIndexPath &o) const = default;
    bool operator<(const NSIndexPath &o) const
    {
        return m_section != o.m_section ? m_section < o.m_section : m_row < o.m_row;
    }
    bool operator>(const NSIndexPath &o) const { return o < *this; }
    bool operator<=(const NSIndexPath &o) const { return !(o < *this); }
    bool operator>=(const NSIndexPath &o) const { return !(*this < o); }

private:
    NSIndexPath(int section, int row)
        : m_section(section)
        , m_row(row)
    { }

    int m_section = -1;
    int m_row = -1;
};

inline size_t qHash(const NSIndexPath &path, size_t seed = 0)
{
    return qHashMulti(seed, path.section(), path.row());
}

inline QDebug operator<<(QDebug debug, const NSIndexPath &path)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "NSIndexPath(" << path.section() << ", " << path.row() << ')';
    return debug;
}

Q_DECLARE_METATYPE(NSIndexPath)
