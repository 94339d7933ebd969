/*
 * Lays out, draws and runs a box with a title, a message and buttons, centred over a dimmed
 * window. layoutBox() computes the rectangles, by button index, that painting and hit testing
 * share, so each change of text, buttons or bounds must be followed by it. show() enters the alert
 * in a list common to all alerts and adds it to the key window. Touches and calls from code both
 * end in dismiss(), which reverses this and informs the delegate.
 */
#include "UIAlertView.h"

#include "UIAlertViewDelegate.h"
#include "UIFont.h"
#include "UIWindow.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kBoxWidth = 284;
constexpr qreal kInner = 12;
constexpr qreal kButtonHeight = 43;
constexpr qreal kGap = 8;

// Alerts on show in the order they appeared. Entries are guarded, so one destroyed elsewhere reads
// as null instead of dangling.
QList<QPointer<UIAlertView>> &shown()
{
    static QList<QPointer<UIAlertView>> list;
    return list;
}

UIFont titleFont() { return UIFont::boldSystemFontOfSize(18); }
UIFont messageFont() { return UIFont::systemFontOfSize(16); }
UIFont buttonFont() { return UIFont::boldSystemFontOfSize(18); }

// Height of the text wrapped to the width; 1e6 stands for unlimited height. The 0 for empty text
// tells layoutBox() to drop the gap after it as well.
qreal textHeight(const QString &text, const UIFont &font, qreal width)
{
    if (text.isEmpty())
        return 0;
    return QFontMetricsF(font.toQFont())
        .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, text)
        .height();
}
} // namespace

// The cancel button, when its title is not null, takes index 0 and the others follow from 1.
// Without it the others start at 0 and m_cancelIndex stays -1.
UIAlertView::UIAlertView(const QString &title, const QString &message, UIAlertViewDelegate *delegate,
                         const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
    : UIView(QRectF(0, 0, UIWindow::kScreenWidth, UIWindow::kScreenHeight)), m_title(title),
      m_message(message)
{
    setDelegate(delegate);
    setBackgroundColor(UIColor::colorWithWhiteAlpha(0, 0.4));
    if (!cancelButtonTitle.isNull()) {
        m_buttons << cancelButtonTitle;
        m_cancelIndex = 0;
    }
    m_buttons << otherButtonTitles;
    layoutBox();
}

UIAlertView::~UIAlertView()
{
    // The entry must go while guarded pointers to this alert still hold, which ends in the QObject
    // destructor.
    shown().removeAll(QPointer<UIAlertView>(this));
}

void UIAlertView::setTitle(const QString &title)
{
    m_title = title;
    layoutBox();
}

void UIAlertView::setMessage(const QString &message)
{
    m_message = message;
    layoutBox();
}

UIAlertViewDelegate *UIAlertView::delegate() const
{
    // For a QObject delegate the guarded pointer tells whether it still lives. A delegate of
    // another kind is returned unchecked, so it must outlive the alert or be unset.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void UIAlertView::setDelegate(UIAlertViewDelegate *delegate)
{
    m_delegate = delegate;
    // A cross-cast, as the delegate interface does not derive from QObject. It gives null for a
    // null or non-QObject delegate.
    QObject *object = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = object != nullptr;
    m_delegateObject = object;
}

// Existing indexes stay valid, but the layout may change shape: a third button turns a
// side-by-side pair into a column.
int UIAlertView::addButtonWithTitle(const QString &title)
{
    m_buttons << title;
    layoutBox();
    return int(m_buttons.size()) - 1;
}

void UIAlertView::setCancelButtonIndex(int index)
{
    // Stores -1 for an index out of range; layoutBox() uses the value as a subscript unchecked.
    m_cancelIndex = index >= 0 && index < m_buttons.size() ? index : -1;
    layoutBox();
}

int UIAlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i != m_cancelIndex)
            return i;
    }
    return -1;
}

QRectF UIAlertView::boxRect() const { return m_box; }

QRectF UIAlertView::rectForButtonAtIndex(int index) const { return m_buttonRects.value(index); }

// Two buttons stand side by side, the cancel one on the left; any other
// number stands in a column with the cancel button last.
void UIAlertView::layoutBox()
{
    const qreal textWidth = kBoxWidth - 2 * kInner;
    const qreal titleH = textHeight(m_title, titleFont(), textWidth);
    const qreal messageH = textHeight(m_message, messageFont(), textWidth);
    const int n = int(m_buttons.size());
    const bool sideBySide = n == 2;
    const int rows = sideBySide ? 1 : n;
    // This sum must match the steps of y below. With no text and two buttons it is 16 + 8 + 43 +
    // 12 = 79: the buttons start 24 below the box top and end at 67, leaving the inner margin of
    // 12.
    qreal h = kInner + 4;
    h += titleH + (titleH > 0 ? kGap : 0);
    h += messageH + (messageH > 0 ? kGap : 0);
    h += kGap;
    h += rows * kButtonHeight + std::max(0, rows - 1) * kGap + kInner;
    const QRectF b = bounds();
    // Centred, but a tall box starts no higher than 20: in bounds 480 high, a box of 79 starts at
    // 200.5, one of 460 at 20 instead of 10.
    m_box = QRectF((b.width() - kBoxWidth) / 2, std::max<qreal>(20, (b.height() - h) / 2), kBoxWidth, h);
    qreal y = m_box.top() + kInner + 4;
    m_titleRect = QRectF(m_box.left() + kInner, y, textWidth, titleH);
    y += titleH + (titleH > 0 ? kGap : 0);
    m_messageRect = QRectF(m_box.left() + kInner, y, textWidth, messageH);
    y += messageH + (messageH > 0 ? kGap : 0) + kGap;

    m_buttonRects = QList<QRectF>(n);
    if (sideBySide) {
        // The text width is 284 - 24 = 260, so each button gets (260 - 8) / 2 = 126.
        const qreal w = (textWidth - kGap) / 2;
        const int left = m_cancelIndex >= 0 ? m_cancelIndex : 0;
        m_buttonRects[left] = QRectF(m_box.left() + kInner, y, w, kButtonHeight);
        // With exactly two buttons, 1 - left is the other index. If cancel is 1, button 0 goes to
        // the right.
        m_buttonRects[1 - left] = QRectF(m_box.left() + kInner + w + kGap, y, w, kButtonHeight);
    } else {
        // Screen order, top to bottom: three buttons with cancel at 0 give 1, 2, 0.
        QList<int> order;
        for (int i = 0; i < n; ++i) {
            if (i != m_cancelIndex)
                order << i;
        }
        if (m_cancelIndex >= 0)
            order << m_cancelIndex;
        for (int i : order) {
            m_buttonRects[i] = QRectF(m_box.left() + kInner, y, textWidth, kButtonHeight);
            y += kButtonHeight + kGap;
        }
    }
    setNeedsDisplay();
}

