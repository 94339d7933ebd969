/*
 * Exercises how NSNotificationCenter picks observers by name and sender, and when it lets a
 * registration go. A post either delivers at once or waits in the PlatformScheduler queue until
 * PlatformClock::advance() runs it, so the clock is virtual and the queue is emptied around each
 * test. The center is one shared object and registrations would carry over from test to test, so
 * the tests remove them or let the death of an observer or sender do it.
 */
#include "NSNotificationCenter.h"
#include "PlatformClock.h"
#include "PlatformScheduler.h"

#include <QtTest>

#include <memory>

namespace {

const QString kA = QStringLiteral("A");
const QString kB = QStringLiteral("B");

} // namespace

class Listener : public QObject
{
    Q_OBJECT
public:
    QStringList seen;
public slots:
    void heard(const NSNotification &n)
    {
        // Name and v value in one string, such as "A:1", let a single list show both what arrived
        // and in which order.
        seen << n.name() + QLatin1Char(':') + n.userInfo().value(QStringLiteral("v")).toString();
    }
};

class TestNotifications : public QObject
{
    Q_OBJECT

    NSNotificationCenter *center() { return NSNotificationCenter::defaultCenter(); }

private slots:
    void init()
    {
        PlatformScheduler::clear();
        PlatformClock::useVirtualTime(1000);
    }
    void cleanup() { PlatformScheduler::clear(); }

    void namesAndSendersSelectObservers()
    {
        QObject player1, player2;
        Listener any, one, everything;
        center()->addObserverSelectorNameObject(&any, "heard:", kA, nullptr);
        center()->addObserverSelectorNameObject(&one, "heard:", kA, &player1);
        // An empty name stands for any name, just as a null sender stands for any sender.
        center()->addObserverSelectorNameObject(&everything, "heard:", QString(), nullptr);

        center()->postNotificationNameObject(kA, &player1, { { QStringLiteral("v"), 1 } });
        center()->postNotificationNameObject(kA, &player2, { { QStringLiteral("v"), 2 } });
        center()->postNotificationNameObject(kB, &player1, { { QStringLiteral("v"), 3 } });

        QCOMPARE(any.seen, QStringList({ "A:1", "A:2" }));
        QCOMPARE(one.seen, QStringList({ "A:1" }));
        QCOMPARE(everything.seen, QStringList({ "A:1", "A:2", "B:3" }));

        // Removal by name and sender: only the registrations that match both go.
        center()->removeObserverNameObject(&one, kA, &player2);
        center()->removeObserverNameObject(&any, kB, nullptr);
        center()->postNotificationNameObject(kA, &player1, { { QStringLiteral("v"), 4 } });
        QCOMPARE(any.seen.last(), QStringLiteral("A:4"));
        QCOMPARE(one.seen.last(), QStringLiteral("A:4"));
        center()->removeObserverNameObject(&one, kA, &player1);
        center()->removeObserverNameObject(&any, kA, nullptr);
        center()->postNotificationNameObject(kA, nullptr, { { QStringLiteral("v"), 5 } });
        // Only everything was still registered for the last post: any stays at 1, 2, 4 and one at
        // 1, 4.
        QCOMPARE(any.seen.size(), 3);
        QCOMPARE(one.seen.size(), 2);
        QCOMPARE(everything.seen.last(), QStringLiteral("A:5"));

        center()->removeObserver(&any);
        center()->removeObserver(&one);
        center()->removeObserver(&everything);
        QCOMPARE(center()->observationCount(&everything), 0);
    }

    void destroyedObserversAndSendersAreDropped()
    {
        auto listener = std::make_unique<Listener>();
        auto sender = std::make_unique<QObject>();
        Listener other;
        center()->addObserverSelectorNameObject(listener.get(), "heard", kA, nullptr);
        center()->addObserverSelectorNameObject(&other, "heard", kA, sender.get());
        QCOMPARE(center()->observationCount(&other), 1);
        listener.reset();
        sender.reset();
        // other is still alive here, so the count falls from 1 to 0 through the sender's death
        // alone.
        QCOMPARE(center()->observationCount(&other), 0);
        // A new object at the old sender's address does not revive the registration.
        QObject newcomer;
        // Nor may the registration have turned into one for any sender, which a sender pointer
        // merely set to null would mean.
        center()->postNotificationNameObject(kA, &newcomer);
        QVERIFY(other.seen.isEmpty());
    }

    // The first handler removes an observer not yet reached, adds a new one and removes itself.
    // The first post must therefore call it alone, and the second post only third.
    void handlersMayChangeRegistrationsDuringADelivery()
    {
        QObject first, second, third;
        QStringList calls;
        center()->addObserverForName(&first, kA, nullptr, [&](const NSNotification &) {
            calls << QStringLiteral("first");
            center()->removeObserver(&second); // not called by this delivery
            center()->addObserverForName(&third, kA, nullptr,
                [&](const NSNotification &) { calls << QStringLiteral("third"); });
            // This comes last, so the lambda touches none of its captures after its own
            // registration is gone.
            center()->removeObserver(&first); // itself, while running
        });
        center()->addObserverForName(&second, kA, nullptr,
            [&](const NSNotification &) { calls << QStringLiteral("second"); });
        center()->postNotificationNameObject(kA, nullptr);
        QCOMPARE(calls, QStringList({ "first" }));
        center()->postNotificationNameObject(kA, nullptr);
        QCOMPARE(calls, QStringList({ "first", "third" }));
        center()->removeObserver(&third);
    }

    void postingOnTheNextTurn()
    {
        Listener listener, ofGone;
        auto gone = std::make_unique<QObject>();
        QObject stays;
        center()->addObserverSelectorNameObject(&listener, "heard", kA, nullptr);
        center()->addObserverSelectorNameObject(&ofGone, "heard", kA, gone.get());
        center()->postNotificationOnNextTurn(
            NSNotification(kA, &stays, { { QStringLiteral("v"), 1 } }));
        center()->postNotificationOnNextTurn(
            NSNotification(kA, gone.get(), { { QStringLiteral("v"), 2 } }));
        center()->postNotificationOnNextTurn(
            NSNotification(kA, nullptr, { { QStringLiteral("v"), 3 } }));
        QVERIFY(listener.seen.isEmpty());
        // The sender dies between posting and delivery: its notice with v = 2 must survive, while
        // ofGone's registration goes with the sender.
        gone.reset();
        // Advancing by zero is enough to run what was queued for the next turn, in posting order.
        PlatformClock::advance(0);
        // The gone sender's notice still reaches observers of any sender.
        QCOMPARE(listener.seen, QStringList({ "A:1", "A:2", "A:3" }));
        QVERIFY(ofGone.seen.isEmpty());
        center()->removeObserver(&listener);
    }
};

QTEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
