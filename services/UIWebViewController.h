#pragma once

#include "UIViewController.h"
#include "UIWebViewDelegate.h"

#include "UIWebView.h"
#include <QPointer>
#include <QUrl>

// A web banner: a 320 x 50-point web view showing either the outside ad
// server's banner tag or the data service's own banner page, and the
// delegate that decides where each load of the banner goes. For a load that
// the user's tap started: store links and "tel", "mailto" and "sms" addresses
// are handed to the system (and not loaded here); tapped web links ending in
// a video play in the banner; other tapped web links open in the in-app
// browser over the Home screen. Every load that no tap started (the banner's
// page, its frames, redirects, scripts) loads in the banner.
class UIWebViewController : public UIViewController, public UIWebViewDelegate
{
    Q_OBJECT
public:
    explicit UIWebViewController(QObject *parent = nullptr);
    // Stops the banner's load and leaves the web view without a delegate:
    // the view may live on in the strip after this controller.
    ~UIWebViewController() override;

    // Build the banner of the outside ad server or of the data service.
    void initUIWebView();
    void initUIWebViewR();

    UIWebView *webAdv() const { return m_webAdv.data(); }
    void setWebAdv(UIWebView *webView);

    bool webViewShouldStartLoadWithRequestNavigationType(
        UIWebView *webView, const NSURLRequest &request, UIWebViewNavigationType type) override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }

    // The banners' addresses: the ad server's tag with `ord` the given whole
    // seconds since 1970, and the data service's page.
    static QUrl adServerBannerURL(qint64 ord);
    static QUrl serviceBannerURL();

private:
    void buildBanner(const QUrl &address);
    void releaseWebAdv();

    QPointer<UIWebView> m_webAdv;
};
