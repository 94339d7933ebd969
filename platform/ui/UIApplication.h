#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>

class UIApplicationDelegate;
class UIWindow;

// The application object: one per process, reached through
// sharedApplication(). It keeps the program's life cycle state and reports
// every change to its delegate in the phone's order (see
// UIApplicationDelegate), opens addresses in other programs, and holds the
// status bar's flags.
//
// In a run started by UIApplicationMain() the state follows Qt's: the
// application (window) becoming active, inactive or hidden, and the end of
// the event loop. Tests drive the same state machine with the simulate...()
// calls instead.
class UIApplication : public QObject
{
    Q_OBJECT
public:
    enum State {
        NotLaunched, // before launchWithOptions()
        Active,
        Inactive,
        Background,
        Terminated,
    };
    Q_ENUM(State)

    static UIApplication *sharedApplication();

    // Not owned (UIApplicationMain keeps the delegate it makes).
    UIApplicationDelegate *delegate() const { return m_delegate; }
    void setDelegate(UIApplicationDelegate *delegate) { m_delegate = delegate; }

    State applicationState() const { return m_state; }

    // The launch: the delegate's applicationDidFinishLaunchingWithOptions,
    // then the application becomes active. Answers the delegate's answer;
    // does nothing (false) when already launched.
    bool launchWithOptions(const QVariantMap &options = {});

    // Test drivers of the life cycle. Each moves to its state through the
    // states between, with the delegate told of every step; a move to the
    // state the application is already in does nothing. After termination
    // nothing moves any more.
    void simulateResignActive();    // to Inactive
    void simulateBecomeActive();    // to Active
    void simulateEnterBackground(); // to Background
    void simulateEnterForeground(); // to Active, through willEnterForeground
    void simulateTerminate();
    // The delegate's applicationDidReceiveMemoryWarning, then every view
    // controller's didReceiveMemoryWarning (through memoryWarning()).
    void simulateMemoryWarning();

    // Opening an address in another program. Only web pages ("http",
    // "https") and mail ("mailto") can be handed on from here; every other
    // scheme ("tel", "sms", store links, local files) answers false. A machine
    // with no program for the address answers false and logs nothing.
    bool canOpenURL(const QUrl &url) const;
    bool openURL(const QUrl &url);
    // Tests: with recording on, openURL() opens nothing; it records the
    // address and answers what canOpenURL() answers.
    static void setRecordsOpenURLRequests(bool on);
    static bool recordsOpenURLRequests();
    static QList<QUrl> recordedOpenURLRequests();
    static void clearRecordedOpenURLRequests();

    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden);
    void setStatusBarHiddenAnimated(bool hidden, bool animated);

    // The window last made key; the status bar flags above are shown on it
    // (set on it as they change, and once more after the launch).
    UIWindow *keyWindow() const;

    // Connects the state to Qt's application state and the end of the loop
    // (UIApplicationMain does it).
    void followSystemState();

signals:
    void stateChanged(UIApplication::State state);
    void memoryWarning();
    void networkActivityIndicatorVisibleChanged(bool visible);
    void statusBarHiddenChanged(bool hidden);

private:
    UIApplication();
    void moveTo(State target);
    void step(State next);
    void applySystemState(Qt::ApplicationState state);
    void showFlagsOnKeyWindow();

    UIApplicationDelegate *m_delegate = nullptr;
    State m_state = NotLaunched;
    bool m_networkActivity = false;
    bool m_statusBarHidden = false;
};

// The program entry's main loop: makes the Qt application, the delegate
// (through `makeDelegate`, which may answer null), launches, runs the event
// loop until the program ends and answers its exit status. The delegate is
// deleted after the loop.
int UIApplicationMain(int argc, char *argv[],
                      const std::function<UIApplicationDelegate *()> &makeDelegate);
