/*
 * Lays out, draws and runs a sheet of buttons at the bottom of a window. layoutPanel() turns the
 * title and button list into rectangles that both drawRect() and the touch hit test read, so a
 * change to the title, the buttons or the bounds has to run it again. Presenting puts the sheet
 * into a window and into a list shared by all sheets. A touch passes through tapButtonAtIndex() to
 * dismiss(), where dismissal from code also ends up; it undoes both steps and calls the delegate,
 * which may destroy the sheet meanwhile.
 */
#include "UIActionSheet.h"

#include "UIActionSheetDelegate.h"
#include "UIFont.h"
#include "UITabBar.h"
#include "UIToolbar.h"
#include "UIWindow.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kMargin = 20;
constexpr qreal kButtonHeight = 44;
constexpr qreal kGap = 8;

// The sheets on show, oldest first. The list is built on the first call, and its guarded pointers
// turn null when a sheet is destroyed.
QList<QPointer<UIActionSheet>> &shown()
{
    static QList<QPointer<UIActionSheet>> list;
    return list;
}

UIFont titleFont() { return UIFont::systemFontOfSize(13); }
UIFont buttonFont() { return UIFont::boldSystemFontOfSize(19); }
} // namespace

// Indexes follow the order of appending: a destructive title, two others and a cancel title get 0,
// 1, 2 and 3, so m_cancelIndex is 3. A null title leaves its button out; an empty but non-null one
// still makes a button.
UIActionSheet::UIActionSheet(const QString &title, UIActionSheetDelegate *delegate,
                             const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                             const QStringList &otherButtonTitles)
    : UIView(QRectF(0, 0, UIWindow::kScreenWidth, UIWindow::kScreenHeight)), m_title(title)
{
    setDelegate(delegate);
    setBackgroundColor(UIColor::colorWithWhiteAlpha(0, 0.4));
    if (!destructiveButtonTitle.isNull()) {
        m_destructiveIndex = 0;
        m_buttons << destructiveButtonTitle;
    }
    m_buttons << otherButtonTitles;
    if (!cancelButtonTitle.isNull()) {
        m_cancelIndex = int(m_buttons.size());
        m_buttons << cancelButtonTitle;
    }
    layoutPanel();
}

UIActionSheet::~UIActionSheet()
{
    // Done here because the QObject base class later clears guarded pointers, and the entry would
    // then no longer match this sheet.
    shown().removeAll(QPointer<UIActionSheet>(this));
}

void UIActionSheet::setTitle(const QString &title)
{
    m_title = title;
    layoutPanel();
}

UIActionSheetDelegate *UIActionSheet::delegate() const
{
    // Once a QObject delegate is destroyed, m_delegate dangles and only the nulled guarded pointer
    // shows it. Other delegates cannot be tracked, so they must be unset before they die.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void UIActionSheet::setDelegate(UIActionSheetDelegate *delegate)
{
    m_delegate = delegate;
    QObject *object = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = object != nullptr;
    m_delegateObject = object;
}

void UIActionSheet::setActionSheetStyle(UIActionSheetStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

// The new button comes after the cancel button in index order, yet layoutPanel() still places the
// cancel button lowest.
int UIActionSheet::addButtonWithTitle(const QString &title)
{
    m_buttons << title;
    layoutPanel();
    return int(m_buttons.size()) - 1;
}

void UIActionSheet::setCancelButtonIndex(int index)
{
    // An index outside the list becomes -1, no cancel button, which keeps the subscript in
    // layoutPanel() valid.
    m_cancelIndex = index >= 0 && index < m_buttons.size() ? index : -1;
    layoutPanel();
}

void UIActionSheet::setDestructiveButtonIndex(int index)
{
    m_destructiveIndex = index >= 0 && index < m_buttons.size() ? index : -1;
    // This index affects the colour but not the position, so a repaint is enough.
    setNeedsDisplay();
}

int UIActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (i != m_cancelIndex && i != m_destructiveIndex)
            return i;
    }
    return -1;
}

// Stacks everything downwards from the panel's top. Three buttons, one of them cancel, and no
// title give a height of 16 + 3 * 52 + 8 = 180: the plain buttons start 16 and 68 below the top,
// the cancel button at 128, and 8 points stay free beneath it.
void UIActionSheet::layoutPanel()
{
    const QRectF b = bounds();
    const qreal width = b.width() - 2 * kMargin;
    const qreal titleH = m_title.isEmpty()
        ? 0
        : QFontMetricsF(titleFont().toQFont())
              .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, m_title)
              .height();
    const int n = int(m_buttons.size());
    qreal h = kGap * 2 + (titleH > 0 ? titleH + kGap : 0) + n * (kButtonHeight + kGap);
    if (m_cancelIndex >= 0)
        h += kGap; // the cancel button stands apart
    h = std::min(h, b.height() - 20);
    m_panel = QRectF(0, b.height() - h, b.width(), h);
    qreal y = m_panel.top() + kGap * 2;
    m_titleRect = QRectF(kMargin, y, width, titleH);
    if (titleH > 0)
        y += titleH + kGap;
    // Rectangles are stored by button index, not by place on screen, so a hit yields the index
    // directly.
    m_buttonRects = QList<QRectF>(n);
    for (int i = 0; i < n; ++i) {
        if (i == m_cancelIndex)
            continue;
        m_buttonRects[i] = QRectF(kMargin, y, width, kButtonHeight);
        y += kButtonHeight + kGap;
    }
    if (m_cancelIndex >= 0)
        m_buttonRects[m_cancelIndex] = QRectF(kMargin, y + kGap, width, kButtonHeight);
    setNeedsDisplay();
}

