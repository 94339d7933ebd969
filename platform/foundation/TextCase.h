#pragma once

#include <QString>

// Letter case of display texts.
class TextCase
{
public:
    // The text with the first letter of every word in upper case and the
    // other letters in lower case, as the platform's capitalised strings are:
    // a word is a run of characters between spaces, tabs or line breaks, so
    // "lun." and "dell'anno" are one word each. Case changes take whole code
    // points, so letters beyond the basic plane change too.
    static QString capitalized(const QString &text);
};
