#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// The "application/x-www-form-urlencoded" body of a form post. Every value is
// written as UTF-8 with ASCII letters and digits kept and every other byte,
// space included, as %XX in upper-case hexadecimal, so that an ampersand,
// equals sign, plus or percent typed by the user stays inside its field.
class FormEncoding
{
public:
    static QString encode(const QString &value);
    // "name=value&name=value" with each name and value encoded.
    static QByteArray body(const QList<std::pair<QString, QString>> &fields);

    // The reverse, as a receiver reads a field: %XX bytes decoded, '+' read as
    // a space, the bytes taken as UTF-8. A '%' without two hex digits stays.
    static QString decode(const QString &encoded);
};
