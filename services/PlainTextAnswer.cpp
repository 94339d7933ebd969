#include "PlainTextAnswer.h"

#include "NSLocalizedString.h"
#include "NSString.h"
#include "UIAlertView.h"

#include <QRegularExpression>

QString PlainTextAnswer::decode(const QByteArray &bytes)
{
    return NSString::fromUTF8Data(bytes).value_or(QString());
}

bool PlainTextAnswer::reportsSuccess(const QString &text)
{
    // A word: no letter or digit of any script right before or after it.
    static const QRegularExpression word(
        QStringLiteral("(?<![\\p{L}\\p{N}])successo(?![\\p{L}\\p{N}])"));
    return word.match(text).hasMatch();
}

void PlainTextAnswer::showAlert(const QString &message)
{
    auto *alert
        = new UIAlertView(QString(), message, nullptr, NSLocalizedString(QStringLiteral("OK")));
    alert->show();
}
