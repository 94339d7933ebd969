#pragma once

#include "UIViewController.h"
#include "UIWebViewDelegate.h"

#include "UIActivityIndicatorView.h"
#include "UIBarButtonItem.h"
#include "UIToolbar.h"
#include "UIWebView.h"
#include <QPointer>

class NSURLRequest;
class UIView;

// The in-app browser of the web banners' links: a modal screen built from
// the interface file "UIWebAdvBrowser" with a toolbar whose close button
// (`torna`) dismisses it, the web view of the link and a spinner shown until
// the first page has loaded. A load error closes it; a cancelled load (the
// page replaced or stopped) does not.
class UIWebAdvBrowser : public UIViewController, public UIWebViewDelegate
{
    Q_OBJECT
public:
    static QString interfaceFileName() { return QStringLiteral("UIWebAdvBrowser"); }
    static void registerInterfaceFile();

    explicit UIWebAdvBrowser(const QString &nibName, QObject *parent = nullptr);
    ~UIWebAdvBrowser() override;

    // Loads `request` in the browser's web view.
    void impostaUrl(const NSURLRequest &request);

    void webViewDidFinishLoad(UIWebView *webView) override;
    void webViewDidFailLoadWithError(UIWebView *webView, const NSError &error) override;

    // Outlets of the interface file.
    UIWebView *webAdv() const { return m_webAdv.data(); }
    void setWebAdv(UIWebView *webView) { m_webAdv = webView; }
    UIToolbar *toolBar() const { return m_toolBar.data(); }
    void setToolBar(UIToolbar *toolBar) { m_toolBar = toolBar; }
    UIBarButtonItem *torna() const { return m_torna.data(); }
    void setTorna(UIBarButtonItem *item) { m_torna = item; }
    UIActivityIndicatorView *act() const { return m_act.data(); }
    void setAct(UIActivityIndicatorView *indicator) { m_act = indicator; }

public slots:
    void tornaIndietro(QObject *sender = nullptr);

private:
    static UIView *buildInterface(UIViewController *owner);
    void close();

    QPointer<UIWebView> m_webAdv;
    QPointer<UIToolbar> m_toolBar;
    QPointer<UIBarButtonItem> m_torna;
    QPointer<UIActivityIndicatorView> m_act;
    bool m_closing = false;
};