void UIActionSheet::showInView(UIView *view) { present(view); }
void UIActionSheet::showFromTabBar(UITabBar *tabBar) { present(tabBar); }
void UIActionSheet::showFromToolbar(UIToolbar *toolbar) { present(toolbar); }

void UIActionSheet::present(UIView *anchor)
{
    if (m_visible)
        return;
    m_visible = true;
    shown() << QPointer<UIActionSheet>(this);
    setHidden(false);
    UIView *host = anchor ? anchor->window() : nullptr;
    if (!host)
        host = UIWindow::keyWindow();
    // With no window to go into, the sheet still counts as visible and can be tapped or dismissed
    // from code.
    if (host) {
        setFrame(host->bounds());
        // Needs the frame set just before, since the layout is computed from bounds().
        layoutPanel();
        host->addSubview(this);
    }
}

// The delegate hears of the dismissal but not of a click, and gets the index as passed, without a
// range check. The animation flag has no effect.
void UIActionSheet::dismissWithClickedButtonIndexAnimated(int buttonIndex, bool)
{
    dismiss(buttonIndex, false);
}

void UIActionSheet::tapButtonAtIndex(int index)
{
    if (!m_visible || index < 0 || index >= m_buttons.size())
        return;
    dismiss(index, true);
}

void UIActionSheet::dismiss(int index, bool clicked)
{
    if (!m_visible)
        return;
    QPointer<UIActionSheet> self(this);
    if (clicked) {
        if (UIActionSheetDelegate *d = delegate())
            d->actionSheetClickedButtonAtIndex(this, index);
        // The click callback may have deleted the sheet or dismissed it itself; going on would
        // touch freed memory or report the dismissal twice.
        if (!self || !m_visible)
            return;
    }
    // Cleared before the last callback, so that a dismissal made from inside it returns at once.
    m_visible = false;
    shown().removeAll(self);
    release();
    // The delegate is looked up again because the click callback may have replaced or destroyed
    // it. The sheet is still used here, so release() must not delete it immediately.
    if (UIActionSheetDelegate *d = delegate())
        d->actionSheetDidDismissWithButtonIndex(this, index);
}

QList<UIActionSheet *> UIActionSheet::visibleActionSheets()
{
    QList<UIActionSheet *> list;
    for (const auto &s : shown()) {
        if (s)
            list << s.data();
    }
    return list;
}

int UIActionSheet::buttonAt(const QPointF &point) const
{
    for (int i = 0; i < m_buttonRects.size(); ++i) {
        if (m_buttonRects.at(i).contains(point))
            return i;
    }
    return -1;
}

void UIActionSheet::touchesBeganWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    m_pressed = touches.isEmpty() ? -1 : buttonAt(touches.first().locationInView(this));
    setNeedsDisplay();
}

void UIActionSheet::touchesEndedWithEvent(const QList<UITouch> &touches, const UIEvent &)
{
    const int pressed = m_pressed;
    // Reset before the tap, which comes last because the delegate may delete the sheet during it.
    // A finger lifted off the button it went down on taps nothing.
    m_pressed = -1;
    setNeedsDisplay();
    if (pressed >= 0 && !touches.isEmpty() && buttonAt(touches.first().locationInView(this)) == pressed)
        tapButtonAtIndex(pressed);
}

void UIActionSheet::touchesCancelledWithEvent(const QList<UITouch> &, const UIEvent &)
{
    m_pressed = -1;
    setNeedsDisplay();
}

void UIActionSheet::drawRect(QPainter *p, const QRectF &)
{
    p->setRenderHint(QPainter::Antialiasing);
    const bool black = m_style == UIActionSheetStyleBlackTranslucent || m_style == UIActionSheetStyleBlackOpaque;
    QLinearGradient g(m_panel.topLeft(), m_panel.bottomLeft());
    if (black) {
        const int alpha = m_style == UIActionSheetStyleBlackTranslucent ? 210 : 255;
        g.setColorAt(0, QColor(60, 60, 60, alpha));
        g.setColorAt(1, QColor(10, 10, 10, alpha));
    } else {
        g.setColorAt(0, QColor(150, 162, 186, 245));
        g.setColorAt(1, QColor(90, 104, 134, 245));
    }
    p->fillRect(m_panel, g);
    p->setPen(QColor(255, 255, 255, 90));
    p->drawLine(m_panel.topLeft(), m_panel.topRight());

    if (!m_title.isEmpty()) {
        p->setFont(titleFont().toQFont());
        p->setPen(black ? QColor(220, 220, 220) : QColor(30, 40, 60));
        p->drawText(m_titleRect, Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, m_title);
    }
    p->setFont(buttonFont().toQFont());
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QRectF r = m_buttonRects.value(i);
        QColor base = QColor(245, 245, 245);
        QColor text = Qt::black;
        // Tested before the cancel index, so a button that is both is drawn red.
        if (i == m_destructiveIndex) {
            base = QColor(214, 40, 40);
            text = Qt::white;
        } else if (i == m_cancelIndex) {
            base = black ? QColor(40, 40, 40) : QColor(80, 90, 110);
            text = Qt::white;
        }
        if (i == m_pressed)
            base = base.darker(130);
        QLinearGradient bg(r.topLeft(), r.bottomLeft());
        bg.setColorAt(0, base.lighter(115));
        bg.setColorAt(1, base.darker(108));
        p->setPen(QPen(QColor(0, 0, 0, 140), 1));
        p->setBrush(bg);
        p->drawRoundedRect(r, 9, 9);
        p->setPen(text);
        p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine,
                    QFontMetricsF(p->font()).elidedText(m_buttons.at(i), Qt::ElideRight, r.width() - 12));
    }
}
