/*
 * Loads one road's news when the view loads, parses the answer into records and shows them as
 * table rows with icons. Connection callbacks pass through m_feed, and a finished request with a
 * success status goes to parseAnswer. The parser callbacks collect records in m_parsed, which
 * replaces m_tableData only at the end of the document. Icons take a separate path: a drawn cell
 * or the end of a scroll starts a download, and its callback stores the image and redraws the rows
 * that use it. m_images and m_loadingImages are both keyed by the address as it stands in the
 * record.
 */
#include "StradaTrafficoTableViewController.h"

#include "DataServiceRequest.h"
#include "IconDownloader.h"
#include "NSLocalizedString.h"
#include "NSURLConnection.h"
#include "NSXMLParser.h"
#include "TavreloAppDelegate.h"
#include "TrafficoCell.h"
#include "UIAlertView.h"
#include "UIDevice.h"
#include "UITableView.h"

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");
const QString kRowElement = QStringLiteral("row");
const QString kLoadingMarker = QStringLiteral("Loading");

bool isDoubleResolutionModel(const QString &model)
{
    return model.contains(QLatin1String("iPhone3")) || model.contains(QLatin1String("iPod4"));
}

} // namespace

StradaTrafficoTableViewController::StradaTrafficoTableViewController(
    UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
    , m_feed(this)
{ }

StradaTrafficoTableViewController::~StradaTrafficoTableViewController()
{
    // Entries are QPointers, so a downloader that has already been destroyed reads as null and is
    // skipped.
    for (const QPointer<IconDownloader> &downloader : std::as_const(m_dataLoading)) {
        if (downloader)
            downloader->cancelDownload();
    }
}

QList<IconDownloader *> StradaTrafficoTableViewController::dataLoading() const
{
    QList<IconDownloader *> out;
    for (const QPointer<IconDownloader> &downloader : m_dataLoading) {
        if (downloader)
            out << downloader.data();
    }
    return out;
}

QString StradaTrafficoTableViewController::iconAddressForDevice(
    const QString &address, const QString &model)
{
    if (!isDoubleResolutionModel(model))
        return address;
    // The index is -1 without ".png" and 0 when the address starts with it; both leave the address
    // unchanged. Otherwise "a/b.png" has index 3 and becomes "a/b2x.png". Whatever follows the
    // first ".png" is dropped.
    const qsizetype png = address.indexOf(QLatin1String(".png"));
    if (png <= 0)
        return address;
    return address.left(png) + QLatin1String("2x.png");
}

// ---------------------------------------------------------------- request

void StradaTrafficoTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    tableView()->setRowHeight(kRowHeight);
    m_tableData.clear();
    m_images.clear();
    m_loadingImages.clear();

    // A request that cannot be started gets the same alert as one that breaks off later.
    if (!m_feed.start(DataServiceRequest::trafficoPerStrada(m_sigla), this, kMaximumAnswerSize))
        requestFailed();
}

void StradaTrafficoTableViewController::connectionDidReceiveResponse(
    NSURLConnection *connection, const NSURLResponse &response)
{
    m_feed.receiveResponse(connection, response);
}

void StradaTrafficoTableViewController::connectionDidReceiveData(
    NSURLConnection *connection, const QByteArray &data)
{
    m_feed.receiveData(connection, data);
}

void StradaTrafficoTableViewController::connectionDidFailWithError(
    NSURLConnection *connection, const NSError &)
{
    if (m_feed.end(connection))
        requestFailed();
}

void StradaTrafficoTableViewController::connectionDidFinishLoading(NSURLConnection *connection)
{
    // When end() answers false, the callback neither parses nor shows an alert.
    if (!m_feed.end(connection))
        return;
    // An error page of the service is no news: it fails as a connection does.
    if (m_feed.hasSuccessStatus())
        parseAnswer(m_feed.takeData());
    else
        requestFailed();
}

