#include "FavTableViewController.h"

#include "NSLocalizedString.h"

FavTableViewController::FavTableViewController(QObject *parent)
    : UIViewController(parent)
{
    setTitle(NSLocalizedString(QStringLiteral("Preferiti")));
}
