/*
 * Runs a 320 by 48 ad strip: loadView() builds the background and spinner, viewDidLoad() lays a
 * mediation banner over them, and the delegate callbacks then move the strip into place or swap in
 * a web banner. resizeStrip() opens an animation block that its caller has to commit. m_webView
 * tracks the current web banner controller, replaced at each web banner request and deleted with
 * this object.
 */
#include "AdViewController.h"

#include "AdMediationView.h"
#include "NSBundle.h"
#include "UIActivityIndicatorView.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIView.h"
#include "UIWebView.h"
#include "UIWebViewController.h"

namespace {
const QRectF kStripFrame(0, 383, 320, 48);
// Relative to the strip's own view, hence the zero origin, while kStripFrame places that view in
// its parent.
const QRectF kBannerFrame(0, 0, 320, 48);
} // namespace

AdViewController::AdViewController(QObject *parent)
    : UIViewController(parent)
{ }

AdViewController::~AdViewController()
{
    // Deleted while this object is still whole, ahead of the base class destructors.
    delete m_webView.data();
    m_webView.clear();
}

void AdViewController::loadView()
{
    // Starts with an empty frame; resizeStrip() sets the real one when an ad arrives.
    auto *view = new UIView(QRectF());
    const QString pattern = NSBundle::mainBundle()->pathForResourceOfType(
        QStringLiteral("bannerBG"), QStringLiteral("png"));
    view->setBackgroundColor(
        UIColor::colorWithPatternImage(UIImage::imageWithContentsOfFile(pattern)));

    auto *spinner = new UIActivityIndicatorView(UIActivityIndicatorViewStyleWhite);
    // The middle of the 320 by 48 strip: 320 / 2 = 160 and 48 / 2 = 24.
    spinner->setCenter(QPointF(160, 24));
    spinner->setHidesWhenStopped(true);
    spinner->startAnimating();
    view->addSubview(spinner);
    m_loadingIndicator = spinner;
    setView(view);
}

void AdViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    AdMediationView *banner = AdMediationView::requestBannerViewWithDelegate(this);
    m_bannerView = banner;
    banner->setFrame(kBannerFrame);
    view()->addSubview(banner);
}

QString AdViewController::adMediationApplicationKey()
{
    return NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("AdMediationKey"));
}

void AdViewController::resizeStrip()
{
    // Left open on return so that a caller can add changes to the same block; each caller must end
    // it with commitAnimations().
    UIView::beginAnimationsContext(QStringLiteral("AdResize"));
    UIView::setAnimationDuration(kResizeDuration);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    view()->setFrame(kStripFrame);
    if (m_bannerView)
        m_bannerView->setFrame(kBannerFrame);
}

void AdViewController::adMediationDidReceiveAd(AdMediationView *)
{
    resizeStrip();
    if (m_loadingIndicator)
        m_loadingIndicator->stopAnimating();
    UIView::commitAnimations();
}

void AdViewController::adMediationDidFailToReceiveAd(AdMediationView *, bool)
{
    // The client retries and moves on to its backups; the strip keeps what
    // it shows.
    if (m_loadingIndicator)
        m_loadingIndicator->stopAnimating();
}

void AdViewController::adMediationWillPresentFullScreenModal()
{
    view()->setBackgroundColor(UIColor::clearColor());
}

void AdViewController::adMediationDidDismissFullScreenModal()
{
    resizeStrip();
    UIView::commitAnimations();
}

void AdViewController::zurozerADV(AdMediationView *banner)
{
    showWebBanner(banner, false);
}

void AdViewController::zurozerADVR(AdMediationView *banner)
{
    showWebBanner(banner, true);
}

void AdViewController::showWebBanner(AdMediationView *banner, bool ownPage)
{
    // The previous web banner controller goes first; its web view stays in
    // the banner view until the new one takes its place.
    delete m_webView.data();
    m_webView.clear();

    auto *controller = new UIWebViewController(this);
    m_webView = controller;
    if (ownPage)
        controller->initUIWebViewR();
    else
        controller->initUIWebView();
    // Without a banner view or a web view nothing is swapped in, yet the new controller stays in
    // m_webView.
    if (banner && controller->webAdv())
        banner->replaceBannerViewWith(controller->webAdv());
}
