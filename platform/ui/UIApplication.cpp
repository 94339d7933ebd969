/*
 * Keeps the life cycle in one state variable that step() changes, telling the delegate and then
 * emitting stateChanged(); launch and termination do part of this by hand. Qt's window states and
 * the simulated moves between the running states go through moveTo(), which ignores them before
 * the launch and after the end. The same object decides which addresses may go to other programs
 * and pushes the status bar flags to the key window. UIApplicationMain() ties it together:
 * instance check, delegate, launch, event loop, termination.
 */
#include "UIApplication.h"

#include "PlatformHome.h"
#include "SingleInstance.h"
#include "UIApplicationDelegate.h"
#include "UIWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGraphicsView>

#include <cstdio>

#include <memory>

namespace {
bool g_recordOpenURL = false;
QList<QUrl> g_openURLRequests;

// Drops Qt's own complaints while an address is handed on: a machine without
// a browser or mail program makes Qt warn ("Unable to detect a web browser"),
// where the phone fails quietly. The caller learns the outcome from the answer.
void quietMessage(QtMsgType, const QMessageLogContext &, const QString &) { }
} // namespace

UIApplication::UIApplication() = default;

UIApplication *UIApplication::sharedApplication()
{
    // Made on first use and not deleted, so it outlives the delegate and the QApplication that
    // UIApplicationMain() keeps on its stack.
    static UIApplication *app = new UIApplication;
    return app;
}

bool UIApplication::launchWithOptions(const QVariantMap &options)
{
    if (m_state != NotLaunched)
        return false;
    m_state = Inactive;
    emit stateChanged(m_state);
    bool answer = true;
    if (m_delegate)
        answer = m_delegate->applicationDidFinishLaunchingWithOptions(this, options);
    // A window made key during the launch callback has missed flags that were set earlier, when
    // there was no key window to show them on.
    showFlagsOnKeyWindow();
    step(Active);
    return answer;
}

void UIApplication::simulateResignActive()
{
    // From the background this has to do nothing: moveTo(Inactive) would tell the delegate that
    // the program is entering the foreground.
    if (m_state == Active)
        moveTo(Inactive);
}
void UIApplication::simulateBecomeActive() { moveTo(Active); }
void UIApplication::simulateEnterBackground() { moveTo(Background); }
void UIApplication::simulateEnterForeground() { moveTo(Active); }

void UIApplication::simulateTerminate()
{
    // An ordinary run comes here twice, from aboutToQuit and again after the loop; the second call
    // stops at this test.
    if (m_state == Terminated)
        return;
    // A program in the background ends from there, without being brought back to inactive first.
    if (m_state == Active)
        step(Inactive);
    m_state = Terminated;
    if (m_delegate)
        m_delegate->applicationWillTerminate(this);
    emit stateChanged(m_state);
}

void UIApplication::simulateMemoryWarning()
{
    if (m_delegate)
        m_delegate->applicationDidReceiveMemoryWarning(this);
    emit memoryWarning();
}

// The states lie on a line, Active - Inactive - Background; every move walks
// it one step at a time so the delegate sees each transition.
void UIApplication::moveTo(State target)
{
    if (m_state == NotLaunched || m_state == Terminated)
        return;
    // The state is read again on every pass. From Background to Active the first pass reaches
    // Inactive (applicationWillEnterForeground), the second Active (applicationDidBecomeActive).
    while (m_state != target) {
        if (m_state == Active)
            step(Inactive);
        else if (m_state == Background)
            step(Inactive);
        else
            step(target);
    }
}

void UIApplication::step(State next)
{
    // The new state is stored before the callback, so a delegate that asks applicationState() gets
    // the state being entered. Listeners of the signal hear of it after the delegate.
    const State from = m_state;
    m_state = next;
    if (m_delegate) {
        if (from == Active && next == Inactive)
            m_delegate->applicationWillResignActive(this);
        else if (from == Inactive && next == Background)
            m_delegate->applicationDidEnterBackground(this);
        else if (from == Background && next == Inactive)
            m_delegate->applicationWillEnterForeground(this);
        else if (from == Inactive && next == Active)
            m_delegate->applicationDidBecomeActive(this);
    }
    emit stateChanged(m_state);
}

bool UIApplication::canOpenURL(const QUrl &url) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address sits in the path and has no host, so a mailto with only a subject query is
    // refused; web addresses are judged by their host instead.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

