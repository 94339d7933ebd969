#pragma once

#include "UINavigationBar.h"
#include "UIViewController.h"

#include <QList>
#include <QPointer>

#include <functional>

// A stack of screens under a 44-point navigation bar. The top screen's view
// fills the area below the bar (all of the view when the bar is hidden); a
// push slides the new screen in from the right, a pop slides the top one out
// (both instant when not animated). The bar shows the top screen's
// navigation item, with a back button titled for the screen below, which
// pops.
//
// The stack owns its screens. A popped screen is answered to the caller and
// deleted on the next turn of the run loop after its slide has ended, unless
// the caller has taken it by giving it another QObject parent meanwhile.
//
// The navigation controller's tab bar item takes the root screen's title
// while it has none of its own.
class UINavigationController : public UIViewController
{
    Q_OBJECT
public:
    static constexpr double kSlideDuration = 0.35;
    static constexpr double kBarDuration = 0.2;

    explicit UINavigationController(UIViewController *rootViewController, QObject *parent = nullptr);
    explicit UINavigationController(QObject *parent = nullptr);
    ~UINavigationController() override;

    void pushViewControllerAnimated(UIViewController *controller, bool animated);
    // Answers the popped screen; null when only the root is left.
    UIViewController *popViewControllerAnimated(bool animated);
    // Answer the popped screens, bottom first.
    QList<UIViewController *> popToRootViewControllerAnimated(bool animated);
    QList<UIViewController *> popToViewControllerAnimated(UIViewController *controller, bool animated);

    QList<UIViewController *> viewControllers() const;
    void setViewControllersAnimated(const QList<UIViewController *> &controllers, bool animated);
    void setViewControllers(const QList<UIViewController *> &controllers)
    {
        setViewControllersAnimated(controllers, false);
    }
    UIViewController *topViewController() const;
    // The top screen, or the modal screen it presents.
    UIViewController *visibleViewController() const;

    UINavigationBar *navigationBar() const { return m_bar.data(); }
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHiddenAnimated(hidden, false); }
    void setNavigationBarHiddenAnimated(bool hidden, bool animated);

    // The view below the bar that holds the top screen's view.
    UIView *contentView() const { return m_content.data(); }
    // A push or pop slide is running.
    bool isTransitioning() const { return bool(m_finish); }

    void loadView() override;

protected:
    QList<UIViewController *> appearanceChildren() const override;
    void willBeginAppearance(bool appearing) override;

private:
    void adopt(UIViewController *controller);
    void finishTransition();
    void syncBarItems();
    void layoutBar(bool animated);
    QRectF contentFrame() const;
    void installTopView();
    void releaseLater(const QList<UIViewController *> &controllers);
    // Replaces the shown top `from` by `to`; `forward` slides as a push.
    void transition(UIViewController *from, UIViewController *to, bool forward, bool animated,
                    const QList<UIViewController *> &removed);

    QList<QPointer<UIViewController>> m_stack;
    QPointer<UINavigationBar> m_bar;
    QPointer<UIView> m_content;
    bool m_barHidden = false;
    std::function<void()> m_finish;
    int m_generation = 0;
    QMetaObject::Connection m_rootTitle;
};
