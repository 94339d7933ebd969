#include "LoopbackServer.h"
#include "NSMutableURLRequest.h"
#include "NSURLError.h"
#include "UIWebView.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QTcpServer>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

// Generous: the engine's first start alone can take seconds on a busy machine.
constexpr int kWait = 20000;

QString typeName(UIWebViewNavigationType type)
{
    switch (type) {
    case UIWebViewNavigationTypeLinkClicked:
        return QStringLiteral("link");
    case UIWebViewNavigationTypeFormSubmitted:
        return QStringLiteral("form");
    case UIWebViewNavigationTypeBackForward:
        return QStringLiteral("backforward");
    case UIWebViewNavigationTypeReload:
        return QStringLiteral("reload");
    case UIWebViewNavigationTypeFormResubmitted:
        return QStringLiteral("formresubmit");
    case UIWebViewNavigationTypeOther:
        break;
    }
    return QStringLiteral("other");
}

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

QByteArray page(const QByteArray &body, const QByteArray &style = {})
{
    return "<!DOCTYPE html><html><head><style>body{margin:0}" + style + "</style></head><body>"
        + body + "</body></html>";
}

// A link filling the top left 160 x 60 points of the page.
QByteArray linkAt(const QByteArray &id, const QByteArray &href, const QByteArray &extra = {})
{
    return "<a id=\"" + id + "\" href=\"" + href + "\" " + extra
        + " style=\"position:absolute;left:0;top:0;width:160px;height:60px;"
          "display:block;background:#00f\">link</a>";
}

// Runs the event loop until `done` answers true (checked every few
// milliseconds) or `ms` have passed. Unlike QTest::qWaitFor it never sleeps,
// so the engine's many hops through the main thread are not slowed down.
bool waitUntil(const std::function<bool()> &done, int ms = kWait)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Lets the engine run for `ms` (to see that nothing more happens).
void settle(int ms)
{
    waitUntil([] { return false; }, ms);
}

bool isColor(QRgb px, QRgb want, int tolerance = 40)
{
    return qAbs(qRed(px) - qRed(want)) <= tolerance && qAbs(qGreen(px) - qGreen(want)) <= tolerance
        && qAbs(qBlue(px) - qBlue(want)) <= tolerance;
}

} // namespace

// Writes down what a web view tells its delegate, in order: "ask <path>
// <type>", "start", "finish", "fail <code>". Paths of the loopback server
// are written without their host; other addresses whole.
class Recorder : public UIWebViewDelegate
{
public:
    QStringList calls;
    QList<NSURLRequest> asked;
    // The answer for an address (all loads go by default).
    std::function<bool(const NSURLRequest &, UIWebViewNavigationType)> decide;
    std::function<void(UIWebView *)> onFinish;

    bool webViewShouldStartLoadWithRequestNavigationType(
        UIWebView *, const NSURLRequest &request, UIWebViewNavigationType type) override
    {
        const NSURL &u = request.URL();
        const QString where
            = u.host() == QLatin1String("127.0.0.1") ? u.path() : u.absoluteString();
        calls << QStringLiteral("ask %1 %2").arg(where, typeName(type));
        asked << request;
        return decide ? decide(request, type) : true;
    }
    void webViewDidStartLoad(UIWebView *) override { calls << QStringLiteral("start"); }
    void webViewDidFinishLoad(UIWebView *view) override
    {
        calls << QStringLiteral("finish");
        if (onFinish)
            onFinish(view);
    }
    void webViewDidFailLoadWithError(UIWebView *, const NSError &error) override
    {
        calls << QStringLiteral("fail %1").arg(error.code());
        lastError = error;
    }
    NSError lastError;

    int count(const QString &call) const { return int(calls.count(call)); }
    bool ended() const { return count(QStringLiteral("finish")) + failures() > 0; }
    int failures() const
    {
        int n = 0;
        for (const QString &c : calls)
            n += c.startsWith(QLatin1String("fail"));
        return n;
    }
    QStringList asks() const { return calls.filter(QRegularExpression(QStringLiteral("^ask "))); }
};

