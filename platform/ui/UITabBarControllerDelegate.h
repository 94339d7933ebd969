#pragma once

class UITabBarController;
class UIViewController;

// Asked before and told after the user selects a tab (not when code selects one).
class UITabBarControllerDelegate
{
public:
    virtual ~UITabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelectViewController(UITabBarController *, UIViewController *)
    {
        return true;
    }
    virtual void tabBarControllerDidSelectViewController(UITabBarController *, UIViewController *) {}
};
