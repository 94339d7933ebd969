#include "UITextField.h"

#include "UIKeyboard.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace {

Qt::Alignment qtAlignment(UITextAlignment a)
{
    switch (a) {
    case UITextAlignmentCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case UITextAlignmentRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case UITextAlignmentLeft:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

UITextField::UITextField(const QRectF &frame)
    : UIControl(frame)
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    m_edit = new QLineEdit;
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setMinimumSize(0, 0);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    m_proxy = new QGraphicsProxyWidget(this);
    m_proxy->setWidget(m_edit);
    m_proxy->setMinimumSize(0, 0);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) { userEdited(t); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { returnPressed(); });
    m_edit->setFont(m_font.toQFont());
    m_edit->setAlignment(qtAlignment(m_alignment));
    updatePalette();
    updateHints();
    layoutEditor();
}

UITextField::~UITextField()
{
    // The editor goes first, while this object is whole: its last signals
    // (focus loss on destruction) must find no one listening.
    m_edit->removeEventFilter(this);
    QObject::disconnect(m_edit, nullptr, this, nullptr);
    delete m_proxy;
    m_proxy = nullptr;
    m_edit = nullptr;
    if (UIKeyboard::firstResponder() == this)
        UIKeyboard::setFirstResponder(nullptr);
}

// ---------------------------------------------------------------- text

QString UITextField::text() const
{
    return m_asking ? m_accepted : m_edit->text();
}

void UITextField::setText(const QString &text)
{
    m_asking = false;
    m_accepted = text;
    m_reverting = true;
    m_edit->setText(text);
    m_reverting = false;
}

void UITextField::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    m_edit->setPlaceholderText(placeholder);
}

void UITextField::setFont(const UIFont &font)
{
    m_font = font;
    m_edit->setFont(font.toQFont());
}

void UITextField::setTextColor(const UIColor &color)
{
    m_textColor = color;
    updatePalette();
}

void UITextField::setTextAlignment(UITextAlignment alignment)
{
    m_alignment = alignment;
    m_edit->setAlignment(qtAlignment(alignment));
}

void UITextField::setBorderStyle(UITextBorderStyle style)
{
    m_borderStyle = style;
    layoutEditor();
    update();
}

void UITextField::setClearButtonMode(UITextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    updateClearButton();
}

void UITextField::setKeyboardType(UIKeyboardType type)
{
    m_keyboardType = type;
    updateHints();
}

void UITextField::setAutocorrectionType(UITextAutocorrectionType type)
{
    m_autocorrection = type;
    updateHints();
}

void UITextField::setAutocapitalizationType(UITextAutocapitalizationType type)
{
    m_autocapitalization = type;
    updateHints();
}

void UITextField::setSecureTextEntry(bool on)
{
    m_secure = on;
    m_edit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    updateHints();
}

void UITextField::updatePalette()
{
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    const QColor text = m_textColor.isValid() ? m_textColor.toQColor() : QColor(Qt::black);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::PlaceholderText, QColor(179, 179, 179));
    m_edit->setPalette(pal);
}

void UITextField::updateHints()
{
    m_edit->setInputMethodHints(
        UITextInputHints(m_keyboardType, m_autocorrection, m_autocapitalization, m_secure));
}

void UITextField::updateClearButton()
{
    const bool editing = isFirstResponder();
    const bool on = m_clearButtonMode == UITextFieldViewModeAlways
        || (m_clearButtonMode == UITextFieldViewModeWhileEditing && editing)
        || (m_clearButtonMode == UITextFieldViewModeUnlessEditing && !editing);
    m_edit->setClearButtonEnabled(on);
}

// ---------------------------------------------------------------- editing

void UITextField::userEdited(const QString &text)
{
    if (m_reverting)
        return;
    QString replacement;
    const NSRange range = NSRangeOfEdit(m_accepted, text, m_edit->cursorPosition(), &replacement);
    QPointer<UITextField> self(this);
    bool accept = true;
    if (UITextFieldDelegate *d = delegate()) {
        // The delegate sees the text of before the edit, as the range does.
        m_asking = true;
        accept
            = d->textFieldShouldChangeCharactersInRangeReplacementString(this, range, replacement);
        if (!self)
            return;
        m_asking = false;
    }
    if (!accept) {
        // Put back the text and the insertion point of before the edit.
        m_reverting = true;
        m_edit->setText(m_accepted);
        m_edit->setCursorPosition(range.location + range.length);
        m_reverting = false;
        return;
    }
    m_accepted = text;
    if (!isFirstResponder())
        becomeFirstResponder(); // typed into without a press first
    if (self)
        sendActionsForControlEvents(UIControlEventEditingChanged);
}

