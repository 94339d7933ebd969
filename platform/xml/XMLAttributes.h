#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

// One attribute of an element: its name and its value, as texts.
struct XMLAttribute
{
    QString name;
    QString value;

    friend bool operator==(const XMLAttribute &, const XMLAttribute &) = default;
};

// The attributes of an element in document order, with dictionary-style
// reads. When a name appears twice (which only a lenient parser lets
// through), the reads and the dictionaries take the last one, as storing the
// attributes one after the other would.
class XMLAttributes : public QList<XMLAttribute>
{
public:
    using QList<XMLAttribute>::QList;

    bool contains(const QString &name) const;
    // The value of `name`; `defaultValue` (the empty text) when absent.
    QString value(const QString &name, const QString &defaultValue = QString()) const;
    QStringList names() const;

    QHash<QString, QString> toHash() const;
    // Names to QString values, as the screens keep their rows.
    QVariantMap toVariantMap() const;
};
