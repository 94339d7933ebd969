#include "UIWebViewController.h"

#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NSURLRequest.h"
#include "PlatformClock.h"
#include "TavreloAppDelegate.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIWebAdvBrowser.h"
#include "UIWebView.h"

#include <cmath>

namespace {

// Whether the first occurrence of `suffix` in `s` is the end of `s`.
bool firstOccurrenceEnds(const QString &s, const QString &suffix)
{
    const qsizetype at = s.indexOf(suffix);
    return at >= 0 && at == s.size() - suffix.size();
}

} // namespace

UIWebViewController::UIWebViewController(QObject *parent)
    : UIViewController(parent)
{ }

UIWebViewController::~UIWebViewController()
{
    releaseWebAdv();
}

void UIWebViewController::releaseWebAdv()
{
    UIWebView *web = m_webAdv.data();
    m_webAdv.clear();
    if (!web)
        return;
    web->stopLoading();
    web->setDelegate(nullptr);
    // A web view in another view's tree (the strip) belongs to that tree;
    // one in this controller's own view goes with the view.
    if (!web->superview())
        delete web;
}

void UIWebViewController::setWebAdv(UIWebView *webView)
{
    if (m_webAdv == webView)
        return;
    releaseWebAdv();
    m_webAdv = webView;
}

QUrl UIWebViewController::adServerBannerURL(qint64 ord)
{
    return QUrl(
        NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("AdServerBaseURL"))
        + QStringLiteral("/adi/tavrelo.mobile/appiphone;pos=head;sz=320x50;ord=%1?").arg(ord));
}

QUrl UIWebViewController::serviceBannerURL()
{
    const QUrl base(
        NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("DataServiceBaseURL")));
    QUrl page;
    page.setScheme(base.scheme());
    page.setHost(base.host());
    page.setPort(base.port());
    page.setPath(QStringLiteral("/adv.html"));
    return page;
}

void UIWebViewController::initUIWebView()
{
    // A new ord at each building, so that the ad server sends a fresh banner.
    const auto ord = qint64(std::floor(PlatformClock::now()));
    buildBanner(adServerBannerURL(ord));
}

void UIWebViewController::initUIWebViewR()
{
    buildBanner(serviceBannerURL());
}

void UIWebViewController::buildBanner(const QUrl &address)
{
    auto *web = new UIWebView(QRectF(0, 0, 320, 50));
    setWebAdv(web);
    view()->setBackgroundColor(UIColor::clearColor());
    web->loadRequest(NSURLRequest(NSURL::fromQUrl(address)));
    web->setDelegate(this);
    view()->addSubview(web);
}

bool UIWebViewController::webViewShouldStartLoadWithRequestNavigationType(
    UIWebView *, const NSURLRequest &request, UIWebViewNavigationType type)
{
    // Only a load that the user's tap started leaves the banner: the page's
    // own loads, frames, redirects and scripts stay in it whatever they ask.
    if (type != UIWebViewNavigationTypeLinkClicked)
        return true;

    const QUrl url = request.URL().toQUrl();
    const QString s = request.URL().absoluteString();
    const QString scheme = url.scheme();
    const QString storeDomain
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("StoreWebDomain"));
    const bool telOrSms = scheme == QLatin1String("tel") || scheme == QLatin1String("sms");
    if ((!storeDomain.isEmpty() && s.contains(storeDomain)) || telOrSms
        || scheme == QLatin1String("mailto")) {
        const bool opened = UIApplication::sharedApplication()->openURL(url);
        if (!opened && telOrSms) {
            auto *alert = new UIAlertView(NSLocalizedString(QStringLiteral("Attenzione")),
                NSLocalizedString(
                    QStringLiteral("Questa funzione non è supportata dal tuo dispositivo")),
                nullptr, NSLocalizedString(QStringLiteral("OK")));
            alert->show();
        }
        // Handed to the system: neither the banner nor the browser loads it too.
        return false;
    }

    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return true;
    if (firstOccurrenceEnds(s, QStringLiteral(".mp4"))
        || firstOccurrenceEnds(s, QStringLiteral(".m4v")))
        return true; // the banner's web view plays the video

    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    MainViewController *home = app ? app->mainVC() : nullptr;
    if (!home) {
        UIApplication::sharedApplication()->openURL(url);
        return false;
    }
    auto *browser = new UIWebAdvBrowser(UIWebAdvBrowser::interfaceFileName());
    home->presentModalViewControllerAnimated(browser, true);
    browser->impostaUrl(request);
    return false;
}
