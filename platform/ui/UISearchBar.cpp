/*
 * Builds a search bar out of a borderless text field, a Cancel button and a row of scope buttons,
 * and paints the background, the white box and the magnifier behind them. Setters store their
 * value and refresh through layoutSubviews, which places the children and then has the scope faces
 * redrawn to fit. User actions come in as control actions or as the field's delegate calls and go
 * out twice, to the bar's delegate and as signals. A delegate may destroy the bar during such a
 * call, so handlers that go on afterwards check a QPointer to the bar first.
 */
#include "UISearchBar.h"

#include "UIFont.h"
#include "UIKitText.h"
#include "UILabel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr qreal kMargin = 6;
// The field sits centred in the 44 point bar: 7 above, 30 for the field, 7 below. The scope row
// uses the same top and height within its own 44 points.
constexpr qreal kFieldTop = 7;
constexpr qreal kFieldHeight = 30;
constexpr qreal kCancelWidth = 60;
// Text starts this far inside the box, clear of the magnifier, whose handle ends about 20.5 points
// in.
constexpr qreal kIconRoom = 26;
constexpr qreal kScopeMargin = 7;

// Draws in points onto an image with two pixels per point, so a 60 by 30 face becomes 120 by 60
// pixels. The painter is scaled by 2, which lets the callbacks ignore pixels.
UIImage drawnImage(const QSizeF &points, const std::function<void(QPainter &)> &draw)
{
    const QSize px = (points * 2).toSize();
    // A zero or negative size, as a segment gets while the bar has no width, yields an empty image
    // and draw is not called.
    if (px.isEmpty())
        return {};
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill the area outside the rounded corners
    // would show them.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    draw(p);
    p.end();
    return UIImage::fromQImage(image, 2);
}

// The factor is a percentage around 100, mapped onto Qt's two scales: 135 gives lighter(135), 80
// gives darker(120), 50 gives darker(150), and 100 leaves the colour alone.
QColor shade(const QColor &c, int factor)
{
    return factor >= 100 ? c.lighter(factor) : c.darker(200 - factor);
}

// A rounded button face in the bar's colour (the Cancel button, a scope
// segment); a segment is rounded only at the ends of its row.
UIImage buttonFace(
    const QSizeF &size, const QColor &base, bool pressed, bool roundLeft, bool roundRight)
{
    return drawnImage(size, [=](QPainter &p) {
        // The half point inset keeps the one point outline, which is centred on the path, wholly
        // inside the image.
        const QRectF r(QPointF(0.5, 0.5), size - QSizeF(1, 1));
        const qreal radius = 5;
        QPainterPath path;
        // The squaring rectangles below overlap the rounded one. Under the default odd-even rule
        // the overlap would become a hole.
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(r, radius, radius);
        // A plain rectangle over the left half covers the two rounded corners there and makes them
        // square; the right side works the same way.
        if (!roundLeft)
            path.addRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()));
        if (!roundRight)
            path.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
        // Merges the overlapping shapes into one outline, otherwise the pen would also draw the
        // rectangles' inner edges across the face.
        path = path.simplified();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        const QColor top = pressed ? shade(base, 80) : shade(base, 135);
        const QColor bottom = pressed ? shade(base, 65) : shade(base, 105);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(QPen(shade(base, 50), 1));
        p.setBrush(g);
        p.drawPath(path);
    });
}

} // namespace

UISearchBar::UISearchBar(const QRectF &frame)
    : UIView(frame)
{
    m_field = new UITextField;
    m_field->setBorderStyle(UITextBorderStyleNone);
    m_field->setFont(UIFont::systemFontOfSize(14));
    m_field->setClearButtonMode(UITextFieldViewModeAlways);
    m_field->setReturnKeyType(UIReturnKeySearch);
    m_field->setAutocorrectionType(UITextAutocorrectionTypeNo);
    m_field->setDelegate(this);
    // Actions are given by slot name as a string, so renaming fieldEdited, cancelTapped or
    // scopeTapped means changing the string too; the compiler does not check it.
    m_field->addTargetActionForControlEvents(this, "fieldEdited", UIControlEventEditingChanged);
    addSubview(m_field);

    m_cancel = UIButton::buttonWithType(UIButtonTypeCustom);
    m_cancel->setTitleForState(UIKitText("Cancel", "Annulla"), UIControlStateNormal);
    m_cancel->setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
    m_cancel->titleLabel()->setFont(UIFont::boldSystemFontOfSize(12));
    m_cancel->addTargetActionForControlEvents(this, "cancelTapped", UIControlEventTouchUpInside);
    m_cancel->setHidden(true);
    addSubview(m_cancel);
    // Corrects the height of the frame passed in: whatever it was, the bar starts 44 points high,
    // as it has no scope titles yet.
    fitHeight();
    layoutSubviews();
}

