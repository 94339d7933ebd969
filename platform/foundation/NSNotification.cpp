/*
 * Stores the name, sender and extra values as given, unchecked.
 */
#include "NSNotification.h"

NSNotification::NSNotification(const QString &name, QObject *object, const QVariantMap &userInfo)
    : m_name(name)
    , m_object(object)
    , m_userInfo(userInfo)
{ }
