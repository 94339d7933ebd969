#include "WebcamTableViewController.h"

#include "UIView.h"
#include "WebcamTableViewControllerDelegate.h"

WebcamTableViewController::WebcamTableViewController(QObject *parent)
    : UIViewController(parent)
{ }

void WebcamTableViewController::loadView()
{
    auto *area = new UIView(QRectF(0, 60, 320, 303));
    area->setBackgroundColor(UIColor::clearColor());
    setView(area);
}

void WebcamTableViewController::selectRow(int row)
{
    if (m_delegate && row >= 0 && row < m_tableData.size())
        m_delegate->showWebcamForPage(row);
}
