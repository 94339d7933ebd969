/*
 * Runs the banner's life as a chain of turns driven by one timer and by connection callbacks.
 * start() checks the key and the address, fetchConfiguration() loads the network list, and
 * takeTurn() then walks it through tryNetwork() until bannerReceived() or networkFailed() ends the
 * turn and schedules the next. m_next carries the rotation from one turn to the next, while
 * m_attempt counts the networks tried inside the running turn. The configuration and picture loads
 * share m_data and m_status, so the callbacks tell them apart by comparing connection pointers.
 */
#include "AdMediationView.h"

#include "AdMediationLandingController.h"
#include "NSBundle.h"
#include "NSHTTPURLResponse.h"
#include "NSMutableURLRequest.h"
#include "NSURLConnection.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIViewController.h"

#include <QMetaMethod>
#include <QRegularExpression>

namespace {

bool isApplicationKey(const QString &key)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    return form.match(key).hasMatch();
}

QUrl configurationAddress()
{
    // A missing, malformed or refused address comes back as an empty URL, which start() takes as
    // the sign not to send a request. Strict parsing rejects a malformed address instead of
    // repairing it.
    const QString text
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("AdMediationURL"));
    const QUrl url(text, QUrl::StrictMode);
    return AdMediationConfiguration::isWebAddress(url) ? url : QUrl();
}

} // namespace

AdMediationView *AdMediationView::requestBannerViewWithDelegate(AdMediationDelegate *delegate)
{
    return new AdMediationView(delegate);
}

AdMediationView::AdMediationView(AdMediationDelegate *delegate)
    : UIView(QRectF(0, 0, kWidth, kHeight))
{
    m_delegate.set(delegate);
    // A banner larger than 320 x 48 keeps its own size in showBanner(), so clipping keeps it from
    // drawing outside this view.
    setClipsToBounds(true);
    setBackgroundColor(UIColor::clearColor());
    // start() may report a failure to the delegate at once and passes this view along, so it must
    // not run inside the constructor, before the caller holds the pointer.
    PlatformScheduler::schedule(0, this, [this] { start(); });
}

AdMediationView::~AdMediationView()
{
    // An id of 0 means that no task is pending.
    if (m_timer)
        PlatformScheduler::cancel(m_timer);
    // The connections are children of this object and stop with it.
}

// ---------------------------------------------------------------- configuration

void AdMediationView::start()
{
    AdMediationDelegate *d = m_delegate.get();
    // Without a delegate the key is a null string, which fails the form check, so that case takes
    // the same early exit.
    const QString key = d ? d->adMediationApplicationKey() : QString();
    if (!isApplicationKey(key) || configurationAddress().isEmpty()) {
        // Nothing to ask with: no request, and nothing to try again later.
        if (d)
            d->adMediationDidFailToReceiveAd(this, false);
        return;
    }
    fetchConfiguration();
}

void AdMediationView::fetchConfiguration()
{
    // Also reached from a retry turn, long after start(), so the weakly held delegate is looked up
    // again. Once it is gone there is no key to send, and the retries end here.
    AdMediationDelegate *d = m_delegate.get();
    if (!d)
        return;
    NSMutableURLRequest request(NSURL::fromQUrl(configurationAddress()),
        NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, kRequestTimeout);
    request.setValueForHTTPHeaderField(
        d->adMediationApplicationKey(), QStringLiteral("X-AdMediation-Key"));
    request.setValueForHTTPHeaderField(
        QStringLiteral("application/json"), QStringLiteral("Accept"));
    m_data.clear();
    m_status = 0;
    m_configConnection = NSURLConnection::connectionWithRequestDelegate(request, this, this);
    // No connection object means that no callback will follow, so the failure has to be handled
    // here or the view would stay without a timer.
    if (!m_configConnection) {
        configurationFailed();
        return;
    }
    m_configConnection->setMaximumResponseSize(kMaximumConfigurationBytes);
}