class TestWebView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pageOwnLoadsAreNotTaps();
    void tappedLinkReachesDelegate_data();
    void tappedLinkReachesDelegate();
    void dragScrollsPage();
    void refusedFrameIsNotRequested();
    void loadEnds_data();
    void loadEnds();
    void stopEndsLoadOnce();
    void idleLoadTimesOut();
    void htmlFromTextWithBaseURL();
    void scalesPageToFit_data();
    void scalesPageToFit();
    void background_data();
    void background();
    void followsItsView();
    void historyAndReload();
    void scriptValues_data();
    void scriptValues();
    void delegateMayReleaseView();

private:
    UIWebView *makeWebView(const QRectF &frame = QRectF(0, 20, 320, 400));
    bool loadAndWait(const QString &path);
    // Waits until the page is painted: the scene shows `color` at `point`.
    bool waitForPixel(const QPointF &windowPoint, QRgb color);
    bool pageReady(const QString &id);

    std::unique_ptr<UIWindow> m_window;
    std::unique_ptr<LoopbackServer> m_server;
    UIWebView *m_web = nullptr;
    Recorder m_rec;
};

void TestWebView::init()
{
    m_window = std::make_unique<UIWindow>();
    m_window->setBackgroundColor(UIColor::redColor());
    m_server = std::make_unique<LoopbackServer>();
    QVERIFY(m_server->isListening());
    m_rec = Recorder();
    m_web = makeWebView();
}

void TestWebView::cleanup()
{
    m_web = nullptr;
    m_window.reset(); // and the web view in it
    m_server.reset();
}

UIWebView *TestWebView::makeWebView(const QRectF &frame)
{
    auto *web = new UIWebView(frame);
    web->setDelegate(&m_rec);
    m_window->addSubview(web);
    return web;
}

bool TestWebView::loadAndWait(const QString &path)
{
    m_rec.calls.clear();
    m_web->loadRequest(NSURLRequest(NSURL::URLWithString(m_server->url(path))));
    if (!waitUntil([this] { return m_rec.ended(); }))
        return false;
    return m_rec.count(QStringLiteral("finish")) == 1;
}

bool TestWebView::waitForPixel(const QPointF &windowPoint, QRgb color)
{
    return waitUntil(
        [&] {
            const QImage img = m_window->renderWindowImage(1);
            return isColor(img.pixel(windowPoint.toPoint()), color);
        },
        kWait);
}

// True once the element with that id is in the page.
bool TestWebView::pageReady(const QString &id)
{
    return waitUntil(
        [&] {
            return m_web->stringByEvaluatingJavaScriptFromString(
                       QStringLiteral("document.getElementById('%1') ? 'yes' : 'no'").arg(id))
                == QLatin1String("yes");
        },
        kWait);
}

// The page itself, its frame and a redirect are the page's own loads: each
// is put to the delegate, none as a tapped link, and one start and one
// finish cover the page.
void TestWebView::pageOwnLoadsAreNotTaps()
{
    m_server->setAnswer(QStringLiteral("/old"), LoopbackServer::Answer::redirect("/page"));
    m_server->setAnswer(QStringLiteral("/page"),
        LoopbackServer::Answer::ok(page("<iframe src=\"/frame\"></iframe>"), "text/html"));
    m_server->setAnswer(
        QStringLiteral("/frame"), LoopbackServer::Answer::ok(page("frame"), "text/html"));

    QVERIFY(loadAndWait(QStringLiteral("/old")));
    QVERIFY(waitUntil([&] { return m_server->requestCount(QStringLiteral("/frame")) == 1; }));
    QCOMPARE(m_rec.asks(),
        QStringList({ QStringLiteral("ask /old other"), QStringLiteral("ask /page other"),
            QStringLiteral("ask /frame other") }));
    QCOMPARE(m_rec.count(QStringLiteral("start")), 1);
    QCOMPARE(m_rec.count(QStringLiteral("finish")), 1);
    QVERIFY(m_rec.calls.indexOf(QStringLiteral("start"))
        > m_rec.calls.indexOf(QStringLiteral("ask /old other")));
    QVERIFY(!m_web->isLoading());
    // The request the delegate was given is the one handed to the view.
    QCOMPARE(m_rec.asked.first().URL().path(), QStringLiteral("/old"));
    QCOMPARE(m_web->request().URL().path(), QStringLiteral("/page"));
    // Nothing was fetched that the page did not name (no icon, no prefetch).
    QCOMPARE(m_server->requestCount(), 3);
}

