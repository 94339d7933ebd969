#pragma once

#include "IconDownloaderDelegate.h"
#include "NSURLConnection.h"
#include "NSURLConnectionDelegate.h"
#include "UIWeakDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>


// Fetches one icon over HTTP and tells its delegate the decoded image. The
// address fetched (`urlString`) may differ from the address asked for
// (`originalAddress`, the list record's own, e.g. before a rewrite to the
// double-resolution icon): the delegate hears the original one, so it can
// find the rows that show it. A failed fetch tells no one.
class IconDownloader : public QObject, public NSURLConnectionDelegate
{
    Q_OBJECT
public:
    // No real icon comes near this size; a bigger answer fails.
    static constexpr qint64 kMaximumIconSize = 1024 * 1024;

    explicit IconDownloader(QObject *parent = nullptr);
    // Cancels a running download.
    ~IconDownloader() override;

    IconDownloaderDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(IconDownloaderDelegate *delegate) { m_delegate.set(delegate); }
    QString urlString() const { return m_urlString; }
    void setUrlString(const QString &address) { m_urlString = address; }
    // Empty: the same as urlString.
    QString originalAddress() const
    {
        return m_originalAddress.isEmpty() ? m_urlString : m_originalAddress;
    }
    void setOriginalAddress(const QString &address) { m_originalAddress = address; }
    QByteArray activeDownload() const { return m_activeDownload; }
    NSURLConnection *imageConnection() const { return m_imageConnection.data(); }
    bool isDownloading() const { return !m_imageConnection.isNull(); }

    // A plain request of urlString (default cache policy and time-out).
    void startDownload();
    void cancelDownload();

    void connectionDidReceiveResponse(NSURLConnection *, const NSURLResponse &) override { }
    void connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data) override;
    void connectionDidFailWithError(NSURLConnection *connection, const NSError &error) override;
    void connectionDidFinishLoading(NSURLConnection *connection) override;

private:
    void drop();

    UIWeakDelegate<IconDownloaderDelegate> m_delegate;
    QString m_urlString;
    QString m_originalAddress;
    QByteArray m_activeDownload;
    QPointer<NSURLConnection> m_imageConnection;
};
