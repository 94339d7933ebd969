/*
 * Keeps the screen stack, the bar's items and the shown view in step. A stack change first ends a
 * running slide, then rewrites m_stack and hands the new items to the bar. While on screen it goes
 * on to transition(); otherwise removed screens go straight to releaseLater(), and
 * willBeginAppearance() puts the top view in place later. transition() stores its closing work in
 * m_finish, and finishTransition() runs that once, whether the slide ended by itself or the next
 * change cut it short.
 */
#include "UINavigationController.h"

#include "ObjectLifetime.h"
#include "UIAnimationCompletion.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "UITabBarItem.h"
#include "UIView.h"

namespace {
constexpr unsigned kFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
} // namespace

UINavigationController::UINavigationController(QObject *parent) : UIViewController(parent)
{
    // The bar exists before the view is loaded, so syncBarItems() can fill it at once; loadView()
    // later places it in the view.
    m_bar = new UINavigationBar;
    // A back tap takes the same path as a pop from code, so it cannot remove the root screen.
    connect(m_bar, &UINavigationBar::backButtonTapped, this, [this] { popViewControllerAnimated(true); });
}

UINavigationController::UINavigationController(UIViewController *rootViewController, QObject *parent)
    : UINavigationController(parent)
{
    if (rootViewController)
        setViewControllersAnimated({rootViewController}, false);
}

UINavigationController::~UINavigationController()
{
    // The closing work of a running slide is dropped, not run: it would send appearance calls and
    // release screens for a controller that is being destroyed.
    m_finish = nullptr;
    // Without a superview the bar has no other owner, as when the view was never loaded, so it is
    // deleted here.
    if (m_bar && !m_bar->superview())
        delete m_bar.data();
}

QList<UIViewController *> UINavigationController::viewControllers() const
{
    QList<UIViewController *> list;
    // The stack holds weak pointers, and a screen deleted elsewhere is skipped. Positions in this
    // list can therefore differ from those in m_stack, which is why the other methods count and
    // index on this list.
    for (const auto &c : m_stack) {
        if (c)
            list << c.data();
    }
    return list;
}

UIViewController *UINavigationController::topViewController() const
{
    const QList<UIViewController *> list = viewControllers();
    return list.isEmpty() ? nullptr : list.last();
}

UIViewController *UINavigationController::visibleViewController() const
{
    UIViewController *top = topViewController();
    if (!top)
        return nullptr;
    UIViewController *shown = top;
    // Follows the whole chain of modal screens: if the top presents A and A presents B, the answer
    // is B.
    while (shown->modalViewController())
        shown = shown->modalViewController();
    return shown;
}

void UINavigationController::adopt(UIViewController *controller)
{
    controller->setParentViewController(this);
}

void UINavigationController::syncBarItems()
{
    QList<UINavigationItem *> items;
    for (UIViewController *c : viewControllers())
        items << c->navigationItem();
    // The bar changes at once, even when the screens themselves are about to slide.
    m_bar->setItemsAnimated(items, false);

    // Dropped before the test for an empty stack, so that a former root can no longer rename the
    // tab, whatever the new stack holds.
    disconnect(m_rootTitle);
    const QList<UIViewController *> list = viewControllers();
    if (list.isEmpty())
        return;
    UIViewController *root = list.first();
    // An empty root title leaves the tab bar item's present title alone at this point.
    if (!root->title().isEmpty())
        tabBarItem()->setTitle(root->title());
    m_rootTitle = connect(root, &UIViewController::titleChanged, this,
                          [this](const QString &t) { tabBarItem()->setTitle(t); });
}

// ---------------------------------------------------------------- view

void UINavigationController::loadView()
{
    auto *v = new UIView(QRectF(0, 0, 320, 460));
    v->setAutoresizingMask(kFlexibleSize);
    v->setBackgroundColor(UIColor::clearColor());
    m_content = new UIView(QRectF());
    m_content->setBackgroundColor(UIColor::clearColor());
    // During a slide one view lies partly or wholly beside this area; clipping keeps it from being
    // drawn there.
    m_content->setClipsToBounds(true);
    v->addSubview(m_content);
    v->addSubview(m_bar);
    // The view must be set before layoutBar(), which reads its size through view().
    setView(v);
    layoutBar(false);
    // Set only after layoutBar() has given the content its real frame, so that later resizing
    // starts from the right margins.
    m_content->setAutoresizingMask(kFlexibleSize);
}

QRectF UINavigationController::contentFrame() const
{
    // view() is not const, hence the cast.
    const QRectF b = const_cast<UINavigationController *>(this)->view()->bounds();
    if (m_barHidden)
        return b;
    // A 320 x 460 view leaves (0, 44, 320, 416) under the bar. A view lower than the bar gives
    // height 0, not a negative one.
    return QRectF(0, UINavigationBar::kHeight, b.width(), std::max<qreal>(0, b.height() - UINavigationBar::kHeight));
}

