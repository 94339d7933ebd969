#pragma once

#include "UIWeakDelegate.h"
#include "UIWebViewNavigationType.h"

class NSError;
class NSURLRequest;
class UIWebView;

// Told about a web view's loads; every operation does nothing (or lets the
// load go) unless overridden. The order a screen can count on:
// - webViewShouldStartLoadWithRequestNavigationType before every load the view
//   is about to make: the page itself, each of its frames, each redirect and
//   each link; answering false cancels that load (nothing is requested);
// - for a page (not for frames): webViewDidStartLoad once, then exactly one of
//   webViewDidFinishLoad or webViewDidFailLoadWithError. A load that another
//   one replaces before it ends counts as one load with the replacing one. A
//   load ended by stopLoading() fails with NSURLErrorCancelled; one that goes
//   longer than its request's time-out without progress fails with
//   NSURLErrorTimedOut.
// The calls come from the main run loop. A delegate must not delete the web
// view from inside them (release() it instead). A delegate that is destroyed
// is dropped by the web view.
class UIWebViewDelegate : public UIWeakDelegateTarget
{
public:
    virtual bool webViewShouldStartLoadWithRequestNavigationType(
        UIWebView *, const NSURLRequest &, UIWebViewNavigationType)
    {
        return true;
    }
    virtual void webViewDidStartLoad(UIWebView *) { }
    virtual void webViewDidFinishLoad(UIWebView *) { }
    virtual void webViewDidFailLoadWithError(UIWebView *, const NSError &) { }
};
