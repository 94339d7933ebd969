#pragma once

#include "NSError.h"
#include "NSURLRequest.h"
#include "PlatformScheduler.h"
#include "UIView.h"
#include "UIWebViewDelegate.h"
#include "UIWebViewNavigationType.h"

#include <QEvent>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QGraphicsProxyWidget;
class QWebEngineLoadingInfo;
class QWebEngineView;
class QWidget;
class UIWebViewPage;

// A view that shows web pages: a QWebEngineView inside a proxy item of the
// view, so that the page moves, clips, fades and hides with the view.
//
// Start-up: call UIWebView::prepareApplication() in main() before the
// QApplication is made (the program's entry and every test that makes web
// views). It sets what the web engine must know before Qt starts: shared
// OpenGL contexts, the software scene graph (the page is painted through the
// proxy item, also offscreen), Chromium's sandbox off when the process runs as
// root (Chromium refuses to start otherwise), and flags that keep Chromium
// off the network unless a page asks: no background requests, component
// updates, sync or first-run tasks, no GPU. The same is done by a static
// initializer of this library, so a program that links a web view is
// prepared even if it forgets; the explicit call documents the need.
//
// Nothing is loaded until asked: no default page, no favicon, no prefetch.
// All web views share the engine's default (off-the-record) profile.
//
// Every load the page is about to make is put to the delegate first (see
// UIWebViewDelegate): the page, its frames, redirects and links. A link
// counts as tapped (UIWebViewNavigationTypeLinkClicked) only when the user
// touched or typed into the view shortly before it; a link that the page's
// own script follows on its own comes as UIWebViewNavigationTypeOther, as do
// the page's frames and redirects. A link that asks for a new window
// (target "_blank") is put to the delegate as a load of this view and, when
// allowed, loads here; scripts cannot open windows without a tap.
//
// Touches on the view (UIWindow's touch calls) become a mouse press and
// release of the page at the same points, so a tap clicks; a finger that moves
// more than a few points scrolls the page instead (as wheel steps by the
// finger's movement). On the desktop the window hands its mouse and wheel
// events to the page directly.
class UIWebView : public UIView
{
    Q_OBJECT
public:
    explicit UIWebView(const QRectF &frame = QRectF());
    ~UIWebView() override;

    // See the class comment; harmless to call more than once, too late (and
    // reported in the log) once the QApplication exists.
    static void prepareApplication();

    // Not owned; null once the delegate is destroyed.
    UIWebViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(UIWebViewDelegate *delegate) { m_delegate.set(delegate); }

    // Loads the request (its method, GET or POST, header fields and body) in
    // place of what is shown or loading. The request's time-out bounds the
    // time the page may go without progress. A request that cannot be loaded
    // here (a null address, another method) fails through the delegate on the
    // next turn of the run loop, without a start.
    void loadRequest(const NSURLRequest &request);
    // Shows `html`, its relative addresses taken from `baseURL` (which the
    // delegate sees as the request; "about:blank" when null). The engine takes
    // such a page as a data: address of at most 2 MB; a page that would not
    // fit fails with NSURLErrorDataLengthExceedsMaximum instead of showing
    // nothing.
    void loadHTMLStringBaseURL(const QString &html, const NSURL &baseURL);
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const;
    bool canGoForward() const;
    // Between webViewDidStartLoad and the end of that load.
    bool isLoading() const { return m_loading; }
    // The request of the page shown or loading (a null address before the
    // first load).
    NSURLRequest request() const { return m_request; }

    // Pages wider than the view are shown zoomed out to the view's width
    // (down to a quarter of their size). Off by default.
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool on);
    unsigned dataDetectorTypes() const { return m_dataDetectorTypes; }
    void setDataDetectorTypes(unsigned types) { m_dataDetectorTypes = types; }

    // An opaque web view fills the page's empty parts with its background
    // colour (white when it has none); one that is not opaque leaves them
    // transparent, so its background colour and the views behind show.
    void setBackgroundColor(const UIColor &color) override;
    // Hides UIView::setOpaque (which is not virtual) to update the page.
    void setOpaque(bool opaque);

    // Runs a script in the page and answers its value as text ("" for
    // undefined or null, "true"/"false", numbers without locale). Waits for
    // the page in a local event loop, so timers and other events run
    // meanwhile; prefer evaluateJavaScript() where the answer can come later.
    QString stringByEvaluatingJavaScriptFromString(const QString &script);
    // Runs a script and hands its value, as above, to `done` (not called when
    // the web view goes away first).
    void evaluateJavaScript(const QString &script, std::function<void(const QString &)> done);

    // The engine's view inside the proxy, for the platform and tests.
    QWebEngineView *engineView() const;
    QWebEnginePage *page() const;

    bool wantsNativeMouseEvents() const override { return true; }
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesMovedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;

    // The user touched or typed into the page (a link that follows soon
    // after counts as tapped). Called by the view's own input handling.
    void noteUserGesture();

protected:
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    friend class UIWebViewPage;

    enum class PendingKind { None, Request, Html, Approved };

    // From the page.
    bool pageAcceptsNavigation(
        const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    void pageLoadingChanged(const QWebEngineLoadingInfo &info);
    void pageProgressed();
    void pageContentsSizeChanged();
    // A new window asked for by a link: put to the delegate as this view's load.
    void popupAsksNavigation(const QUrl &url, QWebEnginePage::NavigationType type);

    bool takeUserGesture();
    UIWebViewNavigationType mapType(QWebEnginePage::NavigationType type, bool isMainFrame);
    void endLoad(const NSError *error);
    void failSoon(const NSError &error);
    void armTimeout();
    void disarmTimeout();
    void updatePageBackground();
    void fitPage();
    QWidget *inputTarget() const;
    void sendMouse(
        QEvent::Type type, const UITouch &touch, Qt::MouseButton button, Qt::MouseButtons buttons);
    void sendScroll(const UITouch &touch);

    UIWeakDelegate<UIWebViewDelegate> m_delegate;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QPointer<QWebEngineView> m_engineView;
    QPointer<UIWebViewPage> m_page;

    // The load asked for by code and not yet put to the delegate.
    PendingKind m_pendingKind = PendingKind::None;
    NSURLRequest m_pendingRequest;
    NSURLRequest m_request;
    double m_timeout = NSURLRequest::defaultTimeoutInterval;

    bool m_loading = false;
    QUrl m_loadUrl; // of the running load, or of the page shown
    // Loads the delegate refused or this view ended before the engine did:
    // the engine's own reports of them are not passed on.
    QList<QUrl> m_staleUrls;
    NSError m_stopError; // the error of a stop this view makes (a time-out)
    bool m_pendingFromForm = false;
    bool m_shownFromForm = false;

    bool m_gesture = false;
    double m_gestureTime = 0;
    bool m_touchPressed = false;
    bool m_touchScrolls = false; // the touch moved far enough to scroll
    QPointF m_touchStart;

    PlatformScheduler::TaskId m_timeoutTask = 0;
    bool m_scalesPageToFit = false;
    unsigned m_dataDetectorTypes = UIDataDetectorTypePhoneNumber;
};