void TestWebView::tappedLinkReachesDelegate_data()
{
    QTest::addColumn<QByteArray>("link");
    QTest::addColumn<QString>("how"); // tap, desktop click, the page's script, drag
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("asked"); // empty: the delegate is asked nothing
    QTest::addColumn<QString>("requested"); // the path the server then gets, if any

    const QByteArray plain = linkAt("a", "/next");
    QTest::newRow("tap, allowed") << plain << "tap" << true << "ask /next link"
                                  << "/next";
    QTest::newRow("tap, refused") << plain << "tap" << false << "ask /next link"
                                  << "";
    QTest::newRow("desktop click") << plain << "click" << false << "ask /next link"
                                   << "";
    QTest::newRow("script, allowed") << plain << "script" << true << "ask /next other"
                                     << "/next";
    QTest::newRow("script, refused") << plain << "script" << false << "ask /next other"
                                     << "";
    // A finger that moves scrolls: the link under it is not followed.
    QTest::newRow("drag") << plain << "drag" << true << ""
                          << "";
    // A link with a window of its own loads in this view, as a tapped link.
    const QByteArray blank = linkAt("a", "/next", "target=\"_blank\"");
    QTest::newRow("new window, allowed") << blank << "tap" << true << "ask /next link"
                                         << "/next";
    QTest::newRow("new window, refused") << blank << "tap" << false << "ask /next link"
                                         << "";
    // Telephone and mail links are only the delegate's (it hands them to
    // the system): the engine opens nothing, even when allowed.
    QTest::newRow("tel") << linkAt("a", "tel:+390612345678") << "tap" << true
                         << "ask tel:+390612345678 link"
                         << "";
    QTest::newRow("mailto") << linkAt("a", "mailto:info@example.com") << "tap" << true
                            << "ask mailto:info@example.com link"
                            << "";
}

void TestWebView::tappedLinkReachesDelegate()
{
    QFETCH(QByteArray, link);
    QFETCH(QString, how);
    QFETCH(bool, allow);
    QFETCH(QString, asked);
    QFETCH(QString, requested);

    m_server->setAnswer(QStringLiteral("/"), LoopbackServer::Answer::ok(page(link), "text/html"));
    m_server->setAnswer(
        QStringLiteral("/next"), LoopbackServer::Answer::ok(page("next"), "text/html"));
    QVERIFY(loadAndWait(QStringLiteral("/")));
    QVERIFY(pageReady(QStringLiteral("a")));
    QVERIFY(waitForPixel(QPointF(80, 50), qRgb(0, 0, 255))); // the link is on screen

    m_rec.calls.clear();
    m_rec.decide = [&](const NSURLRequest &r, UIWebViewNavigationType) {
        return allow || r.URL().path() != QLatin1String("/next");
    };
    const QPointF inLink(80, 50); // window points (the view starts at y 20)
    if (how == QLatin1String("tap")) {
        m_window->tapAtPoint(inLink);
    } else if (how == QLatin1String("click")) {
        m_window->makeKeyAndVisible();
        QGraphicsView *host = m_window->hostView();
        QTest::mouseClick(host->viewport(), Qt::LeftButton, {}, host->mapFromScene(inLink));
    } else if (how == QLatin1String("drag")) {
        m_window->dragFromPointToPoint(inLink, inLink + QPointF(0, 40));
    } else {
        m_web->stringByEvaluatingJavaScriptFromString(
            QStringLiteral("document.getElementById('a').click()"));
    }

    if (asked.isEmpty()) {
        settle(300);
        QCOMPARE(m_rec.calls, QStringList());
        return;
    }
    QVERIFY(waitUntil([&] { return !m_rec.asks().isEmpty(); }));
    QCOMPARE(m_rec.asks().first(), asked);
    if (!requested.isEmpty()) {
        QVERIFY(waitUntil([&] { return m_rec.ended(); }));
        QCOMPARE(m_rec.calls.last(), QStringLiteral("finish"));
        QCOMPARE(m_server->requestCount(requested), 1);
        QCOMPARE(m_web->request().URL().path(), requested);
    } else {
        // A round trip to the page, after which a load would have begun.
        QCOMPARE(m_web->stringByEvaluatingJavaScriptFromString(QStringLiteral("location.pathname")),
            QStringLiteral("/"));
        settle(300);
        QCOMPARE(m_rec.asks().size(), 1);
        QVERIFY2(!m_rec.calls.contains(QStringLiteral("start")), qPrintable(m_rec.calls.join(',')));
        QCOMPARE(m_server->requestCount(QStringLiteral("/next")), 0);
        QVERIFY(!m_web->isLoading());
        QCOMPARE(m_web->request().URL().path(), QStringLiteral("/"));
    }
}

