/*
 * Turns four lifecycle callbacks into analytics events, each built as a temporary and sent at
 * once. The callbacks share no state here; termination alone goes on to flush the client.
 */
#include "AnalyticsAppDelegate.h"

#include "AnalyticsClient.h"
#include "AnalyticsEvent.h"

AnalyticsAppDelegate::AnalyticsAppDelegate(QObject *parent) : QObject(parent) {}

bool AnalyticsAppDelegate::applicationDidFinishLaunchingWithOptions(UIApplication *,
                                                                    const QVariantMap &)
{
    AnalyticsEvent(QStringLiteral("/application/Lifecycle/Launch"),
                   QStringLiteral("Application launched"))
        .send();
    // The answer is the same whatever becomes of the event.
    return true;
}

void AnalyticsAppDelegate::applicationWillEnterForeground(UIApplication *)
{
    AnalyticsEvent(QStringLiteral("/application/Lifecycle/Foreground"),
                   QStringLiteral("Application entered the foreground"))
        .send();
}

void AnalyticsAppDelegate::applicationDidEnterBackground(UIApplication *)
{
    AnalyticsEvent(QStringLiteral("/application/Lifecycle/Background"),
                   QStringLiteral("Application entered the background"))
        .send();
}

void AnalyticsAppDelegate::applicationWillTerminate(UIApplication *)
{
    // Sent before the flush so that it is among the events the flush covers; in the other order it
    // could be lost with the process.
    AnalyticsEvent(QStringLiteral("/application/Lifecycle/Terminate"),
                   QStringLiteral("Application terminated"))
        .send();
    // The process may end right after this call.
    AnalyticsClient::flush();
}
