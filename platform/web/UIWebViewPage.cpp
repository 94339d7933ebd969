#include "UIWebViewPage.h"

#include "UIWebView.h"

namespace {

// The page a link's new window would have: it loads nothing itself but
// hands its first navigation to the view that opened it, then goes away.
class PopupPage : public QWebEnginePage
{
public:
    PopupPage(QWebEngineProfile *profile, UIWebViewPage *opener)
        : QWebEnginePage(profile, opener)
        , m_opener(opener)
    { }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && !m_handed) {
            m_handed = true;
            if (m_opener)
                m_opener->handPopupNavigation(url, type);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<UIWebViewPage> m_opener;
    bool m_handed = false;
};

} // namespace

UIWebViewPage::UIWebViewPage(QWebEngineProfile *profile, UIWebView *owner)
    : QWebEnginePage(profile)
    , m_owner(owner)
{ }

bool UIWebViewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!m_owner)
        return false;
    return m_owner->pageAcceptsNavigation(url, type, isMainFrame);
}

void UIWebViewPage::handPopupNavigation(const QUrl &url, NavigationType type)
{
    if (m_owner)
        m_owner->popupAsksNavigation(url, type);
}

QWebEnginePage *UIWebViewPage::createWindow(WebWindowType)
{
    if (!m_owner)
        return nullptr;
    return new PopupPage(profile(), this);
}

void UIWebViewPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel, const QString &, int, const QString &)
{
    // Pages' console output is theirs; it does not go into the program's log.
}

void UIWebViewPage::javaScriptAlert(const QUrl &, const QString &) { }

bool UIWebViewPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool UIWebViewPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

QStringList UIWebViewPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}
