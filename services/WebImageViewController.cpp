/*
 * Loads the service's page for one image type into a web view and keeps the network activity
 * indication in step with it. loadView() creates the web view, viewDidLoad() starts the first
 * load, and the refresh button repeats it; both go through load() and differ only in cache policy.
 * The image name must be set before the view loads, since a later change shows only at the next
 * refresh.
 */
#include "WebImageViewController.h"

#include "DataServiceRequest.h"
#include "NSMutableURLRequest.h"
#include "NetworkActivity.h"
#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UINavigationItem.h"
#include "UIWebView.h"

WebImageViewController::WebImageViewController(QObject *parent)
    : UIViewController(parent)
{ }

WebImageViewController::~WebImageViewController()
{
    // Covers a controller destroyed while its page is still loading, which would otherwise leave
    // its activity running.
    NetworkActivity::end(this);
}

void WebImageViewController::loadView()
{
    // The screen's own size until its navigation controller gives it the
    // content area; the page follows every size it is given.
    auto *root = new UIView(QRectF(0, 0, 320, 367));
    root->setBackgroundColor(UIColor::clearColor());
    auto *web = new UIWebView(root->bounds());
    web->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    web->setDelegate(this);
    web->setScalesPageToFit(true);
    web->setDataDetectorTypes(UIDataDetectorTypeNone);
    web->setBackgroundColor(UIColor::blackColor());
    web->setOpaque(false);
    root->addSubview(web);
    m_webview = web;
    setView(root);
}

void WebImageViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // The button finds the slot by the text "Refresh", so the two must be renamed together.
    navigationItem()->setRightBarButtonItem(
        new UIBarButtonItem(UIBarButtonSystemItemRefresh, this, "Refresh", this));
    // The first display may use the answer stored for today's address.
    load(NSURLRequestCachePolicy::ReturnCacheDataElseLoad);
}

void WebImageViewController::Refresh()
{
    load(NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
}

void WebImageViewController::load(NSURLRequestCachePolicy policy)
{
    // There is no web view before loadView() has run, and a refresh then does nothing.
    if (!m_webview)
        return;
    NSMutableURLRequest request(DataServiceRequest::loadImage(m_imageName));
    request.setCachePolicy(policy);
    m_request = request;
    m_webview->loadRequest(request);
}

void WebImageViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    if (m_webview)
        m_webview->stopLoading();
    // Ended here without waiting for the delegate to report the stopped load. Several paths call
    // end(), so its calls do not pair one to one with begin().
    NetworkActivity::end(this);
}

void WebImageViewController::webViewDidStartLoad(UIWebView *)
{
    NetworkActivity::begin(this);
}

void WebImageViewController::webViewDidFinishLoad(UIWebView *)
{
    NetworkActivity::end(this);
}

void WebImageViewController::webViewDidFailLoadWithError(UIWebView *, const NSError &)
{
    NetworkActivity::end(this);
}
