/*
 * Ties an editor widget to its view through a graphics proxy and runs the editing session.
 * UIKeyboard's first responder pointer decides whether this input edits: beginEditing() and
 * endEditing() move it, calling the virtual hooks before and after so that the subclass can ask
 * and tell its delegate. Property setters store the value first, then push it to the editor.
 * m_accepted is the text that later edits are judged against, so setText() and beginEditing() both
 * refresh it.
 */
#include "UITextInput.h"

#include "UIKeyboard.h"
#include "UIView.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QPointer>
#include <QWidget>

UITextInput::UITextInput(UIView *view, QWidget *editor)
    : m_view(view)
    , m_editor(editor)
{
    m_editor->setAttribute(Qt::WA_TranslucentBackground);
    m_editor->setMinimumSize(0, 0);
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);
    // Colour and hints go through pure virtual hooks, which this constructor can't call; the
    // derived constructor has to apply them.
    m_editor->setFont(m_font.toQFont());
    m_proxy = new QGraphicsProxyWidget(view);
    m_proxy->setWidget(m_editor);
    m_proxy->setMinimumSize(0, 0);
    m_editor->installEventFilter(view);
}

UITextInput::~UITextInput() = default;

void UITextInput::releaseEditor()
{
    // A second call finds no proxy and does nothing.
    if (!m_proxy)
        return;
    m_editor->removeEventFilter(m_view);
    QObject::disconnect(m_editor, nullptr, m_view, nullptr);
    // The proxy owns the embedded editor and deletes it too, so m_editor is only cleared.
    delete m_proxy;
    m_proxy = nullptr;
    m_editor = nullptr;
    if (UIKeyboard::firstResponder() == m_view)
        UIKeyboard::setFirstResponder(nullptr);
}

void UITextInput::setText(const QString &text)
{
    // A delegate may set text while it is being asked; from here text() must read the editor, not
    // m_accepted.
    m_asking = false;
    m_accepted = text;
    m_reverting = true;
    setEditorText(text);
    m_reverting = false;
}

void UITextInput::setTextAlignment(UITextAlignment alignment)
{
    m_alignment = alignment;
    updateAlignment();
}

Qt::Alignment UITextInput::horizontalAlignment() const
{
    switch (m_alignment) {
    case UITextAlignmentCenter:
        return Qt::AlignHCenter;
    case UITextAlignmentRight:
        return Qt::AlignRight;
    case UITextAlignmentLeft:
        break;
    }
    return Qt::AlignLeft;
}

void UITextInput::setFont(const UIFont &font)
{
    m_font = font;
    m_editor->setFont(font.toQFont());
}

void UITextInput::setTextColor(const UIColor &color)
{
    m_textColor = color;
    updatePalette();
}

void UITextInput::setKeyboardType(UIKeyboardType type)
{
    m_keyboardType = type;
    updateHints();
}

void UITextInput::setAutocorrectionType(UITextAutocorrectionType type)
{
    m_autocorrection = type;
    updateHints();
}

void UITextInput::setAutocapitalizationType(UITextAutocapitalizationType type)
{
    m_autocapitalization = type;
    updateHints();
}

QPalette UITextInput::editorPalette() const
{
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    const QColor text = m_textColor.isValid() ? m_textColor.toQColor() : QColor(Qt::black);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    return pal;
}

bool UITextInput::inputIsFirstResponder() const
{
    return UIKeyboard::firstResponder() == m_view;
}

bool UITextInput::beginEditing()
{
    if (inputIsFirstResponder())
        return true;
    if (!m_view->canBecomeFirstResponder())
        return false;
    // Delegate code runs in the hooks and may delete the view, so members are touched again only
    // after this pointer is checked.
    QPointer<UIView> self(m_view);
    if (!shouldBeginEditing() || !self)
        return false;
    if (UIView *current = UIKeyboard::firstResponder()) {
        if (!current->resignFirstResponder() || !self)
            return false;
    }
    // Set before the focus calls: the FocusIn they cause then finds this input already first
    // responder, and filterEditorFocus() doesn't begin a second time.
    UIKeyboard::setFirstResponder(m_view);
    m_accepted = editorText();
    m_proxy->setFocus(Qt::OtherFocusReason);
    m_editor->setFocus(Qt::OtherFocusReason);
    didBeginEditing();
    return true;
}

bool UITextInput::endEditing()
{
    if (!inputIsFirstResponder())
        return true;
    QPointer<UIView> self(m_view);
    if (!shouldEndEditing())
        return false;
    // A view destroyed by its delegate counts as no longer editing.
    if (!self)
        return true;
    UIKeyboard::setFirstResponder(nullptr);
    m_editor->clearFocus();
    m_proxy->clearFocus();
    didEndEditing();
    return true;
}

bool UITextInput::filterEditorFocus(QObject *watched, QEvent *event, bool editable)
{
    if (watched != m_editor || event->type() != QEvent::FocusIn || inputIsFirstResponder()
        || !editable)
        return false;
    if (beginEditing())
        return false;
    m_editor->clearFocus();
    return true;
}

void UITextInput::placeEditor(const QRectF &rect)
{
    // A negative size becomes 0, so a width of -8 gives an empty editor.
    m_proxy->setGeometry(QRectF(
        rect.topLeft(), QSizeF(qMax<qreal>(0, rect.width()), qMax<qreal>(0, rect.height()))));
}
