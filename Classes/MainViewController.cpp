/*
 * Builds the Home screen's view tree and carries a load from the choice of a location to a parsed
 * report or an alert. loadLocation() picks the source, getCurrentSituation() tries the cache,
 * sendRequest() goes to the network, and the connection callbacks feed m_feed until the answer is
 * walked or loadFailed() takes over. Two flags gate this path: m_updateInCorso turns away a second
 * load, m_getSituation a second fetch within it. Both must be released when a load ends, or the
 * next one stalls. The position wait and the refresh timer re-enter the path later from the event
 * loop.
 */
#include "MainViewController.h"

#include "CLLocationManager.h"
#include "DataServiceRequest.h"
#include "NSLocalizedString.h"
#include "NSObject.h"
#include "NSTimer.h"
#include "NSURLConnection.h"
#include "PlatformLog.h"
#include "SeaView.h"
#include "SegnalazioniTableViewController.h"
#include "SnowView.h"
#include "Sqlite.h"
#include "StradeTableViewController.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TrattiTableViewController.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITabBarItem.h"
#include "UIView.h"
#include "WebcamTableViewController.h"

namespace {

// The label comes back without a superview; the caller places it and then adjusts what differs,
// such as alignment or shrinking.
UILabel *headerLabel(const QRectF &frame, const UIFont &font)
{
    auto *label = new UILabel(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setFont(font);
    label->setShadowColor(UIColor::blackColor());
    label->setShadowOffset(QSizeF(-1, -1));
    return label;
}

// Slides the position-wait panel to a new centre.
void slideLocationView(UIView *panel, const QPointF &center)
{
    // The callers pass a guarded pointer, which is null before buildView() has run or once the
    // view is gone.
    if (!panel)
        return;
    UIView::beginAnimationsContext(QStringLiteral("cascata"));
    UIView::setAnimationDuration(0.3);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    // Only changes made between begin and commit are animated, so the centre has to be set here.
    panel->setCenter(center);
    UIView::commitAnimations();
}

} // namespace

MainViewController::MainViewController(QObject *parent)
    : UIViewController(parent)
    , m_feed(this)
{ }

MainViewController::~MainViewController()
{
    // The timer and the delayed end of the position wait both call back into this object by
    // selector; both are withdrawn so that neither fires on a destroyed screen.
    invalidateTimer();
    NSObject::cancelPreviousPerformRequestsWithTarget(this);
}

// ------------------------------------------------------------------ view

void MainViewController::loadView()
{
    // Spares the first appearance the pop and page reset of viewWillAppear(), which clears the
    // flag again.
    m_keepPage = true;
    m_refreshInCorso = false;
    m_updateInCorso = false;
    // Must be set before loadLocation() below, since getCurrentSituation() returns at once while
    // it is false.
    m_getSituation = true;
    // Also the Home tab's title.
    setTitle(QStringLiteral("Home"));
    m_previsione = 2;
    m_updateOrario = false;

    // The views come first: the load can slide the wait panel, or show a cache file, before
    // loadLocation() returns.
    buildView();

    loadLocation(nullptr);
}

// Two layers hang from the root view: mainView with the header, then the wait panel and the
// loading indicator, added later so that they are drawn above it. The members are guarded pointers
// that only observe these views.
void MainViewController::buildView()
{
    // The platform sizes the view; the window's pattern shows through.
    auto *view = new UIView();
    view->setBackgroundColor(UIColor::clearColor());
    setView(view);

    auto *mainView = new UIView(QRectF(0, 0, 320, 411));
    mainView->setClipsToBounds(true);
    mainView->setBackgroundColor(UIColor::clearColor());
    view->addSubview(mainView);
    m_mainView = mainView;

    auto *header = UIButton::buttonWithType(UIButtonTypeCustom);
    header->setFrame(QRectF(5, 5, 310, 121));
    header->setBackgroundImageForState(
        UIImage::imageNamed(QStringLiteral("headerNormal")), UIControlStateNormal);
    header->setBackgroundImageForState(
        UIImage::imageNamed(QStringLiteral("headerSelected")), UIControlStateHighlighted);
    header->addTargetActionForControlEvents(this, "showOptions:", UIControlEventTouchUpInside);
    header->setClipsToBounds(true);
    mainView->addSubview(header);
    m_headerView = header;

    auto *star = new UIImageView(UIImage::imageNamed(QStringLiteral("preferitiGray")));
    star->setCenter(QPointF(298, 10));
    star->setHidden(true);
    header->addSubview(star);
    m_favMark = star;

    auto *symbol = new UIImageView(QRectF(2, 2, 50, 50));
    symbol->setBackgroundColor(UIColor::clearColor());
    header->addSubview(symbol);
    m_simboloGrande = symbol;

    auto *flag = new UIImageView(QRectF(45, 18, 20, 20));
    flag->setBackgroundColor(UIColor::clearColor());
    header->addSubview(flag);
    m_flagIcon = flag;

    auto *roadCode = new UILabel(QRectF(2, 0, 50, 50));
    roadCode->setBackgroundColor(UIColor::clearColor());
    roadCode->setTextAlignment(UITextAlignmentCenter);
    roadCode->setTextColor(UIColor::whiteColor());
    roadCode->setFont(UIFont::boldSystemFontOfSize(17));
    // Shares the header's left corner with the large symbol (both 50 points wide from x 2), so it
    // starts hidden to keep the two from overlapping.
    roadCode->setHidden(true);
    header->addSubview(roadCode);
    m_sigla = roadCode;

    // The name and the description start a little right of the flag badge
    // (which ends at x 65), so that their text and its shadow, drawn one point
    // up and to the left, keep clear of it; the name ends short of the
    // favourite star (x 287), shrinking to fit instead.
    UILabel *name = headerLabel(QRectF(68, 0, 218, 48), UIFont::boldSystemFontOfSize(25));
    name->setNumberOfLines(1);
    name->setAdjustsFontSizeToFitWidth(true);
    // A long name shrinks from 25 points down to 10 at the least; centred baselines keep the
    // smaller text in the middle of the line's height.
    name->setMinimumFontSize(10);
    name->setBaselineAdjustment(UIBaselineAdjustmentAlignCenters);
    header->addSubview(name);
    m_labelLocalita = name;

    UILabel *description = headerLabel(QRectF(68, 35, 247, 20), UIFont::systemFontOfSize(14));
    header->addSubview(description);
    m_labelDescription = description;

    auto *strip = new UIView(QRectF(0, 60, 310, 30));
    strip->setBackgroundColor(UIColor::clearColor());
    // A plain view would take the touches itself; with interaction off, a tap on the strip reaches
    // the header button beneath and opens the options.
    strip->setUserInteractionEnabled(false);
    header->addSubview(strip);

    UILabel *lastUpdate = headerLabel(QRectF(10, 0, 300, 30), UIFont::systemFontOfSize(14));
    strip->addSubview(lastUpdate);
    m_labelLastUpdate = lastUpdate;

    // Lies over the right part of the update line, x 200 to 300 against 10 to 310, so a long
    // update text would run beneath the temperature.
    UILabel *temperature = headerLabel(QRectF(200, 0, 100, 30), UIFont::boldSystemFontOfSize(18));
    temperature->setTextAlignment(UITextAlignmentRight);
    strip->addSubview(temperature);
    m_labelTemperatura = temperature;

    // The position-wait panel, out of sight above the screen.
    auto *wait = new UIView(QRectF(0, -100, 320, 100));
    wait->setBackgroundColor(UIColor::clearColor());
    view->addSubview(wait);
    m_locationView = wait;

    auto *backdrop = new UIView(QRectF(0, 0, 320, 100));
    backdrop->setBackgroundColor(UIColor::blackColor());
    // Transparency also applies to a view's children, so it is set on a separate backdrop; the
    // spinner, text and button are its siblings and stay opaque.
    backdrop->setAlpha(0.8);
    wait->addSubview(backdrop);

    auto *spinner = new UIActivityIndicatorView(UIActivityIndicatorViewStyleWhite);
    spinner->setFrame(QRectF(10, 40, 20, 20));
    spinner->startAnimating();
    wait->addSubview(spinner);

    auto *waitText = new UILabel(QRectF(35, 0, 180, 100));
    waitText->setBackgroundColor(UIColor::clearColor());
    waitText->setFont(UIFont::systemFontOfSize(12));
    waitText->setTextColor(UIColor::whiteColor());
    waitText->setText(NSLocalizedString(QStringLiteral("Ottengo la posizione geografica")));
    wait->addSubview(waitText);

    auto *stop = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    stop->setFrame(QRectF(230, 29, 70, 44));
    stop->setTitleForState(NSLocalizedString(QStringLiteral("Stop")), UIControlStateNormal);
    stop->addTargetActionForControlEvents(
        this, "stopUpdatingLocation:", UIControlEventTouchUpInside);
    wait->addSubview(stop);

    auto *indicator = new UIActivityIndicatorView(UIActivityIndicatorViewStyleWhiteLarge);
    indicator->setCenter(QPointF(160, 200));
    indicator->setHidesWhenStopped(true);
    view->addSubview(indicator);
    m_loadingIndicator = indicator;

    mainView->bringSubviewToFront(header);
}

void MainViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_refreshTime = kDefaultRefreshTime;
    // addTimer() replaces whatever timer the load started in loadView() may have armed, so a
    // single one is held.
    addTimer(m_refreshTime);
}

