#pragma once

#include "NSURLRequest.h"
#include "UIViewController.h"
#include "UIWebViewDelegate.h"

#include <QPointer>
#include <QString>

#include "UIWebView.h"

// One satellite or radar image: the data service's loadImage page of the
// image type, shown in a web view fitted to the screen's width, with a
// refresh button in the navigation bar. The page is whatever the service
// sends; a failed load leaves what was shown, for the refresh to try again.
class WebImageViewController : public UIViewController, public UIWebViewDelegate
{
    Q_OBJECT
public:
    explicit WebImageViewController(QObject *parent = nullptr);
    ~WebImageViewController() override;

    // The `type` of the request.
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name) { m_imageName = name; }
    UIWebView *webview() const { return m_webview.data(); }
    // The request last handed to the web view.
    NSURLRequest lastRequest() const { return m_request; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void webViewDidStartLoad(UIWebView *webView) override;
    void webViewDidFinishLoad(UIWebView *webView) override;
    void webViewDidFailLoadWithError(UIWebView *webView, const NSError &error) override;

public slots:
    // The refresh button: the page again from the service, never a stored
    // copy (a cached answer would show the first image all day), in place
    // of a load that still runs.
    void Refresh();

private:
    void load(NSURLRequestCachePolicy policy);

    QString m_imageName;
    QPointer<UIWebView> m_webview;
    NSURLRequest m_request;
};
