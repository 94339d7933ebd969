#pragma once

#include "AdMediationDelegate.h"
#include "UIViewController.h"

#include "AdMediationView.h"
#include "UIActivityIndicatorView.h"
#include "UIWebViewController.h"
#include <QPointer>

// The banner host: the view of the advertising strip and the delegate of the
// ad-mediation client's banner view in it. It shows a spinner on the strip's
// pattern until the client's first answer, puts the strip and the banner back
// in place after each ad, clears the strip's pattern once an ad has shown a
// full-screen screen, and performs the configuration's two custom events,
// each of which shows one of the web banners in place of the current banner.
class AdViewController : public UIViewController, public AdMediationDelegate
{
    Q_OBJECT
public:
    static constexpr double kResizeDuration = 0.5;

    explicit AdViewController(QObject *parent = nullptr);
    ~AdViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    AdMediationView *bannerView() const { return m_bannerView.data(); }
    UIActivityIndicatorView *loadingIndicator() const { return m_loadingIndicator.data(); }
    void setLoadingIndicator(UIActivityIndicatorView *indicator) { m_loadingIndicator = indicator; }
    // The web banner controller of the last custom event.
    UIWebViewController *webView() const { return m_webView.data(); }

    // The mediation client's questions and reports.
    QString adMediationApplicationKey() override;
    UIViewController *viewControllerForPresentingModalView() override { return this; }
    void adMediationDidReceiveAd(AdMediationView *banner) override;
    void adMediationDidFailToReceiveAd(AdMediationView *banner, bool usingBackup) override;
    void adMediationWillPresentFullScreenModal() override;
    void adMediationDidDismissFullScreenModal() override;

    // Custom events of the mediation configuration: the outside ad server's
    // banner and the data service's own banner page.
    Q_INVOKABLE void zurozerADV(AdMediationView *banner);
    Q_INVOKABLE void zurozerADVR(AdMediationView *banner);

private:
    void resizeStrip();
    void showWebBanner(AdMediationView *banner, bool ownPage);

    QPointer<AdMediationView> m_bannerView;
    QPointer<UIActivityIndicatorView> m_loadingIndicator;
    QPointer<UIWebViewController> m_webView;
};
