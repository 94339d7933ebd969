/*
 * Runs a set of view controllers, bars and windows under Qt Test and checks what each screen is
 * told, in which order, and where the views end up. Screens made from the probe class append a
 * line to one shared log, and the tests compare that log with an exact list and empty it in the
 * same step. Time is virtual: slides and deferred deletions go forward when a test advances the
 * clock, so a half-finished slide can be looked at. A fresh window is made before each test and
 * destroyed after it, followed by one turn of the clock that lets pending deletions run before the
 * next test starts.
 */
#include "InterfaceBuilder.h"
#include "NSObject.h"
#include "ObjectLifetime.h"
#include "PlatformClock.h"
#include "PlatformScheduler.h"
#include "UIApplication.h"
#include "UIBarButton.h"
#include "UIBarButtonItem.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBar.h"
#include "UITabBarController.h"
#include "UITabBarControllerDelegate.h"
#include "UITabBarItem.h"
#include "UIToolbar.h"
#include "UITransitionView.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <QDir>
#include <QtTest>

#include <memory>

namespace {
// Kept outside the test class because probes write to it from their own methods and destructors,
// some of which run on a later turn. An entry left behind would break the next exact comparison,
// so init() and cleanup() both empty it.
QStringList g_log;
} // namespace

// A screen that writes each life-cycle call into the log as "name:call".
class Probe : public UIViewController
{
    Q_OBJECT
public:
    // One string serves as log prefix and as title, so the tests can expect the same word in the
    // log, on the navigation bar, on a back button and on a tab.
    explicit Probe(const QString &name, const QString &nib = QString())
        : UIViewController(nib)
    {
        setObjectName(name);
        setTitle(name);
    }
    // The object name can still be read here, since the QObject part of the object is destroyed
    // after this body has run.
    ~Probe() override { g_log << objectName() + ":deleted"; }
    void loadView() override
    {
        // Logged before the base class builds the view, so that this entry comes ahead of whatever
        // the building sets off.
        g_log << objectName() + ":load";
        UIViewController::loadView();
    }
    void viewDidLoad() override { g_log << objectName() + ":didLoad"; }
    // The asterisk stands for the animated flag: "A:willAppear*" is an animated call,
    // "A:willAppear" an instant one. A wrong flag therefore fails the comparison just as a wrong
    // order does. The next three methods follow the same pattern.
    void viewWillAppear(bool a) override { g_log << objectName() + (a ? ":willAppear*" : ":willAppear"); }
    void viewDidAppear(bool a) override { g_log << objectName() + (a ? ":didAppear*" : ":didAppear"); }
    void viewWillDisappear(bool a) override { g_log << objectName() + (a ? ":willDisappear*" : ":willDisappear"); }
    void viewDidDisappear(bool a) override { g_log << objectName() + (a ? ":didDisappear*" : ":didDisappear"); }
    void didReceiveMemoryWarning() override { g_log << objectName() + ":memory"; }

    QPointer<UIView> outlet; // filled by an interface builder function
    // One entry for each tap, so a test can check both how often the action ran and which item
    // sent it. The items are not owned here.
    QList<QObject *> senders;
public slots:
    // Bar button items name this slot by the string "tapped", so a new name or a move out of the
    // slots section would go unnoticed until a test taps. popSelf() is reached the same way and
    // shows that an action may also take no argument.
    void tapped(UIBarButtonItem *sender) { senders << sender; }
    void popSelf()
    {
        // The action of a button on this very screen's bar: the button view
        // goes away while its own touch handler runs.
        navigationController()->popViewControllerAnimated(false);
    }
};

// A screen that shows the navigation bar as it appears, as screens pushed on
// a stack whose root hides the bar do.
class BarShowingProbe : public Probe
{
    Q_OBJECT
public:
    using Probe::Probe;
    void viewWillAppear(bool animated) override
    {
        // Logged first, then the bar is changed, which alters the height of the content area while
        // the push is still being set up. The first argument below is the hidden state, the second
        // the animated flag handed on from the push.
        Probe::viewWillAppear(animated);
        navigationController()->setNavigationBarHiddenAnimated(false, animated);
    }
};

// The way the application's root tab bar controller reshapes the container
// when its view loads: 48 points less at the bottom.
class ReshapingTabs : public UITabBarController
{
    Q_OBJECT
public:
    void viewDidLoad() override
    {
        UITabBarController::viewDidLoad();
        for (UIView *sub : view()->subviews()) {
            // className() gives the exact class of the object, so a subclass of the transition
            // view would not match. The test further down checks that the controller really uses
            // this class name.
            if (QByteArray(sub->metaObject()->className()) == "UITransitionView") {
                const QRectF f = sub->frame();
                // Takes 48 off whatever height the container has. With a 480 point view and a 49
                // point tab bar the container is 431 high, and 431 - 48 leaves 383.
                sub->setFrame(QRectF(0, 0, 320, f.height() - 48));
            }
        }
    }
};