void UITextField::returnPressed()
{
    QPointer<UITextField> self(this);
    bool accept = true;
    if (UITextFieldDelegate *d = delegate())
        accept = d->textFieldShouldReturn(this);
    if (!self || !accept)
        return;
    QList<QObject *> targets = allTargets();
    targets.append(nullptr); // actions sent up the responder chain
    bool endsOnExit = false;
    for (QObject *t : std::as_const(targets))
        endsOnExit = endsOnExit
            || !actionsForTargetForControlEvent(t, UIControlEventEditingDidEndOnExit).isEmpty();
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    if (self && endsOnExit)
        resignFirstResponder();
}

bool UITextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

bool UITextField::isFirstResponder() const
{
    return UIKeyboard::firstResponder() == this;
}

bool UITextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    QPointer<UITextField> self(this);
    if (UITextFieldDelegate *d = delegate()) {
        if (!d->textFieldShouldBeginEditing(this))
            return false;
        if (!self)
            return false;
    }
    if (UIView *current = UIKeyboard::firstResponder()) {
        if (!current->resignFirstResponder())
            return false;
        if (!self)
            return false;
    }
    UIKeyboard::setFirstResponder(this);
    m_accepted = m_edit->text();
    m_proxy->setFocus(Qt::OtherFocusReason);
    m_edit->setFocus(Qt::OtherFocusReason);
    updateClearButton();
    if (UITextFieldDelegate *d = delegate())
        d->textFieldDidBeginEditing(this);
    if (self)
        sendActionsForControlEvents(UIControlEventEditingDidBegin);
    return true;
}

bool UITextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    QPointer<UITextField> self(this);
    if (UITextFieldDelegate *d = delegate()) {
        if (!d->textFieldShouldEndEditing(this))
            return false;
        if (!self)
            return true;
    }
    UIKeyboard::setFirstResponder(nullptr);
    m_edit->clearFocus();
    m_proxy->clearFocus();
    updateClearButton();
    if (UITextFieldDelegate *d = delegate())
        d->textFieldDidEndEditing(this);
    if (self)
        sendActionsForControlEvents(UIControlEventEditingDidEnd);
    return true;
}

bool UITextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::FocusIn && !isFirstResponder()) {
        // A press on the editor itself: editing begins, unless refused.
        if (!becomeFirstResponder()) {
            m_edit->clearFocus();
            return true;
        }
    }
    // Focus leaving the editor (another window, a press elsewhere) does not
    // end the editing: only resigning does, as on the phone.
    return UIControl::eventFilter(watched, event);
}

void UITextField::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    QPointer<UITextField> self(this);
    UIControl::touchesEndedWithEvent(touches, event);
    if (self && isTouchInside() && isEnabled())
        becomeFirstResponder();
}

void UITextField::setEnabled(bool enabled)
{
    UIControl::setEnabled(enabled);
    m_edit->setEnabled(enabled);
    if (!enabled && isFirstResponder())
        resignFirstResponder();
}

// ---------------------------------------------------------------- layout

QRectF UITextField::textRectForBounds(const QRectF &bounds) const
{
    switch (m_borderStyle) {
    case UITextBorderStyleNone:
        return bounds;
    case UITextBorderStyleLine:
    case UITextBorderStyleBezel:
        return bounds.adjusted(4, 2, -4, -2);
    case UITextBorderStyleRoundedRect:
        return bounds.adjusted(8, 2, -8, -2);
    }
    return bounds;
}

void UITextField::layoutEditor()
{
    const QRectF r = textRectForBounds(bounds());
    m_proxy->setGeometry(
        QRectF(r.topLeft(), QSizeF(qMax<qreal>(0, r.width()), qMax<qreal>(0, r.height()))));
}

void UITextField::boundsSizeChanged(const QSizeF &oldSize)
{
    UIControl::boundsSizeChanged(oldSize);
    layoutEditor();
}

void UITextField::drawRect(QPainter *painter, const QRectF &rect)
{
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    switch (m_borderStyle) {
    case UITextBorderStyleNone:
        return;
    case UITextBorderStyleLine:
        painter->setPen(QPen(QColor(70, 70, 70), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(box);
        return;
    case UITextBorderStyleBezel:
        painter->setPen(QPen(QColor(150, 150, 150), 1));
        painter->setBrush(Qt::white);
        painter->drawRect(box);
        painter->setPen(QPen(QColor(90, 90, 90), 1));
        painter->drawLine(box.topLeft(), box.topRight());
        painter->drawLine(box.topLeft(), box.bottomLeft());
        return;
    case UITextBorderStyleRoundedRect:
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(QColor(160, 160, 160), 1));
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(box, 8, 8);
        return;
    }
}