bool UIApplication::openURL(const QUrl &url)
{
    const bool can = canOpenURL(url);
    // Refused addresses are recorded too, so a test sees each request whatever the answer was.
    if (g_recordOpenURL) {
        g_openURLRequests << url;
        return can;
    }
    if (!can)
        return false;
    // A message handler serves the whole process, so the silent one is in place for this one call
    // and the former comes back at once.
    const QtMessageHandler previous = qInstallMessageHandler(quietMessage);
    const bool opened = QDesktopServices::openUrl(url);
    qInstallMessageHandler(previous);
    return opened;
}

// Switching recording off keeps the list; clearRecordedOpenURLRequests() empties it.
void UIApplication::setRecordsOpenURLRequests(bool on) { g_recordOpenURL = on; }
bool UIApplication::recordsOpenURLRequests() { return g_recordOpenURL; }
QList<QUrl> UIApplication::recordedOpenURLRequests() { return g_openURLRequests; }
void UIApplication::clearRecordedOpenURLRequests() { g_openURLRequests.clear(); }

void UIApplication::setNetworkActivityIndicatorVisible(bool visible)
{
    if (m_networkActivity == visible)
        return;
    m_networkActivity = visible;
    showFlagsOnKeyWindow();
    emit networkActivityIndicatorVisibleChanged(visible);
}

void UIApplication::setStatusBarHidden(bool hidden)
{
    if (m_statusBarHidden == hidden)
        return;
    m_statusBarHidden = hidden;
    showFlagsOnKeyWindow();
    emit statusBarHiddenChanged(hidden);
}

UIWindow *UIApplication::keyWindow() const
{
    return UIWindow::keyWindow();
}

void UIApplication::showFlagsOnKeyWindow()
{
    // Both flags are written whichever one changed. Without a key window they just stay in the
    // members until a later call.
    if (UIWindow *w = UIWindow::keyWindow()) {
        w->setNetworkActivityIndicatorVisible(m_networkActivity);
        w->setStatusBarHidden(m_statusBarHidden);
    }
}

void UIApplication::setStatusBarHiddenAnimated(bool hidden, bool)
{
    setStatusBarHidden(hidden);
}

void UIApplication::followSystemState()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // Unique connections keep a repeated call from delivering each change twice.
    connect(app, &QGuiApplication::applicationStateChanged, this,
            &UIApplication::applySystemState, Qt::UniqueConnection);
    connect(app, &QCoreApplication::aboutToQuit, this, &UIApplication::simulateTerminate,
            Qt::UniqueConnection);
}

void UIApplication::applySystemState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        moveTo(Active);
        break;
    case Qt::ApplicationInactive:
        // A desktop window that loses the focus is an interruption, not a move
        // to the background.
        if (m_state == Active)
            moveTo(Inactive);
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        moveTo(Background);
        break;
    }
}

int UIApplicationMain(
    int argc, char *argv[], const std::function<UIApplicationDelegate *()> &makeDelegate)
{
    QApplication qtApp(argc, argv);

    // A phone runs one copy of an application: a second launch on the same
    // home folder brings the first one's window to the front and ends.
    SingleInstance instance(PlatformHome::path());
    if (!instance.acquire()) {
        const QString home = QDir::toNativeSeparators(PlatformHome::path());
        instance.requestActivation([&qtApp, home](bool delivered) {
            const QString name = QCoreApplication::applicationName();
            const QString message = delivered
                ? QStringLiteral("%1 is already running with the home folder %2; its window has "
                                 "been brought to the front.")
                      .arg(name, home)
                : QStringLiteral("%1 is already running with the home folder %2.").arg(name, home);
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
            qtApp.exit(1);
        });
        // Nothing is launched in this copy: the loop runs only until the callback above ends it
        // with status 1.
        return qtApp.exec();
    }
    QObject::connect(&instance, &SingleInstance::activationRequested, &qtApp, [] {
        UIWindow *window = UIWindow::keyWindow();
        if (!window)
            return;
        QGraphicsView *host = window->hostView();
        // Raising does not restore a minimized window, so that comes first.
        if (host->isMinimized())
            host->showNormal();
        host->raise();
        host->activateWindow();
    });

    UIApplication *app = UIApplication::sharedApplication();
    std::unique_ptr<UIApplicationDelegate> delegate(makeDelegate ? makeDelegate() : nullptr);
    app->setDelegate(delegate.get());
    // Connected before the launch, which does no harm: moveTo() drops what Qt reports while the
    // state is still NotLaunched.
    app->followSystemState();
    app->launchWithOptions();
    const int status = qtApp.exec();
    // aboutToQuit has told the delegate; make sure of it when the loop ended
    // some other way.
    app->simulateTerminate();
    // The shared application object lives on after this function, while the delegate is deleted on
    // return.
    app->setDelegate(nullptr);
    return status;
}