// Lets a test turn down one tab and records the selections that are reported. It holds plain
// pointers and owns none of the controllers.
class RefusingDelegate : public UITabBarControllerDelegate
{
public:
    // With -1 every controller in the tab list is allowed, because indexOf() gives -1 only for a
    // controller that is not in the list.
    int refuseIndex = -1;
    QList<UIViewController *> selected;
    bool tabBarControllerShouldSelectViewController(UITabBarController *tabs, UIViewController *c) override
    {
        return tabs->viewControllers().indexOf(c) != refuseIndex;
    }
    void tabBarControllerDidSelectViewController(UITabBarController *, UIViewController *c) override
    {
        selected << c;
    }
};

// Qt Test runs the private slots in the order of their declaration, with init() and cleanup()
// around each one and around each row of a "_data" slot. The helpers above the slots section are
// ordinary members, so they are not taken for tests.
class TestControllers : public QObject
{
    Q_OBJECT

    QStringList takeLog()
    {
        // Reading also empties the log, so each comparison covers just what happened since the
        // last one. A call whose result is dropped throws away the entries of the set-up.
        QStringList l = g_log;
        g_log.clear();
        return l;
    }
    // Lets pending zero-second tasks (deferred deletions) run.
    static void turn() { PlatformClock::advance(0); }
    // Gives the middle of a tab in window points. For index 1 of 3 the x is 320 / 3 * 1.5 = 160,
    // and y 455 lies inside the tab bar, which runs from 431 to 480.
    static QPointF tabPoint(int index, int count) { return QPointF(320.0 / count * (index + 0.5), 455); }

private slots:
    void init()
    {
        // Drops tasks that an earlier test may have left waiting, so they can't run in the middle
        // of this one.
        PlatformScheduler::clear();
        PlatformClock::useVirtualTime(1'000'000);
        // Animated changes have to take time here, since several tests look at the state between
        // the "will" and the "did" calls.
        UIView::setAnimationsInstant(false);
        g_log.clear();
        m_window.reset(new UIWindow);
    }
    void cleanup()
    {
        // The order matters: destroying the window may leave deletions waiting, the turn runs
        // them, and the entries they write are cleared last.
        m_window.reset();
        turn();
        g_log.clear();
    }

    // Follows two tabs through first display, switching and removal. Screens that are covered or
    // on the other tab must neither load a view nor be told anything.
    void firstDisplayAndTabSwitchesTellOnlyTheShownScreens()
    {
        auto *tabs = new UITabBarController;
        auto *a = new Probe("A");
        auto *b = new Probe("B");
        auto *navA = new UINavigationController(a);
        auto *navB = new UINavigationController(b);
        tabs->setViewControllers({navA, navB});
        QVERIFY(takeLog().isEmpty()); // nothing is built before it is shown

        m_window->addSubview(tabs->view());
        QCOMPARE(takeLog(), (QStringList{"A:load", "A:didLoad", "A:willAppear", "A:didAppear"}));

        // A push on the tab that is not shown builds and tells nothing.
        auto *b2 = new Probe("B2");
        // Asks for an animated push, yet there is nothing on screen to slide. B2 simply becomes
        // the top of its stack and is the one loaded when the tab is chosen.
        navB->pushViewControllerAnimated(b2, true);
        QVERIFY(takeLog().isEmpty());

        // The leaving screen gets its "will" call before the new one is loaded, and both "did"
        // calls come after both "will" calls.
        tabs->setSelectedIndex(1);
        QCOMPARE(takeLog(), (QStringList{"A:willDisappear", "B2:load", "B2:didLoad", "B2:willAppear",
                                         "A:didDisappear", "B2:didAppear"}));
        // B was covered before its tab was ever shown, so its view has never been needed.
        QCOMPARE(b->appearanceState(), UIViewController::Disappeared);
        QVERIFY(!b->isViewLoaded());

        tabs->setSelectedIndex(0);
        QCOMPARE(takeLog(), (QStringList{"B2:willDisappear", "A:willAppear", "B2:didDisappear", "A:didAppear"}));
        tabs->setSelectedIndex(0); // already shown
        QVERIFY(takeLog().isEmpty());

        // Taking the whole tree out of the window tells the shown screen.
        tabs->view()->removeFromSuperview();
        turn();
        QCOMPARE(takeLog(), (QStringList{"A:willDisappear", "A:didDisappear"}));
        // Deleting the tab controller frees both stacks and their screens at once. Only the number
        // of entries is compared, which leaves the order of deletion open.
        delete tabs;
        QCOMPARE(takeLog().size(), 3); // A, B, B2 deleted with the tabs
    }

