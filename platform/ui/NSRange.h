#pragma once

#include <QString>

#include <algorithm>

// A stretch of a text: `length` UTF-16 code units from `location`, as the
// platform counts the characters of its strings.
struct NSRange
{
    int location = 0;
    int length = 0;
    bool operator==(const NSRange &) const = default;
};

inline NSRange NSMakeRange(int location, int length)
{
    return NSRange { location, length };
}

// The edit that turned `before` into `after`: the range of `before` that was
// replaced and (in `replacement`) what replaced it. `cursor`, the insertion
// point in `after` once the edit was made, settles which of several equal
// characters was typed or removed (typing "a" into "aa" at 1 is an insertion
// at 1, not at 2).
inline NSRange NSRangeOfEdit(
    const QString &before, const QString &after, int cursor, QString *replacement)
{
    const int b = int(before.size());
    const int a = int(after.size());
    // The text after the cursor was not touched by the edit.
    const int maxSuffix = std::clamp(a - cursor, 0, std::min(a, b));
    int suffix = 0;
    while (suffix < maxSuffix && before.at(b - 1 - suffix) == after.at(a - 1 - suffix))
        ++suffix;
    const int maxPrefix = std::min(a, b) - suffix;
    int prefix = 0;
    while (prefix < maxPrefix && before.at(prefix) == after.at(prefix))
        ++prefix;
    if (replacement)
        *replacement = after.mid(prefix, a - prefix - suffix);
    return NSRange { prefix, b - prefix - suffix };
}