void MainViewController::viewWillAppear(bool animated)
{
    // The flag serves one appearance only. Without it, coming back to Home closes an open forecast
    // page and forgets its index, so the next refresh has no page to reopen.
    if (m_keepPage) {
        m_keepPage = false;
    } else {
        m_previsioniPage = -1;
        if (UINavigationController *nav = navigationController())
            nav->popToRootViewControllerAnimated(false);
    }
    UIViewController::viewWillAppear(animated);
    if (UINavigationController *nav = navigationController())
        nav->setNavigationBarHiddenAnimated(true, animated);
}

// ------------------------------------------------------------------ load

void MainViewController::loadLocation(QObject *sender)
{
    // Decided before the test below: a timer fire during a running load
    // still marks that load as a refresh.
    m_refreshInCorso = sender != nullptr;
    if (m_updateInCorso)
        return;
    // Set before the signal goes out, so a slot that calls loadLocation() again is turned away by
    // the test above.
    m_updateInCorso = true;
    // No value is given for Home, so item 0 keeps its state while the other tabs are locked for
    // the length of the load.
    setTabBarItemsEnabled(false);
    ++m_loadRequests;
    emit loadRequested(m_refreshInCorso);

    // Reset rather than emptied: no list at all differs from an empty one, and hasTableData()
    // reports the difference.
    m_tableData.reset();
    m_previsioniArray.clear();
    m_infoString.clear();

    if (m_currentLid != 0) {
        getCurrentSituation();
        return;
    }
    // The most recently shown favourite.
    if (std::unique_ptr<Sqlite> db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"))) {
        const std::optional<QueryResult> rows = db->executeQuery(
            QStringLiteral("SELECT * FROM preferiti ORDER BY lastView DESC LIMIT 0, 1;"));
        // The rows are held separately by now. The database is let go before the fetch, which can
        // run straight on into the display when a cache file is taken.
        db.reset();
        // A failed query and an empty table both fall through to the position wait, as does a
        // database that does not open.
        if (rows && !rows->isEmpty()) {
            m_currentLid = rows->first().value(QStringLiteral("id")).toInt();
            m_currentType = rows->first().value(QStringLiteral("type")).toInt();
            getCurrentSituation();
            return;
        }
    }
    waitForPosition();
}

