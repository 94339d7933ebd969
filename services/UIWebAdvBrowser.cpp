/*
 * Shows one link in a modal web screen that closes itself. The constructor registers
 * buildInterface() as the builder of the interface file; building the view connects the web view,
 * toolbar, button and spinner to the controller. impostaUrl() then starts the load, and its
 * outcome comes back through the delegate methods. The close button and a load failure both end in
 * close(), which acts once per browser.
 */
#include "UIWebAdvBrowser.h"

#include "InterfaceBuilder.h"
#include "NSError.h"
#include "NSLocalizedString.h"
#include "NSURLError.h"
#include "NSURLRequest.h"
#include "UIActivityIndicatorView.h"
#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UIToolbar.h"
#include "UIWebView.h"

void UIWebAdvBrowser::registerInterfaceFile()
{
    // Each browser's constructor comes through here, so an interface already registered under this
    // name is kept.
    if (!InterfaceBuilder::hasNib(interfaceFileName()))
        InterfaceBuilder::registerNib(interfaceFileName(), &UIWebAdvBrowser::buildInterface);
}

UIWebAdvBrowser::UIWebAdvBrowser(const QString &nibName, QObject *parent)
    : UIViewController(nibName, parent)
{
    registerInterfaceFile();
}

UIWebAdvBrowser::~UIWebAdvBrowser()
{
    if (m_webAdv) {
        m_webAdv->stopLoading();
        // The web view holds this object as its delegate and must not call it once it is gone.
        m_webAdv->setDelegate(nullptr);
    }
}

UIView *UIWebAdvBrowser::buildInterface(UIViewController *owner)
{
    // For an owner of another class the cast gives null: the view is still built, but no outlet or
    // delegate is connected.
    auto *browser = qobject_cast<UIWebAdvBrowser *>(owner);
    constexpr unsigned kFlexibleSize
        = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;

    // A full screen below the status bar: the toolbar on top, the page under it.
    auto *view = new UIView(QRectF(0, 0, 320, 460));
    view->setAutoresizingMask(kFlexibleSize);
    view->setBackgroundColor(UIColor::whiteColor());

    auto *web = new UIWebView(QRectF(0, UIToolbar::kHeight, 320, 460 - UIToolbar::kHeight));
    web->setAutoresizingMask(kFlexibleSize);
    web->setScalesPageToFit(true);
    web->setBackgroundColor(UIColor::whiteColor());
    view->addSubview(web);

    auto *bar = new UIToolbar(QRectF(0, 0, 320, UIToolbar::kHeight));
    bar->setBarStyle(UIBarStyleBlack);
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    // The action names the slot tornaIndietro() as text, so the two must be renamed together.
    auto *torna = new UIBarButtonItem(NSLocalizedString(QStringLiteral("Chiudi")),
        UIBarButtonItemStyleBordered, owner, "tornaIndietro:");
    bar->setItems({ torna });
    view->addSubview(bar);

    auto *act = new UIActivityIndicatorView(UIActivityIndicatorViewStyleWhite);
    // Centred 24 points from the right edge of the 320-point toolbar, and added after it so that
    // it is drawn on top.
    act->setCenter(QPointF(296, UIToolbar::kHeight / 2));
    act->setHidesWhenStopped(true);
    act->startAnimating();
    view->addSubview(act);

    if (browser) {
        web->setDelegate(browser);
        browser->m_webAdv = web;
        browser->m_toolBar = bar;
        browser->m_torna = torna;
        browser->m_act = act;
    }
    return view;
}

void UIWebAdvBrowser::impostaUrl(const NSURLRequest &request)
{
    // Called for its effect: it builds the view if needed, which sets m_webAdv. Without it, a
    // request given before the screen is shown would be dropped.
    view();
    if (m_webAdv)
        m_webAdv->loadRequest(request);
}

void UIWebAdvBrowser::webViewDidFinishLoad(UIWebView *)
{
    if (m_act) {
        m_act->stopAnimating();
        m_act->setHidden(true);
    }
}

void UIWebAdvBrowser::webViewDidFailLoadWithError(UIWebView *, const NSError &error)
{
    // A load that another one replaced, or that was stopped, is no error of
    // the page: the browser stays.
    if (error.code() == NSURLErrorCancelled)
        return;
    close();
}

void UIWebAdvBrowser::tornaIndietro(QObject *)
{
    close();
}

void UIWebAdvBrowser::close()
{
    if (m_closing)
        return;
    // Set before the load is stopped, so a failure reported during the stop or the closing
    // animation cannot dismiss a second time. It is not reset, so a closed browser cannot be
    // closed again if presented anew.
    m_closing = true;
    if (m_webAdv)
        m_webAdv->stopLoading();
    // Dismissed by the controller that presented it.
    if (UIViewController *presenter = parentViewController())
        presenter->dismissModalViewControllerAnimated(true);
    else
        dismissModalViewControllerAnimated(true);
}
