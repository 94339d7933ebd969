#pragma once

#include "CLLocation.h"
#include "CLLocationManagerDelegate.h"
#include "ConnectionAnswer.h"
#include "NSURLConnectionDelegate.h"
#include "NSXMLParserDelegate.h"
#include "UITableViewController.h"

#include <QByteArray>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class CLLocationManager;
class NSURLConnection;
class UIActivityIndicatorView;
class UIBarButtonItem;

// The nearby places tab: the locations around the device.
//
// One position fix, then one request to the data service for the places
// near it (nearbyLocationsForCoords), whose answer lists them as `riga`
// elements; each row shows the place's type icon, name and province or
// nation, and a tap opens the place on the Home screen. The fix and the
// request run the first time the tab appears and at every press of the
// Refresh button, which stays disabled from the start of a fix to the end
// of its request, so that one of each at most is under way.
//
// The wait for the fix ends at the first of a fix, a failure of the location
// service or a time-out of kLocationTimeout seconds; after a failure or a
// time-out the position used is the one kept from this screen's earlier fix,
// if any. No position (or one at latitude or longitude exactly 0) sends no
// request and shows an alert instead.
class GeoLocTableViewController : public UITableViewController,
                                  public CLLocationManagerDelegate,
                                  public NSURLConnectionDelegate,
                                  public NSXMLParserDelegate
{
    Q_OBJECT
public:
    static constexpr double kLocationTimeout = 20;

    explicit GeoLocTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);
    ~GeoLocTableViewController() override;

    // The location service client of the current fix (a new one per fix).
    CLLocationManager *locationManager() const { return m_locationManager.data(); }
    // The last fix this screen received; nil until the first.
    CLLocation currentLocation() const { return m_currentLocation; }
    // The running request; null when none runs.
    NSURLConnection *feedConnection() const { return m_feed.connection(); }
    QByteArray feedData() const { return m_feed.data(); }
    // The rows of the last answer (attribute dictionaries of its `riga`
    // elements, as QVariantMap), in document order; empty before the first
    // answer and while a refresh runs.
    QVariantList tableData() const { return m_tableData; }
    UIActivityIndicatorView *spinner() const { return m_spinner.data(); }
    // The Refresh button, the navigation bar's right button.
    UIBarButtonItem *buttonItem() const { return m_buttonItem.data(); }
    // Whether the first fix has been started.
    bool firstLoad() const { return m_firstLoad; }

    // The second line of a row: its province, else its nation, else "-";
    // a row that lacks the attribute it stops at shows an empty line.
    static QString subtitleForRow(const QVariantMap &row);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Location manager delegate.
    void locationManagerDidUpdateToLocationFromLocation(CLLocationManager *manager,
        const CLLocation &newLocation, const CLLocation &oldLocation) override;
    void locationManagerDidFailWithError(CLLocationManager *manager, const NSError &error) override;

    // URL connection delegate.
    void connectionDidReceiveResponse(
        NSURLConnection *connection, const NSURLResponse &response) override;
    void connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data) override;
    void connectionDidFinishLoading(NSURLConnection *connection) override;
    void connectionDidFailWithError(NSURLConnection *connection, const NSError &error) override;

    // XML parser delegate.
    void parserDidStartElementNamespaceURIQualifiedNameAttributes(NSXMLParser *parser,
        const QString &elementName, const QString &namespaceURI, const QString &qName,
        const XMLAttributes &attributes) override;
    void parserParseErrorOccurred(NSXMLParser *parser, const NSXMLParserError &parseError) override;
    void parserDidEndDocument(NSXMLParser *parser) override;

    // Table data source and delegate.
    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

public slots:
    // The Refresh action: drops the list and starts a fix. Does nothing while
    // a fix or a request is under way.
    void update();
    // The end of the wait for a fix (a fix, a failure, or the time-out with
    // the object "Timeout"): stops the location service and asks for the
    // places. Does nothing when no wait is running.
    void stopUpdatingLocation(const QVariant &object);
    // Builds and starts the request for the kept position.
    void getCurrentLocationDataFromServer();
    // Reads an answer of the service into the list, as the end of a request
    // does: a row for each `riga`, then the redraw, or the parse error's
    // alert.
    void parseAnswer(const QByteArray &answer);

private:
    void requestFailed();
    void endWaiting();
    void showAlert(const QString &key);
    QVariantMap rowAt(const NSIndexPath &indexPath, bool *held = nullptr) const;

    QPointer<CLLocationManager> m_locationManager;
    CLLocation m_currentLocation;
    // The running request and the bytes of its answer.
    ConnectionAnswer m_feed;
    QVariantList m_tableData;
    QPointer<UIActivityIndicatorView> m_spinner;
    QPointer<UIBarButtonItem> m_buttonItem;
    bool m_firstLoad = false;
    bool m_waitingForFix = false;
};
