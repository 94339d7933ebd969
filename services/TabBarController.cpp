#include "TabBarController.h"

#include "AdViewController.h"
#include "UITransitionView.h"
#include "UIView.h"

TabBarController::TabBarController(QObject *parent)
    : UITabBarController(parent)
{ }

TabBarController::~TabBarController()
{
    delete m_adcontroller.data();
}

void TabBarController::setAdcontroller(AdViewController *controller)
{
    if (m_adcontroller == controller)
        return;
    delete m_adcontroller.data();
    m_adcontroller = controller;
}

void TabBarController::viewDidLoad()
{
    UITabBarController::viewDidLoad();
    // The container of the selected tab's screen, when the view holds one.
    UIView *root = view();
    UITransitionView *container = transitionView();
    if (!container || container->superview() != root)
        return;
    const QRectF frame = container->frame();
    container->setFrame(QRectF(0, 0, 320, frame.height() - kStripHeight));

    auto *host = new AdViewController;
    // The host is the tab bar controller's: the ads' full-screen screens it
    // presents cover the whole window, not only the strip.
    host->setParentViewController(this);
    setAdcontroller(host);
    host->view()->setFrame(QRectF(0, 383, 320, kStripHeight));
    root->addSubview(host->view());
}