    void pushAndPopTellBothScreens_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("instant") << false;
        QTest::newRow("animated") << true;
    }
    // Pushes and pops one screen, instantly and with a slide, and checks the calls, the frames and
    // when the popped screen is deleted.
    void pushAndPopTellBothScreens()
    {
        QFETCH(bool, animated);
        const QString star = animated ? "*" : "";
        auto *a = new Probe("A");
        UINavigationController nav(a);
        m_window->addSubview(nav.view());
        // Throws away the entries from A's own loading and first appearance.
        takeLog();

        auto *b = new Probe("B");
        nav.pushViewControllerAnimated(b, animated);
        QStringList expected{"B:load", "B:didLoad", "A:willDisappear" + star, "B:willAppear" + star};
        // An animated push returns after the first four entries, and the two "did" calls follow
        // when the slide ends. For an instant push the list is not cleared, so all six are
        // compared in one go below.
        if (animated) {
            QCOMPARE(takeLog(), expected);
            QVERIFY(nav.isTransitioning());
            // Half way the new screen is sliding in from the right.
            PlatformClock::advance(UINavigationController::kSlideDuration / 2);
            // The presentation frame is where the view is drawn at this moment, so halfway through
            // its x must lie strictly between 320, the start, and 0, the end.
            const qreal x = b->view()->presentationFrame().x();
            QVERIFY2(x > 0 && x < 320, qPrintable(QString::number(x)));
            // Together with the half above this makes one and a half durations, well past the end
            // of the slide.
            PlatformClock::advance(UINavigationController::kSlideDuration);
            expected.clear();
        }
        expected << "A:didDisappear" + star << "B:didAppear" + star;
        QCOMPARE(takeLog(), expected);
        QVERIFY(!nav.isTransitioning());
        QCOMPARE(b->view()->frame(), nav.contentView()->bounds());
        QVERIFY(!a->view()->superview()); // the covered screen left the container
        QCOMPARE(nav.topViewController(), b);
        QCOMPARE(b->navigationController(), &nav);

        // Held by a QPointer, which turns null by itself on deletion, so the test can ask later
        // whether the screen is gone.
        QPointer<UIViewController> popped = nav.popViewControllerAnimated(animated);
        QCOMPARE(popped.data(), b);
        QCOMPARE(nav.viewControllers(), QList<UIViewController *>{a});
        expected = {"B:willDisappear" + star, "A:willAppear" + star};
        if (!animated)
            expected << "B:didDisappear" << "A:didAppear"; // before the pop returns
        QCOMPARE(takeLog(), expected);
        // The popped screen is still there for the caller, then goes on the
        // turn after its slide.
        QVERIFY(popped);
        if (animated) {
            // The extra 0.1 leaves room for the deletion that follows the slide, so one advance
            // covers both and "B:deleted" comes last.
            PlatformClock::advance(UINavigationController::kSlideDuration + 0.1);
            QCOMPARE(takeLog(), (QStringList{"B:didDisappear*", "A:didAppear*", "B:deleted"}));
        } else {
            turn();
            QCOMPARE(takeLog(), QStringList{"B:deleted"});
        }
        QVERIFY(!popped);
        QVERIFY(!nav.popViewControllerAnimated(animated)); // the root stays
        // The controller is a local and goes at the end of this function, while the window lives
        // until cleanup(). Its view is therefore taken out of the window first. The other tests
        // with a local controller do the same.
        nav.view()->removeFromSuperview();
    }

    // A released screen that something still holds (its running request)
    // stays, views and all, until the hold ends; one taken back meanwhile
    // stays for good.
    void heldScreenOutlivesItsRelease_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("popped") << QStringLiteral("pop");
        QTest::newRow("modal dismissed") << QStringLiteral("modal");
        QTest::newRow("popped, pushed again") << QStringLiteral("again");
    }
    // Takes a screen away while a hold on it exists, then ends the hold. In the "again" row the
    // screen goes back on the stack before that, which must cancel its release.
    void heldScreenOutlivesItsRelease()
    {
        QFETCH(QString, how);
        auto *a = new Probe("A");
        UINavigationController nav(a);
        m_window->addSubview(nav.view());
        auto *b = new Probe("B");
        if (how == u"modal")
            a->presentModalViewControllerAnimated(b, false);
        else
            nav.pushViewControllerAnimated(b, false);
        QPointer<UIView> view = b->view();
        // Kept in a unique_ptr so that the hold can be ended at a chosen line below instead of at
        // the end of the scope.
        auto hold = std::make_unique<ObjectLifetime::Hold>(b);
        takeLog();

        QPointer<UIViewController> gone(b);
        if (how == u"modal")
            a->dismissModalViewControllerAnimated(false);
        else
            nav.popViewControllerAnimated(false);
        // Enough time for a deferred deletion to run, so the checks that follow show that the hold
        // is what keeps the screen and its view.
        PlatformClock::advance(1);
        QVERIFY(gone && view);
        QVERIFY(!takeLog().contains("B:deleted"));
        if (how == u"again")
            nav.pushViewControllerAnimated(b, false);
        // Ending the hold may only schedule the deletion. The code that ends it may still be using
        // the screen, so the object has to last until the next turn.
        hold.reset();
        QVERIFY(gone); // never inside the call that ends the hold
        turn();
        // The deletion is expected in two rows of three: for "pop" and "modal" both sides are
        // true, for "again" both are false.
        QCOMPARE(gone.isNull(), how != u"again");
        QCOMPARE(view.isNull(), how != u"again");
        nav.view()->removeFromSuperview();
    }

    // A screen that shows the bar while it appears ends up in the content
    // area below the bar, not in the taller area from before the push.
    void pushedScreenFitsTheAreaItsBarLeaves_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("instant") << false;
        QTest::newRow("animated") << true;
    }
    void pushedScreenFitsTheAreaItsBarLeaves()
    {
        QFETCH(bool, animated);
        auto *root = new Probe("A");
        UINavigationController nav(root);
        // Hidden before the view is shown, so the push starts from the taller content area and B's
        // willAppear makes it smaller.
        nav.setNavigationBarHidden(true);
        m_window->addSubview(nav.view());
        auto *b = new BarShowingProbe("B");
        nav.pushViewControllerAnimated(b, animated);
        // Goes past the end of the slide, because the frame that counts is the final one, after
        // both the push and the bar have settled.
        PlatformClock::advance(UINavigationController::kSlideDuration + 0.5);
        QVERIFY(!nav.isNavigationBarHidden());
        QCOMPARE(b->view()->frame(), nav.contentView()->bounds());
        nav.view()->removeFromSuperview();
    }

    // Pops two screens at once while the second push is still sliding. M lies between the two ends
    // and must not be told that it appears.
    void popToRootTellsOnlyTheTopAndTheRoot()
    {
        auto *root = new Probe("R");
        UINavigationController nav(root);
        m_window->addSubview(nav.view());
        auto *m = new Probe("M");
        auto *t = new Probe("T");
        nav.pushViewControllerAnimated(m, false);
        nav.pushViewControllerAnimated(t, true);
        // A new change while a slide runs ends that slide first.
        takeLog();
        const QList<UIViewController *> popped = nav.popToRootViewControllerAnimated(false);
        QCOMPARE(popped, (QList<UIViewController *>{m, t}));
        // The first two entries, with asterisks, are the running push being completed. The other
        // four belong to the instant pop. M gets no call from the pop, since it had already
        // disappeared.
        QCOMPARE(takeLog(), (QStringList{"M:didDisappear*", "T:didAppear*", "T:willDisappear",
                                         "R:willAppear", "T:didDisappear", "R:didAppear"}));
        turn();
        QCOMPARE(takeLog(), (QStringList{"M:deleted", "T:deleted"}));
        // The bar's items follow the stack, so only the root's item is left.
        QCOMPARE(nav.navigationBar()->items().size(), 1);
        QVERIFY(nav.popToRootViewControllerAnimated(true).isEmpty());
        nav.view()->removeFromSuperview();
    }

    // Checks where the back button's title comes from, when the button gives way to a left button,
    // and that a tap on it pops with a slide.
    void backButtonIsTitledByThePreviousScreenAndPops()
    {
        auto *a = new Probe("Previsioni");
        UINavigationController nav(a);
        nav.view()->setFrame(QRectF(0, 20, 320, 460));
        m_window->addSubview(nav.view());
        auto *b = new Probe("Dettaglio");
        nav.pushViewControllerAnimated(b, false);
        UINavigationBar *bar = nav.navigationBar();
        QCOMPARE(bar->shownTitle(), QStringLiteral("Dettaglio"));
        QVERIFY(bar->backButton());
        QCOMPARE(bar->backButton()->title(), QStringLiteral("Previsioni"));

        // The screen below may name its back button itself.
        a->navigationItem()->setBackBarButtonItem(
            new UIBarButtonItem(QStringLiteral("Indietro"), UIBarButtonItemStyleBordered, nullptr, nullptr));
        // No layout call is made in between: a change to the item of the screen below has to reach
        // the bar by itself.
        QCOMPARE(bar->backButton()->title(), QStringLiteral("Indietro"));

        // A left button takes the back button's place.
        auto *left = new UIBarButtonItem(UIBarButtonSystemItemDone, b, "tapped");
        b->navigationItem()->setLeftBarButtonItem(left);
        QVERIFY(!bar->backButton());
        // Clearing the left item must bring the back button back, so the bar has to work out its
        // left side anew on each change.
        b->navigationItem()->setLeftBarButtonItem(nullptr);
        QVERIFY(bar->backButton());

        takeLog();
        // tapAtPoint() takes window coordinates, so the middle of the button is converted from the
        // button's own space first.
        const QPointF tap = bar->backButton()->convertPointToView(bar->backButton()->bounds().center(), m_window.get());
        m_window->tapAtPoint(tap);
        PlatformClock::advance(1);
        QCOMPARE(nav.viewControllers(), QList<UIViewController *>{a});
        QCOMPARE(takeLog(), (QStringList{"Dettaglio:willDisappear*", "Previsioni:willAppear*",
                                         "Dettaglio:didDisappear*", "Previsioni:didAppear*",
                                         "Dettaglio:deleted"}));
        QVERIFY(!bar->backButton());
        nav.view()->removeFromSuperview();
    }

    // Covers the case in which a tap removes the very button that is handling it. The pop takes
    // effect inside the tap, but the button must live until its handler has returned.
    void aButtonThatPopsItsOwnScreenSurvivesItsTap()
    {
        auto *a = new Probe("A");
        UINavigationController nav(a);
        m_window->addSubview(nav.view());
        auto *b = new Probe("B");
        b->navigationItem()->setRightBarButtonItem(
            new UIBarButtonItem(QStringLiteral("Chiudi"), UIBarButtonItemStyleBordered, b, "popSelf"));
        nav.pushViewControllerAnimated(b, false);
        // Watched by a QPointer, as the button is expected to be deleted before the test ends.
        QPointer<UIBarButton> button = nav.navigationBar()->rightButton();
        QVERIFY(button);
        m_window->tapAtPoint(button->convertPointToView(button->bounds().center(), m_window.get()));
        QCOMPARE(nav.topViewController(), a);
        // The stack has already changed by now, but the button and its screen are deleted only on
        // this turn.
        turn();
        QVERIFY(!button);
        QVERIFY(g_log.contains("B:deleted"));
        nav.view()->removeFromSuperview();
    }

    void titleViewTakesTheTitlesPlace()
    {
        auto *a = new Probe("Previsioni");
        UINavigationController nav(a);
        m_window->addSubview(nav.view());
        UINavigationBar *bar = nav.navigationBar();
        QCOMPARE(bar->topItem(), a->navigationItem());
        QCOMPARE(bar->shownTitle(), QStringLiteral("Previsioni"));

        // Each page puts a new title view in place of the previous one.
        QPointer<UIView> first = new UIView(QRectF(0, 0, 120, 20));
        a->navigationItem()->setTitleView(first);
        QCOMPARE(bar->shownTitleView(), first.data());
        QCOMPARE(first->superview(), bar);
        // On the 320 by 44 bar, x is (320 - 120) / 2 = 100 and y is (44 - 20) / 2 = 12.
        QCOMPARE(first->frame(), QRectF(100, 12, 120, 20)); // centred on the bar
        QVERIFY(bar->shownTitle().isEmpty());
        QPointer<UIView> second = new UIView(QRectF(0, 0, 400, 30));
        a->navigationItem()->setTitleView(second);
        // The old view leaves the bar at once, while its deletion waits for the next turn.
        QVERIFY(!first->superview());
        turn();
        QVERIFY(!first); // the replaced one is released
        QCOMPARE(second->superview(), bar);
        // The view asked for 400 points on a bar of 320, so its own width can't be kept.
        QVERIFY(second->frame().width() <= 310); // narrowed to the bar
        // Without a title view the bar falls back to the text title, which was kept in the
        // meantime.
        a->navigationItem()->setTitleView(nullptr);
        QCOMPARE(bar->shownTitle(), QStringLiteral("Previsioni"));
        turn();
        QVERIFY(!second);
        nav.view()->removeFromSuperview();
    }

    void toolbarSharesTheRoomAmongFlexibleSpaces()
    {
        // Declared before the toolbar and so destroyed after it, which means the items never
        // outlive their target.
        Probe target("T");
        UIToolbar bar(QRectF(0, 0, 320, 44));
        auto *close = new UIBarButtonItem(QStringLiteral("Chiudi"), UIBarButtonItemStyleBordered, &target, "tapped");
        auto *fixed = new UIBarButtonItem(UIBarButtonSystemItemFixedSpace, nullptr, nullptr);
        fixed->setWidth(40);
        auto *refresh = new UIBarButtonItem(UIBarButtonSystemItemRefresh, &target, "tapped");
        bar.setItems({close, new UIBarButtonItem(UIBarButtonSystemItemFlexibleSpace, nullptr, nullptr),
                      refresh, fixed});
        // These items were made without a parent, so the toolbar becomes their owner. An item that
        // already has a parent keeps it, as the test with two bars shows.
        QCOMPARE(close->parent(), &bar); // adopted
        UIView *closeView = bar.viewForItemAtIndex(0);
        UIView *refreshView = bar.viewForItemAtIndex(2);
        QVERIFY(closeView && refreshView);
        QVERIFY(!bar.viewForItemAtIndex(1)); // spaces have no view
        QCOMPARE(closeView->frame().left(), 6.0);
        // The flexible space pushes the rest to the right; the fixed one keeps 40 points.
        QCOMPARE(refreshView->frame().right() + 6 + 40 + 6, 320.0);
        QCOMPARE(closeView->frame().center().y(), 22.0);
    }

    // An item is a model and not a view: two bars can show it at the same time, each through a
    // button of its own, and a change to the item must reach both.
    void oneItemOnTwoBars()
    {
        auto *a = new Probe("A");
        auto *b = new Probe("B");
        auto *tabs = new UITabBarController;
        auto *navA = new UINavigationController(a);
        auto *navB = new UINavigationController(b);
        tabs->setViewControllers({navA, navB});
        m_window->addSubview(tabs->view());
        // Kept by its maker, shown on both screens (as the hourly toggle is).
        auto *shared = new UIBarButtonItem(UIImage(), UIBarButtonItemStyleBordered, a, "tapped", a);
        shared->setTitle(QStringLiteral("Ora"));
        a->navigationItem()->setRightBarButtonItem(shared);
        b->navigationItem()->setRightBarButtonItem(shared);
        // Being put on two bars has not changed the owner. If a bar took the item over, the other
        // would be left with a deleted one once the first went.
        QCOMPARE(shared->parent(), a);
        tabs->setSelectedIndex(1); // lays B's bar out
        UIBarButton *onA = navA->navigationBar()->rightButton();
        UIBarButton *onB = navB->navigationBar()->rightButton();
        QVERIFY(onA && onB && onA != onB);
        QCOMPARE(onA->item(), shared);
        QCOMPARE(onB->item(), shared);

        const QPointF pointB = onB->convertPointToView(onB->bounds().center(), m_window.get());
        m_window->tapAtPoint(pointB);
        // The tap was on B's bar, but the action goes to the item's target, which is A.
        QCOMPARE(a->senders, QList<QObject *>{shared});

        shared->setEnabled(false);
        QVERIFY(!onA->isEnabled() && !onB->isEnabled());
        // A disabled button must swallow the tap without calling the action, so the count stays at
        // 1.
        m_window->tapAtPoint(pointB);
        QCOMPARE(a->senders.size(), 1);
        shared->setEnabled(true);
        shared->setTitle(QStringLiteral("Orario"));
        QCOMPARE(onA->title(), QStringLiteral("Orario"));
        // trigger() runs the action without any tap and returns true when it did, bringing the
        // count to 2.
        QVERIFY(shared->trigger());
        QCOMPARE(a->senders.size(), 2);
        delete tabs;
    }

    // Goes through the ways a tab can be chosen: by a tap, by code, by a tap on a disabled tab, by
    // one the delegate refuses, and by a tap on the tab already shown.
    void tabTapsAndDisabledItems()
    {
        auto *tabs = new UITabBarController;
        RefusingDelegate delegate;
        tabs->setDelegate(&delegate);
        QList<Probe *> screens;
        QList<UIViewController *> navs;
        for (const char *n : {"H", "F", "S"}) {
            screens << new Probe(n);
            navs << new UINavigationController(screens.last());
        }
        tabs->setViewControllers(navs);
        m_window->addSubview(tabs->view());
        QCOMPARE(tabs->tabBar()->items().at(1)->title(), QStringLiteral("F")); // the root's title
        takeLog();

        // Disabling the item blocks the tap before the delegate hears of it, so the selection, the
        // log and the delegate's list all stay as they were.
        navs.at(1)->tabBarItem()->setEnabled(false);
        m_window->tapAtPoint(tabPoint(1, 3));
        QCOMPARE(tabs->selectedIndex(), 0);
        QVERIFY(takeLog().isEmpty());
        QVERIFY(delegate.selected.isEmpty());

        // Code may select a disabled tab.
        tabs->setSelectedIndex(1);
        QCOMPARE(tabs->selectedViewController(), navs.at(1));
        QCOMPARE(tabs->tabBar()->selectedItem(), navs.at(1)->tabBarItem());
        takeLog();

        m_window->tapAtPoint(tabPoint(2, 3));
        QCOMPARE(tabs->selectedIndex(), 2);
        // The list holds the tapped tab alone. The selection made by code just before was not
        // reported to the delegate.
        QCOMPARE(delegate.selected, QList<UIViewController *>{navs.at(2)});
        QCOMPARE(takeLog(), (QStringList{"F:willDisappear", "S:load", "S:didLoad", "S:willAppear",
                                         "F:didDisappear", "S:didAppear"}));

        delegate.refuseIndex = 0;
        m_window->tapAtPoint(tabPoint(0, 3));
        QCOMPARE(tabs->selectedIndex(), 2);
        // The highlight on the bar has to stay with the shown controller when the delegate says
        // no, and not follow the finger.
        QCOMPARE(tabs->tabBar()->selectedItem(), navs.at(2)->tabBarItem());

        // A tap on the shown tab brings its stack back to the root.
        auto *deeper = new Probe("S2");
        // The list holds base class pointers. The cast is valid because each entry was made as a
        // navigation controller in the loop above.
        static_cast<UINavigationController *>(navs.at(2))->pushViewControllerAnimated(deeper, false);
        m_window->tapAtPoint(tabPoint(2, 3));
        PlatformClock::advance(1);
        QCOMPARE(static_cast<UINavigationController *>(navs.at(2))->topViewController(), screens.at(2));
        delete tabs;
    }

    // Checks that a container made smaller by a subclass keeps its size, and that the screens
    // inside it follow that size when the navigation bar comes and goes.
    void transitionViewCanBeReshapedBySubclass()
    {
        auto *tabs = new ReshapingTabs;
        auto *screen = new Probe("Pushed");
        auto *nav = new UINavigationController(new Probe("Root"));
        tabs->setViewControllers({nav});
        m_window->addSubview(tabs->view());
        nav->pushViewControllerAnimated(screen, false);

        QCOMPARE(tabs->view()->frame(), QRectF(0, 0, 320, 480));
        QCOMPARE(tabs->tabBar()->frame(), QRectF(0, 431, 320, 49));
        QCOMPARE(QByteArray(tabs->transitionView()->metaObject()->className()), QByteArray("UITransitionView"));
        // The 431 points above the tab bar less the 48 taken off by the subclass.
        QCOMPARE(tabs->transitionView()->frame(), QRectF(0, 0, 320, 383));
        // Below the status bar and the navigation bar, above the strip.
        const QRectF onScreen = screen->view()->convertRectToView(screen->view()->bounds(), m_window.get());
        // The top is 20 for the status bar plus 44 for the navigation bar, which makes 64, and 383
        // - 64 leaves 319.
        QCOMPARE(onScreen, QRectF(0, 64, 320, 319));

        nav->setNavigationBarHiddenAnimated(true, true);
        PlatformClock::advance(1);
        QVERIFY(nav->navigationBar()->isHidden());
        // With the bar gone the screen starts right under the status bar, and its height grows by
        // 44 to 383 - 20 = 363.
        QCOMPARE(screen->view()->convertRectToView(screen->view()->bounds(), m_window.get()),
                 QRectF(0, 20, 320, 363));
        nav->setNavigationBarHidden(false);
        QVERIFY(!nav->navigationBar()->isHidden());
        QCOMPARE(screen->view()->frame().height(), 319.0);
        delete tabs;
    }

    void modalScreensCoverTheWholeTree_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::addColumn<bool>("dismissedByItself");
        QTest::newRow("instant, by presenter") << false << false;
        QTest::newRow("animated, by itself") << true << true;
    }
    // Presents a screen from inside a tab and dismisses it, either through the presenter or
    // through the modal screen itself. Both ways must give the same calls.
    void modalScreensCoverTheWholeTree()
    {
        QFETCH(bool, animated);
        QFETCH(bool, dismissedByItself);
        const QString star = animated ? "*" : "";
        auto *tabs = new UITabBarController;
        auto *home = new Probe("Home");
        tabs->setViewControllers({new UINavigationController(home), new UINavigationController(new Probe("Other"))});
        m_window->addSubview(tabs->view());
        takeLog();

        auto *browser = new Probe("Browser");
        home->presentModalViewControllerAnimated(browser, animated);
        QCOMPARE(home->modalViewController(), browser);
        QCOMPARE(browser->parentViewController(), home);
        // The order differs from a push: here the new screen is loaded and gets its "will" call
        // before the presenter gets its own.
        QStringList expected{"Browser:load", "Browser:didLoad", "Browser:willAppear" + star, "Home:willDisappear" + star};
        if (animated) {
            QCOMPARE(takeLog(), expected);
            PlatformClock::advance(1);
            expected.clear();
        }
        expected << "Home:didDisappear" + star << "Browser:didAppear" + star;
        QCOMPARE(takeLog(), expected);
        // The modal view hangs directly in the window, beside the tab controller's view and not
        // inside it. That is how it can cover the tab bar too.
        QCOMPARE(browser->view()->superview(), m_window.get());
        QCOMPARE(browser->view()->frame(), QRectF(0, 20, 320, 460));
        QVERIFY(tabs->view()->isHidden());

        // A tab switch under the modal screen tells nobody.
        tabs->setSelectedIndex(1);
        QVERIFY(takeLog().isEmpty());
        tabs->setSelectedIndex(0);

        QPointer<UIViewController> gone(browser);
        if (dismissedByItself)
            browser->dismissModalViewControllerAnimated(animated);
        else
            home->dismissModalViewControllerAnimated(animated);
        PlatformClock::advance(1);
        // On the way back the presenter comes first in both pairs of calls, and the dismissed
        // screen is deleted after the last of them.
        QCOMPARE(takeLog(), (QStringList{"Home:willAppear" + star, "Browser:willDisappear" + star,
                                         "Home:didAppear" + star, "Browser:didDisappear" + star,
                                         "Browser:deleted"}));
        QVERIFY(!gone);
        QVERIFY(!home->modalViewController());
        QVERIFY(!tabs->view()->isHidden());
        delete tabs;
    }

    void interfaceFilesBuildTheViewAndOutlets()
    {
        // The builder function returns the root view and sets the owner's outlets on the way. Its
        // cast to Probe holds only as long as nothing but a Probe asks for this name.
        InterfaceBuilder::registerNib(QStringLiteral("ProbeNib"), [](UIViewController *owner) {
            auto *root = new UIView(QRectF(0, 0, 320, 367));
            auto *label = new UIView(QRectF(10, 10, 100, 20));
            // The tag gives a second way to the label, so the outlet can be compared with a lookup
            // in the finished tree.
            label->setTag(7);
            root->addSubview(label);
            static_cast<Probe *>(owner)->outlet = label;
            return root;
        });
        // No window is needed: asking for the view is enough to load it, and no appearance calls
        // follow.
        Probe withNib("N", QStringLiteral("ProbeNib"));
        QCOMPARE(withNib.view()->frame(), QRectF(0, 0, 320, 367));
        QCOMPARE(withNib.outlet.data(), withNib.view()->viewWithTag(7));
        QCOMPARE(takeLog(), (QStringList{"N:load", "N:didLoad"}));
        withNib.view(); // built once
        QVERIFY(takeLog().isEmpty());

        // A name that isn't registered must not fail: the screen gets a plain view of 320 by 460
        // instead.
        Probe missing("M", QStringLiteral("NoSuchNib"));
        QCOMPARE(missing.view()->frame(), QRectF(0, 0, 320, 460));
        // The registration would otherwise stay in place for the tests that follow.
        InterfaceBuilder::unregisterNib(QStringLiteral("ProbeNib"));
        takeLog();
    }

    void memoryWarningsKeepTheViews()
    {
        Probe a("A");
        UIView *v = a.view();
        takeLog();
        // A static call that reaches the living controllers. The exact comparison below thus also
        // relies on no probe from an earlier test still being alive.
        UIViewController::simulateMemoryWarning();
        QCOMPARE(takeLog(), QStringList{"A:memory"});
        // The same pointer and an empty log together show that the view was neither dropped nor
        // built again.
        QCOMPARE(a.view(), v);
        QVERIFY(takeLog().isEmpty());
    }

    void editButtonSwitchesEditing()
    {
        Probe a("A");
        UIBarButtonItem *edit = a.editButtonItem();
        QCOMPARE(a.editButtonItem(), edit);
        // Remembered instead of written out, so the test doesn't depend on the wording of the
        // button.
        const QString editTitle = edit->title();
        QVERIFY(edit->trigger());
        QVERIFY(a.isEditing());
        QCOMPARE(edit->style(), UIBarButtonItemStyleDone);
        QVERIFY(edit->title() != editTitle);
        // Switching the state by code must update the button as well, not just a tap on it.
        a.setEditing(false);
        QCOMPARE(edit->title(), editTitle);
    }

    // Draws a whole tree into a PNG file and samples a few pixels, which also covers badges, tab
    // images and a black bar style being drawn together.
    void screenshotOfANavigationStackInTabs()
    {
        auto *tabs = new UITabBarController;
        auto *home = new Probe("Home");
        auto *nav = new UINavigationController(home);
        auto *favs = new Probe("Preferiti");
        tabs->setViewControllers({nav, new UINavigationController(favs)});
        tabs->tabBar()->items().at(1)->setBadgeValue(QStringLiteral("3"));
        nav->tabBarItem()->setImage(UIImage::imageNamed(QStringLiteral("home")));
        tabs->viewControllers().at(1)->tabBarItem()->setImage(UIImage::imageNamed(QStringLiteral("preferiti")));
        m_window->addSubview(tabs->view());
        nav->navigationBar()->setBarStyle(UIBarStyleBlack);
        auto *detail = new Probe("Dettaglio");
        detail->navigationItem()->setRightBarButtonItem(
            new UIBarButtonItem(UIBarButtonSystemItemRefresh, nullptr, nullptr));
        nav->pushViewControllerAnimated(detail, false);
        detail->view()->setBackgroundColor(UIColor::whiteColor());

        // The environment variable picks the folder for the picture, and if it is unset or empty
        // the system's temporary folder is used.
        QString dir = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (dir.isEmpty())
            dir = QDir::tempPath();
        QDir().mkpath(dir);
        const QString path = dir + "/controllers-navigation-in-tabs.png";
        QVERIFY(m_window->grabPng(path, 2));
        // Read back from the file, so the check covers what was written. If it can't be loaded the
        // image is null and the size check fails.
        const QImage shot(path);
        QCOMPARE(shot.size(), QSize(640, 960));
        // The black navigation bar and the tab bar are drawn dark, the screen white.
        QVERIFY(qGray(shot.pixel(10, 2 * 30)) < 80);
        QVERIFY(qGray(shot.pixel(10, 2 * 470)) < 80);
        QVERIFY(qGray(shot.pixel(320, 2 * 200)) > 240);
        delete tabs;
    }

private:
    // Replaced in init() and destroyed in cleanup(), so no view hierarchy is carried from one test
    // to the next.
    std::unique_ptr<UIWindow> m_window;
};

// Supplies main(), which creates the application object and runs the tests. The moc output is
// included after it because the Q_OBJECT classes are declared in this source file and have to be
// known at that point.
QTEST_MAIN(TestControllers)
#include "tst_controllers.moc"
