/*
 * Finds the device's position, asks the data service for the places near it and lists them; a tap
 * opens one. A round runs from update through the location callbacks or the timer to
 * stopUpdatingLocation, then to the request, whose answer m_feed gathers, and last to the parser
 * callbacks that fill m_tableData. It ends with no position, a failed request, a parse error or a
 * parsed document, and each of these stops the spinner and enables the refresh button again.
 */
#include "GeoLocTableViewController.h"

#include "CLLocationManager.h"
#include "DataServiceRequest.h"
#include "NSIndexPath.h"
#include "NSLocalizedString.h"
#include "NSObject.h"
#include "NSURLConnection.h"
#include "NSXMLParser.h"
#include "SearchCell.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UITabBarItem.h"

namespace {

// Passed with the delayed call in update and again when endWaiting cancels it: a cancellation
// matches target, selector and object, so both places must use the same value.
const QString kTimeout = QStringLiteral("Timeout");
const QString kCellIdentifier = QStringLiteral("Cell");

// A location id or type as the answer writes it; text that does not read as
// a number counts as 0.
int intValue(const QVariant &value)
{
    // " 12 " gives 12 and "abc" gives 0. As an id, 0 is refused when the row is tapped.
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

GeoLocTableViewController::GeoLocTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
    , m_feed(this)
{
    setTitle(NSLocalizedString(QStringLiteral("Posizione")));
    m_buttonItem = new UIBarButtonItem(UIBarButtonSystemItemRefresh, this, "update", this);
    // The first round starts by itself in viewDidAppear, so the button stays off until that round
    // has ended.
    m_buttonItem->setEnabled(false);
    navigationItem()->setRightBarButtonItem(m_buttonItem);
}

GeoLocTableViewController::~GeoLocTableViewController()
{
    // A delayed call still pending would reach a destroyed object. The location manager is a child
    // of this controller and outlives this destructor's body, so its delegate is cleared as well.
    NSObject::cancelPreviousPerformRequestsWithTarget(this);
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->setDelegate(nullptr);
    }
}

QString GeoLocTableViewController::subtitleForRow(const QVariantMap &row)
{
    // An attribute the answer leaves out gives an empty line where it is read,
    // while a present but empty one passes on to the next.
    const QVariant provincia = row.value(QStringLiteral("provincia"));
    if (!provincia.isValid())
        return QString();
    if (!provincia.toString().isEmpty())
        return provincia.toString();
    const QVariant nazione = row.value(QStringLiteral("nazione"));
    if (!nazione.isValid())
        return QString();
    if (!nazione.toString().isEmpty())
        return nazione.toString();
    // Reached only when both attributes are present and both are empty.
    return QStringLiteral("-");
}

// ------------------------------------------------------------------- view

void GeoLocTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    auto *spinner = new UIActivityIndicatorView(UIActivityIndicatorViewStyleWhiteLarge);
    spinner->setCenter(QPointF(160, 180));
    spinner->setHidesWhenStopped(true);
    tableView()->addSubview(spinner);
    m_spinner = spinner;
}

void GeoLocTableViewController::viewDidAppear(bool animated)
{
    UITableViewController::viewDidAppear(animated);
    // Once the flag is set, coming back to the tab keeps the rows, and only the refresh button
    // starts another round.
    if (!m_firstLoad) {
        update();
        m_firstLoad = true;
    }
}

// -------------------------------------------------------------------- fix

void GeoLocTableViewController::update()
{
    // The two tests cover the two halves of a round, the wait for a position and the loading of
    // the answer. Without them a second call would empty the list and replace the location manager
    // halfway through.
    if (m_waitingForFix || m_feed.connection())
        return;
    // The rows of the previous answer stay on screen until the next redraw.
    m_tableData.clear();
    m_buttonItem->setEnabled(false);
    if (m_spinner)
        m_spinner->startAnimating();

    // The old manager is detached first, so nothing it still reports arrives here. deleteLater
    // leaves its destruction to the event loop, in case it is in the middle of a call.
    if (m_locationManager) {
        m_locationManager->setDelegate(nullptr);
        m_locationManager->deleteLater();
    }
    auto *manager = new CLLocationManager(this);
    manager->setDelegate(this);
    manager->setDesiredAccuracy(kCLLocationAccuracyBest);
    m_locationManager = manager;
    // The member and this flag are set before the manager starts, because the delegate methods
    // ignore a manager that is not the current one and a report outside a wait.
    m_waitingForFix = true;
    manager->startUpdatingLocation();
    // Ends the wait when the manager reports neither a position nor an error.
    NSObject::performSelectorWithObjectAfterDelay(
        this, "stopUpdatingLocation", kTimeout, kLocationTimeout);
}

