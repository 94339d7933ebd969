/*
 * Manages one view, loaded on first use, together with its appearance callbacks, bar items, place
 * among containers and modal screens. view() runs loadView() and setView(), which also starts
 * watching the view's parent so that a top controller learns of entering or leaving a window.
 * Appearance changes come as a begin and an end call, each passed on to the children. Presenting
 * and dismissing a modal screen both begin these changes, leave the closing steps in m_modalFinish
 * and let finishModalTransition() run them once, when the slide ends or earlier if another
 * transition needs them done.
 */
#include "UIViewController.h"

#include "InterfaceBuilder.h"
#include "ObjectLifetime.h"
#include "PlatformScheduler.h"
#include "UIAnimationCompletion.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIKitText.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"
#include "UIView.h"
#include "UIWindow.h"

namespace {
constexpr double kModalDuration = 0.3;
constexpr qreal kStatusBarHeight = 20;
} // namespace

UIViewController::UIViewController(QObject *parent)
    : QObject(parent)
{
    // Goes through a lambda to the virtual-style hook on this object; with this as context the
    // connection ends when the controller is destroyed.
    connect(UIApplication::sharedApplication(), &UIApplication::memoryWarning, this,
        [this] { didReceiveMemoryWarning(); });
}

UIViewController::UIViewController(const QString &nibName, QObject *parent)
    : UIViewController(parent)
{
    m_nibName = nibName;
}

UIViewController::~UIViewController()
{
    if (m_view) {
        // Disconnected first, so that deleting the view below does not call windowChanged() on a
        // controller being destroyed.
        disconnect(m_view, nullptr, this, nullptr);
        m_view->setViewController(nullptr);
        // A view still in a view tree belongs to the tree.
        if (!m_view->superview())
            delete m_view.data();
    }
}

UIView *UIViewController::view()
{
    // The flag stops a recursion: a loadView() that asks for view() before setting one gets null
    // instead of loading again.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // Covers a loadView() of a subclass that sets no view.
        if (!m_view)
            setView(new UIView(QRectF(0, 0, 320, 460)));
        // Cleared before viewDidLoad(), which runs with the view in place and may call view()
        // freely.
        m_loadingView = false;
        viewDidLoad();
    }
    return m_view.data();
}

void UIViewController::setView(UIView *view)
{
    if (m_view == view)
        return;
    if (m_view) {
        disconnect(m_view, nullptr, this, nullptr);
        m_view->setViewController(nullptr);
        // A replaced view outside any view tree is released here; one with a superview is left to
        // its tree.
        if (!m_view->superview())
            m_view->release();
    }
    m_view = view;
    // The same view kept as a graphics item, for windowChanged() to read while the view is being
    // destroyed.
    m_viewItem = view;
    // Setting null is allowed: the next view() call then loads a view again and repeats
    // viewDidLoad().
    if (view) {
        view->setViewController(this);
        watchWindow();
    }
}

void UIViewController::loadView()
{
    // Without a nib name, or when the nib yields no view, a plain view is used.
    if (!m_nibName.isEmpty()) {
        if (UIView *v = InterfaceBuilder::instantiate(m_nibName, this)) {
            setView(v);
            return;
        }
    }
    setView(new UIView(QRectF(0, 0, 320, 460)));
}

void UIViewController::viewDidLoad() { }
void UIViewController::viewWillAppear(bool) { }
void UIViewController::viewDidAppear(bool) { }
void UIViewController::viewWillDisappear(bool) { }
void UIViewController::viewDidDisappear(bool) { }
void UIViewController::didReceiveMemoryWarning() { }

bool UIViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationPortrait;
}

// --------------------------------------------------------------- appearance

void UIViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Repeated calls in the same direction do nothing, but a change under way may be turned round:
    // from Disappearing the controller can go straight to Appearing.
    if (appearing) {
        if (m_appearance == Appearing || m_appearance == Appeared)
            return;
        // Loads the view first, so that viewDidLoad() comes before viewWillAppear().
        view();
        m_appearance = Appearing;
        m_appearanceAnimated = animated;
        willBeginAppearance(true);
        viewWillAppear(animated);
    } else {
        if (m_appearance == Disappearing || m_appearance == Disappeared)
            return;
        m_appearance = Disappearing;
        m_appearanceAnimated = animated;
        willBeginAppearance(false);
        viewWillDisappear(animated);
    }
    for (UIViewController *child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void UIViewController::endAppearanceTransition()
{
    const bool animated = m_appearanceAnimated;
    if (m_appearance == Appearing) {
        m_appearance = Appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Disappearing) {
        m_appearance = Disappeared;
        viewDidDisappear(animated);
    } else {
        // An end without a matching begin is ignored, and the children are not told either.
        return;
    }
    for (UIViewController *child : appearanceChildren())
        child->endAppearanceTransition();
}

// A controller at the top of a view tree is told when its view is put into a
// window or taken out of it; containers and presenters tell the others.
void UIViewController::watchWindow()
{
    // The unique connection keeps a second call for the same view from reporting each parent
    // change twice.
    connect(m_view, &QGraphicsObject::parentChanged, this, &UIViewController::windowChanged,
        Qt::UniqueConnection);
}

void UIViewController::windowChanged()
{
    if (parentViewController() || m_view.isNull())
        return;
    // The view signals the loss of its parent also while it is being
    // destroyed, when it is a UIView no more and nothing of it may be asked
    // as one: its parent is read from its graphics item, and a loss is
    // looked at on the next turn, when the guard says whether the view
    // still exists.
    const QGraphicsItem *item = m_viewItem;
    if (item->parentItem()) {
        // Only a controller that had disappeared is told here. Begin and end follow each other
        // directly, as no animation is involved.
        if (m_view->window() && m_appearance == Disappeared) {
            beginAppearanceTransition(true, false);
            endAppearanceTransition();
        }
        return;
    }
    QPointer<UIViewController> self(this);
    // Waiting a turn also means that a view moved from one parent to another in one go is back in
    // its window by then and causes no disappearance.
    PlatformScheduler::schedule(0, this, [self] {
        if (!self || self->parentViewController() || (self->m_view && self->m_view->window()))
            return;
        if (self->m_appearance == Appeared || self->m_appearance == Appearing) {
            self->beginAppearanceTransition(false, false);
            self->endAppearanceTransition();
        }
    });
}

// ---------------------------------------------------------------- items

void UIViewController::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    // Stored before the items are asked for, since both getters create a missing item with
    // m_title.
    m_title = title;
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(title);
    emit titleChanged(title);
}

UINavigationItem *UIViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = new UINavigationItem(m_title, this);
    return m_navigationItem;
}

UITabBarItem *UIViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = new UITabBarItem(m_title, UIImage(), 0, this);
    return m_tabBarItem.data();
}

void UIViewController::setTabBarItem(UITabBarItem *item)
{
    // An item without a parent is adopted by the controller; one that has a parent keeps its
    // owner.
    if (item && !item->parent())
        item->setParent(this);
    m_tabBarItem = item;
    if (auto *tabs = qobject_cast<UITabBarController *>(m_parent.data()))
        tabs->refreshItems();
}

UIBarButtonItem *UIViewController::editButtonItem()
{
    if (!m_editButton) {
        // The action is named by a string, so the compiler will not notice if toggleEditing() is
        // renamed.
        m_editButton = new UIBarButtonItem(UIKitText("Edit", "Modifica"),
            UIBarButtonItemStyleBordered, this, "toggleEditing", this);
    }
    return m_editButton;
}

void UIViewController::setEditingAnimated(bool editing, bool)
{
    m_editing = editing;
    // The button is updated only if editButtonItem() has already made it; the animation argument
    // is unused here.
    if (m_editButton) {
        m_editButton->setTitle(editing ? UIKitText("Done", "Fine") : UIKitText("Edit", "Modifica"));
        m_editButton->setStyle(editing ? UIBarButtonItemStyleDone : UIBarButtonItemStyleBordered);
    }
}

void UIViewController::toggleEditing()
{
    setEditingAnimated(!m_editing, true);
}