void MainViewController::waitForPosition()
{
    if (m_locationManager) {
        // The manager of an earlier wait lives on until here. It is detached first, so that it
        // cannot end the new wait before the event loop deletes it.
        m_locationManager->setDelegate(nullptr);
        m_locationManager->deleteLater();
    }
    auto *manager = new CLLocationManager(this);
    manager->setDelegate(this);
    manager->setDesiredAccuracy(kCLLocationAccuracyBest);
    m_locationManager = manager;
    manager->startUpdatingLocation();
    // The time-out uses the same slot as the Stop button, so both end the wait in the same way.
    NSObject::performSelectorWithObjectAfterDelay(
        this, "stopUpdatingLocation:", QVariant(), kPositionTimeout);
    // The panel is 100 points high: centre y 50 puts it at y 0 to 100, fully in view, and centre y
    // -50 puts it back at -100 to 0.
    slideLocationView(m_locationView, QPointF(160, 50));
}

void MainViewController::locationManagerDidUpdateToLocationFromLocation(
    CLLocationManager *manager, const CLLocation &newLocation, const CLLocation &oldLocation)
{
    Q_UNUSED(manager);
    Q_UNUSED(oldLocation);
    // The first fix is taken whatever its accuracy; the call below detaches the delegate, so no
    // later one replaces it during this wait.
    m_currentLocation = newLocation;
    stopUpdatingLocation(nullptr);
}