void AdMediationView::configurationFailed()
{
    if (AdMediationDelegate *d = m_delegate.get())
        d->adMediationDidFailToReceiveAd(this, false);
    scheduleRetry();
}

// ---------------------------------------------------------------- turns

void AdMediationView::scheduleTurn(double seconds)
{
    // Cancelling the pending task first keeps a single timer, so two turns cannot be queued side
    // by side.
    if (m_timer)
        PlatformScheduler::cancel(m_timer);
    m_timer = PlatformScheduler::schedule(seconds, this, [this] {
        // The task is running now and its id is spent; clearing it keeps later code from
        // cancelling a finished task.
        m_timer = 0;
        UIApplication *app = UIApplication::sharedApplication();
        const UIApplication::State state = app->applicationState();
        if (state == UIApplication::Inactive || state == UIApplication::Background) {
            // Nobody sees a new banner now, and nothing should wake the
            // application for it: the turn waits until it is active again.
            connect(app, &UIApplication::stateChanged, this,
                [this](UIApplication::State now) {
                    if (now != UIApplication::Active)
                        return;
                    // Disconnecting on the first activation ends the wait; otherwise each later
                    // activation would schedule a turn again.
                    disconnect(UIApplication::sharedApplication(), &UIApplication::stateChanged,
                        this, nullptr);
                    // The turn comes a minimum refresh after activation, not at once, and it
                    // checks the application state and the modal screen again.
                    scheduleTurn(AdMediationConfiguration::kMinimumRefresh);
                });
            return;
        }
        if (isShowingModal()) {
            // The ad's own screen is up: look again a little later.
            scheduleTurn(AdMediationConfiguration::kMinimumRefresh);
            return;
        }
        // Without a configuration the timer was a retry of the fetch, not the turn of a network.
        if (!m_config)
            fetchConfiguration();
        else
            takeTurn();
    });
}

void AdMediationView::scheduleRetry()
{
    // The present delay is used first and doubled afterwards: 60, 120, 240, 480, then 900, because
    // 960 exceeds the maximum. A fetched configuration or a received banner sets it back to 60.
    scheduleTurn(m_retry);
    m_retry = qMin(m_retry * 2, kMaximumRetryInterval);
}

void AdMediationView::requestFreshAd()
{
    // A call during a running turn is ignored, since m_attempt is 0 or more until that turn ends.
    // The pending timer is cancelled below so that its turn does not follow right behind this one.
    if (!m_config || m_attempt >= 0)
        return;
    if (m_timer) {
        PlatformScheduler::cancel(m_timer);
        m_timer = 0;
    }
    takeTurn();
}

void AdMediationView::takeTurn()
{
    // tryNetwork() takes m_next modulo the number of networks, so an empty list must not reach it.
    if (!m_config || m_config->networks().isEmpty())
        return;
    m_attempt = 0;
    tryNetwork(0);
}

