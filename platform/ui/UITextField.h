#pragma once

#include "UIControl.h"
#include "UIStringDrawing.h"
#include "UITextFieldDelegate.h"
#include "UITextInput.h"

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
class UITextField : public UIControl, public UITextInput
{
    Q_OBJECT
public:
    explicit UITextField(const QRectF &frame = QRectF());
    ~UITextField() override;

    UITextFieldDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(UITextFieldDelegate *delegate) { m_delegate.set(delegate); }

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);
    // When the button that empties the field shows (while it has text).
    UITextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(UITextFieldViewMode mode);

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

    QString editorText() const override;
    void setEditorText(const QString &text) override;
    void updateAlignment() override;
    bool shouldBeginEditing() override;
    void didBeginEditing() override;
    bool shouldEndEditing() override;
    void didEndEditing() override;
    void updateHints() override;
    void updatePalette() override;

private:
    void userEdited(const QString &text);
    void returnPressed();
    void layoutEditor();
    void updateClearButton();

    UIWeakDelegate<UITextFieldDelegate> m_delegate;
    QLineEdit *m_edit = nullptr;
    QString m_placeholder;
    UITextBorderStyle m_borderStyle = UITextBorderStyleNone;
    UITextFieldViewMode m_clearButtonMode = UITextFieldViewModeNever;
    bool m_secure = false;
};
