#pragma once

#include "NSRange.h"
#include "UIWeakDelegate.h"

#include <QString>

class UITextView;

// Asked and told about a text view's editing; each operation answers YES or
// does nothing unless overridden. A delegate that is destroyed is dropped by
// the view.
class UITextViewDelegate : public UIWeakDelegateTarget
{
public:
    virtual bool textViewShouldBeginEditing(UITextView *) { return true; }
    virtual void textViewDidBeginEditing(UITextView *) { }
    virtual bool textViewShouldEndEditing(UITextView *) { return true; }
    virtual void textViewDidEndEditing(UITextView *) { }
    // Asked before each edit by the user (Return inserts "\n"), not for text
    // set by code: NO keeps the text as it was.
    virtual bool textViewShouldChangeTextInRangeReplacementText(
        UITextView *, NSRange, const QString &)
    {
        return true;
    }
    // After each edit by the user (not for text set by code).
    virtual void textViewDidChange(UITextView *) { }
};
