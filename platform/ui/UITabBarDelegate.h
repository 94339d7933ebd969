#pragma once

class UITabBar;
class UITabBarItem;

// Told when the user taps an enabled item of a tab bar.
class UITabBarDelegate
{
public:
    virtual ~UITabBarDelegate() = default;
    virtual void tabBarDidSelectItem(UITabBar *tabBar, UITabBarItem *item) = 0;
};
