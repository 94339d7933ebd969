/*
 * Calls methods by name through Qt's meta-object system, at once or after a delay. The selector is
 * cut to its bare name, matched against the target's methods, and the arguments are converted
 * before a direct call. Delayed calls go through PlatformScheduler and end in that same call; one
 * shared list pairs them with their task ids, so that they can be cancelled.
 */
#include "NSObject.h"

#include "PlatformScheduler.h"

#include <QMetaMethod>

#include <vector>

namespace {

// Cuts at the first colon: "setTitle:forState:" gives "setTitle", while "reload" stays whole.
QByteArray methodName(QByteArrayView selector)
{
    QByteArray name = selector.toByteArray();
    const qsizetype colon = name.indexOf(':');
    if (colon >= 0)
        name.truncate(colon);
    return name;
}

struct DelayedCall
{
    QPointer<QObject> target;
    QByteArray selector;
    QVariant object;
    PlatformScheduler::TaskId task;
};

std::vector<DelayedCall> &delayedCalls()
{
    static std::vector<DelayedCall> calls;
    return calls;
}

// An invalid variant matches only another invalid one; QObject pointers match by address, whatever
// pointer class each variant holds.
bool sameArgument(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    const bool aObj = a.metaType().flags().testFlag(QMetaType::PointerToQObject);
    const bool bObj = b.metaType().flags().testFlag(QMetaType::PointerToQObject);
    if (aObj || bObj)
        return aObj && bObj && a.value<QObject *>() == b.value<QObject *>();
    return a == b;
}

} // namespace

bool NSObject::performSelector(QObject *target, QByteArrayView selector, const QVariantList &args)
{
    if (!target)
        return false;
    const QByteArray name = methodName(selector);
    const QMetaObject *mo = target->metaObject();
    // Prefer the overload that takes the most of the given arguments.
    int best = -1;
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != name || m.parameterCount() > args.size())
            continue;
        // The strict comparison keeps the first of equals, and inherited methods come first. With
        // one argument, f(x) beats f(), and f(x, y) was passed over above.
        if (best < 0 || m.parameterCount() > mo->method(best).parameterCount())
            best = i;
    }
    if (best < 0)
        return false;
    const QMetaMethod m = mo->method(best);
    // Keeps the converted values alive until the invoke, since the generic arguments only point at
    // them.
    QVariant converted[10];
    QGenericArgument gen[10];
    const int n = std::min(m.parameterCount(), 10);
    for (int i = 0; i < n; ++i) {
        const QMetaType type = m.parameterMetaType(i);
        QVariant v = args.at(i);
        if (type == QMetaType::fromType<QVariant>()) {
            converted[i] = QVariant::fromValue(v);
            gen[i] = QGenericArgument("QVariant", &args.at(i));
            continue;
        }
        if (v.metaType() != type && !v.convert(type)) {
            // A failed conversion ends the call without trying a smaller overload, unless an
            // invalid argument meets a QObject pointer parameter.
            if (!(type.flags() & QMetaType::PointerToQObject) || args.at(i).isValid())
                return false;
            v = QVariant(type); // a null pointer for a missing object
        }
        converted[i] = v;
        gen[i] = QGenericArgument(type.name(), converted[i].constData());
    }
    return m.invoke(target, Qt::DirectConnection, gen[0], gen[1], gen[2], gen[3], gen[4], gen[5],
        gen[6], gen[7], gen[8], gen[9]);
}

bool NSObject::respondsToSelector(const QObject *target, QByteArrayView selector)
{
    if (!target)
        return false;
    const QByteArray name = methodName(selector);
    const QMetaObject *mo = target->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        if (mo->method(i).name() == name)
            return true;
    }
    return false;
}

void NSObject::performSelectorWithObjectAfterDelay(
    QObject *target, QByteArrayView selector, const QVariant &object, double delay)
{
    if (!target)
        return;
    const QByteArray sel = selector.toByteArray();
    // The id is known only once schedule returns, after the lambda is made, so the two share it
    // through this pointer.
    auto id = std::make_shared<PlatformScheduler::TaskId>(0);
    *id = PlatformScheduler::schedule(delay, target, [target, sel, object, id] {
        auto &calls = delayedCalls();
        // Unlisted before the call, so a cancel made inside the method no longer finds the running
        // task.
        std::erase_if(calls, [&](const DelayedCall &c) { return c.task == *id; });
        performSelector(target, sel, { object });
    });
    auto &calls = delayedCalls();
    // A callback unlists itself only when it runs; entries whose task ended otherwise are cleared
    // here.
    std::erase_if(
        calls, [](const DelayedCall &c) { return !PlatformScheduler::isPending(c.task); });
    calls.push_back({ target, sel, object, *id });
}

void NSObject::cancelPreviousPerformRequestsWithTargetSelectorObject(
    QObject *target, QByteArrayView selector, const QVariant &object)
{
    const QByteArray name = methodName(selector);
    // Only bare names are compared, so "load" also cancels a delayed "load:" with the same
    // argument.
    std::erase_if(delayedCalls(), [&](const DelayedCall &c) {
        if (c.target != target || methodName(c.selector) != name || !sameArgument(c.object, object))
            return false;
        PlatformScheduler::cancel(c.task);
        return true;
    });
}

void NSObject::cancelPreviousPerformRequestsWithTarget(QObject *target)
{
    std::erase_if(delayedCalls(), [&](const DelayedCall &c) {
        if (c.target != target)
            return false;
        PlatformScheduler::cancel(c.task);
        return true;
    });
}
