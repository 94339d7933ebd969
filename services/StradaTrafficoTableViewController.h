#pragma once

#include "ConnectionAnswer.h"
#include "IconDownloaderDelegate.h"
#include "NSURLConnection.h"
#include "NSURLConnectionDelegate.h"
#include "NSXMLParserDelegate.h"
#include "TrafficEvent.h"
#include "UIImage.h"
#include "UITableViewController.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

#include "IconDownloader.h"

// The traffic news of one road: one request to the data service
// (trafficoPerStrada with the road's code), whose XML answer lists the news
// as `row` elements with `image`, `time`, `title` and `description` inside;
// one row per item with its time, title, news and icon. Icons are fetched
// lazily, once per address, only for the rows on screen and only while the
// list stands still, with the bundle's placeholder until they come. Any row
// shows the road itself on the Home screen.
//
// The answer is read in one go when it has arrived. A failed request, an
// error status, an answer over kMaximumAnswerSize, or an answer that is not
// well-formed XML (the empty answer included) ends in an alert and leaves
// the list as it was: the rows shown are always those of one whole answer.
// Between elements the answer may be written with line breaks and
// indentation; the stored texts then begin with them as they stand, except
// that the icon address and the time are kept without that white space (an
// address with a line break in it loads nothing). The labels show the texts
// without their surrounding white space.
class StradaTrafficoTableViewController : public UITableViewController,
                                          public NSURLConnectionDelegate,
                                          public NSXMLParserDelegate,
                                          public IconDownloaderDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kRowHeight = 100;
    // The location type of a road on the Home screen.
    static constexpr int kRoadType = 5;
    // No day's news of a road comes near this size; a bigger answer fails.
    static constexpr qint64 kMaximumAnswerSize = 4 * 1024 * 1024;
    static QString placeholderImageName() { return QStringLiteral("trafficoDefault"); }

    explicit StradaTrafficoTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);
    // Cancels every icon download and the request.
    ~StradaTrafficoTableViewController() override;

    int aid() const { return m_aid; }
    void setAid(int aid) { m_aid = aid; }
    QString sigla() const { return m_sigla; }
    void setSigla(const QString &sigla) { m_sigla = sigla; }

    NSURLConnection *feedConnection() const { return m_feed.connection(); }
    QByteArray feedData() const { return m_feed.data(); }
    QList<TrafficEvent> tableData() const { return m_tableData; }
    QHash<QString, UIImage> images() const { return m_images; }
    QHash<QString, QString> loadingImages() const { return m_loadingImages; }
    QList<IconDownloader *> dataLoading() const;

    // The address an icon is fetched from on a device of `model`: on
    // double-resolution devices ("iPhone3", "iPod4") the address up to its
    // first ".png" (not at the very start) followed by "2x.png".
    static QString iconAddressForDevice(const QString &address, const QString &model);

    void viewDidLoad() override;

    // Reads a whole answer (what the request's end does with its data):
    // answers whether it was well-formed; on success the rows are the
    // answer's and the table reloads, on failure the alert shows.
    bool parseAnswer(const QByteArray &data);

    // URL connection delegate.
    void connectionDidReceiveResponse(
        NSURLConnection *connection, const NSURLResponse &response) override;
    void connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data) override;
    void connectionDidFailWithError(NSURLConnection *connection, const NSError &error) override;
    void connectionDidFinishLoading(NSURLConnection *connection) override;

    // XML parser delegate.
    void parserDidStartElementNamespaceURIQualifiedNameAttributes(NSXMLParser *parser,
        const QString &elementName, const QString &namespaceURI, const QString &qName,
        const XMLAttributes &attributes) override;
    void parserFoundCharacters(NSXMLParser *parser, const QString &string) override;
    void parserDidEndElementNamespaceURIQualifiedName(NSXMLParser *parser,
        const QString &elementName, const QString &namespaceURI, const QString &qName) override;
    void parserParseErrorOccurred(NSXMLParser *parser, const NSXMLParserError &parseError) override;
    void parserDidEndDocument(NSXMLParser *parser) override;

    // Table.
    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    // Icons.
    void startIconDownload(const QString &address);
    void loadImagesForOnscreenRows();
    void scrollViewDidEndDraggingWillDecelerate(UIScrollView *scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView *scrollView) override;
    void appImageDidLoadWithStringAndImage(const QString &address, const UIImage &image) override;

private:
    void requestFailed();
    void showAlert(const QString &key);
    // Drops the state of a parse, before and after each answer.
    void resetParse();

    int m_aid = 0;
    QString m_sigla;
    // The running request and the bytes of its answer.
    ConnectionAnswer m_feed;

    // The parse under way: its rows go to tableData only when it succeeds.
    std::optional<QString> m_currentElementValue;
    std::optional<TrafficEvent> m_row;
    qsizetype m_rowAppendedAt = -1; // where the current record was appended
    QList<TrafficEvent> m_parsed;

    QList<TrafficEvent> m_tableData;
    QHash<QString, UIImage> m_images;
    QHash<QString, QString> m_loadingImages;
    QList<QPointer<IconDownloader>> m_dataLoading;
};
