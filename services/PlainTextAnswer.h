#pragma once

#include <QByteArray>
#include <QString>

// The data service's plain-text answers to the two form posts: shown to the
// user as they come, and read for the word "successo".
class PlainTextAnswer
{
public:
    // The text of an answer; the empty text when the bytes are not UTF-8,
    // so that nothing garbled is shown (and it reports no success).
    static QString decode(const QByteArray &bytes);
    // Whether the answer says the post succeeded: "successo" as a word of
    // its own (case-sensitive), not inside another word such as
    // "insuccesso".
    static bool reportsSuccess(const QString &text);
    // An alert with no title, the message and one localized "OK" button.
    static void showAlert(const QString &message);
};
