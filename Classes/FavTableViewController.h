#pragma once

#include "UIViewController.h"

// The favourites tab: the locations the user keeps, read afresh from the
// location database each time the tab comes into view.
//
// For now the screen with its title; its list comes with the table views
// (it becomes a table view controller then).
class FavTableViewController : public UIViewController
{
    Q_OBJECT
public:
    explicit FavTableViewController(QObject *parent = nullptr);
};
