/*
 * Drives the shared application through its life cycle with a delegate derived from the analytics
 * one, and compares the event paths in the log. The delegate calls its base first and then reads
 * the log, which shows that the launch event is there before a subclass does its own work. The
 * rest of the test checks which later moves are logged, and in what order.
 */
#include "AnalyticsAppDelegate.h"
#include "AnalyticsClient.h"
#include "PlatformHome.h"
#include "UIApplication.h"

#include <QTemporaryDir>
#include <QtTest>

// A subclass as the application writes one: its own work after the base's.
class ShellDelegate : public AnalyticsAppDelegate
{
public:
    QStringList seenBeforeOwnWork;
    bool applicationDidFinishLaunchingWithOptions(UIApplication *app, const QVariantMap &o) override
    {
        AnalyticsAppDelegate::applicationDidFinishLaunchingWithOptions(app, o);
        // Flushed before reading, so the launch event just sent can be found in the file.
        AnalyticsClient::flush();
        for (const AnalyticsEvent &e : AnalyticsClient::readLogFile())
            seenBeforeOwnWork << e.path();
        return true;
    }
};

class TestAnalyticsDelegate : public QObject
{
    Q_OBJECT
private slots:
    void reportsLaunchForegroundBackgroundAndTermination()
    {
        QTemporaryDir home;
        // A new temporary home, set before the launch, lets the log be compared as a whole.
        PlatformHome::setPath(home.path());
        AnalyticsClient::setEndpointOverride(QUrl());

        ShellDelegate d;
        UIApplication *app = UIApplication::sharedApplication();
        app->setDelegate(&d);
        app->launchWithOptions();
        QCOMPARE(d.seenBeforeOwnWork, QStringList{"/application/Lifecycle/Launch"});

        app->simulateResignActive(); // an interruption is not a move to the background
        app->simulateBecomeActive();
        app->simulateEnterBackground();
        app->simulateEnterForeground();
        app->simulateTerminate(); // delivers before it returns
        // The delegate is a local object, so the shared application must let go of it before the
        // function ends.
        app->setDelegate(nullptr);

        QStringList paths;
        for (const AnalyticsEvent &e : AnalyticsClient::readLogFile())
            paths << e.path();
        QCOMPARE(paths, (QStringList{
                            "/application/Lifecycle/Launch",
                            "/application/Lifecycle/Background",
                            "/application/Lifecycle/Foreground",
                            "/application/Lifecycle/Terminate",
                        }));
        PlatformHome::setPath(QString());
    }
};

QTEST_MAIN(TestAnalyticsDelegate)
#include "tst_analyticsdelegate.moc"
