/*
 * Joins a method name, a fixed word and the current day with hyphens and hashes the result,
 * reading the clock afresh on each call, so a key is never cached.
 */
#include "md5.h"

#include "NSBundle.h"
#include "PlatformClock.h"
#include "PlatformLocale.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <cmath>

md5::md5()
    : m_word(NSBundle::mainBundle()
                 ->objectForInfoDictionaryKey(QStringLiteral("RequestKeyWord"))
                 .toString())
{ }

md5::md5(const QString &word)
    : m_word(word)
{ }

QString md5::keyForMethod(const QString &method) const
{
    const auto msecs = qint64(std::floor(PlatformClock::now() * 1000.0));
    // "dd" pads to two digits, so the 5th gives "05", not "5".
    const QString day = QDateTime::fromMSecsSinceEpoch(msecs, PlatformLocale::timeZone())
                            .toString(QStringLiteral("dd"));
    return encripta(method + QLatin1Char('-') + m_word + QLatin1Char('-') + day);
}

QString md5::encripta(const QString &text) const
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toLatin1(), QCryptographicHash::Md5).toHex());
}
