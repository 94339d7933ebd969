/*
 * Shows web pages inside the view tree with a Qt WebEngine page and reports their loads to a
 * delegate in UIWebView terms. A load started by code leaves its request and kind in the pending
 * fields; pageAcceptsNavigation() takes them up when the engine asks for permission, and
 * pageLoadingChanged() then turns the engine's reports into the delegate's start, finish and fail
 * calls. Addresses in m_staleUrls belong to loads that were refused or already ended, whose late
 * reports are to be dropped. Touches reach the engine's widget as mouse and wheel events made
 * here, and also decide whether a link counts as tapped.
 */
#include "UIWebView.h"

#include "NSError.h"
#include "NSURLError.h"
#include "PlatformClock.h"
#include "PlatformLog.h"
#include "UIWebViewPage.h"

#include <QApplication>
#include <QEventLoop>
#include <QGraphicsProxyWidget>
#include <QGraphicsSceneEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include <unistd.h>

namespace {

// A tap makes the links that follow within this many seconds "tapped", as
// the engine's own user activation does.
constexpr double kGestureSeconds = 5;
// A page from text goes to the engine as a data: address, which it caps at
// 2 MB; the check counts the page percent-encoded, its longest form.
constexpr qsizetype kMaxDataUrlBytes = 2 * 1024 * 1024 - 1024;
// The smallest zoom factor the engine accepts. In a view 320 points wide, a page wider than 1280
// pixels is therefore not shrunk to fit completely.
constexpr qreal kMinFitZoom = 0.25;
// Points a finger may move and still tap.
constexpr qreal kScrollSlop = 6;

// The proxy item notes every press and key that reaches the page through the
// scene (the desktop's mouse and keyboard).
class WebProxy : public QGraphicsProxyWidget
{
public:
    explicit WebProxy(UIWebView *owner)
        : QGraphicsProxyWidget(owner)
        , m_owner(owner)
    { }

protected:
    // Only takes note of the event and then passes it on. Events made by sendMouse() go straight
    // to the widget and do not come through here, so the touch handlers note the gesture
    // themselves.
    bool sceneEvent(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::GraphicsSceneMousePress:
        case QEvent::GraphicsSceneMouseRelease:
        case QEvent::GraphicsSceneMouseDoubleClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            m_owner->noteUserGesture();
            break;
        default:
            break;
        }
        return QGraphicsProxyWidget::sceneEvent(event);
    }

private:
    // A plain pointer will do: the owner is also the parent item, which destroys this one.
    UIWebView *m_owner;
};

void addFlag(QByteArray &flags, const QByteArray &flag)
{
    const QList<QByteArray> present = flags.split(' ');
    for (const QByteArray &p : present) {
        // Whole words are compared, so --disable-gpu-compositing does not pass for --disable-gpu,
        // while a flag already present with a value, as in --name=value, counts as present and
        // keeps that value.
        if (p == flag || p.startsWith(flag + '='))
            return;
    }
    if (!flags.isEmpty())
        flags += ' ';
    flags += flag;
}

// Schemes the engine loads itself; every other one (tel, mailto, sms, store
// links...) is only put to the delegate, which may hand it to the system.
bool engineLoadsScheme(const QString &scheme)
{
    static const QStringList schemes { QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("file"), QStringLiteral("data"), QStringLiteral("about"),
        QStringLiteral("blob") };
    return schemes.contains(scheme.toLower());
}

// Gives a script's result as text. Undefined and null become an empty string, and so does a result
// with no text form, such as a map.
QString scriptValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString(QLatin1String(""));
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const double d = value.toDouble();
        // Script numbers can arrive as doubles even when whole: 42.0 is written as 42, and 0.5
        // goes to the line below. The bound keeps the cast within the range of qint64 and the
        // digits exact.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

