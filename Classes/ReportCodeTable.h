#pragma once

#include "XMLElement.h"

#include <QList>
#include <QVariantMap>

#include <optional>

// A code table of the Home report (weather symbol codes or flag codes to
// their texts): the elements that make it, read into a dictionary when it is
// first asked for. Each attribute value of an element is a code, the
// element's text its description; a later element overrides an earlier code.
class ReportCodeTable
{
public:
    void append(const XMLElement &element);
    // Codes (attribute values) to texts (the elements' texts, as QStrings).
    QVariantMap toMap() const;

private:
    QList<XMLElement> m_elements;
    mutable std::optional<QVariantMap> m_map;
};