UISearchBar::~UISearchBar() = default;

// ---------------------------------------------------------------- look

void UISearchBar::setBarStyle(UIBarStyle style)
{
    m_barStyle = style;
    // A repaint alone is not enough: the button faces are images drawn in the bar's colour, and
    // layoutSubviews is what makes them again.
    setNeedsLayout();
    update();
}

void UISearchBar::setTintColor(const UIColor &color)
{
    m_tintColor = color;
    setNeedsLayout();
    update();
}

void UISearchBar::setTranslucent(bool on)
{
    m_translucent = on;
    update();
}

// The alpha set here carries over to the shades derived from this colour, so gradient and Cancel
// face become see-through together.
QColor UISearchBar::baseColor() const
{
    QColor c = UIBarBaseColor(m_barStyle, m_tintColor);
    if (m_translucent || m_barStyle == UIBarStyleBlackTranslucent)
        c.setAlphaF(0.75);
    return c;
}

// ---------------------------------------------------------------- text

QString UISearchBar::text() const
{
    return m_field->text();
}

void UISearchBar::setText(const QString &text)
{
    m_field->setText(text);
}

QString UISearchBar::placeholder() const
{
    return m_field->placeholder();
}

void UISearchBar::setPlaceholder(const QString &placeholder)
{
    m_field->setPlaceholder(placeholder);
}

UITextAutocorrectionType UISearchBar::autocorrectionType() const
{
    return m_field->autocorrectionType();
}

void UISearchBar::setAutocorrectionType(UITextAutocorrectionType type)
{
    m_field->setAutocorrectionType(type);
}

UITextAutocapitalizationType UISearchBar::autocapitalizationType() const
{
    return m_field->autocapitalizationType();
}

void UISearchBar::setAutocapitalizationType(UITextAutocapitalizationType type)
{
    m_field->setAutocapitalizationType(type);
}

UIKeyboardType UISearchBar::keyboardType() const
{
    return m_field->keyboardType();
}

void UISearchBar::setKeyboardType(UIKeyboardType type)
{
    m_field->setKeyboardType(type);
}

bool UISearchBar::becomeFirstResponder()
{
    return m_field->becomeFirstResponder();
}

bool UISearchBar::resignFirstResponder()
{
    return m_field->resignFirstResponder();
}

bool UISearchBar::isFirstResponder() const
{
    return m_field->isFirstResponder();
}

// ---------------------------------------------------------------- buttons

void UISearchBar::setShowsCancelButtonAnimated(bool shows, bool)
{
    // The animation flag is unnamed and has no effect: the field narrows or widens at once.
    if (shows == m_showsCancel)
        return;
    m_showsCancel = shows;
    layoutSubviews();
    update();
}

void UISearchBar::setScopeButtonTitles(const QStringList &titles)
{
    m_scopeTitles = titles;
    // The titles must be stored before this, and the height fitted after it. An empty list brings
    // an 88 point bar back to 44 even if showsScopeBar stays true. The selected index is kept
    // across a change of titles.
    rebuildScopeButtons();
    fitHeight();
    setNeedsLayout();
}

void UISearchBar::setSelectedScopeButtonIndex(int index)
{
    m_selectedScope = index;
    updateScopeButtons();
}

void UISearchBar::setShowsScopeBar(bool shows)
{
    if (shows == m_showsScopeBar)
        return;
    m_showsScopeBar = shows;
    // Without titles the height stays 44; the flag is kept and takes effect once titles are set.
    fitHeight();
    layoutSubviews();
    update();
}

// Skips buttons that have been destroyed, so a position in this list matches the scope index only
// while all of them are alive.
QList<UIButton *> UISearchBar::scopeButtons() const
{
    QList<UIButton *> buttons;
    for (const auto &b : m_scopeButtons) {
        if (b)
            buttons << b.data();
    }
    return buttons;
}

void UISearchBar::rebuildScopeButtons()
{
    for (const auto &b : std::as_const(m_scopeButtons)) {
        if (b)
            b->release();
    }
    m_scopeButtons.clear();
    for (const QString &title : std::as_const(m_scopeTitles)) {
        UIButton *b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setTitleForState(title, UIControlStateNormal);
        b->titleLabel()->setFont(UIFont::boldSystemFontOfSize(12));
        // Segments share the row equally: a 320 point bar with four titles gives (320 - 14) / 4 =
        // 76.5 points each, so long titles may shrink from 12 down to 8.
        b->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        b->titleLabel()->setMinimumFontSize(8);
        b->addTargetActionForControlEvents(this, "scopeTapped", UIControlEventTouchUpInside);
        addSubview(b);
        m_scopeButtons << b;
    }
    // Gives the new buttons their frames first and, through updateScopeButtons at its end, faces
    // of that size.
    layoutSubviews();
}