// The engine's network error codes as the URL loading system's.
NSError loadError(const QWebEngineLoadingInfo &info)
{
    int code = NSURLErrorUnknown;
    QString text = QStringLiteral("The page could not be loaded.");
    // Chromium's codes are negative. Those from -200 to -299 concern certificates, while -300
    // begins the next group and is left to the switch.
    const int e = info.errorCode();
    if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain
        || (e <= -200 && e > -300)) {
        code = NSURLErrorServerCertificateUntrusted;
        text = QStringLiteral("The server's certificate is not trusted.");
    } else if (info.errorDomain() == QWebEngineLoadingInfo::DnsErrorDomain) {
        code = NSURLErrorCannotFindHost;
        text = QStringLiteral("The server could not be found.");
    } else {
        switch (e) {
        case -3: // ABORTED
            code = NSURLErrorCancelled;
            text = QStringLiteral("The load was cancelled.");
            break;
        case -7: // TIMED_OUT
        case -118: // CONNECTION_TIMED_OUT
            code = NSURLErrorTimedOut;
            text = QStringLiteral("The request timed out.");
            break;
        case -21: // NETWORK_CHANGED
        case -100: // CONNECTION_CLOSED
        case -101: // CONNECTION_RESET
            code = NSURLErrorNetworkConnectionLost;
            text = QStringLiteral("The connection was lost.");
            break;
        case -102: // CONNECTION_REFUSED
        case -104: // CONNECTION_FAILED
        case -109: // ADDRESS_UNREACHABLE
        case -312: // UNSAFE_PORT
            code = NSURLErrorCannotConnectToHost;
            text = QStringLiteral("Could not connect to the server.");
            break;
        case -105: // NAME_NOT_RESOLVED
        case -137: // NAME_RESOLUTION_FAILED
            code = NSURLErrorCannotFindHost;
            text = QStringLiteral("The server could not be found.");
            break;
        case -106: // INTERNET_DISCONNECTED
            code = NSURLErrorNotConnectedToInternet;
            text = QStringLiteral("The device is not connected to the Internet.");
            break;
        case -107: // SSL_PROTOCOL_ERROR
        case -113: // SSL_VERSION_OR_CIPHER_MISMATCH
            code = NSURLErrorSecureConnectionFailed;
            text = QStringLiteral("A secure connection could not be made.");
            break;
        case -6: // FILE_NOT_FOUND
            code = NSURLErrorResourceUnavailable;
            text = QStringLiteral("The file does not exist.");
            break;
        case -300: // INVALID_URL
            code = NSURLErrorBadURL;
            text = QStringLiteral("The address is not valid.");
            break;
        case -301: // DISALLOWED_URL_SCHEME
        case -302: // UNKNOWN_URL_SCHEME
            code = NSURLErrorUnsupportedURL;
            text = QStringLiteral("The address's scheme is not supported.");
            break;
        case -310: // TOO_MANY_REDIRECTS
            code = NSURLErrorHTTPTooManyRedirects;
            text = QStringLiteral("The server redirected too many times.");
            break;
        case -320: // INVALID_RESPONSE
        case -324: // EMPTY_RESPONSE
            code = NSURLErrorBadServerResponse;
            text = QStringLiteral("The server sent no valid answer.");
            break;
        // Codes not listed keep the unknown error and the general text set at the top.
        default:
            break;
        }
    }
    return NSURLError::error(code, text, NSURL::fromQUrl(info.url()));
}

struct StaticPreparation
{
    // Runs while static objects are being built, before main() and so before an application object
    // made there. A later explicit call finds the work done and returns.
    StaticPreparation() { UIWebView::prepareApplication(); }
};
const StaticPreparation s_preparation;

} // namespace

// ---------------------------------------------------------------- start-up

