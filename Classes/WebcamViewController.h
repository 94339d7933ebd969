#pragma once

#include "ConnectionAnswer.h"
#include "NSURLConnectionDelegate.h"
#include "UIScrollViewDelegate.h"
#include "UIViewController.h"

#include <QByteArray>
#include <QPointer>
#include <QVariantList>

class NSURLConnection;
class UIActivityIndicatorView;
class UIBarButtonItem;
class UILabel;
class UIScrollView;
class UIView;

// The images of a locality's webcams, one page each in a horizontally paged
// strip. Each page's image is downloaded when the page comes into view (one
// download at a time: showing a page cancels the running one), pages two
// places from the one in view are dropped, and the navigation bar's refresh
// button downloads the current image again; it is usable 30 s after an image
// was placed. An image announced or delivered larger than kMaximumImageBytes,
// or data that is no JPEG, PNG or GIF picture, shows a broken-image picture
// with its text.
class WebcamViewController : public UIViewController,
                             public UIScrollViewDelegate,
                             public NSURLConnectionDelegate
{
    Q_OBJECT
public:
    static constexpr qreal kPageWidth = 320;
    static constexpr qint64 kMaximumImageBytes = 500000;
    static constexpr double kRefreshDelay = 30;
    static constexpr double kTimeout = 60;

    explicit WebcamViewController(QObject *parent = nullptr);
    ~WebcamViewController() override;

    // The report's `webcam` rows (`nome`, `descrizione`, `url`).
    QVariantList tableData() const { return m_tableData; }
    void setTableData(const QVariantList &rows) { m_tableData = rows; }
    // The page shown first.
    int selectedPage() const { return m_selectedPage; }
    void setSelectedPage(int page) { m_selectedPage = page; }
    // The location's name, for the title "Webcam <name>".
    QString localita() const { return m_localita; }
    void setLocalita(const QString &name) { m_localita = name; }

    UIScrollView *scrollView() const { return m_scrollView.data(); }
    UILabel *titolo() const { return m_titolo.data(); }
    UILabel *descrizione() const { return m_descrizione.data(); }
    UIActivityIndicatorView *loadingIndicator() const { return m_loadingIndicator.data(); }
    UIBarButtonItem *refreshButton() const { return m_refreshButton.data(); }
    NSURLConnection *feedConnection() const { return m_feed.connection(); }
    // The bytes of the running download; null before its first piece.
    QByteArray feedData() const { return m_feed.data(); }
    // The page whose image is downloading, -1 while none is.
    int semaforo() const { return m_semaforo; }
    // The page in view.
    int currentPage() const { return m_currentPage; }

    // The views of page p in the strip (tag p + 1): its image view and, on a
    // broken-image page, the text.
    QList<UIView *> pageViews(int page) const;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    // Shows page i: its title texts, drops the pages i - 2 and i + 2, and
    // downloads its image when the page has none yet.
    void loadImageAtIndex(int index);

    void scrollViewDidScroll(UIScrollView *scrollView) override;

    void connectionDidReceiveResponse(
        NSURLConnection *connection, const NSURLResponse &response) override;
    void connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data) override;
    void connectionDidFinishLoading(NSURLConnection *connection) override;
    void connectionDidFailWithError(NSURLConnection *connection, const NSError &error) override;

public slots:
    // The refresh button: downloads the current page's image again.
    void refreshCurrentImage();
    // The delayed activation of the refresh button (marker "Timeout").
    void activateRefreshButton(const QString &marker);

private:
    void removePageViews(int page);
    // Cancels the running download, if any: its bytes go, the activity
    // indicator goes off and no page is downloading.
    void stopDownload();
    void addBrokenImagePage(int page);
    // The picture is over the size limit: the page shows the broken-image
    // picture.
    void refuseImage();
    // The download could not be made: the page stays empty, and an alert
    // says so.
    void downloadFailed();

    QVariantList m_tableData;
    int m_selectedPage = 0;
    QString m_localita;
    QPointer<UIScrollView> m_scrollView;
    QPointer<UILabel> m_titolo;
    QPointer<UILabel> m_descrizione;
    QPointer<UIActivityIndicatorView> m_loadingIndicator;
    QPointer<UIBarButtonItem> m_refreshButton;
    // The running download and the bytes of its picture; the connection
    // caps them at kMaximumImageBytes, announced or delivered.
    ConnectionAnswer m_feed;
    int m_semaforo = -1;
    int m_currentPage = 0;
    // The next download skips the URL cache (a refresh).
    bool m_reloadNext = false;
};