// ---------------------------------------------------------------- parents

UIViewController *UIViewController::parentViewController() const
{
    // A container comes before a presenter. Since the presenter serves as fallback, the searches
    // below lead out of a modal screen into the chain of the controller that presented it.
    if (m_parent)
        return m_parent.data();
    return m_presenting.data();
}

void UIViewController::setParentViewController(UIViewController *parent)
{
    // Passing null only leaves the container; the QObject parent, and with it the ownership, stays
    // as it was.
    m_parent = parent;
    if (parent)
        setParent(parent);
}

UINavigationController *UIViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller does not find itself.
    for (UIViewController *p = parentViewController(); p; p = p->parentViewController()) {
        if (auto *nav = qobject_cast<UINavigationController *>(p))
            return nav;
    }
    return nullptr;
}

UITabBarController *UIViewController::tabBarController() const
{
    for (UIViewController *p = parentViewController(); p; p = p->parentViewController()) {
        if (auto *tabs = qobject_cast<UITabBarController *>(p))
            return tabs;
    }
    return nullptr;
}

UIResponder *UIViewController::nextResponder() const
{
    // Reads m_view directly, so asking for the next responder does not load a view.
    if (m_view && m_view->superview())
        return m_view->superview();
    return nullptr;
}

void UIViewController::simulateMemoryWarning()
{
    UIApplication::sharedApplication()->simulateMemoryWarning();
}

// ---------------------------------------------------------------- modal

// The screen a modal one covers: the top container of the presenter's
// chain (a modal screen covers the one it was presented over).
UIViewController *UIViewController::rootForPresentation()
{
    // Follows containers only, not presenters. For a screen in a navigation controller inside a
    // tab bar controller it gives the tab bar controller; for a modal screen without a container,
    // the screen itself.
    UIViewController *c = this;
    while (c->m_parent)
        c = c->m_parent.data();
    return c;
}

