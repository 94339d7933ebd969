#pragma once

#include "UIViewController.h"
#include "UIWebViewDelegate.h"

#include "UIToolbar.h"
#include "UIWebView.h"
#include <QPointer>
#include <QUrl>

#include <functional>

// The full-screen screen of a house banner: its link in a web view under a
// toolbar whose Done button closes the screen. Presented modally by the
// banner view; tells its handler once it has been dismissed.
class AdMediationLandingController : public UIViewController, public UIWebViewDelegate
{
    Q_OBJECT
public:
    explicit AdMediationLandingController(const QUrl &link, QObject *parent = nullptr);
    ~AdMediationLandingController() override;

    QUrl link() const { return m_link; }
    void setDismissalHandler(std::function<void()> handler) { m_dismissed = std::move(handler); }

    UIWebView *webView() const { return m_webView.data(); }
    UIToolbar *toolbar() const { return m_toolbar.data(); }

    void loadView() override;
    void viewDidDisappear(bool animated) override;

public slots:
    void done(QObject *sender = nullptr);

private:
    QUrl m_link;
    QPointer<UIWebView> m_webView;
    QPointer<UIToolbar> m_toolbar;
    std::function<void()> m_dismissed;
};
