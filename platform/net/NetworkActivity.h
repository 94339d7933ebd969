#pragma once

#include <QHash>
#include <QMetaObject>
#include <QObject>

// The network activity indicator's state. Every screen with a request under
// way marks itself active; the indicator shows while at least one is. Marks
// are per owner and idempotent, so a screen that turns its mark off twice, or
// off without having turned it on, cannot hide another screen's request. A
// QObject owner's mark goes when the owner is destroyed. The status bar
// watches visibleChanged(). Main thread only.
class NetworkActivity : public QObject
{
    Q_OBJECT
public:
    static NetworkActivity *instance();

    static void begin(const void *owner);
    static void end(const void *owner);
    // As above; the mark is also dropped when `owner` is destroyed.
    static void begin(QObject *owner);
    static void end(QObject *owner);
    // The phone's on/off switch, for code that has one indicator of its own.
    static void setActive(const void *owner, bool active);

    static bool isVisible();
    static bool isActive(const void *owner);
    static int activeCount();
    // Drops every mark (tests).
    static void reset();

signals:
    void visibleChanged(bool visible);

private:
    NetworkActivity() = default;
    void update(bool wasVisible);

    // owner -> the watch on its destruction (none for plain owners)
    QHash<const void *, QMetaObject::Connection> m_owners;
};