void UIAlertView::show()
{
    if (m_visible)
        return;
    m_visible = true;
    shown() << QPointer<UIAlertView>(this);
    setHidden(false);
    // Without a key window the alert still counts as visible and answers tapButtonAtIndex().
    if (UIWindow *w = UIWindow::keyWindow()) {
        setFrame(w->bounds());
        layoutBox();
        w->addSubview(this);
    }
}

// Reports the dismissal without a click, passing the index on unchecked; the animation flag is
// ignored.
void UIAlertView::dismissWithClickedButtonIndexAnimated(int buttonIndex, bool)
{
    dismiss(buttonIndex, false);
}

void UIAlertView::tapButtonAtIndex(int index)
{
    if (!m_visible || index < 0 || index >= m_buttons.size())
        return;
    dismiss(index, true);
}

void UIAlertView::dismiss(int index, bool clicked)
{
    if (!m_visible)
        return;
    // Lets the check after the click callback notice that the alert was deleted.
    QPointer<UIAlertView> self(this);
    if (clicked) {
        if (UIAlertViewDelegate *d = delegate())
            d->alertViewClickedButtonAtIndex(this, index);
        if (!self || !m_visible)
            return; // dismissed or deleted by the delegate meanwhile
    }
    // Cleared before the remaining steps, so a nested dismissal from the delegate does nothing.
    m_visible = false;
    shown().removeAll(self);
    // Off the screen now, deleted on the next turn: this may be running in
    // the alert's own touch handler.
    release();
    // Asked for anew, since the delegate may have changed or died during the click callback.
    if (UIAlertViewDelegate *d = delegate())
        d->alertViewDidDismissWithButtonIndex(this, index);
}

QList<UIAlertView *> UIAlertView::visibleAlerts()
{
    QList<UIAlertView *> list;
    for (const auto &a : shown()) {
        if (a)
            list << a.data();
    }
    return list;
}

// Points in the gaps, on the text or outside the box give -1, so touches there neither press nor
// dismiss anything.
int UIAlertView::buttonAt(const QPointF &point) const
{
    for (int i = 0; i < m_buttonRects.size(); ++i) {
        if (m_buttonRects.at(i).contains(point))
            return i;
    }
    return -1;
}

void UIAlertView::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    m_pressed = touches.isEmpty() ? -1 : buttonAt(touches.first().locationInView(this));
    setNeedsDisplay();
}

void UIAlertView::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    const int pressed = m_pressed;
    // Cleared first, because the tap may lead the delegate to delete the alert; nothing may touch
    // members after it.
    m_pressed = -1;
    setNeedsDisplay();
    if (pressed >= 0 && !touches.isEmpty() && buttonAt(touches.first().locationInView(this)) == pressed)
        tapButtonAtIndex(pressed);
}

void UIAlertView::touchesCancelledWithEvent(const QList<UITouch> &, const UIEvent &)
{
    m_pressed = -1;
    setNeedsDisplay();
}

void UIAlertView::drawRect(QPainter *p, const QRectF &)
{
    p->setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(m_box.topLeft(), m_box.bottomLeft());
    g.setColorAt(0, QColor(74, 94, 140, 235));
    g.setColorAt(1, QColor(16, 32, 78, 235));
    p->setPen(QPen(QColor(230, 230, 240), 2));
    p->setBrush(g);
    p->drawRoundedRect(m_box, 10, 10);

    p->setPen(Qt::white);
    p->setFont(titleFont().toQFont());
    p->drawText(m_titleRect, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_title);
    p->setFont(messageFont().toQFont());
    p->drawText(m_messageRect, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_message);

    p->setFont(buttonFont().toQFont());
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRectF r = m_buttonRects.value(i);
        QColor base = i == m_cancelIndex ? QColor(60, 72, 102) : QColor(104, 120, 158);
        // m_pressed is -1 when no button is held, which matches no index.
        if (i == m_pressed)
            base = base.darker(150);
        QLinearGradient bg(r.topLeft(), r.bottomLeft());
        bg.setColorAt(0, base.lighter(135));
        bg.setColorAt(0.5, base);
        bg.setColorAt(1, base.darker(115));
        p->setPen(QPen(QColor(20, 28, 50), 1));
        p->setBrush(bg);
        p->drawRoundedRect(r, 6, 6);
        p->setPen(Qt::white);
        // Long titles are cut with an ellipsis, keeping 4 points free on either side.
        p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                    QFontMetricsF(p->font()).elidedText(m_buttons.at(i), Qt::ElideRight, r.width() - 8));
    }
}