void StradaTrafficoTableViewController::requestFailed()
{
    // The returned bytes are discarded on purpose: taking them empties the feed of a partial or
    // unusable answer.
    m_feed.takeData();
    showAlert(QStringLiteral("ConnessioneNonDisponibile"));
}

void StradaTrafficoTableViewController::showAlert(const QString &key)
{
    auto *alert = new UIAlertView(
        QString(), NSLocalizedString(key), nullptr, NSLocalizedString(QStringLiteral("OK")));
    alert->show();
}

// ------------------------------------------------------------------ parse

bool StradaTrafficoTableViewController::parseAnswer(const QByteArray &data)
{
    // parse() calls the delegate methods below before it returns, so the state must be empty
    // before it starts. The second reset frees the working copy, which by then has been copied to
    // m_tableData or given up.
    resetParse();
    NSXMLParser parser(data);
    parser.setDelegate(this);
    const bool ok = parser.parse();
    resetParse();
    return ok;
}

void StradaTrafficoTableViewController::resetParse()
{
    m_parsed.clear();
    // Without a current record, field elements that come before the first row are ignored.
    m_row.reset();
    m_rowAppendedAt = -1;
    m_currentElementValue.reset();
}

void StradaTrafficoTableViewController::parserDidStartElementNamespaceURIQualifiedNameAttributes(
    NSXMLParser *, const QString &elementName, const QString &, const QString &,
    const XMLAttributes &)
{
    if (elementName == kRowElement) {
        m_row = TrafficEvent();
        // While a row is open its values go only to m_row; -1 says that m_parsed holds no copy of
        // it yet.
        m_rowAppendedAt = -1;
    }
}

void StradaTrafficoTableViewController::parserFoundCharacters(NSXMLParser *, const QString &string)
{
    // The parser may deliver one text in several pieces, so they are joined. Nothing is reset at a
    // start tag, so white space before an element belongs to its value: a line break and two
    // spaces before a title element holding "Coda" give "\n  Coda".
    if (m_currentElementValue)
        m_currentElementValue->append(string);
    else
        m_currentElementValue = string;
}

void StradaTrafficoTableViewController::parserDidEndElementNamespaceURIQualifiedName(
    NSXMLParser *, const QString &elementName, const QString &, const QString &)
{
    if (elementName == kRowElement && m_row) {
        m_parsed.append(*m_row);
        // After the second row ends, m_parsed has 2 records and this is 1, the index that later
        // changes are written to.
        m_rowAppendedAt = m_parsed.size() - 1;
    } else if (TrafficEvent::isField(elementName) && m_currentElementValue && m_row) {
        QString value = *m_currentElementValue;
        const bool trimmed
            = elementName == TrafficEvent::imageKey() || elementName == TrafficEvent::timeKey();
        if (trimmed)
            value = value.trimmed();
        // An image or time of nothing but white space is not stored, so it cannot overwrite an
        // earlier value. The other fields are stored even when they are blank.
        if (!trimmed || !value.isEmpty()) {
            m_row->setValue(elementName, value);
            // The record stays the current one after its row has ended: an
            // element between two rows changes the row appended last.
            if (m_rowAppendedAt >= 0)
                m_parsed[m_rowAppendedAt] = *m_row;
        }
    }
    // Cleared at every end tag, known field or not, so that one element's text does not run into
    // the next.
    m_currentElementValue.reset();
}

void StradaTrafficoTableViewController::parserParseErrorOccurred(
    NSXMLParser *, const NSXMLParserError &)
{
    // m_tableData is not touched here, which is why the rows of the previous answer stay on screen
    // after a failed parse.
    m_parsed.clear();
    showAlert(QStringLiteral("ErroreAnalisiTraffico"));
}

void StradaTrafficoTableViewController::parserDidEndDocument(NSXMLParser *)
{
    m_tableData = m_parsed;
    tableView()->reloadData();
}

// ------------------------------------------------------------------ table

int StradaTrafficoTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int StradaTrafficoTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return int(m_tableData.size());
}

