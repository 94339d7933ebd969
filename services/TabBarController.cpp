#include "TabBarController.h"

#include "AdViewController.h"
#include "UITabBar.h"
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
    UIView *root = view();
    for (UIView *sub : root->subviews()) {
        if (qobject_cast<UITabBar *>(sub))
            continue;
        if (QLatin1String(sub->metaObject()->className()) != QLatin1String("UITransitionView"))
            continue;
        const QRectF frame = sub->frame();
        sub->setFrame(QRectF(0, 0, 320, frame.height() - kStripHeight));

        auto *host = new AdViewController;
        // The host is the tab bar controller's: the ads' full-screen screens
        // it presents cover the whole window, not only the strip.
        host->setParentViewController(this);
        setAdcontroller(host);
        host->view()->setFrame(QRectF(0, 383, 320, kStripHeight));
        root->addSubview(host->view());
        break;
    }
}
