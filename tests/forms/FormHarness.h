#pragma once

// What the form suites share: the more tab of an application launched by
// AppHarness, the alerts on screen, pictures of the window.

#include "Alerts.h"
#include "AltroViewController.h"
#include "AppHarness.h"
#include "TabBarController.h"
#include "UINavigationController.h"

#include <QStringList>

namespace forms {

inline UINavigationController *moreTab(AppHarness &h)
{
    return qobject_cast<UINavigationController *>(
        h.app()->tabBarController()->viewControllers().value(4));
}

// Taps the more tab's button of `service` and answers the screen it pushed.
template <typename Screen> Screen *openFromMoreTab(AppHarness &h, AltroViewController::Service s)
{
    h.app()->tabBarController()->setSelectedIndex(4);
    UINavigationController *nav = moreTab(h);
    auto *more = qobject_cast<AltroViewController *>(nav->viewControllers().value(0));
    if (!more || !more->button(s))
        return nullptr;
    more->Tap(more->button(s));
    VirtualTime::advance(1);
    return qobject_cast<Screen *>(nav->topViewController());
}

// Takes the alerts off the screen and runs what that sets due.
inline void dismissAlerts()
{
    Alerts::dismissAll();
    VirtualTime::runDue();
}

// The form posts the loopback server received.
inline QList<LoopbackServer::Request> posts(AppHarness &h)
{
    QList<LoopbackServer::Request> out;
    for (const LoopbackServer::Request &r : h.server().requests()) {
        if (r.method == "POST")
            out << r;
    }
    return out;
}

// Writes the window as $TAVRELO_TEST_OUTPUT/forms/<name>.png once what falls
// due within a second has run.
inline void picture(AppHarness &h, const QString &name)
{
    VirtualTime::advance(1);
    QVERIFY(h.writePicture(QStringLiteral("forms"), name + QStringLiteral(".png")));
}

} // namespace forms
