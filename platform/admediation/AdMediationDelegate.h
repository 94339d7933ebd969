#pragma once

#include "UIWeakDelegate.h"

#include <QString>

class AdMediationView;
class UIViewController;

// What a mediation banner view asks of and tells the application that
// requested it. The two questions must be answered; the reports do nothing
// unless overridden. All calls come on the main run loop.
//
// Custom events: a configuration may name an operation of the delegate
// ("someEvent:") as one of its networks. When that network's turn comes the
// banner view calls the operation of that name on the delegate, which must
// then be a QObject with a slot or Q_INVOKABLE method of that name taking the
// banner view (AdMediationView *) as its one argument. The operation answers
// the turn by showing a view with AdMediationView::replaceBannerViewWith();
// one that shows nothing counts as a failed network.
class AdMediationDelegate : public UIWeakDelegateTarget
{
public:
    virtual ~AdMediationDelegate() = default;

    // The application's key for the mediation service: 32 lower-case
    // hexadecimal digits. It is sent to the service and never logged.
    virtual QString adMediationApplicationKey() = 0;
    // The controller that presents the full-screen screens of ads.
    virtual UIViewController *viewControllerForPresentingModalView() = 0;

    // A banner is shown (a network's own or a view of the application).
    virtual void adMediationDidReceiveAd(AdMediationView *) { }
    // A request failed. `usingBackup`: the view goes on to another network of
    // its configuration at once; otherwise it tries again later.
    virtual void adMediationDidFailToReceiveAd(AdMediationView *, bool usingBackup)
    {
        Q_UNUSED(usingBackup);
    }
    // A full-screen screen of an ad is about to cover the application, and
    // that screen has been dismissed.
    virtual void adMediationWillPresentFullScreenModal() { }
    virtual void adMediationDidDismissFullScreenModal() { }
};