void UIWebView::prepareApplication()
{
    static bool prepared = false;
    if (prepared)
        return;
    // Too late from here on: the attribute set below has to be in place before the application
    // object is made.
    if (QCoreApplication::instance()) {
        PlatformLog::log(QStringLiteral(
            "UIWebView::prepareApplication() must run before the application is made."));
        return;
    }
    prepared = true;

    // Flags from the environment come first and are kept; addFlag() only appends what they lack.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    for (const char *flag : { "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-domain-reliability", "--no-first-run", "--disable-gpu" })
        addFlag(flags, flag);
    // Chromium will not start its sandbox as root; only then is it turned off.
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        addFlag(flags, "--no-sandbox");
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // The page reaches the screen through the proxy item's painting, which
    // only the software scene graph supports everywhere (offscreen included).
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // Qt WebEngine needs OpenGL contexts shared between its parts, and Qt reads this attribute
    // when the application is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// ---------------------------------------------------------------- life

UIWebView::UIWebView(const QRectF &frame)
    : UIView(frame)
{
    auto *page = new UIWebViewPage(QWebEngineProfile::defaultProfile(), this);
    m_page = page;
    QWebEngineSettings *s = page->settings();
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::TouchIconsEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    // A failed load is reported to the delegate, with no error page of the engine's own loaded in
    // its place.
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Otherwise a page being loaded could take the keyboard focus from a text field elsewhere on
    // the screen.
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    auto *view = new QWebEngineView;
    m_engineView = view;
    view->setPage(page);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // Needed for a page background with transparency to let the views behind show through.
    view->setAttribute(Qt::WA_TranslucentBackground);

    m_proxy = new WebProxy(this);
    // The proxy takes ownership of the engine's view, which has no parent of its own.
    m_proxy->setWidget(view);
    m_proxy->setZValue(-1); // under any subview
    m_proxy->setGeometry(bounds());

    connect(page, &QWebEnginePage::loadingChanged, this,
        [this](const QWebEngineLoadingInfo &info) { pageLoadingChanged(info); });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int) { pageProgressed(); });
    connect(page, &QWebEnginePage::contentsSizeChanged, this,
        [this](const QSizeF &) { pageContentsSizeChanged(); });
    // Comes after m_page is set, since it does nothing without a page.
    updatePageBackground();
}

UIWebView::~UIWebView()
{
    disarmTimeout();
    if (m_page) {
        // The page lives on until the event loop deletes it, and must not call into this object in
        // that time.
        disconnect(m_page, nullptr, this, nullptr);
        m_page->detach();
        // A delegate may drop the view from inside one of the page's own
        // calls: the page goes when that call has returned.
        m_page->deleteLater();
    }
    // The engine's view dies with its proxy item, a child of this view.
}

QWebEngineView *UIWebView::engineView() const
{
    return m_engineView.data();
}

QWebEnginePage *UIWebView::page() const
{
    return m_page.data();
}

// ---------------------------------------------------------------- loading

void UIWebView::loadRequest(const NSURLRequest &request)
{
    if (!m_page)
        return;
    const NSURL &url = request.URL();
    // Put in upper case, so a request made with "post" is accepted too.
    const QString method = request.HTTPMethod().toUpper();
    if (url.isNull()) {
        // Reported through failSoon(), so the caller has returned from loadRequest() before the
        // delegate hears of the failure.
        failSoon(
            NSURLError::error(NSURLErrorBadURL, QStringLiteral("The address is not valid."), url));
        return;
    }
    if (method != QLatin1String("GET") && method != QLatin1String("POST")) {
        failSoon(NSURLError::error(NSURLErrorUnsupportedURL,
            QStringLiteral("A web view loads only GET and POST requests."), url));
        return;
    }
    QWebEngineHttpRequest r(url.toQUrl(),
        method == QLatin1String("POST") ? QWebEngineHttpRequest::Post : QWebEngineHttpRequest::Get);
    const HTTPHeaderFields &headers = request.allHTTPHeaderFields();
    for (const HTTPHeaderFields::Field &f : headers.fields())
        r.setHeader(f.first.toLatin1(), f.second.toUtf8());
    // The engine's HTTP cache takes these as "load from the network".
    if (request.cachePolicy() == NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData) {
        // A header given in the request itself wins over the one added for the cache policy.
        if (!headers.contains(QStringLiteral("Cache-Control")))
            r.setHeader("Cache-Control", "no-cache");
        if (!headers.contains(QStringLiteral("Pragma")))
            r.setHeader("Pragma", "no-cache");
    }
    if (method == QLatin1String("POST"))
        r.setPostData(request.HTTPBody());
    // Set before load(): when the engine asks about this navigation, pageAcceptsNavigation() needs
    // them to show the delegate the original request and to keep its time-out.
    m_pendingKind = PendingKind::Request;
    m_pendingRequest = request;
    m_timeout = request.timeoutInterval();
    m_page->load(r);
}

