/*
 * Keeps a list of child screens in step with a tab bar and shows the selected one in a container
 * above it. Taps come in through tabBarDidSelectItem and selections by code through the setters;
 * both end in switchTo, which moves the index, the bar's highlight and the child views together.
 * While the controller is not shown only the index and the highlight move, and willBeginAppearance
 * puts the view in place later. The screens are held by guarded pointers, so a screen destroyed
 * elsewhere drops out of the lists built here.
 */
#include "UITabBarController.h"

#include "ObjectLifetime.h"
#include "UIApplication.h"
#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITabBarControllerDelegate.h"
#include "UITabBarItem.h"
#include "UITransitionView.h"
#include "UIWindow.h"

namespace {
constexpr qreal kStatusBarHeight = 20;
constexpr unsigned kFlexibleSize = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
} // namespace

UITabBarController::UITabBarController(QObject *parent) : UIViewController(parent)
{
    m_tabBar = new UITabBar;
    m_tabBar->setDelegate(this);
}

UITabBarController::~UITabBarController()
{
    // The bar is deleted here only while it sits in no view, as when loadView never ran. The
    // delegate is cleared first, so a bar that lives on in a view cannot call back into a
    // destroyed controller.
    if (m_tabBar) {
        m_tabBar->setDelegate(nullptr);
        if (!m_tabBar->superview())
            delete m_tabBar.data();
    }
}

UITabBar *UITabBarController::tabBar() { return m_tabBar.data(); }

QList<UIViewController *> UITabBarController::viewControllers() const
{
    QList<UIViewController *> list;
    for (const auto &c : m_controllers) {
        if (c)
            list << c.data();
    }
    return list;
}

UIViewController *UITabBarController::selectedViewController() const
{
    // Null both when nothing is selected and when the selected screen has been destroyed.
    return m_selected >= 0 && m_selected < m_controllers.size() ? m_controllers.at(m_selected).data()
                                                                : nullptr;
}

void UITabBarController::loadView()
{
    auto *v = new UIView(QRectF(0, 0, 320, 480));
    v->setAutoresizingMask(kFlexibleSize);
    const QRectF b = v->bounds();
    // With the 480-point view the container is 431 points high and the bar starts at y 431.
    m_transition = new UITransitionView(QRectF(0, 0, b.width(), b.height() - UITabBar::kHeight));
    m_transition->setAutoresizingMask(kFlexibleSize);
    v->addSubview(m_transition);
    m_tabBar->setFrame(QRectF(0, b.height() - UITabBar::kHeight, b.width(), UITabBar::kHeight));
    v->addSubview(m_tabBar);
    setView(v);
}

void UITabBarController::refreshItems()
{
    QList<UITabBarItem *> items;
    for (UIViewController *c : viewControllers())
        items << c->tabBarItem();
    m_tabBar->setItems(items);
    if (UIViewController *sel = selectedViewController())
        m_tabBar->setSelectedItem(sel->tabBarItem());
}

void UITabBarController::setViewControllersAnimated(const QList<UIViewController *> &controllers, bool)
{
    UIViewController *old = selectedViewController();
    QList<UIViewController *> removed;
    for (UIViewController *c : viewControllers()) {
        if (!controllers.contains(c))
            removed << c;
    }
    m_controllers.clear();
    for (UIViewController *c : controllers) {
        if (!c || viewControllers().contains(c))
            continue;
        c->setParentViewController(this);
        m_controllers << QPointer<UIViewController>(c);
    }
    // A screen that stays in the list stays selected wherever it moved. Otherwise the old index is
    // clamped: with index 3 selected and two new screens, index 1 is taken.
    int index = old ? int(viewControllers().indexOf(old)) : -1;
    if (index < 0)
        index = m_controllers.isEmpty() ? -1 : std::clamp(m_selected, 0, int(m_controllers.size()) - 1);
    refreshItems();
    if (old && !viewControllers().contains(old) && isShown()) {
        // The shown screen leaves with the list it belonged to.
        old->beginAppearanceTransition(false, false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->endAppearanceTransition();
    }
    // With -1 switchTo finds no outgoing screen, so a removed one is not told of its disappearance
    // twice.
    m_selected = -1;
    switchTo(index);
    releaseLater(removed);
}

void UITabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_controllers.size() || index == m_selected)
        return;
    switchTo(index);
}

