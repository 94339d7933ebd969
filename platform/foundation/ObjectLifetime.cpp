/*
 * Counts holds per object in a shared table and puts off deletion until the count is zero. A Hold
 * adds to the count; its reset() takes one off and, at zero, drops the entry and schedules a
 * waiting release. destroyWhenFree() either parks the request in the entry or schedules it
 * straight away. The scheduled task tests for new holds before it deletes.
 */
#include "ObjectLifetime.h"

#include "PlatformScheduler.h"

#include <QHash>

namespace {

struct Entry
{
    int holds = 0;
    bool releasePending = false;
    std::function<bool()> stillUnwanted;
    QMetaObject::Connection watch;
};

QHash<const QObject *, Entry> &entries()
{
    static QHash<const QObject *, Entry> table;
    return table;
}

Entry &entryFor(QObject *object)
{
    auto &table = entries();
    auto it = table.find(object);
    if (it == table.end()) {
        it = table.insert(object, Entry());
        // The object may still die by other means (its parent going away).
        it->watch
            = QObject::connect(object, &QObject::destroyed, [object] { entries().remove(object); });
    }
    return *it;
}

void forget(const QObject *object)
{
    auto &table = entries();
    auto it = table.find(object);
    if (it == table.end())
        return;
    // Without this, each cycle of holding and releasing would leave another connection on a living
    // object.
    QObject::disconnect(it->watch);
    table.erase(it);
}

void scheduleDeletion(QObject *object, std::function<bool()> stillUnwanted)
{
    PlatformScheduler::schedule(0, object, [object, check = std::move(stillUnwanted)]() mutable {
        if (ObjectLifetime::isHeld(object)) {
            // Held again since the release was asked: wait for that hold too.
            ObjectLifetime::destroyWhenFree(object, std::move(check));
            return;
        }
        if (check && !check())
            return;
        forget(object);
        delete object;
    });
}

} // namespace

ObjectLifetime::Hold::Hold(QObject *object)
    : m_object(object)
{
    if (object)
        ++entryFor(object).holds;
}

ObjectLifetime::Hold::Hold(Hold &&other) noexcept
    : m_object(other.m_object)
{
    // The count stays as it is: the hold changes hands, and clearing the source keeps its
    // destructor from ending it.
    other.m_object.clear();
}

ObjectLifetime::Hold &ObjectLifetime::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        reset();
        m_object = other.m_object;
        other.m_object.clear();
    }
    return *this;
}

void ObjectLifetime::Hold::reset()
{
    QObject *object = m_object.data();
    m_object.clear();
    if (!object)
        return;
    auto &table = entries();
    auto it = table.find(object);
    // With two holds and a release pending, the first reset() goes from 2 to 1 and stops here; the
    // second reaches 0 and schedules the deletion.
    if (it == table.end() || --it->holds > 0)
        return;
    const bool pending = it->releasePending;
    // Taken out before forget() erases the entry that owns it.
    std::function<bool()> check = std::move(it->stillUnwanted);
    forget(object);
    if (pending)
        scheduleDeletion(object, std::move(check));
}

void ObjectLifetime::destroyWhenFree(QObject *object, std::function<bool()> stillUnwanted)
{
    if (!object)
        return;
    auto &table = entries();
    auto it = table.find(object);
    if (it != table.end() && it->holds > 0) {
        // A repeated request while held replaces the earlier check, so only the latest one is
        // asked.
        it->releasePending = true;
        it->stillUnwanted = std::move(stillUnwanted);
        return;
    }
    scheduleDeletion(object, std::move(stillUnwanted));
}

bool ObjectLifetime::isHeld(const QObject *object)
{
    const auto it = entries().constFind(object);
    return it != entries().constEnd() && it->holds > 0;
}

bool ObjectLifetime::isReleasePending(const QObject *object)
{
    const auto it = entries().constFind(object);
    return it != entries().constEnd() && it->releasePending;
}
