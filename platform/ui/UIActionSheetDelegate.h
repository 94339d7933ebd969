#pragma once

class UIActionSheet;

// Told when the user (or a test) taps a button of an action sheet: first
// the clicked index, then, once the sheet is gone, the dismissal.
class UIActionSheetDelegate
{
public:
    virtual ~UIActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(UIActionSheet *actionSheet, int buttonIndex) = 0;
    virtual void actionSheetDidDismissWithButtonIndex(UIActionSheet *, int) {}
};