void UITabBarController::setSelectedViewController(UIViewController *controller)
{
    const int index = int(viewControllers().indexOf(controller));
    if (index >= 0)
        setSelectedIndex(index);
}

void UITabBarController::switchTo(int index)
{
    UIViewController *from = selectedViewController();
    m_selected = index;
    UIViewController *to = selectedViewController();
    m_tabBar->setSelectedItem(to ? to->tabBarItem() : nullptr);
    if (!isShown() || !isViewLoaded() || from == to)
        return;
    if (from)
        from->beginAppearanceTransition(false, false);
    if (to) {
        // The new view goes in before the old one is taken out, so the container is not empty
        // between the two.
        installSelectedView();
        to->beginAppearanceTransition(true, false);
    }
    if (from && from->isViewLoaded() && from->view()->superview() == m_transition.data())
        from->view()->removeFromSuperview();
    if (from)
        from->endAppearanceTransition();
    if (to)
        to->endAppearanceTransition();
}

QRectF UITabBarController::childFrame() const
{
    const QRectF b = m_transition->bounds();
    qreal inset = kStatusBarHeight;
    if (UIApplication::sharedApplication()->isStatusBarHidden()) {
        inset = 0;
    } else if (UIWindow *w = m_transition->window()) {
        // Only the part of the container under the status bar is given up.
        const qreal top = m_transition->convertPointToView(QPointF(0, 0), w).y();
        // A container whose top is at 0 gives up 20 points, one at 5 gives up 15, and one at 20 or
        // lower gives up none.
        inset = std::clamp(kStatusBarHeight - top, qreal(0), kStatusBarHeight);
    }
    return QRectF(0, inset, b.width(), std::max<qreal>(0, b.height() - inset));
}

void UITabBarController::installSelectedView()
{
    UIViewController *sel = selectedViewController();
    if (!sel || !isViewLoaded() || !m_transition)
        return;
    UIView *v = sel->view();
    // A view already in the container keeps its frame; childFrame is applied only when the view is
    // added.
    if (v->superview() == m_transition.data())
        return;
    v->setAutoresizingMask(kFlexibleSize);
    v->setFrame(childFrame());
    m_transition->addSubview(v);
}

QList<UIViewController *> UITabBarController::appearanceChildren() const
{
    if (UIViewController *sel = selectedViewController())
        return {sel};
    return {};
}

void UITabBarController::willBeginAppearance(bool appearing)
{
    // A tab selected while the controller was hidden has no view in the container yet, so it is
    // added before the appearance starts.
    if (appearing)
        installSelectedView();
}

void UITabBarController::tabBarDidSelectItem(UITabBar *, UITabBarItem *item)
{
    const QList<UIViewController *> list = viewControllers();
    int index = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->tabBarItem() == item)
            index = i;
    }
    if (index < 0)
        return;
    UIViewController *target = list.at(index);
    if (m_delegate && !m_delegate->tabBarControllerShouldSelectViewController(this, target)) {
        // Refused: the bar shows the selection it had.
        UIViewController *sel = selectedViewController();
        m_tabBar->setSelectedItem(sel ? sel->tabBarItem() : nullptr);
        return;
    }
    if (index == m_selected) {
        // A tap on the tab already shown goes back to the root of its stack.
        if (auto *nav = qobject_cast<UINavigationController *>(target))
            nav->popToRootViewControllerAnimated(true);
    } else {
        switchTo(index);
    }
    if (m_delegate)
        m_delegate->tabBarControllerDidSelectViewController(this, target);
}

void UITabBarController::releaseLater(const QList<UIViewController *> &controllers)
{
    // The check passes only while this controller exists, is still the screen's QObject parent and
    // has not taken the screen back into its list.
    for (UIViewController *c : controllers) {
        c->setParentViewController(nullptr);
        QPointer<UITabBarController> self(this);
        ObjectLifetime::destroyWhenFree(c, [c, self] {
            return self && c->parent() == self.data() && !self->viewControllers().contains(c);
        });
    }
}