void AdMediationView::tryNetwork(int attempt)
{
    const QList<AdMediationConfiguration::Network> &networks = m_config->networks();
    // m_next moves on before the outcome is known, so a failure continues with the following
    // network. With three networks and m_next at 2, this attempt uses 2 and leaves m_next at 0.
    const int index = m_next % int(networks.size());
    m_next = (index + 1) % int(networks.size());
    const AdMediationConfiguration::Network &network = networks.at(index);

    if (network.kind == AdMediationConfiguration::Kind::House) {
        // Noted before the load because pictureArrived() needs it. If replaceBannerViewWith()
        // shows another view meanwhile, it becomes -1 and the late picture counts as a failed
        // attempt.
        m_houseNetwork = index;
        m_data.clear();
        m_status = 0;
        const NSURLRequest request(NSURL::fromQUrl(network.image),
            NSURLRequestCachePolicy::UseProtocolCachePolicy, kRequestTimeout);
        m_pictureConnection = NSURLConnection::connectionWithRequestDelegate(request, this, this);
        if (!m_pictureConnection) {
            networkFailed(attempt);
            return;
        }
        m_pictureConnection->setMaximumResponseSize(kMaximumPictureBytes);
        return;
    }

    // A custom event: only an operation that takes this view is called, so a
    // configuration cannot reach the delegate's other methods.
    auto *target = dynamic_cast<QObject *>(m_delegate.get());
    // The meta-object stores signatures in normalized form, so the text must be normalized to be
    // found. An event "showAd" is looked up as "showAd(AdMediationView*)".
    const QByteArray signature = QMetaObject::normalizedSignature(
        (network.event + QStringLiteral("(AdMediationView*)")).toLatin1());
    const int methodIndex
        = target ? target->metaObject()->indexOfMethod(signature.constData()) : -1;
    // A missing delegate, one that is not a QObject and an unknown operation all end here as a
    // failed network.
    if (methodIndex < 0) {
        networkFailed(attempt);
        return;
    }
    // The operation is application code and may delete this view; the guarded pointer tells
    // whether the members can still be touched afterwards.
    QPointer<AdMediationView> self(this);
    m_inCustomEvent = true;
    m_replacedInEvent = false;
    target->metaObject()
        ->method(methodIndex)
        .invoke(target, Qt::DirectConnection, Q_ARG(AdMediationView *, this));
    if (!self)
        return;
    m_inCustomEvent = false;
    // The direct call has returned, so the flag is final: an operation that did not call
    // replaceBannerViewWith() before returning has failed its attempt.
    if (m_replacedInEvent)
        bannerReceived();
    else
        networkFailed(attempt);
}

void AdMediationView::bannerReceived()
{
    // The turn is closed before the delegate is called, so requestFreshAd() is accepted again from
    // inside that callback.
    m_attempt = -1;
    m_retry = kRetryInterval;
    QPointer<AdMediationView> self(this);
    if (AdMediationDelegate *d = m_delegate.get())
        d->adMediationDidReceiveAd(this);
    if (self && m_config)
        scheduleTurn(m_config->refreshInterval());
}

void AdMediationView::networkFailed(int attempt)
{
    // With three networks, attempts 0 and 1 have a backup and attempt 2 has none, as 2 + 1 is not
    // below 3. This bound also ends the mutual calls between tryNetwork() and networkFailed().
    const bool backup = attempt + 1 < int(m_config->networks().size());
    QPointer<AdMediationView> self(this);
    if (AdMediationDelegate *d = m_delegate.get())
        d->adMediationDidFailToReceiveAd(this, backup);
    if (!self)
        return;
    if (backup) {
        m_attempt = attempt + 1;
        tryNetwork(attempt + 1);
        return;
    }
    m_attempt = -1;
    scheduleRetry();
}

// ---------------------------------------------------------------- banners

void AdMediationView::replaceBannerViewWith(UIView *view)
{
    if (!view)
        return;
    // A view handed in from outside is not a house banner, so openHouseBanner() has no link to
    // open for it.
    m_houseNetwork = -1;
    showBanner(view);
    // Inside a custom event only the flag is set; telling the delegate here as well would report
    // the same ad twice.
    if (m_inCustomEvent) {
        m_replacedInEvent = true;
        return; // the turn reports the ad when the event returns
    }
    if (AdMediationDelegate *d = m_delegate.get())
        d->adMediationDidReceiveAd(this);
}

void AdMediationView::showBanner(UIView *banner)
{
    // Showing the current banner again must stop here, or the code below would remove it and
    // delete it while it is still in use.
    if (m_banner == banner)
        return;
    if (UIView *old = m_banner.data()) {
        old->removeFromSuperview();
        // Released on the next turn: a banner's own code may be running.
        old->deleteLater();
    }
    m_banner = banner;
    banner->setFrame(QRectF(QPointF(0, 0), banner->frame().size()));
    addSubview(banner);
}