void UIWebView::loadHTMLStringBaseURL(const QString &html, const NSURL &baseURL)
{
    if (!m_page)
        return;
    // The address the delegate sees for a page from text, also in the error for a page that is too
    // large.
    const NSURL shown
        = baseURL.isNull() ? NSURL::URLWithString(QStringLiteral("about:blank")) : baseURL;
    const QByteArray bytes = html.toUtf8();
    // Percent-encoding makes at most three bytes of one, so a page of 600,000 bytes cannot pass
    // 1,800,000 and is let through without being encoded. Only larger ones are encoded to learn
    // their true length.
    if (bytes.size() * 3 > kMaxDataUrlBytes
        && QUrl::toPercentEncoding(html).size() > kMaxDataUrlBytes) {
        failSoon(NSURLError::error(NSURLErrorDataLengthExceedsMaximum,
            QStringLiteral("The page is too large to be shown from text."), shown));
        return;
    }
    m_pendingKind = PendingKind::Html;
    m_pendingRequest = NSURLRequest(shown);
    m_timeout = NSURLRequest::defaultTimeoutInterval;
    m_page->setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), baseURL.toQUrl());
}

void UIWebView::stopLoading()
{
    if (!m_page)
        return;
    const bool wasLoading = m_loading;
    // The engine may report the stop from inside this call. pageLoadingChanged() has then ended
    // the load and cleared m_loading, and the test below avoids a second report to the delegate.
    m_page->triggerAction(QWebEnginePage::Stop);
    // The engine may report the stop later: end the load for the delegate now.
    if (wasLoading && m_loading) {
        // Remembered, so that the engine's own report, when it comes later, is dropped.
        m_staleUrls.append(m_loadUrl);
        const NSError error = NSURLError::error(NSURLErrorCancelled,
            QStringLiteral("The load was cancelled."), NSURL::fromQUrl(m_loadUrl));
        endLoad(&error);
    }
}

void UIWebView::reload()
{
    // Until a main-frame navigation has been allowed there is no request, and so nothing to
    // reload.
    if (m_page && !m_request.URL().isNull())
        m_page->triggerAction(QWebEnginePage::Reload);
}

void UIWebView::goBack()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Back);
}

void UIWebView::goForward()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Forward);
}

bool UIWebView::canGoBack() const
{
    return m_page && m_page->history()->canGoBack();
}

bool UIWebView::canGoForward() const
{
    return m_page && m_page->history()->canGoForward();
}

// ---------------------------------------------------------------- the page's calls

void UIWebView::noteUserGesture()
{
    m_gesture = true;
    m_gestureTime = PlatformClock::now();
}

// Uses the gesture up, so one tap marks one navigation. After a tap at 100 s, a link followed at
// 104 s counts as tapped and another at 104.5 s does not; a first link at 106 s is too late, and
// the gesture is spent all the same.
bool UIWebView::takeUserGesture()
{
    if (!m_gesture)
        return false;
    m_gesture = false;
    return PlatformClock::now() - m_gestureTime <= kGestureSeconds;
}

// Not a pure mapping: a link click consumes the gesture, so this may be called only once for each
// navigation.
UIWebViewNavigationType UIWebView::mapType(QWebEnginePage::NavigationType type, bool isMainFrame)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        // Only a tap makes a link "tapped"; a page's script clicking its own
        // links is the page loading itself.
        return takeUserGesture() ? UIWebViewNavigationTypeLinkClicked
                                 : UIWebViewNavigationTypeOther;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return UIWebViewNavigationTypeFormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return UIWebViewNavigationTypeBackForward;
    case QWebEnginePage::NavigationTypeReload:
        // Reloading a page that came from a form would send the form again, which the delegate is
        // told as a type of its own. A reload inside a subframe stays a plain reload.
        return isMainFrame && m_shownFromForm ? UIWebViewNavigationTypeFormResubmitted
                                              : UIWebViewNavigationTypeReload;
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeRedirect:
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return UIWebViewNavigationTypeOther;
}

