/*
 * Wraps a block of view changes in a named animation and turns the view layer's did-stop message
 * into one call of a function object.
 */
#include "UIAnimationCompletion.h"

#include "UIView.h"

#include <QPointer>

void UIAnimationCompletion::animate(const QString &animationID, double duration, QObject *guard,
                                    const std::function<void()> &changes, std::function<void()> done)
{
    auto *c = new UIAnimationCompletion;
    QPointer<QObject> g(guard);
    // The guard is looked at when the block ends, not when it starts, so a guard destroyed in
    // between drops the callback.
    c->m_done = [g, done = std::move(done)] {
        if (g && done)
            done();
    };
    // The completion object dies with the guard when the block never stops.
    if (guard)
        connect(guard, &QObject::destroyed, c, &QObject::deleteLater);
    UIView::beginAnimationsContext(animationID);
    UIView::setAnimationDuration(duration);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    UIView::setAnimationDelegate(c);
    UIView::setAnimationDidStopSelector("animationDidStop");
    if (changes)
        changes();
    UIView::commitAnimations();
}

void UIAnimationCompletion::animationDidStop()
{
    // Taken out of the member first, so a second stop would find nothing to call.
    std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    deleteLater();
    if (done)
        done();
}