void MainViewController::locationManagerDidFailWithError(
    CLLocationManager *manager, const NSError &error)
{
    Q_UNUSED(manager);
    Q_UNUSED(error);
    // An error is not shown. The fetch goes on with the fix of an earlier wait if there is one,
    // else with the default location.
    stopUpdatingLocation(nullptr);
}

void MainViewController::stopUpdatingLocation(QObject *sender)
{
    Q_UNUSED(sender);
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->setDelegate(nullptr);
    }
    // Cancelling matches target, selector and argument, so the empty QVariant must equal the one
    // given in waitForPosition(). Left pending, the time-out could cut short a later wait.
    NSObject::cancelPreviousPerformRequestsWithTargetSelectorObject(
        this, "stopUpdatingLocation:", QVariant());
    slideLocationView(m_locationView, QPointF(160, -50));
    // If the wait is ended twice, say by a Stop tap while the panel slides out, the second call
    // finds m_getSituation false and starts no second fetch.
    getCurrentSituation();
}

void MainViewController::getCurrentSituation()
{
    // A fetch for this load has already started.
    if (!m_getSituation)
        return;
    m_getSituation = false;

    // Comes before the cache attempt as well, because the reset makes the panels that a walk
    // writes into, whichever source the report has.
    resetCentralView();
    if (getFileFromCache(true))
        return;
    sendRequest();
}

void MainViewController::sendRequest()
{
    // Reloading the default location's report by its id keeps it the default.
    const bool reloadOfDefault
        = m_defaultShown && *m_defaultShown == std::pair(m_currentLid, m_currentType);
    // Overwritten only after the comparison above. Once the default 5913 has been shown, a refresh
    // finds m_currentLid at 5913 and takes the branch by id; the matching pair is what still marks
    // it as the default.
    m_usingDefaultLocation = false;
    NSURLRequest request;
    m_requested.reset();
    if (m_currentLid != 0) {
        m_usingDefaultLocation = reloadOfDefault;
        request = DataServiceRequest::situationAndForecast(
            m_currentLid, DataServiceRequest::homeReportType(m_currentType, m_previsione == 1));
        // Holds the same id, type and hourly flag as the request, so a change of location or
        // granularity during the load does not alter where the answer is stored.
        m_requested = RequestedReference { m_currentLid, m_currentType, m_previsione == 1 };
    } else if (!m_currentLocation.isNull()) {
        // A position has no cache file.
        request = DataServiceRequest::situationAndForecastForCoords(
            m_currentLocation.coordinate().latitude, m_currentLocation.coordinate().longitude);
    } else {
        // From now on the id is not 0, so later loads skip both the favourites and the position
        // wait.
        m_currentLid = kDefaultLocationId;
        m_usingDefaultLocation = true;
        request = DataServiceRequest::defaultLocation(kDefaultLocationId);
        m_requested = RequestedReference { m_currentLid, m_currentType, m_previsione == 1 };
    }

    // The previous report's bytes do not stand for this request's.
    m_feed.takeData();
    if (!m_feed.start(request, this, kMaximumAnswerSize)) {
        NSLog(QStringLiteral("URLREQUEST: Failure to create URL connection."));
        // No callback follows a connection that did not start, so the failure is handled here;
        // otherwise the load would stay marked as running.
        loadFailed();
    }
}

// ------------------------------------------------------------ connection

void MainViewController::connectionDidReceiveResponse(
    NSURLConnection *connection, const NSURLResponse &response)
{
    m_feed.receiveResponse(connection, response);
}

void MainViewController::connectionDidReceiveData(
    NSURLConnection *connection, const QByteArray &data)
{
    m_feed.receiveData(connection, data);
}

