#pragma once

#include "UIViewController.h"

// The nearby places tab: the locations around the device position.
//
// For now the screen with its title; the position request and the list come
// with the table views (it becomes a table view controller then).
class GeoLocTableViewController : public UIViewController
{
    Q_OBJECT
public:
    explicit GeoLocTableViewController(QObject *parent = nullptr);
};