// Answers the engine's question whether a navigation may go on. It first finds the request and
// type to show, then asks the delegate, then records the outcome for the main frame, on which
// pageLoadingChanged() relies.
bool UIWebView::pageAcceptsNavigation(
    const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    NSURLRequest request;
    UIWebViewNavigationType navType;
    bool approved = false;
    bool byCode = false;
    if (isMainFrame && type == QWebEnginePage::NavigationTypeTyped
        && m_pendingKind != PendingKind::None) {
        // A load this view was asked for by code: the delegate sees the
        // request as it was given (for a page from text, its base address).
        request = m_pendingRequest;
        navType = UIWebViewNavigationTypeOther;
        // popupAsksNavigation() has already asked the delegate about this load, which must not be
        // asked twice.
        approved = m_pendingKind == PendingKind::Approved;
        byCode = true;
        // Used once: the redirects and links that follow are judged as the page's own navigations.
        m_pendingKind = PendingKind::None;
    } else {
        request = NSURLRequest(NSURL::fromQUrl(url));
        navType = mapType(type, isMainFrame);
    }

    bool allow = true;
    if (!approved) {
        if (UIWebViewDelegate *d = m_delegate.get()) {
            // The delegate may release the view during the call. If so, no member may be read any
            // more, and the navigation is refused.
            QPointer<UIWebView> self(this);
            allow = d->webViewShouldStartLoadWithRequestNavigationType(this, request, navType);
            if (!self)
                return false;
        }
    }
    // What the engine cannot show itself (telephone, mail, message, store
    // links) is the delegate's to hand on; the engine never opens it.
    if (allow && !engineLoadsScheme(url.scheme()))
        allow = false;

    // Subframes are put to the delegate as well, but must not change the request or address kept
    // for the whole page.
    if (isMainFrame) {
        if (allow) {
            // The two can differ: m_request is what the delegate was shown, m_loadUrl the address
            // the engine asked about, and for a page from text the former holds the base address.
            m_request = request;
            m_loadUrl = url;
            // A redirect keeps the time-out of the load it continues; the
            // page's own navigations have the default one.
            if (!byCode && type != QWebEnginePage::NavigationTypeRedirect)
                m_timeout = NSURLRequest::defaultTimeoutInterval;
            // A reload keeps the earlier answer, since its type is not the submitted one and would
            // wipe it. A redirect after a form clears it, so reloading the page it led to is not a
            // resubmission.
            if (type != QWebEnginePage::NavigationTypeReload)
                m_pendingFromForm = navType == UIWebViewNavigationTypeFormSubmitted;
        } else {
            // The engine may still report the start and end of a refused load. The list is cut to
            // the eight newest, so that addresses never reported do not pile up.
            m_staleUrls.append(url);
            while (m_staleUrls.size() > 8)
                m_staleUrls.removeFirst();
        }
    }
    return allow;
}

// Handles a link that wants a window of its own by loading it in this view. The type is settled
// before the delegate is asked, and a form or history navigation leaves the gesture unused.
void UIWebView::popupAsksNavigation(const QUrl &url, QWebEnginePage::NavigationType type)
{
    if (!m_page)
        return;
    // Windows open only from a tap (scripts may not open them), so a link
    // with a target of its own counts as tapped while the tap is fresh.
    const UIWebViewNavigationType navType = (type == QWebEnginePage::NavigationTypeLinkClicked
                                                || type == QWebEnginePage::NavigationTypeTyped
                                                || type == QWebEnginePage::NavigationTypeOther)
            && takeUserGesture()
        ? UIWebViewNavigationTypeLinkClicked
        : UIWebViewNavigationTypeOther;
    const NSURLRequest request(NSURL::fromQUrl(url));
    bool allow = true;
    if (UIWebViewDelegate *d = m_delegate.get()) {
        QPointer<UIWebView> self(this);
        allow = d->webViewShouldStartLoadWithRequestNavigationType(this, request, navType);
        if (!self)
            return;
    }
    if (!allow || !engineLoadsScheme(url.scheme()) || !m_page)
        return;
    // Marks the load as already agreed to, so pageAcceptsNavigation() lets it through without
    // asking again.
    m_pendingKind = PendingKind::Approved;
    m_pendingRequest = request;
    m_timeout = NSURLRequest::defaultTimeoutInterval;
    m_page->load(url);
}

