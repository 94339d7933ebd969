#pragma once

#include <QString>

// Matching of what a user types against display texts, ignoring letter case
// and accents: both sides are compared in a folded form, the text case-folded
// (after full upper-casing), decomposed (Unicode normalisation form D) and
// stripped of its combining marks, so "citta" finds "Città", "sud" finds "SÜD" and "strasse"
// finds "Straße".
class TextMatch
{
public:
    // The folded form that comparisons use.
    static QString folded(const QString &text);

    // Whether `prefix` begins one of the words of `text` (words are split at
    // spaces only, so "Firenze-Mare" is one word) or the whole text, which
    // lets a prefix that holds a space ("A1 Aut") find its text.
    static bool isPrefixOfAnyWord(const QString &text, const QString &prefix);
};