UITableViewCell *StradaTrafficoTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    auto *cell = qobject_cast<TrafficoCell *>(
        tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new TrafficoCell(UITableViewCellStyleDefault, kCellIdentifier);

    // value() gives a default record for a row outside the list instead of failing.
    const TrafficEvent event = m_tableData.value(indexPath.row());
    cell->ora()->setText(event.time());
    cell->descrizione()->setText(event.description().trimmed());
    cell->titolo()->setText(event.title().trimmed());

    const QString address = event.image();
    const auto icon = m_images.constFind(address);
    if (event.has(TrafficEvent::imageKey()) && icon != m_images.cend()) {
        cell->imageView()->setImage(icon.value());
    } else {
        // No download starts while the list is moving; loadImagesForOnscreenRows makes up for the
        // rows skipped here once it stops.
        if (!tableView->isDragging() && !tableView->isDecelerating()
            && event.has(TrafficEvent::imageKey()))
            startIconDownload(address);
        // Also needed for a reused cell, which may still hold the icon of another row.
        cell->imageView()->setImage(UIImage::imageNamed(placeholderImageName()));
    }
    return cell;
}

void StradaTrafficoTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *, const NSIndexPath &)
{
    // The indexPath is ignored because all the rows are about the same road, the one in m_aid.
    if (TavreloAppDelegate *app = TavreloAppDelegate::shared())
        app->loadLocationWithLidAndType(m_aid, kRoadType);
}

// ------------------------------------------------------------------ icons

void StradaTrafficoTableViewController::startIconDownload(const QString &address)
{
    // Each address once per screen, also after a failed fetch.
    if (m_loadingImages.contains(address))
        return;
    // Marked before the download starts, so that several rows with the same icon, or a cell drawn
    // again meanwhile, start only one. The entry is not removed when the fetch ends.
    m_loadingImages.insert(address, kLoadingMarker);
    auto *downloader = new IconDownloader(this);
    downloader->setDelegate(this);
    // The fetched address may be the "2x.png" variant, but rows are matched by the address in
    // their record, so the downloader is given both.
    downloader->setOriginalAddress(address);
    downloader->setUrlString(iconAddressForDevice(address, UIDevice::currentDevice()->model()));
    m_dataLoading.append(downloader);
    downloader->startDownload();
}

void StradaTrafficoTableViewController::loadImagesForOnscreenRows()
{
    if (m_tableData.isEmpty())
        return;
    // Only the rows now visible are considered; those that scrolled past get their icon when they
    // are next drawn or come to rest on screen.
    for (const NSIndexPath &path : tableView()->indexPathsForVisibleRows()) {
        const TrafficEvent event = m_tableData.value(path.row());
        if (event.has(TrafficEvent::imageKey()) && !m_images.contains(event.image()))
            startIconDownload(event.image());
    }
}

void StradaTrafficoTableViewController::scrollViewDidEndDraggingWillDecelerate(
    UIScrollView *, bool decelerate)
{
    // If the list glides on after the finger lifts, scrollViewDidEndDecelerating does this
    // instead.
    if (!decelerate)
        loadImagesForOnscreenRows();
}

void StradaTrafficoTableViewController::scrollViewDidEndDecelerating(UIScrollView *)
{
    loadImagesForOnscreenRows();
}

void StradaTrafficoTableViewController::appImageDidLoadWithStringAndImage(
    const QString &address, const UIImage &image)
{
    // A null image is not stored, so its rows keep the placeholder.
    if (!isViewLoaded() || image.isNull())
        return;
    // Must come before the reload: the redrawn cells look the icon up in m_images and would
    // otherwise show the placeholder again.
    m_images.insert(address, image);
    // Only the rows that show this icon draw again.
    QList<NSIndexPath> rows;
    for (const NSIndexPath &path : tableView()->indexPathsForVisibleRows()) {
        if (m_tableData.value(path.row()).image() == address)
            rows << path;
    }
    tableView()->reloadRowsAtIndexPathsWithRowAnimation(rows, UITableViewRowAnimationNone);
}
