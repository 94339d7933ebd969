#pragma once

// What the form suites share beside AppHarness: the alerts cleared away, the
// posts the loopback received, pictures of the window.

#include "Alerts.h"
#include "AppHarness.h"

#include <QStringList>

namespace forms {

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
