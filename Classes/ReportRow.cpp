#include "ReportRow.h"

// A row is stored in a QVariant's own space: a list of rows makes no
// allocation per row.
static_assert(sizeof(ReportRow) <= 3 * sizeof(void *));

namespace {

bool registerConversions()
{
    QMetaType::registerConverter<ReportRow, QVariantMap>(&ReportRow::toMap);
    return true;
}

} // namespace

ReportRow::ReportRow(const XMLElement &element)
    : m_element(element)
{
    // Before any row can reach a QVariant.
    [[maybe_unused]] static const bool registered = registerConversions();
}

QStringList ReportRow::keys() const
{
    return toMap().keys();
}

QVariantMap ReportRow::toMap() const
{
    QVariantMap map;
    for (XMLAttributeCursor a = m_element.firstAttribute(); a; a.next())
        map.insert(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    return map;
}

bool operator==(const ReportRow &a, const ReportRow &b)
{
    return a.m_element == b.m_element || a.toMap() == b.toMap();
}