// A finger moving up the page scrolls it by as much. The page itself says
// when it takes input and how far it has scrolled: the drag starts once a
// touch has reached the page's own listeners, and the check waits for the
// page's scroll events, whatever the machine's speed.
void TestWebView::dragScrollsPage()
{
    m_web->loadHTMLStringBaseURL(
        QString::fromUtf8(page("<div id=\"tall\" style=\"height:3000px\"></div><script>"
                               "window.touched = 0; window.scrolled = 0;"
                               "document.addEventListener('mousedown', () => ++window.touched);"
                               "window.addEventListener('scroll', () => "
                               "window.scrolled = window.scrollY);</script>")),
        NSURL());
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QVERIFY(pageReady(QStringLiteral("tall")));
    const auto pageValue = [&](const char *name) {
        return m_web->stringByEvaluatingJavaScriptFromString(QString::fromLatin1(name)).toDouble();
    };
    // A touch made before the page's input is connected never reaches it:
    // touch again until one has.
    QVERIFY(waitUntil([&] {
        if (pageValue("window.touched") > 0)
            return true;
        m_window->tapAtPoint(QPointF(160, 300));
        return false;
    }));
    m_window->dragFromPointToPoint(QPointF(160, 400), QPointF(160, 200), 10);
    QVERIFY(waitUntil([&] { return pageValue("window.scrolled") >= 150; }));
    QVERIFY(pageValue("window.scrollY") <= 250);
    QCOMPARE(m_rec.asks(), QStringList({ "ask about:blank other" }));
}

void TestWebView::refusedFrameIsNotRequested()
{
    m_server->setAnswer(QStringLiteral("/"),
        LoopbackServer::Answer::ok(
            page("<iframe src=\"/ad\"></iframe><div id=\"end\">x</div>"), "text/html"));
    m_rec.decide = [](const NSURLRequest &r, UIWebViewNavigationType) {
        return r.URL().path() != QLatin1String("/ad");
    };
    QVERIFY(loadAndWait(QStringLiteral("/")));
    QVERIFY(pageReady(QStringLiteral("end")));
    QVERIFY(m_rec.asks().contains(QStringLiteral("ask /ad other")));
    QCOMPARE(m_server->requestCount(QStringLiteral("/ad")), 0);
    QCOMPARE(m_rec.calls.filter(QStringLiteral("start")).size(), 1);
}

void TestWebView::loadEnds_data()
{
    QTest::addColumn<QString>("address"); // "%1": the loopback server's port
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("page") << "http://127.0.0.1:%1/ok"
                          << QStringList { "ask /ok other", "start", "finish" };
    // The server's own error page is what the view shows: a finished load.
    QTest::newRow("not found") << "http://127.0.0.1:%1/missing"
                               << QStringList { "ask /missing other", "start", "finish" };
    QTest::newRow("unreachable") << "http://127.0.0.1:" + QString::number(closedPort()) + "/"
                                 << QStringList { "ask / other", "start",
                                        "fail " + QString::number(NSURLErrorCannotConnectToHost) };
    // A request with no address is not tried: it fails without a start.
    QTest::newRow("no address") << "http://bad host/"
                                << QStringList { "fail " + QString::number(NSURLErrorBadURL) };
}

void TestWebView::loadEnds()
{
    QFETCH(QString, address);
    QFETCH(QStringList, calls);
    m_server->setAnswer(QStringLiteral("/ok"), LoopbackServer::Answer::ok(page("ok"), "text/html"));
    const QString url
        = address.contains(QLatin1String("%1")) ? address.arg(m_server->port()) : address;
    m_web->loadRequest(NSURLRequest(NSURL::URLWithString(url)));
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    settle(100); // nothing more follows
    QCOMPARE(m_rec.calls, calls);
    QVERIFY(!m_web->isLoading());
}

