#pragma once

#include "NSDate.h"
#include "PlatformScheduler.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

// A timer on the main run loop. The run loop keeps a scheduled timer alive
// until it fires (one-shot) or is invalidated; the timer then deletes itself
// later, so holders keep it in a QPointer<NSTimer>. The target is not owned:
// a timer whose target has gone away never fires.
class NSTimer : public QObject
{
    Q_OBJECT
public:
    // Calls `selector` on `target` after `seconds` (a 0-second timer fires on
    // the next turn of the loop), with the timer as the argument when the
    // method takes one; repeats every `seconds` when `repeats`.
    static NSTimer *scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(double seconds,
        QObject *target, QByteArrayView selector, const QVariant &userInfo, bool repeats);

    void invalidate();
    bool isValid() const { return m_valid; }
    NSDate fireDate() const;
    double timeInterval() const { return m_interval; }
    QVariant userInfo() const { return m_userInfo; }
    // Fires now (the target's action runs); a one-shot timer is then invalid.
    void fire();

private:
    NSTimer() = default;
    void arm(double seconds);

    QPointer<QObject> m_target;
    QByteArray m_selector;
    QVariant m_userInfo;
    double m_interval = 0;
    bool m_repeats = false;
    bool m_valid = false;
    PlatformScheduler::TaskId m_task = 0;
};
