#pragma once

#include <QByteArray>
#include <QObject>
#include <QVariant>
#include <QVariantList>

// Selectors: an action is named by the receiver's method name, as on the phone
// ("mostraViewController", "fire:"); the method must be a slot or Q_INVOKABLE.
// Trailing colons are ignored. Arguments are QVariants; a QObject pointer
// argument converts to the method's parameter type by qobject_cast.
class NSObject
{
public:
    // Calls `selector` on `target` with as many of `args` as the method takes.
    // Answers false when there is no target or no such method, or when an
    // argument cannot be converted.
    static bool performSelector(
        QObject *target, QByteArrayView selector, const QVariantList &args = {});
    static bool respondsToSelector(const QObject *target, QByteArrayView selector);

    // The delayed call of the run loop: `selector` with `object` as its one
    // argument (none when the method takes none) after `delay` seconds. Never
    // fires into a target that has been destroyed.
    static void performSelectorWithObjectAfterDelay(
        QObject *target, QByteArrayView selector, const QVariant &object, double delay);
    // Cancels the pending delayed calls of `target` whose selector and argument
    // equal the given ones.
    static void cancelPreviousPerformRequestsWithTargetSelectorObject(
        QObject *target, QByteArrayView selector, const QVariant &object);
    // Cancels every pending delayed call of `target`.
    static void cancelPreviousPerformRequestsWithTarget(QObject *target);

    // Wraps a QObject pointer for the argument lists above.
    static QVariant object(QObject *o) { return QVariant::fromValue(o); }
};