// A stopped load fails as cancelled at once; the engine's late report of it
// does not end the next load.
void TestWebView::stopEndsLoadOnce()
{
    LoopbackServer::Answer silent;
    silent.silent = true;
    m_server->setAnswer(QStringLiteral("/slow"), silent);
    m_server->setAnswer(QStringLiteral("/ok"), LoopbackServer::Answer::ok(page("ok"), "text/html"));

    m_web->loadRequest(NSURLRequest(NSURL::URLWithString(m_server->url(QStringLiteral("/slow")))));
    QVERIFY(waitUntil([&] { return m_server->requestCount(QStringLiteral("/slow")) == 1; }));
    QVERIFY(m_web->isLoading());
    m_web->stopLoading();
    QVERIFY(!m_web->isLoading());
    QCOMPARE(m_rec.calls,
        QStringList(
            { "ask /slow other", "start", "fail " + QString::number(NSURLErrorCancelled) }));
    QCOMPARE(m_rec.lastError.domain(), NSURLErrorDomain);

    m_web->loadRequest(NSURLRequest(NSURL::URLWithString(m_server->url(QStringLiteral("/ok")))));
    QVERIFY(waitUntil([&] { return m_rec.calls.size() == 6; }));
    settle(100);
    QCOMPARE(m_rec.calls.mid(3), QStringList({ "ask /ok other", "start", "finish" }));
}

// A load that makes no progress for its request's time-out fails as timed
// out, in virtual time.
void TestWebView::idleLoadTimesOut()
{
    VirtualTime clock(QDate(2024, 5, 1), QTime(12, 0));
    LoopbackServer::Answer silent;
    silent.silent = true;
    m_server->setAnswer(QStringLiteral("/slow"), silent);
    m_web->loadRequest(NSURLRequest::requestWithURLCachePolicyTimeoutInterval(
        NSURL::URLWithString(m_server->url(QStringLiteral("/slow"))),
        NSURLRequestCachePolicy::ReturnCacheDataElseLoad, 30));
    QVERIFY(waitUntil([&] { return m_rec.calls.contains(QStringLiteral("start")); }));
    VirtualTime::advance(29);
    QVERIFY(m_web->isLoading());
    VirtualTime::advance(2);
    QVERIFY(!m_web->isLoading());
    QCOMPARE(m_rec.calls.last(), "fail " + QString::number(NSURLErrorTimedOut));
    settle(200);
    QCOMPARE(m_rec.failures(), 1);
}

// A page from text shows, takes its relative addresses from the base
// address, and a screenshot of it is written for people to look at.
void TestWebView::htmlFromTextWithBaseURL()
{
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::green);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    dot.save(&buf, "PNG");
    m_server->setAnswer(
        QStringLiteral("/assets/dot.png"), LoopbackServer::Answer::ok(png, "image/png"));

    const QString html = QString::fromUtf8(
        page("<div style=\"background:#ff0;height:100px\"><h1>Tavrelo</h1>"
             "<p>Meteo &egrave; una pagina.</p></div>"
             "<img id=\"img\" src=\"dot.png\" style=\"width:320px;height:100px\">"));
    m_web->loadHTMLStringBaseURL(
        html, NSURL::URLWithString(m_server->url(QStringLiteral("/assets/index.html"))));
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QCOMPARE(m_rec.calls, QStringList({ "ask /assets/index.html other", "start", "finish" }));
    QVERIFY(waitForPixel(QPointF(300, 100), qRgb(255, 255, 0)));
    QVERIFY(waitForPixel(QPointF(160, 170), qRgb(0, 255, 0)));
    QCOMPARE(m_server->requestCount(QStringLiteral("/assets/dot.png")), 1);

    const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT", QDir::tempPath());
    QVERIFY(m_window->grabPng(out + QStringLiteral("/web/webview.png"), 2));

    // Without a base address the delegate sees about:blank.
    m_rec.calls.clear();
    m_web->loadHTMLStringBaseURL(QStringLiteral("<p>x</p>"), NSURL());
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QCOMPARE(m_rec.asks(), QStringList({ "ask about:blank other" }));

    // A page too large for the engine's data: address fails instead of
    // showing nothing, and what was shown stays.
    m_rec.calls.clear();
    m_web->loadHTMLStringBaseURL(QString(2 * 1024 * 1024, QLatin1Char('<')), NSURL());
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QCOMPARE(m_rec.calls,
        QStringList({ "fail " + QString::number(NSURLErrorDataLengthExceedsMaximum) }));
    QCOMPARE(
        m_web->stringByEvaluatingJavaScriptFromString(QStringLiteral("document.body.textContent")),
        QStringLiteral("x"));
}

