#pragma once

class UIAlertView;

// Told when the user (or a test) taps a button of an alert: first the
// clicked index, then, once the alert is gone, the dismissal.
class UIAlertViewDelegate
{
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(UIAlertView *alertView, int buttonIndex) = 0;
    virtual void alertViewDidDismissWithButtonIndex(UIAlertView *, int) {}
};