void AdMediationView::pictureArrived(const QByteArray &bytes)
{
    const UIImage image = UIImage::imageWithData(bytes);
    const int attempt = m_attempt;
    if (image.isNull() || m_houseNetwork < 0) {
        networkFailed(attempt);
        return;
    }
    auto *button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(QRectF(0, 0, kWidth, kHeight));
    button->setImageForState(image, UIControlStateNormal);
    button->addTargetActionForControlEvents(
        this, "houseBannerTapped:", UIControlEventTouchUpInside);
    showBanner(button);
    bannerReceived();
}

void AdMediationView::houseBannerTapped(QObject *)
{
    openHouseBanner();
}

bool AdMediationView::openHouseBanner()
{
    // The modal check keeps a second tap from presenting another landing screen over the first.
    if (!m_config || m_houseNetwork < 0 || m_houseNetwork >= m_config->networks().size()
        || isShowingModal())
        return false;
    const QUrl link = m_config->networks().at(m_houseNetwork).link;
    AdMediationDelegate *d = m_delegate.get();
    UIViewController *presenter = d ? d->viewControllerForPresentingModalView() : nullptr;
    if (!presenter) {
        // No screen to show it on: the system's browser opens the link.
        UIApplication::sharedApplication()->openURL(link);
        return true;
    }
    d->adMediationWillPresentFullScreenModal();
    auto *landing = new AdMediationLandingController(link);
    // Set before presenting, so isShowingModal() already holds back turns and further taps while
    // the screen comes up.
    m_landing = landing;
    QPointer<AdMediationView> self(this);
    // The landing screen may outlive this view, so the handler holds a guarded pointer instead of
    // a plain one.
    landing->setDismissalHandler([self] {
        if (self)
            self->landingDismissed();
    });
    presenter->presentModalViewControllerAnimated(landing, true);
    return true;
}

void AdMediationView::landingDismissed()
{
    // The controller may still exist when its handler runs, so the pointer is cleared by hand, and
    // before the delegate is told, so that isShowingModal() is already false for it.
    m_landing.clear();
    if (AdMediationDelegate *d = m_delegate.get())
        d->adMediationDidDismissFullScreenModal();
}

// ---------------------------------------------------------------- loads

void AdMediationView::connectionDidReceiveResponse(NSURLConnection *, const NSURLResponse &r)
{
    const auto *http = dynamic_cast<const NSHTTPURLResponse *>(&r);
    // A response that is not HTTP has no status code and counts as a success. The body restarts
    // with each response.
    m_status = http ? http->statusCode() : 200;
    m_data.clear();
}

void AdMediationView::connectionDidReceiveData(NSURLConnection *, const QByteArray &data)
{
    m_data.append(data);
}

void AdMediationView::connectionDidFinishLoading(NSURLConnection *c)
{
    // Body and status are copied out first because the handling below can start the next load,
    // which resets both members.
    const QByteArray bytes = m_data;
    const int status = m_status;
    m_data.clear();
    // The connection is still calling this method, so its deletion is deferred.
    c->deleteLater();
    if (c == m_configConnection) {
        m_configConnection.clear();
        std::optional<AdMediationConfiguration> config;
        if (status == 200)
            config = AdMediationConfiguration::parse(bytes);
        // Any status other than 200 and a body that does not parse both leave the optional empty,
        // and both are retried.
        if (!config) {
            configurationFailed();
            return;
        }
        m_config = config;
        m_next = 0;
        m_retry = kRetryInterval;
        takeTurn();
        return;
    }
    if (c == m_pictureConnection) {
        // Cleared before the result is handled, since networkFailed() may store the next network's
        // connection in this same member.
        m_pictureConnection.clear();
        if (status != 200) {
            networkFailed(m_attempt);
            return;
        }
        pictureArrived(bytes);
    }
}

void AdMediationView::connectionDidFailWithError(NSURLConnection *c, const NSError &)
{
    m_data.clear();
    c->deleteLater();
    if (c == m_configConnection) {
        m_configConnection.clear();
        configurationFailed();
    } else if (c == m_pictureConnection) {
        m_pictureConnection.clear();
        networkFailed(m_attempt);
    }
}