void UINavigationController::setNavigationBarHiddenAnimated(bool hidden, bool animated)
{
    if (m_barHidden == hidden)
        return;
    // Before the view is loaded only the flag is kept; loadView() lays out by it.
    m_barHidden = hidden;
    if (isViewLoaded())
        layoutBar(animated);
}

void UINavigationController::layoutBar(bool animated)
{
    const qreal w = view()->bounds().width();
    const QRectF barFrame(0, m_barHidden ? -UINavigationBar::kHeight : 0, w, UINavigationBar::kHeight);
    const QRectF content = contentFrame();
    // With the content already in its final frame there is nothing to slide, so the frames are set
    // directly.
    if (!animated || m_content->frame() == content) {
        m_bar->setFrame(barFrame);
        m_bar->setHidden(m_barHidden);
        m_content->setFrame(content);
        return;
    }
    // The bar has to be visible for the slide in both directions; when hiding, it is marked hidden
    // only after it has moved out above the top edge.
    m_bar->setHidden(false);
    QPointer<UINavigationController> self(this);
    UIAnimationCompletion::animate(
        QStringLiteral("UINavigationBarHiding"), kBarDuration, this,
        [this, barFrame, content] {
            m_bar->setFrame(barFrame);
            m_content->setFrame(content);
        },
        [self] {
            // Reads the flag as it is at the end: if the bar was shown again during the slide,
            // this older completion must not hide it.
            if (self && self->m_barHidden)
                self->m_bar->setHidden(true);
        });
}

// Puts the top view in place without a slide or appearance calls. A view already in the content
// area is left as it is.
void UINavigationController::installTopView()
{
    UIViewController *top = topViewController();
    if (!top || !isViewLoaded())
        return;
    UIView *v = top->view();
    if (v->superview() == m_content)
        return;
    v->setAutoresizingMask(kFlexibleSize);
    v->setFrame(m_content->bounds());
    m_content->addSubview(v);
}

// ---------------------------------------------------------------- appearance

QList<UIViewController *> UINavigationController::appearanceChildren() const
{
    if (UIViewController *top = topViewController())
        return {top};
    return {};
}

void UINavigationController::willBeginAppearance(bool appearing)
{
    // Ending the slide first completes the appearance calls it began, before the controller's own
    // appearance changes. The view is installed after that because stack changes made off screen
    // skip transition().
    finishTransition();
    if (appearing)
        installTopView();
}

// ---------------------------------------------------------------- stack

void UINavigationController::pushViewControllerAnimated(UIViewController *controller, bool animated)
{
    // A screen can be in the stack only once, and the controller cannot hold itself.
    if (!controller || viewControllers().contains(controller) || controller == this)
        return;
    finishTransition();
    UIViewController *from = topViewController();
    adopt(controller);
    m_stack << QPointer<UIViewController>(controller);
    syncBarItems();
    // With an empty stack before the push there is no screen to slide away, so the first one
    // appears at once.
    if (isShown() && isViewLoaded())
        transition(from, controller, true, animated && from, {});
}

UIViewController *UINavigationController::popViewControllerAnimated(bool animated)
{
    if (viewControllers().size() < 2)
        return nullptr;
    finishTransition();
    const QList<UIViewController *> list = viewControllers();
    // The target is the screen just below the top: with A, B, C it is B, and C comes back as the
    // only removed one. value(0) gives null if nothing was popped.
    return popToViewControllerAnimated(list.at(list.size() - 2), animated).value(0);
}

QList<UIViewController *> UINavigationController::popToRootViewControllerAnimated(bool animated)
{
    const QList<UIViewController *> list = viewControllers();
    if (list.isEmpty())
        return {};
    return popToViewControllerAnimated(list.first(), animated);
}

QList<UIViewController *> UINavigationController::popToViewControllerAnimated(UIViewController *controller,
                                                                           bool animated)
{
    finishTransition();
    QList<UIViewController *> list = viewControllers();
    const qsizetype index = list.indexOf(controller);
    // An unknown screen, or the one already on top, pops nothing.
    if (index < 0 || index == list.size() - 1)
        return {};
    // With A, B, C, D and target B the index is 1: C and D are removed, A and B stay, and only D's
    // view slides out.
    const QList<UIViewController *> removed = list.mid(index + 1);
    UIViewController *from = list.last();
    m_stack.clear();
    for (UIViewController *c : list.mid(0, index + 1))
        m_stack << QPointer<UIViewController>(c);
    syncBarItems();
    // In a transition the removed screens are released by its closing work, so the leaving one
    // lasts through its slide.
    if (isShown() && isViewLoaded())
        transition(from, controller, false, animated, removed);
    else
        releaseLater(removed);
    return removed;
}

