#pragma once

// The alerts on screen, for the suites that read them or clear them away.
// Header only: a suite that uses it links the platform's UI library.

#include "UIAlertView.h"

#include <QLatin1Char>
#include <QStringList>

namespace Alerts {

// The messages of the alerts on screen, oldest first.
inline QStringList messages()
{
    QStringList out;
    for (UIAlertView *alert : UIAlertView::visibleAlerts())
        out << alert->message();
    return out;
}

// "title|message" of every alert on screen, oldest first.
inline QStringList titlesAndMessages()
{
    QStringList out;
    for (UIAlertView *alert : UIAlertView::visibleAlerts())
        out << alert->title() + QLatin1Char('|') + alert->message();
    return out;
}

// Taps the first button of every alert on screen, as a person does: the
// alert's delegate hears of the click.
inline void tapAll()
{
    for (UIAlertView *alert : UIAlertView::visibleAlerts())
        alert->tapButtonAtIndex(0);
}

// Takes every alert off the screen as the code does, with no click for its
// delegate to hear of.
inline void dismissAll()
{
    for (UIAlertView *alert : UIAlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndexAnimated(0, false);
}

} // namespace Alerts