void GeoLocTableViewController::locationManagerDidUpdateToLocationFromLocation(
    CLLocationManager *manager, const CLLocation &newLocation, const CLLocation &oldLocation)
{
    Q_UNUSED(oldLocation);
    // Drops a report from a manager that update has replaced, or one that comes after the wait has
    // ended.
    if (manager != m_locationManager || !m_waitingForFix)
        return;
    // The first position is accepted. It must be stored before the next call, which starts the
    // request from it at once.
    m_currentLocation = newLocation;
    stopUpdatingLocation(QVariant());
}

void GeoLocTableViewController::locationManagerDidFailWithError(
    CLLocationManager *manager, const NSError &error)
{
    Q_UNUSED(error);
    if (manager != m_locationManager || !m_waitingForFix)
        return;
    // The error is not looked at. A failure ends the wait as a position does, and
    // getCurrentLocationDataFromServer decides from m_currentLocation whether there is a place to
    // ask about.
    stopUpdatingLocation(QVariant());
}

void GeoLocTableViewController::stopUpdatingLocation(const QVariant &object)
{
    Q_UNUSED(object);
    // A second end of the same wait would start a second request.
    if (!m_waitingForFix)
        return;
    // The wait is closed before the request begins, so a late report or the timer finds the flag
    // down and stops at the test above.
    endWaiting();
    getCurrentLocationDataFromServer();
}

void GeoLocTableViewController::endWaiting()
{
    m_waitingForFix = false;
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->setDelegate(nullptr);
    }
    // A timer left running from this round could fire during a later one and cut that wait short.
    NSObject::cancelPreviousPerformRequestsWithTargetSelectorObject(
        this, "stopUpdatingLocation", kTimeout);
}

// ---------------------------------------------------------------- request

void GeoLocTableViewController::getCurrentLocationDataFromServer()
{
    const CLLocationCoordinate2D where = m_currentLocation.coordinate();
    // Without a position no request is made and no callback will follow, so the spinner and the
    // button are put back right here.
    if (m_currentLocation.isNull() || where.latitude == 0 || where.longitude == 0) {
        showAlert(QStringLiteral("Non è stato possibile ottenere la posizione geografica."));
        if (m_spinner)
            m_spinner->stopAnimating();
        m_buttonItem->setEnabled(true);
        return;
    }

    const NSURLRequest request
        = DataServiceRequest::nearbyLocationsForCoords(where.latitude, where.longitude);
    // When no connection starts, none of the connection callbacks will come, so the failure has to
    // be handled at once.
    if (!m_feed.start(request, this, DataServiceRequest::kMaximumAnswerSize))
        requestFailed();
}

void GeoLocTableViewController::connectionDidReceiveResponse(
    NSURLConnection *connection, const NSURLResponse &response)
{
    m_feed.receiveResponse(connection, response);
}

void GeoLocTableViewController::connectionDidReceiveData(
    NSURLConnection *connection, const QByteArray &data)
{
    m_feed.receiveData(connection, data);
}

void GeoLocTableViewController::connectionDidFailWithError(
    NSURLConnection *connection, const NSError &error)
{
    Q_UNUSED(error);
    // The failure counts only if the feed accepts the connection as its own; otherwise a stray
    // callback would raise an alert and free the button during another round.
    if (m_feed.end(connection))
        requestFailed();
}

void GeoLocTableViewController::connectionDidFinishLoading(NSURLConnection *connection)
{
    // Ending the feed comes first and still leaves its status and data to be read below.
    if (!m_feed.end(connection))
        return;
    // An error page of the service is no list of places: it fails as a
    // connection does, instead of passing for an empty answer.
    if (m_feed.hasSuccessStatus())
        parseAnswer(m_feed.data());
    else
        requestFailed();
}

void GeoLocTableViewController::parseAnswer(const QByteArray &answer)
{
    NSXMLParser parser(answer);
    parser.setDelegate(this);
    // parse runs to the end before it returns and makes the delegate calls meanwhile, so the
    // parser can be a local object and the table is already updated afterwards.
    parser.parse();
}