void TestWebView::scalesPageToFit_data()
{
    QTest::addColumn<bool>("fit");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<double>("zoom");

    QTest::newRow("wide page fitted") << true << 640 << 0.5;
    QTest::newRow("wide page, no fitting") << false << 640 << 1.0;
    QTest::newRow("narrow page as it is") << true << 200 << 1.0;
    QTest::newRow("huge page to the limit") << true << 4000 << 0.25;
}

void TestWebView::scalesPageToFit()
{
    QFETCH(bool, fit);
    QFETCH(int, pageWidth);
    QFETCH(double, zoom);
    m_web->setScalesPageToFit(fit);
    m_server->setAnswer(QStringLiteral("/p"),
        LoopbackServer::Answer::ok(
            page("<div id=\"w\" style=\"width:" + QByteArray::number(pageWidth)
                + "px;height:50px;background:#0f0\"></div>"),
            "text/html"));
    QVERIFY(loadAndWait(QStringLiteral("/p")));
    QVERIFY(pageReady(QStringLiteral("w")));
    QVERIFY(waitUntil([&] { return qAbs(m_web->page()->zoomFactor() - zoom) < 0.01; }));
    settle(200); // and it stays there
    QVERIFY2(qAbs(m_web->page()->zoomFactor() - zoom) < 0.01,
        qPrintable(QString::number(m_web->page()->zoomFactor())));
}

void TestWebView::background_data()
{
    QTest::addColumn<bool>("opaque");
    QTest::addColumn<QColor>("viewColor"); // invalid: none
    QTest::addColumn<QColor>("shown");

    QTest::newRow("opaque, no colour") << true << QColor() << QColor(Qt::white);
    QTest::newRow("opaque, black") << true << QColor(Qt::black) << QColor(Qt::black);
    // The image screen's case: black, not opaque; the view's colour shows.
    QTest::newRow("not opaque, black") << false << QColor(Qt::black) << QColor(Qt::black);
    // Not opaque and clear: the window behind (red) shows through.
    QTest::newRow("not opaque, clear") << false << QColor() << QColor(Qt::red);
}

void TestWebView::background()
{
    QFETCH(bool, opaque);
    QFETCH(QColor, viewColor);
    QFETCH(QColor, shown);
    m_web->setOpaque(opaque);
    m_web->setBackgroundColor(viewColor.isValid() ? UIColor::fromQColor(viewColor) : UIColor());
    m_web->loadHTMLStringBaseURL(
        QString::fromUtf8(page("<div id=\"d\" style=\"height:40px;background:#0f0\"></div>")),
        NSURL());
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QVERIFY(waitForPixel(QPointF(100, 40), qRgb(0, 255, 0))); // painted
    QVERIFY(isColor(m_window->renderWindowImage(1).pixel(100, 300), shown.rgb()));
}

// The page moves, clips and hides with its view.
void TestWebView::followsItsView()
{
    m_web->loadHTMLStringBaseURL(
        QString::fromUtf8(page("", "html,body{background:#0f0;height:100%}")), NSURL());
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QVERIFY(waitForPixel(QPointF(100, 100), qRgb(0, 255, 0)));

    auto *box = new UIView(QRectF(40, 200, 100, 100));
    box->setClipsToBounds(true);
    m_window->addSubview(box);
    box->addSubview(m_web);
    m_web->setFrame(QRectF(20, 20, 200, 200)); // beyond the box: clipped
    QCOMPARE(m_web->engineView()->size(), QSize(200, 200));
    QVERIFY(waitForPixel(QPointF(80, 260), qRgb(0, 255, 0)));
    const QImage img = m_window->renderWindowImage(1);
    QVERIFY(isColor(img.pixel(100, 100), qRgb(255, 0, 0))); // its old place
    QVERIFY(isColor(img.pixel(160, 260), qRgb(255, 0, 0))); // outside the box

    m_web->setHidden(true);
    QVERIFY(isColor(m_window->renderWindowImage(1).pixel(80, 260), qRgb(255, 0, 0)));
    QVERIFY(!m_web->engineView()->isVisible());
}

