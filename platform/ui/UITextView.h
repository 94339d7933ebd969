#pragma once

#include "UIStringDrawing.h"
#include "UITextInput.h"
#include "UITextViewDelegate.h"
#include "UIView.h"

class QPlainTextEdit;

// Several lines of text that scroll, editable unless turned off: a
// QPlainTextEdit in a graphics proxy that is a child item of the view, so it
// moves, hides and clips with the view. Editing begins at a press on it (Qt's
// own mouse events reach the editor), a tap through the touch API or
// becomeFirstResponder(), and goes on until resignFirstResponder() or until
// another input begins editing. As on the phone a new text view has a white
// background and the system font of 12 points.
class UITextView : public UIView, public UITextInput
{
    Q_OBJECT
public:
    explicit UITextView(const QRectF &frame = QRectF());
    ~UITextView() override;

    UITextViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(UITextViewDelegate *delegate) { m_delegate.set(delegate); }

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    // The editor itself, for the desktop's own input and for tests.
    QPlainTextEdit *textEdit() const { return m_edit; }

    bool wantsNativeMouseEvents() const override { return true; }
    void touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesMovedWithEvent(const QList<UITouch> &, const UIEvent &) override { }
    void touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event) override;
    void touchesCancelledWithEvent(const QList<UITouch> &, const UIEvent &) override
    {
        m_touchStarted = false;
    }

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
    void textChanged();
    void layoutEditor();

    UIWeakDelegate<UITextViewDelegate> m_delegate;
    QPlainTextEdit *m_edit = nullptr;
    bool m_editable = true;
    bool m_touchStarted = false;
};
