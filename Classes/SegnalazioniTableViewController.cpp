#include "SegnalazioniTableViewController.h"

#include "UIView.h"

SegnalazioniTableViewController::SegnalazioniTableViewController(QObject *parent)
    : UIViewController(parent)
{ }

void SegnalazioniTableViewController::loadView()
{
    auto *area = new UIView(QRectF(0, 130, 320, 233));
    area->setBackgroundColor(UIColor::clearColor());
    setView(area);
}
