#pragma once

#include <QString>

// The request key of the data service: the MD5 of "<method>-<word>-<dd>", where
// the word is the nine characters agreed with the service (the information
// file's `RequestKeyWord`) and dd the day of the month by the device clock in
// the device's time zone. The key therefore changes at local midnight.
// A plain class without state of its own: make one, ask, let it go.
class md5
{
public:
    // Takes the word from the information file.
    md5();
    // Takes the given word instead (tests, tools).
    explicit md5(const QString &word);

    // 32 lower-case hexadecimal digits.
    QString keyForMethod(const QString &method) const;
    // The MD5 digest of the text's ASCII bytes, as 32 lower-case hex digits.
    QString encripta(const QString &text) const;

private:
    QString m_word;
};
