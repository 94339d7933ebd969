#pragma once

// What the on-screen keyboard of a text field or text view offers. On the
// desktop the keyboard is the real one: these are kept, and the keyboard
// types and the other traits become Qt's input method hints.
enum UIKeyboardType {
    UIKeyboardTypeDefault,
    UIKeyboardTypeASCIICapable,
    UIKeyboardTypeNumbersAndPunctuation,
    UIKeyboardTypeURL,
    UIKeyboardTypeNumberPad,
    UIKeyboardTypePhonePad,
    UIKeyboardTypeNamePhonePad,
    UIKeyboardTypeEmailAddress,
};

enum UIReturnKeyType {
    UIReturnKeyDefault,
    UIReturnKeyGo,
    UIReturnKeyGoogle,
    UIReturnKeyJoin,
    UIReturnKeyNext,
    UIReturnKeyRoute,
    UIReturnKeySearch,
    UIReturnKeySend,
    UIReturnKeyYahoo,
    UIReturnKeyDone,
    UIReturnKeyEmergencyCall,
};

enum UITextAutocorrectionType {
    UITextAutocorrectionTypeDefault,
    UITextAutocorrectionTypeNo,
    UITextAutocorrectionTypeYes,
};

enum UITextAutocapitalizationType {
    UITextAutocapitalizationTypeNone,
    UITextAutocapitalizationTypeWords,
    UITextAutocapitalizationTypeSentences,
    UITextAutocapitalizationTypeAllCharacters,
};

#include <Qt>

// The input method hints that stand for a keyboard and its traits.
inline Qt::InputMethodHints UITextInputHints(UIKeyboardType keyboard,
    UITextAutocorrectionType autocorrection, UITextAutocapitalizationType autocapitalization,
    bool secure)
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (keyboard) {
    case UIKeyboardTypeDefault:
        break;
    case UIKeyboardTypeASCIICapable:
        hints |= Qt::ImhLatinOnly;
        break;
    case UIKeyboardTypeNumbersAndPunctuation:
        hints |= Qt::ImhPreferNumbers;
        break;
    case UIKeyboardTypeURL:
        hints |= Qt::ImhUrlCharactersOnly;
        break;
    case UIKeyboardTypeNumberPad:
        hints |= Qt::ImhDigitsOnly;
        break;
    case UIKeyboardTypePhonePad:
        hints |= Qt::ImhDialableCharactersOnly;
        break;
    case UIKeyboardTypeNamePhonePad:
        hints |= Qt::ImhPreferNumbers | Qt::ImhNoAutoUppercase;
        break;
    case UIKeyboardTypeEmailAddress:
        hints |= Qt::ImhEmailCharactersOnly;
        break;
    }
    if (autocorrection == UITextAutocorrectionTypeNo)
        hints |= Qt::ImhNoPredictiveText;
    if (autocapitalization == UITextAutocapitalizationTypeNone)
        hints |= Qt::ImhNoAutoUppercase;
    else if (autocapitalization == UITextAutocapitalizationTypeAllCharacters)
        hints |= Qt::ImhPreferUppercase;
    if (secure)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    return hints;
}
