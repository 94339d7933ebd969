#pragma once

#include "NSRange.h"
#include "UIWeakDelegate.h"

#include <QString>

class UITextField;

// Asked and told about a text field's editing; each operation answers YES or
// does nothing unless overridden. A delegate that is destroyed is dropped by
// the field.
class UITextFieldDelegate : public UIWeakDelegateTarget
{
public:
    virtual bool textFieldShouldBeginEditing(UITextField *) { return true; }
    virtual void textFieldDidBeginEditing(UITextField *) { }
    virtual bool textFieldShouldEndEditing(UITextField *) { return true; }
    virtual void textFieldDidEndEditing(UITextField *) { }
    // Asked before each edit by the user (typing, deleting, pasting, the
    // clear button), not for text set by code: NO keeps the text as it was.
    virtual bool textFieldShouldChangeCharactersInRangeReplacementString(
        UITextField *, NSRange, const QString &)
    {
        return true;
    }
    // The Return key. The field goes on editing unless the delegate ends it
    // (resignFirstResponder, or another field's becomeFirstResponder).
    virtual bool textFieldShouldReturn(UITextField *) { return true; }
};
