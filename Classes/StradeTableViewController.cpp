#include "StradeTableViewController.h"

#include "UIView.h"

StradeTableViewController::StradeTableViewController(QObject *parent)
    : UIViewController(parent)
{ }

void StradeTableViewController::loadView()
{
    auto *area = new UIView(QRectF(0, 60, 320, 303));
    area->setBackgroundColor(UIColor::clearColor());
    setView(area);
}
