#pragma once

#include <QHash>
#include <QString>

// One news item of a road's traffic answer: up to four texts, each present
// only when the answer gave its element with text.
class TrafficEvent
{
public:
    static QString imageKey() { return QStringLiteral("image"); }
    static QString timeKey() { return QStringLiteral("time"); }
    static QString titleKey() { return QStringLiteral("title"); }
    static QString descriptionKey() { return QStringLiteral("description"); }
    // Whether `name` is the element of one of the four texts.
    static bool isField(const QString &name);

    bool has(const QString &key) const { return m_fields.contains(key); }
    // The empty text when absent.
    QString value(const QString &key) const { return m_fields.value(key); }
    void setValue(const QString &key, const QString &text) { m_fields.insert(key, text); }
    bool isEmpty() const { return m_fields.isEmpty(); }

    QString image() const { return value(imageKey()); }
    QString time() const { return value(timeKey()); }
    QString title() const { return value(titleKey()); }
    QString description() const { return value(descriptionKey()); }

    bool operator==(const TrafficEvent &other) const { return m_fields == other.m_fields; }

private:
    QHash<QString, QString> m_fields;
};