// Redraws the faces at the buttons' present size, so frames have to be set before this runs.
void UISearchBar::updateScopeButtons()
{
    const QColor base = baseColor();
    // Grey level on a scale of 0 to 255; below 100 the bar counts as dark and gets its own pair of
    // faces and white titles throughout.
    const bool dark = qGray(base.rgb()) < 100;
    for (int i = 0; i < m_scopeButtons.size(); ++i) {
        UIButton *b = m_scopeButtons.at(i);
        if (!b)
            continue;
        const bool selected = i == m_selectedScope;
        const QSizeF size = b->bounds().size();
        // A single button is both first and last, and so is rounded at both ends.
        const bool left = i == 0, right = i == m_scopeButtons.size() - 1;
        const QColor face = selected ? (dark ? QColor(20, 20, 20) : base.darker(130))
                                     : (dark ? QColor(110, 110, 110) : QColor(215, 220, 228));
        b->setBackgroundImageForState(
            buttonFace(size, face, false, left, right), UIControlStateNormal);
        b->setBackgroundImageForState(
            buttonFace(size, face, true, left, right), UIControlStateHighlighted);
        const UIColor title
            = selected || dark ? UIColor::whiteColor() : UIColor::colorWithWhiteAlpha(0.3, 1);
        b->setTitleColorForState(title, UIControlStateNormal);
        b->setSelected(selected);
    }
}

void UISearchBar::cancelTapped()
{
    // The delegate hears first, while the text is still in the field; a search display controller
    // empties it in answer to the signal.
    QPointer<UISearchBar> self(this);
    if (UISearchBarDelegate *d = delegate())
        d->searchBarCancelButtonClicked(this);
    if (self)
        emit cancelButtonClicked();
}

void UISearchBar::scopeTapped(UIButton *sender)
{
    const int index = int(m_scopeButtons.indexOf(sender));
    // Ignores a button that is not in the list (indexOf gives -1) and a tap on the segment already
    // selected, so delegate and signal report real changes only.
    if (index < 0 || index == m_selectedScope)
        return;
    // Stored before the delegate is called, so that selectedScopeButtonIndex already gives the new
    // value there.
    m_selectedScope = index;
    updateScopeButtons();
    QPointer<UISearchBar> self(this);
    if (UISearchBarDelegate *d = delegate())
        d->searchBarSelectedScopeButtonIndexDidChange(this, index);
    if (self)
        emit scopeSelectedByUser(index);
}

// ---------------------------------------------------------------- field

void UISearchBar::fieldEdited()
{
    // Read once up front: delegate and signal get the same string even if the delegate replaces
    // the text.
    const QString t = m_field->text();
    QPointer<UISearchBar> self(this);
    if (UISearchBarDelegate *d = delegate())
        d->searchBarTextDidChange(this, t);
    if (self)
        emit textEditedByUser(t);
}

bool UISearchBar::textFieldShouldBeginEditing(UITextField *)
{
    UISearchBarDelegate *d = delegate();
    return !d || d->searchBarShouldBeginEditing(this);
}

void UISearchBar::textFieldDidBeginEditing(UITextField *)
{
    QPointer<UISearchBar> self(this);
    // Here the signal goes out before the delegate call, unlike in the other handlers: a search
    // display controller has started its search by the time the delegate is told.
    emit editingDidBegin();
    if (!self)
        return;
    if (UISearchBarDelegate *d = delegate())
        d->searchBarTextDidBeginEditing(this);
}

bool UISearchBar::textFieldShouldEndEditing(UITextField *)
{
    UISearchBarDelegate *d = delegate();
    return !d || d->searchBarShouldEndEditing(this);
}

void UISearchBar::textFieldDidEndEditing(UITextField *)
{
    QPointer<UISearchBar> self(this);
    if (UISearchBarDelegate *d = delegate())
        d->searchBarTextDidEndEditing(this);
    if (self)
        emit editingDidEnd();
}

bool UISearchBar::textFieldShouldChangeCharactersInRangeReplacementString(
    UITextField *, NSRange range, const QString &text)
{
    UISearchBarDelegate *d = delegate();
    return !d || d->searchBarShouldChangeTextInRangeReplacementText(this, range, text);
}

