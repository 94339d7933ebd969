#include "UITextView.h"

#include "UIKeyboard.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>

namespace {

Qt::Alignment qtAlignment(UITextAlignment a)
{
    switch (a) {
    case UITextAlignmentCenter:
        return Qt::AlignHCenter;
    case UITextAlignmentRight:
        return Qt::AlignRight;
    case UITextAlignmentLeft:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

UITextView::UITextView(const QRectF &frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    m_edit = new QPlainTextEdit;
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edit->setMinimumSize(0, 0);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_edit->document()->setDocumentMargin(4);
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(m_edit);
    m_proxy->setMinimumSize(0, 0);
    m_edit->installEventFilter(this);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });
    m_edit->setFont(m_font.toQFont());
    updatePalette();
    updateHints();
    layoutEditor();
}

UITextView::~UITextView()
{
    // The editor goes first, while this object is whole (see UITextField).
    m_edit->removeEventFilter(this);
    QObject::disconnect(m_edit, nullptr, this, nullptr);
    delete m_proxy;
    m_proxy = nullptr;
    m_edit = nullptr;
    if (UIKeyboard::firstResponder() == this)
        UIKeyboard::setFirstResponder(nullptr);
}

QString UITextView::text() const
{
    return m_asking ? m_accepted : m_edit->toPlainText();
}

void UITextView::setText(const QString &text)
{
    m_asking = false;
    m_accepted = text;
    m_reverting = true;
    m_edit->setPlainText(text);
    // setPlainText drops the document's alignment with its blocks.
    QTextOption option = m_edit->document()->defaultTextOption();
    option.setAlignment(qtAlignment(m_alignment));
    m_edit->document()->setDefaultTextOption(option);
    m_reverting = false;
}

void UITextView::setFont(const UIFont &font)
{
    m_font = font;
    m_edit->setFont(font.toQFont());
}

void UITextView::setTextColor(const UIColor &color)
{
    m_textColor = color;
    updatePalette();
}

void UITextView::setTextAlignment(UITextAlignment alignment)
{
    m_alignment = alignment;
    QTextOption option = m_edit->document()->defaultTextOption();
    option.setAlignment(qtAlignment(alignment));
    m_edit->document()->setDefaultTextOption(option);
}

void UITextView::setEditable(bool editable)
{
    m_editable = editable;
    m_edit->setReadOnly(!editable);
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void UITextView::setKeyboardType(UIKeyboardType type)
{
    m_keyboardType = type;
    updateHints();
}

void UITextView::setAutocorrectionType(UITextAutocorrectionType type)
{
    m_autocorrection = type;
    updateHints();
}

void UITextView::setAutocapitalizationType(UITextAutocapitalizationType type)
{
    m_autocapitalization = type;
    updateHints();
}

void UITextView::updatePalette()
{
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    const QColor text = m_textColor.isValid() ? m_textColor.toQColor() : QColor(Qt::black);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    m_edit->setPalette(pal);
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
        m_edit->setPlainText(m_accepted);
        QTextCursor c = m_edit->textCursor();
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
    if (UITextViewDelegate *d = delegate())
        d->textViewDidChange(this);
}

bool UITextView::isFirstResponder() const
{
    return UIKeyboard::firstResponder() == this;
}

bool UITextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    QPointer<UITextView> self(this);
    if (UITextViewDelegate *d = delegate()) {
        if (!d->textViewShouldBeginEditing(this) || !self)
            return false;
    }
    if (UIView *current = UIKeyboard::firstResponder()) {
        if (!current->resignFirstResponder() || !self)
            return false;
    }
    UIKeyboard::setFirstResponder(this);
    m_accepted = m_edit->toPlainText();
    m_proxy->setFocus(Qt::OtherFocusReason);
    m_edit->setFocus(Qt::OtherFocusReason);
    if (UITextViewDelegate *d = delegate())
        d->textViewDidBeginEditing(this);
    return true;
}

bool UITextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    QPointer<UITextView> self(this);
    if (UITextViewDelegate *d = delegate()) {
        if (!d->textViewShouldEndEditing(this))
            return false;
        if (!self)
            return true;
    }
    UIKeyboard::setFirstResponder(nullptr);
    m_edit->clearFocus();
    m_proxy->clearFocus();
    if (UITextViewDelegate *d = delegate())
        d->textViewDidEndEditing(this);
    return true;
}

bool UITextView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusIn && !isFirstResponder()
        && m_editable) {
        if (!becomeFirstResponder()) {
            m_edit->clearFocus();
            return true;
        }
    }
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
    if (started && !touches.isEmpty() && pointInsideWithEvent(touches.first().locationInView(this)))
        becomeFirstResponder();
}

void UITextView::layoutEditor()
{
    const QRectF b = bounds();
    m_proxy->setGeometry(QRectF(b.topLeft(), b.size()));
}

void UITextView::boundsSizeChanged(const QSizeF &oldSize)
{
    UIView::boundsSizeChanged(oldSize);
    layoutEditor();
}
