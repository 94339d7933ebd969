#include "TabBarController.h"

TabBarController::TabBarController(QObject *parent)
    : UITabBarController(parent)
{ }
