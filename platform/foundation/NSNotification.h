#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

// A notification: its name, the object that posts it (the sender, which it
// does not own) and extra values. A value type, handed to observers.
class NSNotification
{
public:
    NSNotification() = default;
    explicit NSNotification(
        const QString &name, QObject *object = nullptr, const QVariantMap &userInfo = {});

    QString name() const { return m_name; }
    // Null once the sender is gone.
    QObject *object() const { return m_object.data(); }
    QVariantMap userInfo() const { return m_userInfo; }

private:
    QString m_name;
    QPointer<QObject> m_object;
    QVariantMap m_userInfo;
};

Q_DECLARE_METATYPE(NSNotification)
