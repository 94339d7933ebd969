#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text made from bytes in a named encoding, as the platform's string class
// makes it: bytes that are not in that encoding give no text at all rather
// than a text with replacement characters in it.
class NSString
{
public:
    // The bytes as UTF-8; nullopt when they are not well-formed UTF-8 (a
    // stray continuation byte, a sequence cut short, an overlong form, a
    // surrogate, a code point beyond U+10FFFF). An empty input is the empty
    // text; a byte order mark at the start is dropped.
    static std::optional<QString> fromUTF8Data(const QByteArray &data);
};
