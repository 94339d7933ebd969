#pragma once

#include "UITabBarController.h"

// The application's root controller: the tab bar with the five tabs. The
// advertising strip above the tab bar joins it with the banner host.
class TabBarController : public UITabBarController
{
    Q_OBJECT
public:
    explicit TabBarController(QObject *parent = nullptr);
};
