#pragma once

#include <QString>

// Numbers as the phone's C and string functions write and read them, the same
// whatever the device locale (a dot for decimals, no group separators).
class NumberFormat
{
public:
    // What printf's "%.<precision>f" writes: "45.464000", "-0.500000", "nan",
    // "inf". printfF(v, 2) is also "%1.2f".
    static QString printfF(double value, int precision = 6);

    // The leading-integer reading of a text: leading white space skipped, an
    // optional sign, then the decimal digits that follow; 0 when there are
    // none. Values beyond the int range saturate to INT_MAX / INT_MIN.
    static int integerValue(const QString &text);
    // The leading-number reading: white space, an optional sign, digits with an
    // optional decimal point and exponent ("2.5e3"); 0 when there is no number.
    // Overflow gives plus or minus infinity.
    static double floatValue(const QString &text);
    // A text's truth: after white space, an optional sign and leading zeros,
    // true when it starts with 'Y', 'y', 'T', 't' or a digit 1-9.
    static bool boolValue(const QString &text);
};
