#pragma once

// Why a web view is about to load a request, as its delegate is told.
enum UIWebViewNavigationType {
    // The user tapped a link (in the page or in one of its frames).
    UIWebViewNavigationTypeLinkClicked,
    // The user sent a form.
    UIWebViewNavigationTypeFormSubmitted,
    // A step back or forward in the view's history.
    UIWebViewNavigationTypeBackForward,
    // The page shown is loaded again.
    UIWebViewNavigationTypeReload,
    // A page that a form sent is loaded again, sending the form again.
    UIWebViewNavigationTypeFormResubmitted,
    // Everything else: loads asked for by code, the page's own frames,
    // redirects, and links that the page's scripts follow without a tap.
    UIWebViewNavigationTypeOther,
};

// What a web view would turn into links (kept for the screens that set it;
// this platform makes no links of its own).
enum UIDataDetectorTypes : unsigned {
    UIDataDetectorTypeNone = 0,
    UIDataDetectorTypePhoneNumber = 1 << 0,
    UIDataDetectorTypeLink = 1 << 1,
    UIDataDetectorTypeAddress = 1 << 2,
    UIDataDetectorTypeCalendarEvent = 1 << 3,
    UIDataDetectorTypeAll = ~0u,
};