void GeoLocTableViewController::requestFailed()
{
    // The shared end for a request that did not start, a lost connection and an answer without a
    // success status.
    showAlert(QStringLiteral("ConnessioneNonDisponibile"));
    if (m_spinner)
        m_spinner->stopAnimating();
    m_buttonItem->setEnabled(true);
}

void GeoLocTableViewController::showAlert(const QString &key)
{
    // The null delegate means that nothing here waits for the user's answer to the alert.
    auto *alert = new UIAlertView(
        QString(), NSLocalizedString(key), nullptr, NSLocalizedString(QStringLiteral("OK")));
    alert->show();
}

// ------------------------------------------------------------------ parse

void GeoLocTableViewController::parserDidStartElementNamespaceURIQualifiedNameAttributes(
    NSXMLParser *parser, const QString &elementName, const QString &namespaceURI,
    const QString &qName, const XMLAttributes &attributes)
{
    Q_UNUSED(parser);
    Q_UNUSED(namespaceURI);
    Q_UNUSED(qName);
    // Each `riga` element becomes one row made of its attributes, in document order, added to the
    // list that update emptied. Other elements are passed over.
    if (elementName == QLatin1String("riga"))
        m_tableData.append(attributes.toVariantMap());
}

void GeoLocTableViewController::parserParseErrorOccurred(
    NSXMLParser *parser, const NSXMLParserError &parseError)
{
    Q_UNUSED(parser);
    Q_UNUSED(parseError);
    // The rows read before the error are dropped, as after a failed
    // connection, and the table is redrawn: a row on screen must never open
    // a place of another answer.
    m_tableData.clear();
    tableView()->reloadData();
    showAlert(QStringLiteral("ErroreAnalisiDati"));
    if (m_spinner)
        m_spinner->stopAnimating();
    m_buttonItem->setEnabled(true);
}

void GeoLocTableViewController::parserDidEndDocument(NSXMLParser *parser)
{
    Q_UNUSED(parser);
    // An answer without a `riga` also ends here: the table is redrawn empty and no alert is shown.
    if (m_spinner)
        m_spinner->stopAnimating();
    m_buttonItem->setEnabled(true);
    tableView()->reloadData();
}

// ------------------------------------------------------------------ table

QVariantMap GeoLocTableViewController::rowAt(const NSIndexPath &indexPath, bool *held) const
{
    const int row = indexPath.row();
    // The range has to be checked because update empties the list while the table still shows the
    // earlier rows. `held` tells a row that is gone from one without attributes, as both give an
    // empty map.
    const bool inList = indexPath.section() == 0 && row >= 0 && row < m_tableData.size();
    if (held)
        *held = inList;
    return inList ? m_tableData.at(row).toMap() : QVariantMap();
}

int GeoLocTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int GeoLocTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

UITableViewCell *GeoLocTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    auto *cell
        = qobject_cast<SearchCell *>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new SearchCell(UITableViewCellStyleDefault, kCellIdentifier);

    // A row a refresh has dropped while it is still on screen draws empty.
    bool held = false;
    const QVariantMap row = rowAt(indexPath, &held);
    cell->nome()->setText(row.value(QStringLiteral("nome")).toString());
    cell->sottotitolo()->setText(held ? subtitleForRow(row) : QString());
    cell->imageView()->setImage(UIImage::imageNamed(
        SearchCell::iconNameForType(held ? intValue(row.value(QStringLiteral("type"))) : 0)));
    cell->setAccessoryType(UITableViewCellAccessoryNone);
    return cell;
}

void GeoLocTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    bool held = false;
    const QVariantMap row = rowAt(indexPath, &held);
    const int lid = intValue(row.value(QStringLiteral("id")));
    const int type = intValue(row.value(QStringLiteral("type")));
    // An id that is missing or not a number reads as 0 and opens nothing; the selection is taken
    // back so that the row does not stay marked.
    if (!held || lid == 0) {
        tableView->deselectRowAtIndexPathAnimated(indexPath, true);
        return;
    }
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    if (!app)
        return;
    if (MainViewController *home = app->mainVC())
        home->setPrevisioniPage(-1);
    if (TabBarController *tabs = app->tabBarController()) {
        const QList<UIViewController *> screens = tabs->viewControllers();
        // Both the screen list and the tab item are checked, since first() needs a list with
        // something in it. The enabling comes before the load, because a disabled tab item does
        // not react to taps.
        if (!screens.isEmpty())
            if (UITabBarItem *item = screens.first()->tabBarItem())
                item->setEnabled(true);
    }
    app->loadLocationWithLidAndType(lid, type);
}
