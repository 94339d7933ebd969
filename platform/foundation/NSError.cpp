/*
 * Builds an NSError value and words its description for the user.
 */
#include "NSError.h"

NSError::NSError(const QString &domain, int code, const QVariantMap &userInfo)
    : m_domain(domain)
    , m_code(code)
    , m_userInfo(userInfo)
{ }

QString NSError::localizedDescription() const
{
    // An absent key gives an empty text, so a missing and an empty entry both fall through.
    const QString text = m_userInfo.value(NSLocalizedDescriptionKey).toString();
    if (!text.isEmpty())
        return text;
    if (isNull())
        return QString();
    return QStringLiteral("The operation couldn't be completed. (%1 error %2.)")
        .arg(m_domain)
        .arg(m_code);
}
