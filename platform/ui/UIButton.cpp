/*
 * Shows a title, an image and a background that depend on the control state, and lays them out and
 * paints them. Setters store a value under a state key and call updateContent(), which looks up
 * the values for the current state, pushes them into the label and image view and lays out at
 * once. stateChanged() takes the same path after turning the title shadow and starting or fading
 * the glow. The label and image view are subviews, while drawRect() paints the rounded box, the
 * background image and the glow.
 */
#include "UIButton.h"

#include "PlatformScheduler.h"
#include "UIImageView.h"
#include "UILabel.h"

#include <QPainter>
#include <QRadialGradient>

namespace {
constexpr qreal kGlowFadeSeconds = 0.2;
constexpr qreal kGlowStep = 1.0 / 30.0;
// In 8-bit terms this is about (50, 79, 133).
const UIColor kRoundedTitle = UIColor::colorWithRedGreenBlueAlpha(0.196, 0.310, 0.522, 1);
} // namespace

UIButton *UIButton::buttonWithType(UIButtonType type)
{
    auto *b = new UIButton;
    b->m_type = type;
    if (type == UIButtonTypeRoundedRect) {
        b->setTitleColorForState(kRoundedTitle, UIControlStateNormal);
        b->setTitleColorForState(UIColor::whiteColor(), UIControlStateHighlighted);
    } else if (type != UIButtonTypeCustom) {
        // The small system buttons have a fixed size of their own.
        b->setFrame(QRectF(0, 0, 22, 22));
        // The glow is the pressed look of these types, as they get no highlighted title colour
        // here.
        b->setShowsTouchWhenHighlighted(true);
    }
    return b;
}

// The image view must exist before the title label: updateContent() tests only the label before it
// uses both. The white normal title colour set here is what buttonWithType() replaces for rounded
// buttons.
UIButton::UIButton(const QRectF &frame)
    : UIControl(frame)
{
    setOpaque(false);
    m_imageView = new UIImageView;
    m_imageView->setContentMode(UIViewContentModeCenter);
    addSubview(m_imageView);
    m_titleLabel = new UILabel;
    m_titleLabel->setBackgroundColor(UIColor::clearColor());
    m_titleLabel->setFont(UIFont::boldSystemFontOfSize(15));
    m_titleLabel->setTextAlignment(UITextAlignmentCenter);
    m_titleLabel->setLineBreakMode(UILineBreakModeMiddleTruncation);
    m_titleLabel->setShadowOffset(QSizeF(0, 0));
    addSubview(m_titleLabel);
    setTitleColorForState(UIColor::whiteColor(), UIControlStateNormal);
    updateContent();
}

// Tries the exact combination of flags, then the selected state if that flag is among several,
// then normal, then the fallback. Selected plus highlighted thus tries its own entry, selected and
// normal in that order, while highlighted alone goes straight to normal. Presence decides, not
// content: an empty title stored for a state is used and hides the normal one.
template <typename T>
T UIButton::lookup(const QHash<unsigned, T> &table, unsigned state, const T &fallback)
{
    auto it = table.constFind(state);
    if (it != table.constEnd())
        return *it;
    if ((state & UIControlStateSelected) && state != UIControlStateSelected) {
        it = table.constFind(UIControlStateSelected);
        if (it != table.constEnd())
            return *it;
    }
    it = table.constFind(UIControlStateNormal);
    return it != table.constEnd() ? *it : fallback;
}

void UIButton::setTitleForState(const QString &title, unsigned state)
{
    // The whole flag combination is one key, so a second call for the same combination replaces
    // the first value.
    m_titles.insert(state, title);
    updateContent();
}

void UIButton::setTitleColorForState(const UIColor &color, unsigned state)
{
    m_titleColors.insert(state, color);
    updateContent();
}

void UIButton::setTitleShadowColorForState(const UIColor &color, unsigned state)
{
    m_shadowColors.insert(state, color);
    updateContent();
}

void UIButton::setImageForState(const UIImage &image, unsigned state)
{
    m_images.insert(state, image);
    updateContent();
}

void UIButton::setBackgroundImageForState(const UIImage &image, unsigned state)
{
    m_backgrounds.insert(state, image);
    updateContent();
}

QString UIButton::titleForState(unsigned state) const
{
    return lookup(m_titles, state, QString());
}
UIColor UIButton::titleColorForState(unsigned state) const
{
    return lookup(m_titleColors, state, UIColor::whiteColor());
}
UIColor UIButton::titleShadowColorForState(unsigned state) const
{
    return lookup(m_shadowColors, state, UIColor());
}
UIImage UIButton::imageForState(unsigned state) const
{
    return lookup(m_images, state, UIImage());
}
UIImage UIButton::backgroundImageForState(unsigned state) const
{
    return lookup(m_backgrounds, state, UIImage());
}

void UIButton::setShowsTouchWhenHighlighted(bool on)
{
    m_showsTouch = on;
    setNeedsDisplay();
}

void UIButton::setAdjustsImageWhenHighlighted(bool on)
{
    m_adjustsImageHighlighted = on;
    setNeedsDisplay();
}