// Reduces the engine's reports to a start and an end, with m_loading telling which is expected
// next. Reports that fit no load known to the delegate end here.
void UIWebView::pageLoadingChanged(const QWebEngineLoadingInfo &info)
{
    const QUrl url = info.url();
    // Telephone, mail and other outside links never load here: the engine's
    // reports of them (it may report their start before asking) are dropped.
    if (!url.isEmpty() && !engineLoadsScheme(url.scheme()))
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        if (m_loading)
            return; // a load replacing the running one continues it
        // The address stays in the list, because the end report of the same load is what takes it
        // out.
        if (m_staleUrls.contains(url) && url != m_loadUrl)
            return; // the engine's report of a load the delegate refused
        m_loading = true;
        m_loadUrl = url;
        // The zoom fitted to the previous page would otherwise carry over to this one until it is
        // measured.
        if (m_scalesPageToFit && m_page)
            m_page->setZoomFactor(1);
        armTimeout();
        if (UIWebViewDelegate *d = m_delegate.get())
            d->webViewDidStartLoad(this);
        return;
    }

    // The end of a load.
    if (m_staleUrls.contains(url) && (!m_loading || url != m_loadUrl)) {
        // Takes out one entry only: an address refused twice has two entries, one for each end
        // report.
        m_staleUrls.removeOne(url);
        return;
    }
    // An end with no load running, for instance one that stopLoading() has already told the
    // delegate about.
    if (!m_loading)
        return;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
        || (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
            && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)) {
        // An HTTP error status still shows the server's page: a load that
        // finished, as on the phone.
        m_shownFromForm = m_pendingFromForm;
        // Fitted before the delegate is told, so its handler already finds the zoom adjusted.
        fitPage();
        endLoad(nullptr);
        return;
    }
    // While a time-out is stopping the page, m_stopError holds the time-out error, which is
    // reported in place of a cancellation.
    NSError error = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
        ? (m_stopError.isNull() ? NSURLError::error(
               NSURLErrorCancelled, QStringLiteral("The load was cancelled."), NSURL::fromQUrl(url))
                                : m_stopError)
        : loadError(info);
    endLoad(&error);
}

void UIWebView::endLoad(const NSError *error)
{
    // Cleared before the delegate is called, so a handler that starts another load does so from an
    // idle state.
    m_loading = false;
    disarmTimeout();
    UIWebViewDelegate *d = m_delegate.get();
    if (!d)
        return;
    if (error)
        d->webViewDidFailLoadWithError(this, *error);
    else
        d->webViewDidFinishLoad(this);
}

void UIWebView::failSoon(const NSError &error)
{
    // The delegate is looked up when the task runs, not now: one set just after the failing call
    // is still told, and one that has gone is skipped.
    PlatformScheduler::schedule(0, this, [this, error] {
        if (UIWebViewDelegate *d = m_delegate.get())
            d->webViewDidFailLoadWithError(this, error);
    });
}

// Progress starts the time anew, so the limit applies to silence and not to the whole load. With
// 10 seconds allowed, progress after 8 moves the limit to 18.
void UIWebView::pageProgressed()
{
    if (m_loading)
        armTimeout();
}

void UIWebView::armTimeout()
{
    disarmTimeout();
    // Zero or a negative interval means no time limit; written this way, the test also catches a
    // value that is not a number.
    if (!(m_timeout > 0))
        return;
    m_timeoutTask = PlatformScheduler::schedule(m_timeout, this, [this] {
        // The task is already running, so its number is dropped before endLoad() comes to
        // disarmTimeout() and would cancel it.
        m_timeoutTask = 0;
        if (!m_loading || !m_page)
            return;
        // Set before the stop, because the engine may report it at once and pageLoadingChanged()
        // then needs the reason.
        m_stopError = NSURLError::error(NSURLErrorTimedOut,
            QStringLiteral("The request timed out."), NSURL::fromQUrl(m_loadUrl));
        const NSError error = m_stopError;
        m_page->triggerAction(QWebEnginePage::Stop);
        // Still loading means the engine has not reported the stop yet: end the load now and have
        // the later report dropped.
        if (m_loading) {
            m_staleUrls.append(m_loadUrl);
            endLoad(&error);
        }
        m_stopError = NSError();
    });
}

void UIWebView::disarmTimeout()
{
    if (m_timeoutTask) {
        PlatformScheduler::cancel(m_timeoutTask);
        m_timeoutTask = 0;
    }
}

// ---------------------------------------------------------------- appearance

void UIWebView::setScalesPageToFit(bool on)
{
    if (m_scalesPageToFit == on)
        return;
    m_scalesPageToFit = on;
    // Also right when switching off, as fitPage() then puts the zoom back to 1.
    fitPage();
}

