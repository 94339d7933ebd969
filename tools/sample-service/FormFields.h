#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The fields of a query string or of an "application/x-www-form-urlencoded"
// body, decoded strictly: "%XX" needs two hexadecimal digits, '+' is a space,
// and the decoded bytes must be UTF-8. A text that breaks any of these rules,
// or names a field twice, has no fields at all (the caller answers 400), so
// that no value is ever guessed at.
class FormFields
{
public:
    // Parses `encoded`; an empty text gives no fields and is valid.
    static std::optional<FormFields> parse(const QByteArray &encoded);

    bool has(const QString &name) const;
    // The value of a field; a null QString when absent.
    QString value(const QString &name) const;
    QList<std::pair<QString, QString>> fields() const { return m_fields; }

    // One percent-encoded piece, decoded; nullopt when malformed.
    static std::optional<QString> decode(QByteArrayView piece);

private:
    QList<std::pair<QString, QString>> m_fields;
};
