#include "WebcamViewController.h"

#include "NSLocalizedString.h"
#include "NSObject.h"
#include "NSURLConnection.h"
#include "NSURLError.h"
#include "NSURLRequest.h"
#include "NSURLResponse.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScrollView.h"
#include "UIView.h"
#include "WebcamTableViewController.h"

#include <cmath>

namespace {
const char kActivateSelector[] = "activateRefreshButton";
const QString kTimeoutMarker = QStringLiteral("Timeout");
} // namespace

WebcamViewController::WebcamViewController(QObject *parent)
    : UIViewController(parent)
    , m_feed(this)
{ }

WebcamViewController::~WebcamViewController()
{
    NSObject::cancelPreviousPerformRequestsWithTarget(this);
}

QList<UIView *> WebcamViewController::pageViews(int page) const
{
    QList<UIView *> found;
    if (!m_scrollView)
        return found;
    for (UIView *view : m_scrollView->subviews()) {
        if (view->tag() != 0 && view->tag() == page + 1)
            found << view;
    }
    return found;
}

void WebcamViewController::removePageViews(int page)
{
    // Page views never carry tag 0 (the strip's own views do).
    if (page + 1 == 0)
        return;
    for (UIView *view : pageViews(page))
        view->release();
}

void WebcamViewController::stopDownload()
{
    // Also turns the network activity indicator off.
    m_feed.cancel();
    m_feed.takeData();
    m_semaforo = -1;
}

void WebcamViewController::loadView()
{
    auto *root = new UIView(QRectF());
    root->setBackgroundColor(UIColor::clearColor());
    setView(root);

    auto *strip = new UIScrollView(QRectF(0, 0, 320, 319));
    strip->setBackgroundColor(UIColor::clearColor());
    strip->setPagingEnabled(true);
    strip->setShowsHorizontalScrollIndicator(true);
    strip->setAlwaysBounceHorizontal(true);
    strip->setDelegate(this);
    root->addSubview(strip);
    m_scrollView = strip;

    auto *title = new UILabel(QRectF(10, 0, 300, 30));
    title->setFont(UIFont::boldSystemFontOfSize(14));
    title->setTextColor(UIColor::whiteColor());
    title->setBackgroundColor(UIColor::clearColor());
    root->addSubview(title);
    m_titolo = title;

    auto *description = new UILabel(QRectF(10, 22, 300, 20));
    description->setFont(UIFont::systemFontOfSize(12));
    description->setTextColor(UIColor::whiteColor());
    description->setBackgroundColor(UIColor::clearColor());
    root->addSubview(description);
    m_descrizione = description;

    auto *spinner = new UIActivityIndicatorView(UIActivityIndicatorViewStyleWhiteLarge);
    spinner->setCenter(QPointF(160, 172));
    root->addSubview(spinner);
    m_loadingIndicator = spinner;

    auto *refresh
        = new UIBarButtonItem(UIBarButtonSystemItemRefresh, this, "refreshCurrentImage", this);
    navigationItem()->setRightBarButtonItem(refresh);
    refresh->setEnabled(false);
    m_refreshButton = refresh;
}

void WebcamViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle(QStringLiteral("Webcam %1").arg(m_localita));
    m_currentPage = 0;
    m_semaforo = -1;
    if (m_tableData.isEmpty())
        return;
    m_scrollView->setContentSize(QSizeF(kPageWidth * m_tableData.size(), 299));
    if (m_selectedPage <= 0) {
        loadImageAtIndex(0);
    } else {
        // The scroll reaches scrollViewDidScroll, which shows the page.
        m_scrollView->scrollRectToVisibleAnimated(
            QRectF(kPageWidth * m_selectedPage, 20, kPageWidth, 300), false);
    }
}

void WebcamViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (UINavigationController *nav = navigationController())
        nav->setNavigationBarHiddenAnimated(false, animated);
}

void WebcamViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    if (UINavigationController *nav = navigationController())
        nav->setNavigationBarHiddenAnimated(true, animated);
}

void WebcamViewController::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    stopDownload();
    // The cancelled download's spinner must not keep turning over the page.
    if (m_loadingIndicator)
        m_loadingIndicator->stopAnimating();
}

void WebcamViewController::didReceiveMemoryWarning()
{
    UIViewController::didReceiveMemoryWarning();
    if (m_scrollView) {
        for (UIView *view : m_scrollView->subviews()) {
            if (view->tag() != 0)
                view->release();
        }
    }
    stopDownload();
    if (m_loadingIndicator)
        m_loadingIndicator->stopAnimating();
}