void UIWebView::pageContentsSizeChanged()
{
    fitPage();
}

// Shrinks a wide page to the view's width. A page of 980 pixels in a view of 320 points gets a
// zoom of about 0.327. Its content then measures 320 points, and dividing by the zoom gives 980
// again, so the next call arrives at the same value.
void UIWebView::fitPage()
{
    if (!m_page)
        return;
    const qreal zoom = m_page->zoomFactor();
    if (!m_scalesPageToFit) {
        if (!qFuzzyCompare(zoom, 1.0))
            m_page->setZoomFactor(1);
        return;
    }
    const qreal viewWidth = bounds().width();
    const qreal contentWidth = m_page->contentsSize().width(); // in view points
    if (viewWidth <= 0 || contentWidth <= 0)
        return;
    // The page's own width in its pixels, and the zoom that makes it fit.
    const qreal pageWidth = contentWidth / zoom;
    // Never above 1: a page narrower than the view keeps its own size.
    const qreal wanted = qBound(kMinFitZoom, viewWidth / pageWidth, 1.0);
    // A new zoom changes the contents size, which calls this method again. Ignoring tiny
    // differences keeps rounding from making that go on without end.
    if (std::fabs(wanted - zoom) > 0.005)
        m_page->setZoomFactor(wanted);
}

void UIWebView::setBackgroundColor(const UIColor &color)
{
    UIView::setBackgroundColor(color);
    updatePageBackground();
}

void UIWebView::setOpaque(bool opaque)
{
    UIView::setOpaque(opaque);
    updatePageBackground();
}

// A view that is not opaque gets a transparent page. An opaque one uses its background colour, or
// white when that is unset, clear or a pattern, none of which can serve as a solid colour.
void UIWebView::updatePageBackground()
{
    if (!m_page)
        return;
    QColor c = Qt::transparent;
    if (isOpaque()) {
        const UIColor bg = backgroundColor();
        c = bg.isValid() && !bg.isClear() && !bg.isPattern() ? bg.toQColor() : QColor(Qt::white);
    }
    m_page->setBackgroundColor(c);
}

void UIWebView::boundsSizeChanged(const QSizeF &oldSize)
{
    UIView::boundsSizeChanged(oldSize);
    if (m_proxy)
        m_proxy->setGeometry(bounds());
    // The zoom depends on the view's width, so a new size needs a new fit.
    fitPage();
}

// ---------------------------------------------------------------- scripts

void UIWebView::evaluateJavaScript(const QString &script, std::function<void(const QString &)> done)
{
    // Without a page the script is not run and done is not called.
    if (!m_page)
        return;
    // The answer comes later, possibly when the view has gone; done is then left uncalled.
    QPointer<UIWebView> self(this);
    m_page->runJavaScript(script, [self, done = std::move(done)](const QVariant &value) {
        if (self && done)
            done(scriptValueText(value));
    });
}

// Waits for the answer in a nested event loop. Timers, loads and delegate calls go on meanwhile,
// so a caller must expect its own state to have changed, and even the view to be gone, when this
// returns.
QString UIWebView::stringByEvaluatingJavaScriptFromString(const QString &script)
{
    struct Wait
    {
        QString result;
        bool done = false;
        QEventLoop loop;
    };
    // The callback holds only a weak reference: an answer arriving after the wait was given up
    // finds nothing to write to.
    auto wait = std::make_shared<Wait>();
    std::weak_ptr<Wait> weak = wait;
    evaluateJavaScript(script, [weak](const QString &result) {
        if (auto w = weak.lock()) {
            w->result = result;
            w->done = true;
            w->loop.quit();
        }
    });
    // An answer may already be in. A quit() sent before exec() has no effect, so entering the loop
    // then would leave it waiting for an answer that has come and gone.
    if (!wait->done && m_page) {
        QPointer<UIWebView> self(this);
        // Without these two connections, a page destroyed or a render process that died during the
        // wait would leave the loop running. The result is then an empty string.
        const QMetaObject::Connection gone
            = connect(m_page, &QWebEnginePage::destroyed, &wait->loop, &QEventLoop::quit);
        const QMetaObject::Connection crashed = connect(
            m_page, &QWebEnginePage::renderProcessTerminated, &wait->loop, &QEventLoop::quit);
        wait->loop.exec();
        disconnect(gone);
        disconnect(crashed);
    }
    return wait->result;
}