void UIButton::setAdjustsImageWhenDisabled(bool on)
{
    m_adjustsImageDisabled = on;
    setNeedsDisplay();
}

void UIButton::setReversesTitleShadowWhenHighlighted(bool on)
{
    m_reversesShadow = on;
    updateContent();
}

void UIButton::setContentEdgeInsets(const UIEdgeInsets &insets)
{
    m_contentInsets = insets;
    // Insets change only where the subviews go, so a layout pass is enough and no state lookup is
    // needed.
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(const UIEdgeInsets &insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void UIButton::setImageEdgeInsets(const UIEdgeInsets &insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

void UIButton::stateChanged()
{
    // The shadow falls the other way while pressed.
    const bool reverse = m_reversesShadow && isHighlighted();
    // The offset is negated only when the wanted direction differs from the recorded one, so
    // repeated calls in one state don't flip it again. An offset of (0, -1) becomes (0, 1) on
    // press and (0, -1) again on release.
    if (reverse != m_shadowReversed) {
        m_shadowReversed = reverse;
        const QSizeF o = m_titleLabel->shadowOffset();
        m_titleLabel->setShadowOffset(QSizeF(-o.width(), -o.height()));
    }
    if (isHighlighted() && m_showsTouch) {
        // A press during a fade must stop the pending step, or that step would dim the glow just
        // set to full.
        PlatformScheduler::cancel(m_glowTask);
        m_glowTask = 0;
        m_glow = 1;
    } else if (!isHighlighted() && m_glow > 0) {
        fadeGlow();
    }
    updateContent();
    UIControl::stateChanged();
}

// Runs the fade as a chain of single steps, each scheduling the next. A call while a step is
// pending does nothing, so several state changes during a fade don't speed it up.
void UIButton::fadeGlow()
{
    if (m_glowTask && PlatformScheduler::isPending(m_glowTask))
        return;
    m_glowTask = PlatformScheduler::schedule(kGlowStep, this, [this] {
        // Cleared first, so that the nested fadeGlow() call below doesn't take this finished step
        // for a pending one.
        m_glowTask = 0;
        // Each step takes off (1/30) / 0.2, about a sixth, so a full glow is gone after about six
        // steps. qMax keeps it from going below zero.
        m_glow = qMax<qreal>(0, m_glow - kGlowStep / kGlowFadeSeconds);
        setNeedsDisplay();
        if (m_glow > 0 && !isHighlighted())
            fadeGlow();
    });
}

void UIButton::updateContent()
{
    // Calls that arrive before the constructor has made the label have nothing to fill in yet.
    if (!m_titleLabel)
        return;
    const unsigned s = state();
    m_titleLabel->setText(titleForState(s));
    m_titleLabel->setTextColor(titleColorForState(s));
    m_titleLabel->setShadowColor(titleShadowColorForState(s));
    m_imageView->setImage(imageForState(s));
    m_imageView->setAlpha(!isEnabled() && m_adjustsImageDisabled ? 0.5 : 1);
    setNeedsLayout();
    layoutIfNeeded();
    setNeedsDisplay();
}

// Ignores the offered size and measures the title on one line. A 20x20 image beside a 50x18 title
// gives 70x20; content insets of 5 on each side make it 80x30; a 60x44 background then raises it
// to 80x44. Title and image insets are not counted.
QSizeF UIButton::sizeThatFits(const QSizeF &) const
{
    const QSizeF img = currentImage().size();
    const QSizeF title = m_titleLabel->text().isEmpty()
        ? QSizeF()
        : UIStringDrawing::sizeWithFont(m_titleLabel->text(), m_titleLabel->font());
    QSizeF s(img.width() + title.width(), qMax(img.height(), title.height()));
    s += QSizeF(
        m_contentInsets.left + m_contentInsets.right, m_contentInsets.top + m_contentInsets.bottom);
    const QSizeF bg = currentBackgroundImage().size();
    return s.expandedTo(bg);
}

void UIButton::layoutSubviews()
{
    const QRectF content = UIEdgeInsetsInsetRect(bounds(), m_contentInsets);
    const UIImage img = currentImage();
    const QSizeF imgSize = img.isNull() ? QSizeF(0, 0) : img.size();
    // A title whose label wraps may take several lines of the room left.
    const bool wraps = m_titleLabel->lineBreakMode() == UILineBreakModeWordWrap
        || m_titleLabel->lineBreakMode() == UILineBreakModeCharacterWrap;
    // A label left at one line would not wrap, so the limit is lifted with 0. This has to come
    // before the measuring below, which picks its branch by the line count.
    if (wraps && m_titleLabel->numberOfLines() == 1)
        m_titleLabel->setNumberOfLines(0);
    const qreal titleRoom = qMax<qreal>(
        0, content.width() - imgSize.width() - m_titleInsets.left - m_titleInsets.right);
    QSizeF titleSize(0, 0);
    if (!m_titleLabel->text().isEmpty()) {
        if (m_titleLabel->numberOfLines() == 1) {
            titleSize = UIStringDrawing::sizeWithFont(m_titleLabel->text(), m_titleLabel->font());
            // A title too wide for the room is cut to it, leaving the label to truncate the text
            // by its line break mode.
            titleSize.setWidth(qMin(titleSize.width(), titleRoom));
        } else {
            titleSize = UIStringDrawing::sizeWithFontConstrainedToSizeLineBreakMode(
                m_titleLabel->text(), m_titleLabel->font(),
                QSizeF(titleRoom, qMax<qreal>(content.height(), 1)), m_titleLabel->lineBreakMode());
            // A positive line count also caps the height: two lines of height 18 allow at most 36.
            if (m_titleLabel->numberOfLines() > 0)
                titleSize.setHeight(qMin(titleSize.height(),
                    UIStringDrawing::lineHeight(m_titleLabel->font())
                        * m_titleLabel->numberOfLines()));
        }
    }
    const qreal total = imgSize.width() + titleSize.width();
    // Image and title are centred as one block. In a content width of 100, a 20 wide image and a
    // 40 wide title start at 20, with the title at 40.
    qreal x = content.left() + (content.width() - total) / 2;
    if (contentHorizontalAlignment() == UIControlContentHorizontalAlignmentLeft)
        x = content.left();
    else if (contentHorizontalAlignment() == UIControlContentHorizontalAlignmentRight)
        x = content.right() - total;
    // Fill has no case of its own and is centred here; the title's rectangle is stretched further
    // down.
    auto yFor = [&](qreal h) {
        switch (contentVerticalAlignment()) {
        case UIControlContentVerticalAlignmentTop:
            return content.top();
        case UIControlContentVerticalAlignmentBottom:
            return content.bottom() - h;
        default:
            return content.top() + (content.height() - h) / 2;
        }
    };
    QRectF imgRect(x, yFor(imgSize.height()), imgSize.width(), imgSize.height());
    QRectF titleRect(
        x + imgSize.width(), yFor(titleSize.height()), titleSize.width(), titleSize.height());
    if (contentHorizontalAlignment() == UIControlContentHorizontalAlignmentFill) {
        titleRect.setLeft(content.left() + imgSize.width());
        titleRect.setRight(content.right());
    }
    if (contentVerticalAlignment() == UIControlContentVerticalAlignmentFill) {
        titleRect.setTop(content.top());
        titleRect.setBottom(content.bottom());
    }
    // Image and title insets are applied last, so they move or shrink each rectangle without
    // shifting the other.
    m_imageView->setFrame(UIEdgeInsetsInsetRect(imgRect, m_imageInsets));
    m_titleLabel->setFrame(UIEdgeInsetsInsetRect(titleRect, m_titleInsets));
    m_imageView->setHidden(img.isNull());
    m_titleLabel->setHidden(m_titleLabel->text().isEmpty());
}

void UIButton::drawRect(QPainter *painter, const QRectF &rect)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (m_type == UIButtonTypeRoundedRect && currentBackgroundImage().isNull()) {
        // Half a point inward keeps the one-point outline inside the rectangle.
        const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
        if (isHighlighted()) {
            QLinearGradient g(box.topLeft(), box.bottomLeft());
            g.setColorAt(0, QColor(5, 140, 245));
            g.setColorAt(1, QColor(1, 93, 230));
            painter->setBrush(g);
        } else {
            painter->setBrush(Qt::white);
        }
        painter->setPen(QPen(QColor(0x8a, 0x8e, 0x96), 1));
        painter->drawRoundedRect(box, 9, 9);
    }
    const UIImage bg = currentBackgroundImage();
    if (!bg.isNull()) {
        const qreal opacity = !isEnabled() && m_adjustsImageDisabled ? 0.5 : 1;
        // Through lookup(), a highlighted state without an image answers with the normal one, so
        // equal images mean there is no separate pressed picture.
        if (isHighlighted() && m_adjustsImageHighlighted
            && backgroundImageForState(UIControlStateHighlighted)
                   .isSameAs(backgroundImageForState(UIControlStateNormal))) {
            // No picture of its own for the pressed state: the normal one darkened
            // where it has pixels.
            QImage dark = bg.toQImage(2);
            {
                QPainter p(&dark);
                p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
                p.fillRect(dark.rect(), QColor(0, 0, 0, 90));
            }
            UIImage::fromQImage(dark, 2).drawInRect(painter, rect, opacity);
        } else {
            bg.drawInRect(painter, rect, opacity);
        }
    }
    if (m_showsTouch && m_glow > 0) {
        const QPointF c = rect.center();
        const qreal r = 20;
        QRadialGradient g(c, r);
        QColor white(Qt::white);
        // The centre's opacity follows the fade: a glow of 0.5 gives 0.45, falling to zero at the
        // edge of the circle.
        white.setAlphaF(float(0.9 * m_glow));
        g.setColorAt(0, white);
        white.setAlphaF(0);
        g.setColorAt(1, white);
        painter->setPen(Qt::NoPen);
        painter->setBrush(g);
        painter->drawEllipse(c, r, r);
    }
}
