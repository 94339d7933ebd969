#pragma once

#include "UIControl.h"
#include "UIFont.h"
#include "UIStringDrawing.h"
#include "UITextFieldDelegate.h"
#include "UITextInputTraits.h"

class QGraphicsProxyWidget;
class QLineEdit;

enum UITextBorderStyle {
    UITextBorderStyleNone,
    UITextBorderStyleLine,
    UITextBorderStyleBezel,
    UITextBorderStyleRoundedRect,
};

enum UITextFieldViewMode {
    UITextFieldViewModeNever,
    UITextFieldViewModeWhileEditing,
    UITextFieldViewModeUnlessEditing,
    UITextFieldViewModeAlways,
};

// One line of editable text: a QLineEdit in a graphics proxy that is a child
// item of the view, so it moves, hides and clips with the view (inside table
// cells and scroll views). A press on it (Qt's own mouse events reach the
// line edit) or a tap through the touch API, or becomeFirstResponder(),
// starts editing; editing goes on until resignFirstResponder() or until
// another input starts editing. The delegate is asked before each edit by the
// user and told of the Return key; the control also sends the editing events
// (EditingDidBegin, EditingChanged for each edit by the user, EditingDidEnd,
// EditingDidEndOnExit at an accepted Return, which also ends editing when an
// action is registered for it).
class UITextField : public UIControl
{
    Q_OBJECT
public:
    explicit UITextField(const QRectF &frame = QRectF());
    ~UITextField() override;

    UITextFieldDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(UITextFieldDelegate *delegate) { m_delegate.set(delegate); }

    // While the delegate is asked about an edit, the text of before it.
    QString text() const;
    // Not an edit: the delegate is not asked and no event is sent.
    void setText(const QString &text);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    UIFont font() const { return m_font; }
    void setFont(const UIFont &font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(const UIColor &color);
    UITextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(UITextAlignment alignment);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);
    // When the button that empties the field shows (while it has text).
    UITextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(UITextFieldViewMode mode);

    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType type);
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }
    UITextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(UITextAutocorrectionType type);
    UITextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(UITextAutocapitalizationType type);
    // Shows each character as a dot.
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool on);

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override;
    // Asks the delegate, ends the editing of the input that had it (which
    // may refuse), then begins: answers whether the field now edits.
    bool becomeFirstResponder() override;
    // Asks the delegate, then ends: answers whether the field no longer edits.
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    // Where the text goes inside the bounds (the border's inset taken off).
    QRectF textRectForBounds(const QRectF &bounds) const;
    // The editor itself, for the desktop's own input and for tests.
    QLineEdit *lineEdit() const { return m_edit; }

    bool wantsNativeMouseEvents() const override { return true; }
    void setEnabled(bool enabled) override;
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void drawRect(QPainter *painter, const QRectF &rect) override;

protected:
    void boundsSizeChanged(const QSizeF &oldSize) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void userEdited(const QString &text);
    void returnPressed();
    void layoutEditor();
    void updatePalette();
    void updateHints();
    void updateClearButton();

    UIWeakDelegate<UITextFieldDelegate> m_delegate;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QLineEdit *m_edit = nullptr;
    QString m_accepted; // the text as of the last accepted change
    QString m_placeholder;
    UIFont m_font = UIFont::systemFontOfSize(12);
    UIColor m_textColor = UIColor::blackColor();
    UITextAlignment m_alignment = UITextAlignmentLeft;
    UITextBorderStyle m_borderStyle = UITextBorderStyleNone;
    UITextFieldViewMode m_clearButtonMode = UITextFieldViewModeNever;
    UIKeyboardType m_keyboardType = UIKeyboardTypeDefault;
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
    UITextAutocorrectionType m_autocorrection = UITextAutocorrectionTypeDefault;
    UITextAutocapitalizationType m_autocapitalization = UITextAutocapitalizationTypeSentences;
    bool m_secure = false;
    bool m_reverting = false;
    bool m_asking = false;
};