void MainViewController::connectionDidFinishLoading(NSURLConnection *connection)
{
    // A false answer drops the callback and leaves the state of the load untouched.
    if (!m_feed.end(connection))
        return;

    // An error page is a failed request: it never reaches the screen or
    // the cache.
    if (!m_feed.hasSuccessStatus()) {
        // Takes the same way as a broken connection, so an older cache file may still be shown.
        loadFailed();
        return;
    }

    cacheCleaner();
    // The report now on its way to the screen is fresh.
    m_creationDate = NSDate();
    m_document.parse(m_feed.data());
    // The walk fills the records without showing them; the display follows in finishWalk(), after
    // the cache has been dealt with.
    walkDocument();
    // Only a report that names its location replaces the cache file.
    if (answerNamesLocation())
        saveToCache();
    finishWalk();
}

void MainViewController::connectionDidFailWithError(
    NSURLConnection *connection, const NSError &error)
{
    Q_UNUSED(error);
    if (m_feed.end(connection))
        loadFailed();
}

void MainViewController::loadFailed()
{
    // Passing false accepts the older files too. When one is taken, the report is shown from it
    // and nothing below runs.
    if (getFileFromCache(false))
        return;

    // Falls back to three-hourly forecasts and gives the toggle, if the forecast pages have made
    // one, the matching picture.
    m_previsione = 2;
    if (m_orario)
        m_orario->setImage(UIImage::imageNamed(QStringLiteral("clock1_rib.png")));
    auto *alert = new UIAlertView(QString(),
        NSLocalizedString(QStringLiteral("ConnessioneCacheNonDisponibile")), nullptr,
        NSLocalizedString(QStringLiteral("OK")));
    alert->show();
    // Restarts the countdown at the failure, so the next attempt comes a full refresh period
    // later.
    addTimer(m_refreshTime);
    m_updateInCorso = false;
    // Both flags are released together. With this one left false, the next load would lock the
    // tabs and then return from getCurrentSituation() without fetching.
    m_getSituation = true;
    // A page that was to reopen after this load has nothing to reopen on;
    // left set, every later fire of the timer would only re-arm it.
    m_updatePage = false;
    // Home itself is disabled, having no report to show, while the other tabs open up and the
    // second one is selected below.
    setTabBarItemsEnabled(true, false);
    if (TavreloAppDelegate *app = TavreloAppDelegate::shared()) {
        if (TabBarController *tabs = app->tabBarController())
            tabs->setSelectedIndex(1);
    }
}

void MainViewController::setTabBarItemsEnabled(bool others, std::optional<bool> home)
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    TabBarController *tabs = app ? app->tabBarController() : nullptr;
    if (!tabs)
        return;
    const QList<UIViewController *> screens = tabs->viewControllers();
    for (int i = 0; i < screens.size(); ++i) {
        // An absent value means that Home is left as it is, which differs from passing false to
        // disable it.
        if (i == 0 && !home)
            continue;
        if (UITabBarItem *item = screens[i]->tabBarItem())
            item->setEnabled(i == 0 ? *home : others);
    }
}

// ----------------------------------------------------------------- timer

void MainViewController::addTimer(double seconds)
{
    // The old timer goes first; otherwise both would fire, and only the newer could still be
    // stopped through m_timer.
    invalidateTimer();
    // Does not repeat, so each fire has to be followed by a new addTimer() for the refresh to go
    // on.
    m_timer = NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        seconds, this, "PopAndLoad", QVariant(), false);
}

void MainViewController::invalidateTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.clear();
}

void MainViewController::PopAndLoad()
{
    // A page is still waiting to be reopened by an earlier refresh, so this fire starts no load
    // and only waits another period.
    if (m_updatePage) {
        addTimer(m_refreshTime);
        return;
    }
    if (m_previsioniPage != -1) {
        // Close the open forecast page; the display reopens it. The
        // appearance that the pop causes must keep previsioniPage; when the
        // pop shows nothing (another tab in front), the mark is not left
        // for a later appearance.
        const bool kept = m_keepPage;
        m_keepPage = true;
        if (UINavigationController *nav = navigationController())
            nav->popViewControllerAnimated(false);
        // If Home appeared during the pop, viewWillAppear() has already cleared the mark. A mark
        // still set was not used, so its earlier value is put back.
        if (m_keepPage)
            m_keepPage = kept;
        // Set before the load starts, because a fresh cache file can bring up the report, and with
        // it the page, before loadLocation() returns.
        m_updatePage = true;
    }
    // Any non-null sender marks the load as the timer's.
    loadLocation(m_timer ? static_cast<QObject *>(m_timer.data()) : this);
}

// -------------------------------------------------------- panel delegates
