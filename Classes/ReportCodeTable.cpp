/*
 * append() gathers the elements and toMap() makes one dictionary of them, kept until the next
 * append() drops it.
 */
#include "ReportCodeTable.h"

void ReportCodeTable::append(const XMLElement &element)
{
    // A report's tables hold some tens of codes.
    if (m_elements.isEmpty())
        m_elements.reserve(64);
    m_elements.append(element);
    m_map.reset();
}

QVariantMap ReportCodeTable::toMap() const
{
    if (!m_map) {
        QVariantMap map;
        for (const XMLElement &element : m_elements) {
            const QString description = element.text();
            // Codes of one element share its text: attribute values "1" and "2" both map to it.
            for (XMLAttributeCursor a = element.firstAttribute(); a; a.next())
                map.insert(QString::fromUtf8(a.value()), description);
        }
        m_map = map;
    }
    return *m_map;
}
