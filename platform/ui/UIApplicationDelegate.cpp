/*
 * Gives the delegate's callbacks their default bodies, so that a subclass overrides only those it
 * needs; without an override the launch counts as successful, and launchWithOptions() hands that
 * answer to its caller.
 */
#include "UIApplicationDelegate.h"

bool UIApplicationDelegate::applicationDidFinishLaunchingWithOptions(UIApplication *,
                                                                     const QVariantMap &)
{
    return true;
}

void UIApplicationDelegate::applicationDidBecomeActive(UIApplication *) {}
void UIApplicationDelegate::applicationWillResignActive(UIApplication *) {}
void UIApplicationDelegate::applicationDidEnterBackground(UIApplication *) {}
void UIApplicationDelegate::applicationWillEnterForeground(UIApplication *) {}
void UIApplicationDelegate::applicationWillTerminate(UIApplication *) {}
void UIApplicationDelegate::applicationDidReceiveMemoryWarning(UIApplication *) {}
