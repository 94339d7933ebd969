/*
 * Runs a one-shot or repeating callback through PlatformScheduler tasks. Each task covers a single
 * firing: it clears m_task and calls fire(), which for a repeating timer books the next task
 * before the action runs, so the action can call invalidate() and stop the series.
 */
#include "NSTimer.h"

#include "NSObject.h"

NSTimer *NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(double seconds,
    QObject *target, QByteArrayView selector, const QVariant &userInfo, bool repeats)
{
    auto *timer = new NSTimer;
    timer->m_target = target;
    timer->m_selector = selector.toByteArray();
    timer->m_userInfo = userInfo;
    timer->m_interval = std::max(0.0, seconds);
    timer->m_repeats = repeats;
    timer->m_valid = true;
    timer->arm(timer->m_interval);
    return timer;
}

void NSTimer::arm(double seconds)
{
    m_task = PlatformScheduler::schedule(
        seconds, this,
        [this] {
            m_task = 0;
            fire();
        },
        "NSTimer " + m_selector);
}

void NSTimer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    PlatformScheduler::cancel(m_task);
    m_task = 0;
    deleteLater();
}

NSDate NSTimer::fireDate() const
{
    if (!m_valid || !m_task)
        return NSDate();
    return NSDate::dateWithTimeIntervalSince1970(PlatformScheduler::fireTime(m_task));
}

void NSTimer::fire()
{
    if (!m_valid)
        return;
    QPointer<NSTimer> self(this);
    // Zero means the booked task has just run; a manual fire() leaves a booked one alone. The
    // floor keeps a zero-second repeat from falling due again at the same instant.
    if (m_repeats && !m_task)
        arm(std::max(m_interval, 0.0001));
    if (!m_repeats) {
        PlatformScheduler::cancel(m_task);
        m_task = 0;
        m_valid = false;
    }
    if (m_target)
        NSObject::performSelector(m_target, m_selector, { NSObject::object(this) });
    // The action may have destroyed the timer, so self is tested before m_repeats is read.
    if (self && !m_repeats)
        deleteLater();
}
