#pragma once

#include <QPointer>
#include <QWebEnginePage>

class UIWebView;

// The engine page of a UIWebView: puts every navigation to the view (which
// asks its delegate) and turns requests for new windows into loads of the
// same view. Used by UIWebView only.
class UIWebViewPage : public QWebEnginePage
{
    Q_OBJECT
public:
    UIWebViewPage(QWebEngineProfile *profile, UIWebView *owner);

    // The view goes away: the page answers no navigation any more.
    void detach() { m_owner = nullptr; }
    UIWebView *owner() const { return m_owner.data(); }
    // The first navigation of a new window this page asked for.
    void handPopupNavigation(const QUrl &url, NavigationType type);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    // A web view shows no desktop dialogs: alerts are dropped, confirmations
    // and prompts answered "no", file choosers given nothing.
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
        const QString &defaultValue, QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
        const QStringList &acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
        int lineNumber, const QString &sourceID) override;

private:
    QPointer<UIWebView> m_owner;
};
