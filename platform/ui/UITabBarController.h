#pragma once

#include "UITabBarDelegate.h"
#include "UITabBar.h"
#include "UITransitionView.h"
#include "UIViewController.h"

#include <QList>
#include <QPointer>

class UITabBarControllerDelegate;

// Screens side by side under a tab bar: the view is the whole screen, with
// the selected screen in a content container (a UITransitionView, the whole
// view above the 49-point tab bar) and the tab bar at the bottom. The
// selected screen's view sits in the container below the status bar. Only
// the selected screen is told of appearances; switching tabs tells the old
// one it disappears and the new one it appears.
//
// A tap on an enabled item selects its tab (asking the delegate first); a
// tap on the selected tab of a navigation stack pops it to its root; a tap
// on a disabled item does nothing. Code may select any tab, disabled or not.
// The tab bar controller owns its screens.
class UITabBarController : public UIViewController, public UITabBarDelegate
{
    Q_OBJECT
public:
    explicit UITabBarController(QObject *parent = nullptr);
    ~UITabBarController() override;

    QList<UIViewController *> viewControllers() const;
    void setViewControllersAnimated(const QList<UIViewController *> &controllers, bool animated);
    void setViewControllers(const QList<UIViewController *> &controllers)
    {
        setViewControllersAnimated(controllers, false);
    }

    // -1 when there are no screens.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    UIViewController *selectedViewController() const;
    void setSelectedViewController(UIViewController *controller);

    UITabBar *tabBar();
    // The content container (made with the view).
    UITransitionView *transitionView() const { return m_transition.data(); }

    UITabBarControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(UITabBarControllerDelegate *delegate) { m_delegate = delegate; }

    void loadView() override;
    void tabBarDidSelectItem(UITabBar *tabBar, UITabBarItem *item) override;
    // The tab bar shows the screens' tab bar items again (a screen replaced its item).
    void refreshItems();

protected:
    QList<UIViewController *> appearanceChildren() const override;
    void willBeginAppearance(bool appearing) override;

private:
    void installSelectedView();
    QRectF childFrame() const;
    void switchTo(int index);
    void releaseLater(const QList<UIViewController *> &controllers);

    QList<QPointer<UIViewController>> m_controllers;
    int m_selected = -1;
    QPointer<UITabBar> m_tabBar;
    QPointer<UITransitionView> m_transition;
    UITabBarControllerDelegate *m_delegate = nullptr;
};
