/*
 * Wraps a QLineEdit in a control, so that Qt does the typing while the delegate and the control's
 * targets see the phone's calls and events. A user's edit reaches userEdited(), which asks the
 * delegate and then either keeps the new text in m_accepted or puts the old one back. Becoming and
 * resigning first responder go through the UITextInput base, and the should/did methods here pass
 * the questions and news on to the delegate. Delegate and action code may destroy the field, so a
 * QPointer is checked before the field is used again.
 */
#include "UITextField.h"

#include "UIKeyboard.h"

#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

UITextField::UITextField(const QRectF &frame)
    : UIControl(frame)
    , UITextInput(this, new QLineEdit)
    , m_edit(static_cast<QLineEdit *>(m_editor))
{
    setBackgroundColor(UIColor::clearColor());
    setOpaque(false);
    m_edit->setFrame(false);
    // QLineEdit emits textEdited for the user's changes but not for setText(), so text set by the
    // program does not come to the delegate as an edit.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &t) { userEdited(t); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { returnPressed(); });
    updateAlignment();
    updatePalette();
    updateHints();
    layoutEditor();
}

UITextField::~UITextField()
{
    releaseEditor();
    // m_edit is a second pointer to the editor the base holds, so it is cleared once that editor
    // is released.
    m_edit = nullptr;
}

// ---------------------------------------------------------------- text

void UITextField::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    m_edit->setPlaceholderText(placeholder);
}

void UITextField::updateAlignment()
{
    m_edit->setAlignment(horizontalAlignment() | Qt::AlignVCenter);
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

void UITextField::setSecureTextEntry(bool on)
{
    m_secure = on;
    // The password state feeds both the echo mode and the input method hints, so the two change
    // together.
    m_edit->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    updateHints();
}

void UITextField::updatePalette()
{
    QPalette pal = editorPalette();
    // setPalette() replaces the editor's palette, so the placeholder gray has to be added each
    // time the palette is built.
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
    // Two of the modes depend on the first responder state, which is why didBeginEditing() and
    // didEndEditing() call this again.
    const bool editing = isFirstResponder();
    const bool on = m_clearButtonMode == UITextFieldViewModeAlways
        || (m_clearButtonMode == UITextFieldViewModeWhileEditing && editing)
        || (m_clearButtonMode == UITextFieldViewModeUnlessEditing && !editing);
    m_edit->setClearButtonEnabled(on);
}

// ---------------------------------------------------------------- editing

void UITextField::userEdited(const QString &text)
{
    // Restoring the rejected text must not be taken for a new edit and put to the delegate again.
    if (m_reverting)
        return;
    QString replacement;
    // The range counts in the old text: typing r into "cat" to make "cart" replaces the empty
    // range at 2 with "r".
    const NSRange range = NSRangeOfEdit(m_accepted, text, m_edit->cursorPosition(), &replacement);
    QPointer<UITextField> self(this);
    bool accept = true;
    if (UITextFieldDelegate *d = delegate()) {
        // The delegate sees the text of before the edit, as the range does.
        m_asking = true;
        accept
            = d->textFieldShouldChangeCharactersInRangeReplacementString(this, range, replacement);
        // Checked before m_asking is reset, since that is already a write to the field.
        if (!self)
            return;
        m_asking = false;
    }
    if (!accept) {
        // Put back the text and the insertion point of before the edit.
        m_reverting = true;
        m_edit->setText(m_accepted);
        // The end of the replaced range is where the cursor goes: a refused backspace over the t
        // of "cat" has location 2 and length 1, so the cursor returns to 3.
        m_edit->setCursorPosition(range.location + range.length);
        m_reverting = false;
        return;
    }
    // From here on this is the text the next edit is compared with and a later refusal restores.
    // It stands even if the field then fails to become first responder.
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
    // Whether an exit action exists is worked out before the actions are sent, so one that removes
    // itself still ends the editing. With no such action the event is sent all the same, but the
    // field stays first responder.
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
    return inputIsFirstResponder();
}

bool UITextField::becomeFirstResponder()
{
    return beginEditing();
}

bool UITextField::resignFirstResponder()
{
    return endEditing();
}

QString UITextField::editorText() const
{
    return m_edit->text();
}

void UITextField::setEditorText(const QString &text)
{
    m_edit->setText(text);
}

bool UITextField::shouldBeginEditing()
{
    UITextFieldDelegate *d = delegate();
    return !d || d->textFieldShouldBeginEditing(this);
}

void UITextField::didBeginEditing()
{
    QPointer<UITextField> self(this);
    // The button is updated first, while the field surely exists; the delegate then hears of the
    // start before the control's targets do.
    updateClearButton();
    if (UITextFieldDelegate *d = delegate())
        d->textFieldDidBeginEditing(this);
    if (self)
        sendActionsForControlEvents(UIControlEventEditingDidBegin);
}

bool UITextField::shouldEndEditing()
{
    UITextFieldDelegate *d = delegate();
    return !d || d->textFieldShouldEndEditing(this);
}

void UITextField::didEndEditing()
{
    QPointer<UITextField> self(this);
    updateClearButton();
    if (UITextFieldDelegate *d = delegate())
        d->textFieldDidEndEditing(this);
    if (self)
        sendActionsForControlEvents(UIControlEventEditingDidEnd);
}

bool UITextField::eventFilter(QObject *watched, QEvent *event)
{
    // True keeps the event from going any further; other events take the control's usual path.
    if (filterEditorFocus(watched, event, true))
        return true;
    return UIControl::eventFilter(watched, event);
}

void UITextField::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &event)
{
    QPointer<UITextField> self(this);
    // The base class goes first, as it settles the touch state that isTouchInside() reports, and
    // its actions could destroy the field.
    UIControl::touchesEndedWithEvent(touches, event);
    if (self && isTouchInside() && isEnabled())
        becomeFirstResponder();
}

void UITextField::setEnabled(bool enabled)
{
    UIControl::setEnabled(enabled);
    m_edit->setEnabled(enabled);
    // A disabled field cannot become first responder, so one that already is has to give the role
    // up.
    if (!enabled && isFirstResponder())
        resignFirstResponder();
}

// ---------------------------------------------------------------- layout

QRectF UITextField::textRectForBounds(const QRectF &bounds) const
{
    // The insets keep the text clear of the border: bounds of 100 x 31 leave 84 x 27 at (8, 2) in
    // the rounded style and 92 x 27 at (4, 2) in the line and bezel styles.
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
    placeEditor(textRectForBounds(bounds()));
}

void UITextField::boundsSizeChanged(const QSizeF &oldSize)
{
    UIControl::boundsSizeChanged(oldSize);
    // The editor does not follow the field's size by itself here, so it is placed anew after each
    // change.
    layoutEditor();
}

void UITextField::drawRect(QPainter *painter, const QRectF &rect)
{
    // A pen one point wide is centred on its path, so the half point inset keeps the whole stroke
    // within rect: at a height of 31 the path runs from 0.5 to 30.5.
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
        // The darker top and left edges go over the finished frame and make the box look sunken.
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
