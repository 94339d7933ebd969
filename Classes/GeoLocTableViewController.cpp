#include "GeoLocTableViewController.h"

#include "NSLocalizedString.h"

GeoLocTableViewController::GeoLocTableViewController(QObject *parent)
    : UIViewController(parent)
{
    setTitle(NSLocalizedString(QStringLiteral("Posizione")));
}