void UIViewController::presentModalViewControllerAnimated(
    UIViewController *controller, bool animated)
{
    if (!controller || controller == this)
        return;
    if (m_modal) {
        // One modal screen per presenter: the new one goes over the old.
        m_modal->presentModalViewControllerAnimated(controller, animated);
        return;
    }
    // Runs closing steps still waiting before m_modalFinish is replaced below, or their end
    // callbacks would be lost.
    finishModalTransition();
    UIViewController *covered = rootForPresentation();
    m_modal = controller;
    controller->m_presenting = this;
    // Remembered so that the dismissal uncovers this same screen even if the presenter's
    // containers have changed since.
    controller->m_covered = covered;
    controller->setParent(this);

    UIView *coveredView = covered->view();
    UIView *host = coveredView->superview();
    UIView *modalView = controller->view();
    QRectF frame = coveredView->frame();
    // When the covered view sits directly in the window, the modal screen fills the window below
    // the status bar: in a window of 320 by 480 that is (0, 20, 320, 460), or the whole window if
    // the bar is hidden. Elsewhere it takes the frame of the view it covers.
    if (host && host == coveredView->window()) {
        const bool bar = !UIApplication::sharedApplication()->isStatusBarHidden();
        const QRectF screen = host->bounds();
        frame = QRectF(0, bar ? kStatusBarHeight : 0, screen.width(),
            screen.height() - (bar ? kStatusBarHeight : 0));
    }
    modalView->setAutoresizingMask(
        UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // One host height further down, and so out of sight: from y = 20 in a host 480 high the slide
    // starts at y = 500.
    const QRectF below = frame.translated(0, host ? host->bounds().height() : frame.height());
    modalView->setFrame(animated ? below : frame);
    if (host)
        host->insertSubviewAboveSubview(modalView, coveredView);

    // Both changes begin before the slide. The covered view stays visible under the moving screen
    // and is hidden only by the closing steps.
    controller->beginAppearanceTransition(true, animated);
    covered->beginAppearanceTransition(false, animated);
    QPointer<UIViewController> self(this);
    QPointer<UIViewController> modal(controller);
    QPointer<UIViewController> under(covered);
    // Marks this transition. If it is number 1 and a dismissal cuts it short as number 2, the late
    // completion of number 1 sees the difference and leaves the dismissal alone.
    const int generation = ++m_modalGeneration;
    // The closing steps set the final frame themselves, so they also work when the slide is cut
    // short. The guarded pointers let them skip a controller deleted meanwhile.
    m_modalFinish = [self, modal, under, frame] {
        if (modal && modal->view())
            modal->view()->setFrame(frame);
        if (under && under->view())
            under->view()->setHidden(true);
        if (under)
            under->endAppearanceTransition();
        if (modal)
            modal->endAppearanceTransition();
    };
    if (!animated) {
        finishModalTransition();
        return;
    }
    UIAnimationCompletion::animate(
        QStringLiteral("UIModalPresentation"), kModalDuration, this,
        [modalView, frame] { modalView->setFrame(frame); },
        [self, generation] {
            if (self && self->m_modalGeneration == generation)
                self->finishModalTransition();
        });
}

void UIViewController::dismissModalViewControllerAnimated(bool animated)
{
    if (!m_modal) {
        // Asked of the modal screen itself: its presenter dismisses it.
        if (m_presenting)
            m_presenting->dismissModalViewControllerAnimated(animated);
        return;
    }
    // Completes a presentation still sliding, so that its begin calls get their end calls before
    // the opposite ones start.
    finishModalTransition();
    UIViewController *modal = m_modal.data();
    // Screens presented over the modal one go with it, at once.
    if (modal->m_modal)
        modal->dismissModalViewControllerAnimated(false);
    modal->finishModalTransition();
    // Falls back to the top container if the screen that was covered no longer exists.
    UIViewController *covered = modal->m_covered ? modal->m_covered.data() : rootForPresentation();
    // Shown again before the slide starts, because the closing steps of the presentation hid it
    // and it must be seen behind the leaving screen.
    if (covered->view())
        covered->view()->setHidden(false);
    covered->beginAppearanceTransition(true, animated);
    modal->beginAppearanceTransition(false, animated);

    QPointer<UIViewController> self(this);
    QPointer<UIViewController> gone(modal);
    QPointer<UIViewController> under(covered);
    const int generation = ++m_modalGeneration;
    m_modalFinish = [self, gone, under] {
        // m_modal stays set during the slide and is cleared only if it still points to the screen
        // being dismissed.
        if (self && self->m_modal == gone)
            self->m_modal.clear();
        if (gone && gone->view())
            gone->view()->removeFromSuperview();
        if (under)
            under->endAppearanceTransition();
        if (gone) {
            gone->endAppearanceTransition();
            // Cleared after the end callback, so that viewDidDisappear() can still reach the
            // presenter.
            gone->m_presenting.clear();
            // Released: deleted on the next turn, so that a dismissal asked
            // from the modal screen's own action returns safely first (or
            // once its running request has ended).
            ObjectLifetime::destroyWhenFree(gone.data());
        }
    };
    if (!animated) {
        finishModalTransition();
        return;
    }
    UIView *modalView = modal->view();
    // Moves down by the height of the superview, or by its own height if it has none: a frame at y
    // = 20 in a host 480 high ends at y = 500.
    const qreal drop = modalView->superview() ? modalView->superview()->bounds().height()
                                              : modalView->frame().height();
    const QRectF to = modalView->frame().translated(0, drop);
    UIAnimationCompletion::animate(
        QStringLiteral("UIModalDismissal"), kModalDuration, this,
        [modalView, to] { modalView->setFrame(to); },
        [self, generation] {
            if (self && self->m_modalGeneration == generation)
                self->finishModalTransition();
        });
}

void UIViewController::finishModalTransition()
{
    if (!m_modalFinish)
        return;
    // Taken out and cleared before the call: the steps run callbacks that may come back here or
    // store new closing steps, and must neither repeat these nor destroy the function while it
    // runs.
    std::function<void()> finish = std::move(m_modalFinish);
    m_modalFinish = nullptr;
    finish();
}
