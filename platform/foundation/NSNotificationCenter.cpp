#include "NSNotificationCenter.h"

#include "NSObject.h"
#include "PlatformScheduler.h"

#include <algorithm>

NSNotificationCenter *NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter center;
    return &center;
}

bool NSNotificationCenter::isLive(const Observation &o) const
{
    return o.observer && (!o.forObject || o.object);
}

void NSNotificationCenter::dropDead()
{
    std::erase_if(m_observations, [this](const Observation &o) { return !isLive(o); });
}

void NSNotificationCenter::addObserverForName(
    QObject *observer, const QString &name, QObject *object, Handler handler)
{
    if (!observer || !handler)
        return;
    dropDead();
    m_observations.push_back(
        { m_nextId++, observer, name, object, object != nullptr, std::move(handler) });
}

void NSNotificationCenter::addObserverSelectorNameObject(
    QObject *observer, QByteArrayView selector, const QString &name, QObject *object)
{
    if (!observer)
        return;
    const QByteArray sel = selector.toByteArray();
    // The observer is checked before every call, so the raw pointer is safe.
    addObserverForName(observer, name, object, [observer, sel](const NSNotification &n) {
        NSObject::performSelector(observer, sel, { QVariant::fromValue(n) });
    });
}

void NSNotificationCenter::removeObserver(QObject *observer)
{
    removeObserverNameObject(observer, QString(), nullptr);
}

void NSNotificationCenter::removeObserverNameObject(
    QObject *observer, const QString &name, QObject *object)
{
    if (!observer)
        return;
    std::erase_if(m_observations, [&](const Observation &o) {
        return o.observer == observer && (name.isEmpty() || o.name == name)
            && (!object || o.object == object);
    });
    dropDead();
}

void NSNotificationCenter::postNotification(const NSNotification &notification)
{
    dropDead();
    // The registrations that match now; each is looked up again before its
    // call, since an earlier handler may have removed it.
    std::vector<quint64> matching;
    for (const Observation &o : m_observations) {
        if ((o.name.isEmpty() || o.name == notification.name())
            && (!o.forObject || o.object == notification.object()))
            matching.push_back(o.id);
    }
    for (const quint64 id : matching) {
        const auto it = std::find_if(m_observations.begin(), m_observations.end(),
            [id](const Observation &o) { return o.id == id; });
        if (it == m_observations.end() || !isLive(*it))
            continue;
        // A copy: the handler may change the list under us.
        const Handler handler = it->handler;
        handler(notification);
    }
}

void NSNotificationCenter::postNotificationNameObject(
    const QString &name, QObject *object, const QVariantMap &userInfo)
{
    postNotification(NSNotification(name, object, userInfo));
}

void NSNotificationCenter::postNotificationOnNextTurn(const NSNotification &notification)
{
    // The notification holds its sender by QPointer, so a sender that is
    // gone by then reads as null and matches no registration made for it.
    PlatformScheduler::schedule(
        0, nullptr, [this, notification] { postNotification(notification); });
}

int NSNotificationCenter::observationCount(QObject *observer) const
{
    return int(std::count_if(m_observations.begin(), m_observations.end(),
        [&](const Observation &o) { return o.observer == observer && isLive(o); }));
}