// ---------------------------------------------------------------- touches

QWidget *UIWebView::inputTarget() const
{
    if (!m_engineView)
        return nullptr;
    // The engine takes its input in an inner widget, which it sets as the focus proxy of its view;
    // the view itself serves only when there is none.
    return m_engineView->focusProxy() ? m_engineView->focusProxy() : m_engineView.data();
}

void UIWebView::sendMouse(
    QEvent::Type type, const UITouch &touch, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QWidget *target = inputTarget();
    if (!target)
        return;
    // The widget counts from its own corner, while the view's bounds may start elsewhere.
    QPointF local = touch.locationInView(this) - bounds().topLeft();
    if (type == QEvent::MouseButtonRelease && touch.phase() != UITouchPhaseEnded)
        local = QPointF(-1e4, -1e4); // away from what it pressed: no click
    QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void UIWebView::sendScroll(const UITouch &touch)
{
    QWidget *target = inputTarget();
    if (!target)
        return;
    const QPointF local = touch.locationInView(this) - bounds().topLeft();
    const QPoint delta
        = (touch.locationInView(this) - touch.previousLocationInView(this)).toPoint();
    // Movements that round to zero points in both directions send nothing.
    if (delta.isNull())
        return;
    // The engine scrolls by wheel steps (120 to a notch), each of
    // wheelScrollLines() lines of 20 pixels: steps that move the page as far
    // as the finger moved.
    const int lines = qMax(1, QApplication::wheelScrollLines());
    // With 3 lines a notch is 60 pixels, so a finger moving 30 points sends an angle of 60, half a
    // notch. The sign is kept, so the page follows the finger.
    const QPoint angle = (QPointF(delta) * (120.0 / (20.0 * lines))).toPoint();
    QWheelEvent event(local, target->mapToGlobal(local), delta, angle, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

void UIWebView::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    if (touches.isEmpty())
        return;
    // Noted before the press is sent, as the page may follow a link in answer to the press itself.
    noteUserGesture();
    m_touchPressed = true;
    m_touchScrolls = false;
    m_touchStart = touches.first().locationInView(this);
    sendMouse(QEvent::MouseButtonPress, touches.first(), Qt::LeftButton, Qt::LeftButton);
}

void UIWebView::touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    if (touches.isEmpty() || !m_touchPressed)
        return;
    const UITouch &touch = touches.first();
    if (!m_touchScrolls) {
        // Small movements are held back from the page: 3 points across and 4 down make 5, still a
        // tap. From 6 points on the touch is a drag and stays one, even if the finger returns to
        // where it started.
        if (QLineF(m_touchStart, touch.locationInView(this)).length() < kScrollSlop)
            return;
        // A drag, not a tap: let go of the press where it clicks nothing, and
        // make no link that follows "tapped".
        m_touchScrolls = true;
        // Cleared before the release is sent, so nothing the page does in answer to it can count
        // as tapped.
        m_gesture = false;
        sendMouse(QEvent::MouseButtonRelease, touch, Qt::LeftButton, Qt::NoButton);
    }
    // The move that turns the touch into a drag scrolls too, but only by its own step; the
    // distance held back before it is not made up.
    sendScroll(touch);
}

void UIWebView::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    if (touches.isEmpty() || !m_touchPressed)
        return;
    m_touchPressed = false;
    // The press was already released when the drag began, and a second release would have no press
    // to match.
    if (m_touchScrolls)
        return;
    // Noted again, since a click follows from the release: after a long press the time of its
    // beginning could already be too old.
    noteUserGesture();
    sendMouse(QEvent::MouseButtonRelease, touches.first(), Qt::LeftButton, Qt::NoButton);
}

void UIWebView::touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    if (touches.isEmpty() || !m_touchPressed)
        return;
    m_touchPressed = false;
    // sendMouse() sees that the phase is not an ordinary end and places the release far outside
    // the page, so what was pressed is not clicked.
    if (!m_touchScrolls)
        sendMouse(QEvent::MouseButtonRelease, touches.first(), Qt::LeftButton, Qt::NoButton);
}