void UINavigationController::setViewControllersAnimated(const QList<UIViewController *> &controllers,
                                                        bool animated)
{
    finishTransition();
    UIViewController *from = topViewController();
    QList<UIViewController *> removed;
    for (UIViewController *c : viewControllers()) {
        if (!controllers.contains(c))
            removed << c;
    }
    m_stack.clear();
    for (UIViewController *c : controllers) {
        // The stack grows within this loop, so a repeated screen is found in it and dropped: A, A,
        // B becomes A, B.
        if (!c || viewControllers().contains(c))
            continue;
        adopt(c);
        m_stack << QPointer<UIViewController>(c);
    }
    syncBarItems();
    UIViewController *to = topViewController();
    // If the top stays the same, only screens below it changed and no view has to move. A new top
    // comes in as a push, even if it was lower in the old stack.
    if (isShown() && isViewLoaded() && from != to)
        transition(from, to, true, animated && from && to, removed);
    else
        releaseLater(removed);
}

void UINavigationController::transition(UIViewController *from, UIViewController *to, bool forward,
                                        bool animated, const QList<UIViewController *> &removed)
{
    const QRectF frame = m_content->bounds();
    const qreal w = frame.width();
    UIView *toView = to ? to->view() : nullptr;
    UIView *fromView = from ? from->view() : nullptr;
    if (toView) {
        toView->setAutoresizingMask(kFlexibleSize);
        // At width 320 a pushed view starts at x = 320 and a view uncovered by a pop at x = -320.
        toView->setFrame(animated ? frame.translated(forward ? w : -w, 0) : frame);
        if (!fromView || fromView->superview() != m_content)
            m_content->addSubview(toView);
        else if (forward)
            m_content->insertSubviewAboveSubview(toView, fromView);
        else
            m_content->insertSubviewBelowSubview(toView, fromView);
    }
    // Both begin calls are matched by the end calls in m_finish.
    if (from)
        from->beginAppearanceTransition(false, animated);
    if (to)
        to->beginAppearanceTransition(true, animated);

    // Screens and views may be deleted while the slide runs, so the closing work holds them weakly
    // and tests each before use.
    QPointer<UIViewController> fromGuard(from), toGuard(to);
    QPointer<UIView> fromViewGuard(fromView), toViewGuard(toView);
    QList<QPointer<UIViewController>> removedGuards;
    for (UIViewController *c : removed)
        removedGuards << QPointer<UIViewController>(c);
    QPointer<UINavigationController> self(this);
    m_finish = [self, fromGuard, toGuard, fromViewGuard, toViewGuard, removedGuards, frame] {
        // The appearing screen may have shown or hidden the bar meanwhile:
        // it takes the content area as it is now.
        const QRectF finalFrame = self && self->m_content ? self->m_content->bounds() : frame;
        if (toViewGuard)
            toViewGuard->setFrame(finalFrame);
        // A view shared by both screens must stay. The leaving view gets its frame back so that it
        // does not keep its position beside the area.
        if (fromViewGuard && fromViewGuard != toViewGuard) {
            fromViewGuard->removeFromSuperview();
            fromViewGuard->setFrame(finalFrame);
        }
        if (fromGuard)
            fromGuard->endAppearanceTransition();
        if (toGuard)
            toGuard->endAppearanceTransition();
        // Released last, so that a leaving screen gets its end call before it is up for deletion.
        if (self) {
            QList<UIViewController *> gone;
            for (const auto &c : removedGuards) {
                if (c)
                    gone << c.data();
            }
            self->releaseLater(gone);
        }
    };
    // An instant change runs the same closing work, just without waiting.
    if (!animated) {
        finishTransition();
        return;
    }
    // finishTransition() also raises the number, so a late completion cannot end a newer slide:
    // slide 5 cut short makes it 6, the next slide is 7, and 5 no longer matches.
    const int generation = ++m_generation;
    UIAnimationCompletion::animate(
        QStringLiteral("UINavigationTransition"), kSlideDuration, this,
        [toView, fromView, frame, forward, w] {
            if (toView)
                toView->setFrame(frame);
            if (fromView)
                fromView->setFrame(frame.translated(forward ? -w : w, 0));
        },
        [self, generation] {
            if (self && self->m_generation == generation)
                self->finishTransition();
        });
}

void UINavigationController::finishTransition()
{
    if (!m_finish)
        return;
    // Taken out and cleared before it runs: the end calls may change the stack again, and that
    // nested finishTransition() must not find the same work.
    std::function<void()> finish = std::move(m_finish);
    m_finish = nullptr;
    ++m_generation;
    finish();
}

void UINavigationController::releaseLater(const QList<UIViewController *> &controllers)
{
    for (UIViewController *c : controllers) {
        if (!c)
            continue;
        // isViewLoaded() is asked first, so that a screen never shown does not load its view just
        // to be removed.
        if (c->isViewLoaded() && c->view()->superview() == m_content)
            c->view()->removeFromSuperview();
        c->setParentViewController(nullptr);
        QPointer<UINavigationController> self(this);
        // Deleted unless the caller has taken it meanwhile; a screen whose
        // request still runs goes once the request has ended.
        ObjectLifetime::destroyWhenFree(c, [c, self] {
            // A screen that was put back into the stack in the meantime is kept as well, and with
            // the controller gone the answer is false.
            return self && c->parent() == self.data() && !self->viewControllers().contains(c);
        });
    }
}
