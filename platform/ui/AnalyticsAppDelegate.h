#pragma once

#include "UIApplicationDelegate.h"

#include <QObject>

// An application delegate that reports the program's life to the analytics
// client: the launch, each return to the foreground, each move to the
// background and the end. A subclass that overrides one of these callbacks
// calls the base class's first.
//
// Events (path; description):
//   "/application/Lifecycle/Launch"      "Application launched"
//   "/application/Lifecycle/Foreground"  "Application entered the foreground"
//   "/application/Lifecycle/Background"  "Application entered the background"
//   "/application/Lifecycle/Terminate"   "Application terminated"
// The termination waits until every event tracked so far is delivered.
class AnalyticsAppDelegate : public QObject, public UIApplicationDelegate
{
    Q_OBJECT
public:
    explicit AnalyticsAppDelegate(QObject *parent = nullptr);

    bool applicationDidFinishLaunchingWithOptions(UIApplication *application,
                                                  const QVariantMap &options) override;
    void applicationWillEnterForeground(UIApplication *application) override;
    void applicationDidEnterBackground(UIApplication *application) override;
    void applicationWillTerminate(UIApplication *application) override;
};
