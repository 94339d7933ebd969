/*
 * Shows and edits several lines of text with a QPlainTextEdit, which reports a change only after
 * making it. textChanged() therefore compares the new text with m_accepted, asks the delegate, and
 * either takes the new text over or puts the old one back. Presses reach beginEditing() through
 * eventFilter(), touches through touchesEndedWithEvent(). m_reverting marks changes made by code,
 * which textChanged() ignores.
 */
#include "UITextView.h"

#include "UIKeyboard.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>

UITextView::UITextView(const QRectF &frame)
    : UIView(frame)
    , UITextInput(this, new QPlainTextEdit)
    , m_edit(static_cast<QPlainTextEdit *>(m_editor))
{
    setBackgroundColor(UIColor::whiteColor());
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->document()->setDocumentMargin(4);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });
    updatePalette();
    updateHints();
    layoutEditor();
}

UITextView::~UITextView()
{
    // Must come before the members and the UIView base go, since the editor's signals and events
    // lead back here; it also deletes the editor, hence the null below.
    releaseEditor();
    m_edit = nullptr;
}

void UITextView::updateAlignment()
{
    // Changes a copy of the current option, so its other settings, such as wrapping, survive.
    QTextOption option = m_edit->document()->defaultTextOption();
    option.setAlignment(horizontalAlignment());
    m_edit->document()->setDefaultTextOption(option);
}

void UITextView::setEditable(bool editable)
{
    m_editable = editable;
    m_edit->setReadOnly(!editable);
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void UITextView::updatePalette()
{
    m_edit->setPalette(editorPalette());
}

void UITextView::updateHints()
{
    m_edit->setInputMethodHints(Qt::ImhMultiLine
        | UITextInputHints(m_keyboardType, m_autocorrection, m_autocapitalization, false));
}

void UITextView::textChanged()
{
    if (m_reverting)
        return;
    const QString now = m_edit->toPlainText();
    if (now == m_accepted)
        return; // a change of formatting only
    QString replacement;
    const NSRange range
        = NSRangeOfEdit(m_accepted, now, m_edit->textCursor().position(), &replacement);
    // Both the delegate call and becomeFirstResponder() below can end with this view deleted; no
    // member may be used after them until this is checked.
    QPointer<UITextView> self(this);
    bool accept = true;
    if (UITextViewDelegate *d = delegate()) {
        m_asking = true; // the delegate sees the text of before the edit
        accept = d->textViewShouldChangeTextInRangeReplacementText(this, range, replacement);
        if (!self)
            return;
        m_asking = false;
    }
    if (!accept) {
        m_reverting = true;
        // Emits textChanged again; m_reverting makes that nested call return at once.
        m_edit->setPlainText(m_accepted);
        QTextCursor c = m_edit->textCursor();
        // Replacing the text resets the caret, so it goes to the end of the range the edit would
        // have replaced. With "hello" accepted and a refused edit of location 1, length 3, it
        // lands at 4; qMin keeps it within the text.
        c.setPosition(qMin(range.location + range.length, int(m_accepted.size())));
        m_edit->setTextCursor(c);
        m_reverting = false;
        return;
    }
    m_accepted = now;
    if (!isFirstResponder())
        becomeFirstResponder();
    if (!self)
        return;
    // Fetched again because the calls above may have replaced or destroyed the delegate.
    if (UITextViewDelegate *d = delegate())
        d->textViewDidChange(this);
}

bool UITextView::isFirstResponder() const
{
    return inputIsFirstResponder();
}

bool UITextView::becomeFirstResponder()
{
    return beginEditing();
}

bool UITextView::resignFirstResponder()
{
    return endEditing();
}

QString UITextView::editorText() const
{
    return m_edit->toPlainText();
}

void UITextView::setEditorText(const QString &text)
{
    m_edit->setPlainText(text);
    // setPlainText drops the document's alignment with its blocks.
    updateAlignment();
}

bool UITextView::shouldBeginEditing()
{
    UITextViewDelegate *d = delegate();
    return !d || d->textViewShouldBeginEditing(this);
}

void UITextView::didBeginEditing()
{
    if (UITextViewDelegate *d = delegate())
        d->textViewDidBeginEditing(this);
}

bool UITextView::shouldEndEditing()
{
    UITextViewDelegate *d = delegate();
    return !d || d->textViewShouldEndEditing(this);
}

void UITextView::didEndEditing()
{
    if (UITextViewDelegate *d = delegate())
        d->textViewDidEndEditing(this);
}

bool UITextView::eventFilter(QObject *watched, QEvent *event)
{
    // While the view is read-only, focus passes through without starting an edit, so it doesn't
    // become first responder.
    if (filterEditorFocus(watched, event, m_editable))
        return true;
    return UIView::eventFilter(watched, event);
}

void UITextView::touchesBeganWithEvent(const QList<UITouch> &, const UIEvent &)
{
    m_touchStarted = true;
}

void UITextView::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    const bool started = m_touchStarted;
    m_touchStarted = false;
    // A tap counts only if it began on this view, wasn't cancelled and ends inside the bounds.
    if (started && !touches.isEmpty() && pointInsideWithEvent(touches.first().locationInView(this)))
        becomeFirstResponder();
}

void UITextView::layoutEditor()
{
    placeEditor(bounds());
}

void UITextView::boundsSizeChanged(const QSizeF &oldSize)
{
    UIView::boundsSizeChanged(oldSize);
    layoutEditor();
}
