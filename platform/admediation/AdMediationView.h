#pragma once

#include "AdMediationConfiguration.h"
#include "AdMediationDelegate.h"
#include "NSURLConnectionDelegate.h"
#include "PlatformScheduler.h"
#include "UIView.h"

#include "AdMediationLandingController.h"
#include <QByteArray>
#include <QPointer>

#include <optional>

class NSURLConnection;

// The ad-mediation client's banner view (320 x 48 points). Made for a
// delegate, it fetches its configuration from the address of the information
// file's "AdMediationURL", sending the delegate's application key in the
// request header "X-AdMediation-Key" (never in the address, never logged),
// then shows the configured networks' banners in turn, each for the
// configuration's refresh interval:
// - a custom event calls the delegate's operation of that name (see
//   AdMediationDelegate), which shows a view with replaceBannerViewWith();
// - a house banner downloads its picture and, when tapped, opens its link on
//   a full-screen screen presented by the delegate's presenting controller.
// A network that fails hands its turn to the next one of the configuration
// (the delegate hears of the failure with `usingBackup` true); when none of
// them shows a banner, or the configuration cannot be fetched, the delegate
// hears `usingBackup` false and the view tries again later, the previous
// banner staying in place. A missing address or a key that is not 32
// lower-case hexadecimal digits fails once, without a request.
//
// The turn of the next network waits while the application is not active or
// while an ad's full-screen screen is up. The view owns the banner it shows;
// one that is replaced is released (a view of the application included).
class AdMediationView : public UIView, private NSURLConnectionDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kWidth = 320;
    static constexpr qreal kHeight = 48;
    // Seconds before a failed configuration fetch or a round without a
    // banner is tried again; doubled at each further failure up to the maximum.
    static constexpr double kRetryInterval = 60;
    static constexpr double kMaximumRetryInterval = 900;
    static constexpr double kRequestTimeout = 30;
    static constexpr qint64 kMaximumConfigurationBytes = 64 * 1024;
    static constexpr qint64 kMaximumPictureBytes = 512 * 1024;

    // The view for `delegate`, which is held weakly; the fetch starts on the
    // next turn of the run loop, so the caller may place the view first.
    static AdMediationView *requestBannerViewWithDelegate(AdMediationDelegate *delegate);
    ~AdMediationView() override;

    AdMediationDelegate *delegate() const { return m_delegate.get(); }

    // Shows `view` in place of the current banner, at the banner's place
    // (0, 0 in this view); the view then belongs to this one. Counts as a
    // received ad (the delegate is told).
    void replaceBannerViewWith(UIView *view);
    UIView *currentBannerView() const { return m_banner.data(); }

    // The configuration in use, once fetched.
    const std::optional<AdMediationConfiguration> &configuration() const { return m_config; }
    // The full-screen screen of an ad, while one is up.
    bool isShowingModal() const { return !m_landing.isNull(); }
    // The next network's turn now (as when the refresh interval ends).
    void requestFreshAd();
    // Opens the house banner shown now as its tap does (false when none).
    bool openHouseBanner();

private slots:
    void houseBannerTapped(QObject *sender);

private:
    explicit AdMediationView(AdMediationDelegate *delegate);

    void start();
    void fetchConfiguration();
    void configurationFailed();
    void scheduleTurn(double seconds);
    void scheduleRetry();
    void takeTurn();
    void tryNetwork(int attempt);
    void networkFailed(int attempt);
    void showBanner(UIView *banner);
    // The turn has shown a banner: the delegate hears of it, and the next
    // turn comes after the refresh interval.
    void bannerReceived();
    void pictureArrived(const QByteArray &bytes);
    void landingDismissed();

    void connectionDidReceiveResponse(NSURLConnection *c, const NSURLResponse &r) override;
    void connectionDidReceiveData(NSURLConnection *c, const QByteArray &data) override;
    void connectionDidFinishLoading(NSURLConnection *c) override;
    void connectionDidFailWithError(NSURLConnection *c, const NSError &error) override;

    UIWeakDelegate<AdMediationDelegate> m_delegate;
    QPointer<UIView> m_banner;
    std::optional<AdMediationConfiguration> m_config;
    int m_next = 0; // the network whose turn comes next
    int m_attempt = -1; // networks tried in the running turn (-1: none running)
    int m_houseNetwork = -1; // the house network of the banner shown, or -1

    QPointer<NSURLConnection> m_configConnection;
    QPointer<NSURLConnection> m_pictureConnection;
    QByteArray m_data;
    int m_status = 0;

    PlatformScheduler::TaskId m_timer = 0;
    double m_retry = kRetryInterval;
    bool m_inCustomEvent = false;
    bool m_replacedInEvent = false;
    QPointer<AdMediationLandingController> m_landing;
};
