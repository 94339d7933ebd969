#pragma once

#include "UIAlertView.h"
#include "UIAlertViewDelegate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

// Asks a faithful user to rate the application in the store. It is told of
// every launch and every return to the foreground (each is one use); once 30
// days have passed since the first use and 16 uses have been counted, and
// the caller allows it, it shows an alert with three answers:
//   - rate: opens the review address (the information file's "ReviewURL")
//     and never asks again;
//   - remind me later: asks again at a use at least 1 day later;
//   - no, thanks: never asks again.
// Without a review address it never asks. The counts live in the user
// defaults (keys "RatingPrompt..."); times come from the platform clock.
class RatingPrompt : public QObject, public UIAlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr double kDaysUntilPrompt = 30;
    static constexpr int kUsesUntilPrompt = 16;
    static constexpr double kDaysBeforeReminding = 1;
    // Button indexes of the alert.
    enum Answer { NoThanks = 0, Rate = 1, RemindLater = 2 };

    static RatingPrompt *sharedPrompt();
    // Static forms of the two notices, as the application calls them.
    static void appLaunched(bool canPrompt) { sharedPrompt()->noteUse(canPrompt); }
    static void appEnteredForeground(bool canPrompt) { sharedPrompt()->noteUse(canPrompt); }

    // Counts one use and, when allowed and due, shows the alert.
    void noteUse(bool canPrompt);
    bool ratingConditionsHaveBeenMet() const;
    int useCount() const;
    // The alert on screen, or null.
    UIAlertView *alert() const { return m_alert.data(); }
    static QUrl reviewURL();

    void alertViewClickedButtonAtIndex(UIAlertView *alertView, int buttonIndex) override;

private:
    RatingPrompt() = default;
    void showPrompt();

    QPointer<UIAlertView> m_alert;
};