void WebcamViewController::loadImageAtIndex(int index)
{
    if (index < 0 || index >= m_tableData.size() || !m_scrollView)
        return;
    m_refreshButton->setEnabled(false);
    stopDownload();
    // A cancelled download leaves no spinner behind; a new one starts it
    // again below.
    m_loadingIndicator->stopAnimating();

    const QVariantMap row = m_tableData.at(index).toMap();
    m_titolo->setText(QStringLiteral("%1. %2").arg(index + 1).arg(
        WebcamTableViewController::displayText(row.value(QStringLiteral("nome")).toString())));
    m_descrizione->setText(WebcamTableViewController::descriptionForRow(row));

    // Only the pages next to the one in view keep their views.
    if (index >= 2)
        removePageViews(index - 2);
    removePageViews(index + 2);

    if (!pageViews(index).isEmpty())
        return;

    m_semaforo = index;
    m_loadingIndicator->startAnimating();
    // A stored picture serves only while the camera's freshness headers
    // allow, so a camera opened days later shows today's view; a refresh
    // asks the camera for its new picture (and the cache keeps that one when
    // it may).
    const NSURLRequestCachePolicy policy = m_reloadNext
        ? NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData
        : NSURLRequestCachePolicy::UseProtocolCachePolicy;
    m_reloadNext = false;
    // The report leaves its XML references as written ("&amp;" between the
    // query items); the camera expects the address they stand for.
    const NSURLRequest request(NSURL::URLWithString(WebcamTableViewController::xmlDecoded(
                                   row.value(QStringLiteral("url")).toString())),
        policy, kTimeout);
    if (!m_feed.start(request, this, kMaximumImageBytes))
        downloadFailed();
}

void WebcamViewController::scrollViewDidScroll(UIScrollView *scrollView)
{
    const qreal width = scrollView->frame().width();
    if (width <= 0)
        return;
    const qreal x = scrollView->contentOffset().x();
    const int page = int(std::floor((x - width / 2) / width)) + 1;
    if (page != m_currentPage) {
        m_currentPage = page;
        loadImageAtIndex(page);
    }
}

void WebcamViewController::addBrokenImagePage(int page)
{
    const QRectF frame(kPageWidth * page + 10, 30, 300, 280);
    const UIImage broken = UIImage::imageNamed(QStringLiteral("brokenImage"));
    auto *picture = new UIImageView(frame);
    picture->setImage(broken);
    picture->setContentMode(UIViewContentModeCenter);
    picture->setTag(page + 1);
    m_scrollView->addSubview(picture);

    // The text stands at y 200 unless the picture, centred in its frame,
    // reaches that far: then it goes just below the picture.
    const qreal pictureBottom = frame.center().y() + broken.size().height() / 2;
    auto *text
        = new UILabel(QRectF(kPageWidth * page + 60, qMax<qreal>(200, pictureBottom + 4), 200, 30));
    text->setFont(UIFont::systemFontOfSize(12));
    text->setTextColor(UIColor::whiteColor());
    text->setTextAlignment(UITextAlignmentCenter);
    text->setBackgroundColor(UIColor::clearColor());
    text->setText(NSLocalizedString(QStringLiteral("ImgNonDisponibile")));
    text->setTag(page + 1);
    m_scrollView->addSubview(text);
}

void WebcamViewController::connectionDidReceiveResponse(
    NSURLConnection *connection, const NSURLResponse &response)
{
    m_feed.receiveResponse(connection, response);
}

void WebcamViewController::refuseImage()
{
    const int page = m_semaforo;
    stopDownload();
    m_loadingIndicator->stopAnimating();
    if (page >= 0)
        addBrokenImagePage(page);
}

void WebcamViewController::connectionDidReceiveData(
    NSURLConnection *connection, const QByteArray &data)
{
    m_feed.receiveData(connection, data);
}

void WebcamViewController::connectionDidFailWithError(
    NSURLConnection *connection, const NSError &error)
{
    if (!m_feed.end(connection))
        return;
    // An answer that announces a length over the limit, or that delivers
    // more without announcing one, is refused by the connection before
    // anything more is read: that picture is broken, not the connection.
    if (error.domain() == NSURLErrorDomain && error.code() == NSURLErrorDataLengthExceedsMaximum)
        refuseImage();
    else
        downloadFailed();
}

void WebcamViewController::downloadFailed()
{
    // The page stays empty and is downloaded again when it is next shown.
    stopDownload();
    m_loadingIndicator->stopAnimating();
    auto *alert
        = new UIAlertView(QString(), NSLocalizedString(QStringLiteral("ConnessioneNonDisponibile")),
            nullptr, NSLocalizedString(QStringLiteral("OK")));
    alert->show();
}

void WebcamViewController::connectionDidFinishLoading(NSURLConnection *connection)
{
    if (!m_feed.end(connection))
        return;
    const int page = m_semaforo;
    const QByteArray bytes = m_feed.takeData();
    stopDownload();
    m_loadingIndicator->stopAnimating();
    if (page < 0)
        return;

    // Pictures from outside are decoded as raster pictures only: a vector
    // drawing could make the viewer draw files of the user's.
    const UIImage image = UIImage::imageWithRasterData(bytes);
    if (image.isNull()) {
        addBrokenImagePage(page);
    } else {
        auto *picture = new UIImageView(QRectF(kPageWidth * page + 10, 30, 300, 280));
        picture->setContentMode(UIViewContentModeScaleAspectFit);
        picture->setImage(image);
        picture->setTag(page + 1);
        m_scrollView->addSubview(picture);
    }
    NSObject::performSelectorWithObjectAfterDelay(
        this, kActivateSelector, kTimeoutMarker, kRefreshDelay);
}

void WebcamViewController::activateRefreshButton(const QString &marker)
{
    if (m_refreshButton)
        m_refreshButton->setEnabled(true);
    NSObject::cancelPreviousPerformRequestsWithTargetSelectorObject(
        this, kActivateSelector, marker);
}

void WebcamViewController::refreshCurrentImage()
{
    removePageViews(m_currentPage);
    m_reloadNext = true;
    loadImageAtIndex(m_currentPage);
    m_reloadNext = false;
}
