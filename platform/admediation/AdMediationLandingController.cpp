/*
 * Shows an ad's link in a web view below a toolbar whose Done button dismisses the screen.
 * loadView() builds the views and starts loading; viewDidDisappear() stops the load and runs the
 * m_dismissed handler.
 */
#include "AdMediationLandingController.h"

#include "NSURLRequest.h"
#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UIToolbar.h"
#include "UIWebView.h"

AdMediationLandingController::AdMediationLandingController(const QUrl &link, QObject *parent)
    : UIViewController(parent)
    , m_link(link)
{ }

AdMediationLandingController::~AdMediationLandingController()
{
    // This controller is the web view's delegate, so it must be cleared before the controller is
    // gone.
    if (m_webView) {
        m_webView->stopLoading();
        m_webView->setDelegate(nullptr);
    }
}

void AdMediationLandingController::loadView()
{
    auto *view = new UIView(QRectF(0, 0, 320, 460));
    view->setBackgroundColor(UIColor::whiteColor());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    auto *bar = new UIToolbar(QRectF(0, 0, 320, UIToolbar::kHeight));
    bar->setBarStyle(UIBarStyleBlack);
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // The flexible space takes up the free width and pushes Done to the right edge.
    bar->setItems({
        new UIBarButtonItem(UIBarButtonSystemItemFlexibleSpace, nullptr, {}),
        new UIBarButtonItem(UIBarButtonSystemItemDone, this, "done:"),
    });
    view->addSubview(bar);
    m_toolbar = bar;

    auto *web = new UIWebView(QRectF(0, UIToolbar::kHeight, 320, 460 - UIToolbar::kHeight));
    web->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    web->setScalesPageToFit(true);
    web->setDelegate(this);
    view->addSubview(web);
    m_webView = web;
    setView(view);

    web->loadRequest(NSURLRequest(NSURL::fromQUrl(m_link)));
}

void AdMediationLandingController::done(QObject *)
{
    dismissModalViewControllerAnimated(true);
}

void AdMediationLandingController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    if (m_webView)
        m_webView->stopLoading();
    if (m_dismissed) {
        // The handler is moved out and the member cleared before the call, so it runs once, and
        // nothing here touches the controller afterwards should the handler delete it.
        const std::function<void()> handler = std::move(m_dismissed);
        m_dismissed = nullptr;
        handler();
    }
}