void TestWebView::historyAndReload()
{
    m_server->setAnswer(QStringLiteral("/one"),
        LoopbackServer::Answer::ok(page("<form id=\"f\" method=\"post\" action=\"/sent\">"
                                        "<input name=\"q\" value=\"1\" type=\"hidden\">"
                                        "<input type=\"submit\" value=\"send\" style=\""
                                        "position:absolute;left:0;top:0;width:160px;"
                                        "height:60px;background:#00f;border:0\"></form>"),
            "text/html"));
    m_server->setAnswer(
        QStringLiteral("/sent"), LoopbackServer::Answer::ok(page("sent"), "text/html"));
    QVERIFY(!m_web->canGoBack());
    QVERIFY(loadAndWait(QStringLiteral("/one")));
    QVERIFY(pageReady(QStringLiteral("f")));

    QVERIFY(waitForPixel(QPointF(20, 30), qRgb(0, 0, 255))); // the button, beside its text
    m_rec.calls.clear();
    m_window->tapAtPoint(QPointF(20, 30));
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QCOMPARE(m_rec.asks(), QStringList({ "ask /sent form" }));
    QCOMPARE(m_server->lastRequest().method, QByteArray("POST"));
    QVERIFY(m_web->canGoBack());

    m_rec.calls.clear();
    m_web->reload();
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QCOMPARE(m_rec.asks(), QStringList({ "ask /sent formresubmit" }));

    m_rec.calls.clear();
    m_web->goBack();
    QVERIFY2(waitUntil([&] { return m_rec.ended(); }), qPrintable(m_rec.calls.join(',')));
    QCOMPARE(m_rec.asks(), QStringList({ "ask /one backforward" }));
    QVERIFY(m_web->canGoForward());

    m_rec.calls.clear();
    m_web->reload();
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QCOMPARE(m_rec.asks(), QStringList({ "ask /one reload" }));
}

void TestWebView::scriptValues_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << "6*7"
                            << "42";
    QTest::newRow("fraction") << "1/4"
                              << "0.25";
    QTest::newRow("string") << "'a' + 'b'"
                            << "ab";
    QTest::newRow("bool") << "1 < 2"
                          << "true";
    QTest::newRow("undefined") << "undefined"
                               << "";
    QTest::newRow("null") << "null"
                          << "";
    QTest::newRow("page") << "document.title"
                          << "T";
}

void TestWebView::scriptValues()
{
    QFETCH(QString, script);
    QFETCH(QString, text);
    m_web->loadHTMLStringBaseURL(QStringLiteral("<title>T</title>"), NSURL());
    QVERIFY(waitUntil([&] { return m_rec.ended(); }));
    QCOMPARE(m_web->stringByEvaluatingJavaScriptFromString(script), text);
}

// A delegate may let go of the view from inside its calls.
void TestWebView::delegateMayReleaseView()
{
    QPointer<UIWebView> web = m_web;
    m_rec.onFinish = [](UIWebView *view) { view->release(); };
    m_web->loadHTMLStringBaseURL(QStringLiteral("<p>x</p>"), NSURL());
    QVERIFY(waitUntil([&] { return web.isNull(); }));
    m_web = nullptr;
    QCOMPARE(m_rec.count(QStringLiteral("finish")), 1);

    // And a view deleted while it loads tells nothing more.
    m_rec.calls.clear();
    LoopbackServer::Answer silent;
    silent.silent = true;
    m_server->setAnswer(QStringLiteral("/slow"), silent);
    UIWebView *other = makeWebView();
    other->loadRequest(NSURLRequest(NSURL::URLWithString(m_server->url(QStringLiteral("/slow")))));
    QVERIFY(waitUntil([&] { return m_rec.calls.contains(QStringLiteral("start")); }));
    delete other;
    settle(200);
    QCOMPARE(m_rec.calls, QStringList({ "ask /slow other", "start" }));
}

int main(int argc, char **argv)
{
    UIWebView::prepareApplication();
    QApplication app(argc, argv);
    UIView::setAnimationsInstant(true);
    TestWebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webview.moc"
