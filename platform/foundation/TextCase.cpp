/*
 * Walks the text once, copying white space unchanged and changing the case of each run between.
 */
#include "TextCase.h"

QString TextCase::capitalized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            out.append(text.at(i));
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        // The first code point, a surrogate pair included.
        const qsizetype first
            = text.at(i).isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate() ? 2
                                                                                             : 1;
        // Mapped as strings, so the result may grow: "ßA" gives "SSa", while "DELL'ANNO" gives
        // "Dell'anno". A one-letter word leaves the second part empty.
        out.append(text.mid(i, first).toUpper());
        out.append(text.mid(i + first, end - i - first).toLower());
        i = end;
    }
    return out;
}