bool UISearchBar::textFieldShouldReturn(UITextField *)
{
    QPointer<UISearchBar> self(this);
    if (UISearchBarDelegate *d = delegate())
        d->searchBarSearchButtonClicked(this);
    if (self)
        emit searchButtonClicked();
    // Holds even when the bar is gone, since nothing of it is touched after the check above.
    return true;
}

// ---------------------------------------------------------------- layout

QSizeF UISearchBar::sizeThatFits(const QSizeF &size) const
{
    return QSizeF(size.width(), kBarHeight + (isScopeBarShown() ? kScopeBarHeight : 0));
}

// Changes the height only, keeping origin and width: a 320 by 44 bar becomes 320 by 88 when the
// scope bar shows. With the height already right, the parent is not laid out again.
void UISearchBar::fitHeight()
{
    const qreal height = sizeThatFits(bounds().size()).height();
    const QRectF f = frame();
    if (f.height() == height)
        return;
    setFrame(QRectF(f.topLeft(), QSizeF(f.width(), height)));
    // A table showing the bar as its header moves its rows at once.
    if (UIView *parent = superview()) {
        parent->setNeedsLayout();
        parent->layoutIfNeeded();
    }
}

// Shared by layoutSubviews and drawRect, which keeps the text inside the painted box. In a 320
// point bar the box runs from 6 to 314, or to 248 with Cancel showing (320 - 6 - 60 - 6). The
// width never drops below 0.
QRectF UISearchBar::fieldBoxRect() const
{
    const qreal w = bounds().width();
    const qreal right = m_showsCancel ? w - kMargin - kCancelWidth - kMargin : w - kMargin;
    return QRectF(kMargin, kFieldTop, qMax<qreal>(0, right - kMargin), kFieldHeight);
}

void UISearchBar::layoutSubviews()
{
    const qreal w = bounds().width();
    const QRectF box = fieldBoxRect();
    m_field->setFrame(box.adjusted(kIconRoom, 0, -4, 0));
    m_cancel->setHidden(!m_showsCancel);
    if (m_showsCancel) {
        const QSizeF size(kCancelWidth, kFieldHeight);
        m_cancel->setFrame(QRectF(QPointF(w - kMargin - kCancelWidth, kFieldTop), size));
        const QColor base = baseColor();
        m_cancel->setBackgroundImageForState(
            buttonFace(size, base, false, true, true), UIControlStateNormal);
        m_cancel->setBackgroundImageForState(
            buttonFace(size, base, true, true, true), UIControlStateHighlighted);
    }
    const bool scope = isScopeBarShown();
    const int n = int(m_scopeButtons.size());
    // Guards the division when there are no scope buttons.
    const qreal segment = n > 0 ? (w - 2 * kScopeMargin) / n : 0;
    for (int i = 0; i < n; ++i) {
        UIButton *b = m_scopeButtons.at(i);
        if (!b)
            continue;
        // Buttons outlive the hiding of the scope bar; they are still placed in the second row,
        // from y = 51, but stay hidden.
        b->setHidden(!scope);
        b->setFrame(
            QRectF(kScopeMargin + i * segment, kBarHeight + kFieldTop, segment, kFieldHeight));
    }
    // Last, because the faces are drawn to the sizes just set.
    updateScopeButtons();
}

void UISearchBar::drawRect(QPainter *painter, const QRectF &rect)
{
    const QColor base = baseColor();
    // Takes rect as the whole bar: the gradient, the bottom line and the field box are measured
    // from its corners.
    QLinearGradient g(rect.topLeft(), rect.bottomLeft());
    g.setColorAt(0, shade(base, 135));
    g.setColorAt(1, base);
    painter->fillRect(rect, g);
    painter->fillRect(QRectF(rect.left(), rect.bottom() - 1, rect.width(), 1), base.darker(160));

    // The field's rounded white box with its magnifier.
    const QRectF box = fieldBoxRect().translated(rect.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(base.darker(170), 1));
    painter->setBrush(Qt::white);
    // A radius of half the height, 15 points, turns the ends into half circles.
    painter->drawRoundedRect(
        box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
    // Raised 1.5 points because the handle reaches further down than the circle reaches up, which
    // leaves the whole figure about centred.
    const QPointF c(box.left() + 13, box.center().y() - 1.5);
    painter->setPen(QPen(QColor(140, 140, 140), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(c, 5, 5);
    // Starts on the circle's edge: 3.5 along both axes is close to the radius of 5 on the
    // diagonal.
    painter->drawLine(c + QPointF(3.5, 3.5), c + QPointF(7.5, 7.5));
}
