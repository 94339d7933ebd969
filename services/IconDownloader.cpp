/*
 * Loads the bytes of one icon at a time and passes the decoded image on. Starting cancels the
 * fetch before it, and success, failure and cancelling all clear the connection and the buffer
 * through drop. Callbacks of a connection that is no longer current are ignored, so a replaced
 * fetch cannot mix its bytes into the new one.
 */
#include "IconDownloader.h"

#include "NSURLConnection.h"
#include "NSURLRequest.h"

IconDownloader::IconDownloader(QObject *parent)
    : QObject(parent)
{ }

IconDownloader::~IconDownloader()
{
    cancelDownload();
}

void IconDownloader::startDownload()
{
    cancelDownload();
    m_activeDownload = QByteArray();
    const NSURLRequest request = NSURLRequest::requestWithURL(NSURL::URLWithString(m_urlString));
    NSURLConnection *connection = NSURLConnection::connectionWithRequestDelegate(request, this);
    if (!connection) {
        // An address that cannot be loaded is a failed fetch.
        drop();
        return;
    }
    connection->setMaximumResponseSize(kMaximumIconSize);
    m_imageConnection = connection;
}

void IconDownloader::cancelDownload()
{
    if (NSURLConnection *connection = m_imageConnection.data()) {
        connection->cancel();
        connection->deleteLater();
    }
    drop();
}

void IconDownloader::drop()
{
    m_imageConnection.clear();
    m_activeDownload = QByteArray();
}

void IconDownloader::connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data)
{
    if (connection == m_imageConnection)
        m_activeDownload.append(data);
}

void IconDownloader::connectionDidFailWithError(NSURLConnection *connection, const NSError &)
{
    if (connection != m_imageConnection)
        return;
    connection->deleteLater();
    drop();
}

void IconDownloader::connectionDidFinishLoading(NSURLConnection *connection)
{
    if (connection != m_imageConnection)
        return;
    // The connection is still running this callback, so its deletion is put off.
    connection->deleteLater();
    const UIImage image = UIImage::imageWithData(m_activeDownload);
    // Cleared before the delegate hears of the image, so a download it starts from its callback is
    // not wiped afterwards.
    drop();
    if (IconDownloaderDelegate *d = delegate())
        d->appImageDidLoadWithStringAndImage(originalAddress(), image);
}
