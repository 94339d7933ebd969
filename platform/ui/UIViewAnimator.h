#pragma once

#include "UIView.h"

#include <QEasingCurve>
#include <QGraphicsPixmapItem>
#include <QHash>
#include <QList>
#include <QPointer>

#include <memory>

// The engine behind UIView's animation blocks: collects the changes of an
// open block, turns each committed block into an animation and moves the
// shown values of its views on every scheduler tick (1/60 s) until the end,
// then tells the block's delegate. Internal to the view layer.
class UIViewAnimator
{
public:
    enum Property : unsigned {
        Bounds = 1 << 0,
        Center = 1 << 1,
        Transform = 1 << 2,
        Alpha = 1 << 3,
        Background = 1 << 4,
    };

    // A view's model value `prop` is about to change to a value already in
    // its model. Answers true when an animation will move the shown value
    // there, false when the caller must show it at once. Either way, a
    // running animation of the same property of the view lets go of it.
    static bool capture(UIView *view, Property prop);
    // The view goes away: drop it from every animation.
    static void forget(UIView *view);
    static bool isAnimating(const UIView *view);

    static void begin(const QString &animationID, const QVariant &context);
    static void commit();
    static bool inBlock();

    struct Record
    {
        QPointer<UIView> view;
        // The view's address, only to be compared (while the guard is set):
        // views are looked up while others are being destroyed, when a guard
        // may not be read as a UIView.
        const UIView *key = nullptr;
        unsigned mask = 0;
        UIView::State from;

        bool isOf(const UIView *v) const { return key == v && !view.isNull(); }
    };
    struct Block
    {
        QString id;
        QVariant context;
        double duration = 0.2;
        double delay = 0;
        UIViewAnimationCurve curve = UIViewAnimationCurveEaseInOut;
        double repeatCount = 0;
        bool autoreverses = false;
        bool fromCurrentState = false;
        QPointer<QObject> delegate;
        QByteArray willStart;
        QByteArray didStop;
        UIViewAnimationTransition transition = UIViewAnimationTransitionNone;
        QPointer<UIView> transitionView;
        QImage transitionSnapshot;
        QList<Record> records;
    };
    // The innermost open block, or null.
    static Block *openBlock();

    static bool s_enabled;
    static bool s_instant;

    static int runningCount();

private:
    struct Running
    {
        Block block;
        double start = 0;
        bool started = false;
        bool midpointPassed = false;
        QGraphicsPixmapItem *overlay = nullptr;
        QPointer<UIView> overlayOwner;
    };
    static void tick();
    static void ensureTicking();
    static void step(Running &r, double now, bool &ended, bool &finished);
    static void finish(std::shared_ptr<Running> r, bool finished);
    static void tellStop(const Block &b, bool finished);
    static void tellStart(const Block &b);
    static void applyProgress(Running &r, qreal eased, qreal linear);

    static QList<Block> s_open;
    static QList<std::shared_ptr<Running>> s_running;
    static quint64 s_tickTask;
};
