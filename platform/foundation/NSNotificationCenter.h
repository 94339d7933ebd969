#pragma once

#include "NSNotification.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

// The run's notification centre: observers register for a notification name,
// from one sender or from any, and are told of every matching notification
// posted, in the order they registered.
//
// Observers are not owned: an observer that is destroyed is dropped, and so
// is a registration for one sender once that sender is destroyed. A handler
// may add or remove registrations while a notification is delivered; a
// registration removed during a delivery is not called by it, one added is
// called only by later notifications.
class NSNotificationCenter
{
public:
    using Handler = std::function<void(const NSNotification &)>;

    static NSNotificationCenter *defaultCenter();

    // Calls `handler` for each notification named `name` (any name when
    // empty) from `object` (any sender when null), while `observer` lives.
    void addObserverForName(
        QObject *observer, const QString &name, QObject *object, Handler handler);
    // The same, calling `selector` on the observer with the notification as
    // its argument (the method takes an NSNotification, or nothing).
    void addObserverSelectorNameObject(
        QObject *observer, QByteArrayView selector, const QString &name, QObject *object);

    // Drops every registration of the observer.
    void removeObserver(QObject *observer);
    // Drops the observer's registrations for `name` (every name when empty)
    // and `object` (every sender when null).
    void removeObserverNameObject(QObject *observer, const QString &name, QObject *object);

    // Delivers the notification to its observers now, before answering.
    void postNotification(const NSNotification &notification);
    void postNotificationNameObject(
        const QString &name, QObject *object, const QVariantMap &userInfo = {});
    // Delivers it on the next turn of the run loop (through the platform
    // scheduler), to the observers registered then. A sender destroyed
    // before that turn is no longer named (object() is null): observers of
    // any sender still get the notification, those of that sender do not.
    void postNotificationOnNextTurn(const NSNotification &notification);

    // Registrations of live observers (for the platform's own checks).
    int observationCount(QObject *observer) const;

private:
    NSNotificationCenter() = default;

    struct Observation
    {
        quint64 id;
        QPointer<QObject> observer;
        QString name;
        QPointer<QObject> object;
        bool forObject; // registered for one sender
        Handler handler;
    };

    bool isLive(const Observation &o) const;
    void dropDead();

    std::vector<Observation> m_observations;
    quint64 m_nextId = 1;
};
