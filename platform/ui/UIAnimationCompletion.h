#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Runs a view animation block and calls back once it has ended (its
// did-stop), for the controllers' slides. With animations instant or
// disabled the end comes on the next turn of the run loop. Internal to the
// UI layer.
class UIAnimationCompletion : public QObject
{
    Q_OBJECT
public:
    // Opens a block named `animationID` of `duration` seconds (ease in and
    // out), runs `changes` inside it, commits, and calls `done` when the
    // block stops. `done` is dropped if `guard` dies first.
    static void animate(const QString &animationID, double duration, QObject *guard,
                        const std::function<void()> &changes, std::function<void()> done);

    Q_INVOKABLE void animationDidStop();

private:
    UIAnimationCompletion() = default;
    std::function<void()> m_done;
};
