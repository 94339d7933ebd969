#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The header fields of an HTTP request or answer: ordered as they were set or
// received, names compared without regard to case, one entry per name (a
// repeated answer header is joined with ", " as HTTP allows).
class HTTPHeaderFields
{
public:
    using Field = QPair<QString, QString>;

    // A field name must be an HTTP token and a value must hold no line break or
    // NUL: anything else could smuggle further header lines into a request.
    static bool isValidName(const QString &name);
    static bool isValidValue(const QString &value);

    // Sets (replaces) a field; a null value removes it. Answers false and
    // changes nothing for an invalid name or value.
    bool set(const QString &name, const QString &value);
    // Appends to an existing field with ", ", or adds it.
    bool add(const QString &name, const QString &value);
    void remove(const QString &name);
    // The value, or a null string when the field is absent.
    QString value(const QString &name) const;
    bool contains(const QString &name) const;
    const QList<Field> &fields() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }

    bool operator==(const HTTPHeaderFields &o) const { return m_fields == o.m_fields; }

private:
    qsizetype indexOf(const QString &name) const;
    QList<Field> m_fields;
};
