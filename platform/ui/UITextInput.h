#pragma once

#include "UIColor.h"
#include "UIFont.h"
#include "UIStringDrawing.h"
#include "UITextInputTraits.h"

#include <QPalette>
#include <QString>

class QEvent;
class QGraphicsProxyWidget;
class QObject;
class QRectF;
class QWidget;
class UIView;

// What the one-line and the many-line text inputs (UITextField, UITextView)
// share: an editor widget in a graphics proxy that is a child item of the
// view, so it moves, hides and clips with the view; its font, colour and the
// keyboard's traits; its text and alignment; and the steps of becoming and
// resigning the first responder, around which each input asks and tells its
// own delegate.
class UITextInput
{
public:
    // While the delegate is asked about an edit, the text of before it.
    QString text() const { return m_asking ? m_accepted : editorText(); }
    // Not an edit: the delegate is neither asked nor told, and no control
    // event is sent.
    void setText(const QString &text);
    UITextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(UITextAlignment alignment);

    UIFont font() const { return m_font; }
    void setFont(const UIFont &font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(const UIColor &color);

    UIKeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(UIKeyboardType type);
    UIReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(UIReturnKeyType type) { m_returnKeyType = type; }
    UITextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(UITextAutocorrectionType type);
    UITextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(UITextAutocapitalizationType type);

protected:
    // Puts `editor` (owned from here on) into a proxy child of `view`, which
    // watches the editor's events.
    UITextInput(UIView *view, QWidget *editor);
    virtual ~UITextInput();
    UITextInput(const UITextInput &) = delete;
    UITextInput &operator=(const UITextInput &) = delete;

    // The view's destructor calls this first, while the view is whole: the
    // editor's last signals (focus loss on destruction) find no one.
    void releaseEditor();

    bool inputIsFirstResponder() const;
    // Asks (shouldBeginEditing), ends the editing of the input that had it
    // (which may refuse), then begins: answers whether the input now edits.
    bool beginEditing();
    // Asks (shouldEndEditing), then ends: answers whether it no longer edits.
    bool endEditing();
    // For the view's event filter: a press on the editor itself begins the
    // editing unless refused; a refused focus is taken back and the event
    // eaten (answers true). Focus leaving the editor ends nothing: only
    // resigning does, as on the phone.
    bool filterEditorFocus(QObject *watched, QEvent *event, bool editable);
    void placeEditor(const QRectF &rect);
    // The editor's palette: transparent background, the text colour.
    QPalette editorPalette() const;
    // The text alignment as Qt's horizontal alignment.
    Qt::Alignment horizontalAlignment() const;

    virtual QString editorText() const = 0;
    // Puts the text into the editor (m_reverting holds meanwhile).
    virtual void setEditorText(const QString &text) = 0;
    virtual void updateAlignment() = 0;
    virtual bool shouldBeginEditing() = 0;
    virtual void didBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    virtual void didEndEditing() = 0;
    virtual void updateHints() = 0;
    virtual void updatePalette() = 0;

    UIView *m_view;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QWidget *m_editor = nullptr;
    QString m_accepted; // the text as of the last accepted change
    UIFont m_font = UIFont::systemFontOfSize(12);
    UIColor m_textColor = UIColor::blackColor();
    UITextAlignment m_alignment = UITextAlignmentLeft;
    UIKeyboardType m_keyboardType = UIKeyboardTypeDefault;
    UIReturnKeyType m_returnKeyType = UIReturnKeyDefault;
    UITextAutocorrectionType m_autocorrection = UITextAutocorrectionTypeDefault;
    UITextAutocapitalizationType m_autocapitalization = UITextAutocapitalizationTypeSentences;
    bool m_reverting = false; // the text is being put back, not edited
    bool m_asking = false; // the delegate is being asked about an edit
};
