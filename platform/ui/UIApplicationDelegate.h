#pragma once

#include <QVariantMap>

class UIApplication;

// What the application object tells its delegate about the life of the
// program. Every callback is optional: the defaults do nothing (and the launch
// answers true).
//
// The order of calls: launch (applicationDidFinishLaunchingWithOptions), then
// applicationDidBecomeActive. An interruption: applicationWillResignActive;
// a move to the background then adds applicationDidEnterBackground. The way
// back: applicationWillEnterForeground (from the background), then
// applicationDidBecomeActive. At the end: applicationWillTerminate (after
// applicationWillResignActive when the program was active).
class UIApplicationDelegate
{
public:
    virtual ~UIApplicationDelegate() = default;

    virtual bool applicationDidFinishLaunchingWithOptions(UIApplication *application,
                                                          const QVariantMap &options);
    virtual void applicationDidBecomeActive(UIApplication *application);
    virtual void applicationWillResignActive(UIApplication *application);
    virtual void applicationDidEnterBackground(UIApplication *application);
    virtual void applicationWillEnterForeground(UIApplication *application);
    virtual void applicationWillTerminate(UIApplication *application);
    virtual void applicationDidReceiveMemoryWarning(UIApplication *application);
};
