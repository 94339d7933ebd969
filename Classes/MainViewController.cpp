#include "MainViewController.h"

#include "NSTimer.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationController.h"
#include "UIView.h"

MainViewController::MainViewController(QObject *parent)
    : UIViewController(parent)
{ }

MainViewController::~MainViewController()
{
    invalidateTimer();
}

void MainViewController::loadView()
{
    m_keepPage = true;
    m_refreshInCorso = false;
    m_updateInCorso = false;
    // Also the Home tab's title.
    setTitle(QStringLiteral("Home"));

    // The platform sizes the view; the window's pattern shows through.
    auto *view = new UIView();
    view->setBackgroundColor(UIColor::clearColor());
    setView(view);

    // The favourite star at the header's top right.
    auto *star = new UIImageView(UIImage::imageNamed(QStringLiteral("preferitiGray")));
    star->setCenter(QPointF(303, 15));
    star->setHidden(true);
    view->addSubview(star);
    m_favMark = star;

    loadLocation(nullptr);
}

void MainViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_refreshTime = kDefaultRefreshTime;
    addTimer(m_refreshTime);
}

void MainViewController::viewWillAppear(bool animated)
{
    if (m_keepPage) {
        m_keepPage = false;
    } else {
        m_previsioniPage = -1;
        if (UINavigationController *nav = navigationController())
            nav->popToRootViewControllerAnimated(false);
    }
    UIViewController::viewWillAppear(animated);
    if (UINavigationController *nav = navigationController())
        nav->setNavigationBarHiddenAnimated(true, animated);
}

void MainViewController::loadLocation(QObject *sender)
{
    // Decided before the test below: a timer fire during a running load
    // still marks that load as a refresh.
    m_refreshInCorso = sender != nullptr;
    if (m_updateInCorso)
        return;
    ++m_loadRequests;
    emit loadRequested(m_refreshInCorso);
}

void MainViewController::addTimer(double seconds)
{
    invalidateTimer();
    m_timer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        seconds, this, "PopAndLoad", QVariant(), false);
}

void MainViewController::invalidateTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.clear();
}

void MainViewController::resetCentralView()
{
    if (m_favMark)
        m_favMark->setHidden(true);
    emit centralViewReset();
    addTimer(m_refreshTime);
}

void MainViewController::PopAndLoad()
{
    if (m_updatePage) {
        addTimer(m_refreshTime);
        return;
    }
    if (m_previsioniPage != -1) {
        // Close the open forecast page; the display reopens it.
        if (UINavigationController *nav = navigationController())
            nav->popViewControllerAnimated(false);
        m_updatePage = true;
    }
    loadLocation(m_timer.data());
}
