#pragma once

#include "XMLElement.h"

#include <QAnyStringView>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One record of the Home report: the attributes of one list element (a day,
// a forecast row, a road section...) read from the parsed document when
// asked. Nothing is copied when the walk makes the row: it is a handle on its
// element, and it keeps the document alive as long as a list holds it.
//
// The lists handed to the panels hold rows in QVariants. QVariant::toMap()
// turns such a row into the dictionary of its attributes (names to QString
// values), so a reader may treat it as a QVariantMap like the rows made by
// hand; value() reads one key without making the dictionary.
//
// As in the dictionary, a name that appears twice reads as its last value.
class ReportRow
{
public:
    ReportRow() = default; // no attributes
    explicit ReportRow(const XMLElement &element);

    // The value of `key`; the empty text when the row has no such key.
    QString value(QAnyStringView key) const { return m_element.attribute(key); }
    bool contains(QAnyStringView key) const { return m_element.hasAttribute(key); }
    bool isEmpty() const { return !m_element.hasAttributes(); }
    QStringList keys() const;
    QVariantMap toMap() const;

    // Rows with the same keys and values are equal.
    friend bool operator==(const ReportRow &a, const ReportRow &b);

private:
    XMLElement m_element;
};

Q_DECLARE_TYPEINFO(ReportRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(ReportRow)
