/*
 * Keeps a table of owners with work under way; the indicator is visible while the table is not
 * empty. Each change notes the visibility before it and hands that to update(), which signals only
 * a flip: with two owners marked, ending the first emits nothing and ending the second emits
 * false.
 */
#include "NetworkActivity.h"

NetworkActivity *NetworkActivity::instance()
{
    // Lives for the whole run, like the status bar that shows it.
    static NetworkActivity *self = new NetworkActivity;
    return self;
}

void NetworkActivity::update(bool wasVisible)
{
    const bool visible = !m_owners.isEmpty();
    if (visible != wasVisible)
        emit visibleChanged(visible);
}

void NetworkActivity::begin(const void *owner)
{
    NetworkActivity *a = instance();
    if (a->m_owners.contains(owner))
        return;
    const bool was = !a->m_owners.isEmpty();
    a->m_owners.insert(owner, {});
    a->update(was);
}

void NetworkActivity::end(const void *owner)
{
    NetworkActivity *a = instance();
    const auto it = a->m_owners.constFind(owner);
    if (it == a->m_owners.constEnd())
        return;
    // A plain owner's entry holds a default-made connection, which disconnect() merely refuses.
    QObject::disconnect(it.value());
    a->m_owners.erase(it);
    // An entry was just found, so the indicator was visible until now.
    a->update(true);
}

void NetworkActivity::begin(QObject *owner)
{
    if (!owner || isActive(owner))
        return;
    begin(static_cast<const void *>(owner));
    // Typed as a plain address so that the lambda picks the plain end(), which uses it only as a
    // key while the object is being destroyed.
    const void *key = owner;
    instance()->m_owners[key]
        = QObject::connect(owner, &QObject::destroyed, instance(), [key] { end(key); });
}

void NetworkActivity::end(QObject *owner)
{
    end(static_cast<const void *>(owner));
}

void NetworkActivity::setActive(const void *owner, bool active)
{
    if (active)
        begin(owner);
    else
        end(owner);
}

bool NetworkActivity::isVisible()
{
    return !instance()->m_owners.isEmpty();
}

bool NetworkActivity::isActive(const void *owner)
{
    return instance()->m_owners.contains(owner);
}

int NetworkActivity::activeCount()
{
    return int(instance()->m_owners.size());
}

void NetworkActivity::reset()
{
    NetworkActivity *a = instance();
    const bool was = !a->m_owners.isEmpty();
    for (const QMetaObject::Connection &c : std::as_const(a->m_owners))
        QObject::disconnect(c);
    a->m_owners.clear();
    a->update(was);
}
