#include "UILabel.h"

#include <QPainter>

namespace {
// No shrunk text goes below this size, whatever the label's minimum: smaller
// is no longer readable on the phone's screen, and a cut text is better than
// an unreadable one.
constexpr qreal kReadableFont = 9;
} // namespace

UILabel::UILabel(const QRectF &frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    setUserInteractionEnabled(false);
}

void UILabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setNeedsDisplay();
}

void UILabel::setFont(const UIFont &font)
{
    m_font = font;
    setNeedsDisplay();
}

void UILabel::setTextColor(const UIColor &color)
{
    m_textColor = color.isValid() ? color : UIColor::blackColor();
    setNeedsDisplay();
}

void UILabel::setHighlightedTextColor(const UIColor &color)
{
    m_highlightedTextColor = color;
    setNeedsDisplay();
}

void UILabel::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UILabel::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void UILabel::setTextAlignment(UITextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void UILabel::setLineBreakMode(UILineBreakMode mode)
{
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines)
{
    m_numberOfLines = qMax(0, lines);
    setNeedsDisplay();
}

void UILabel::setShadowColor(const UIColor &color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void UILabel::setShadowOffset(const QSizeF &offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjustsFontSize = on;
    setNeedsDisplay();
}

void UILabel::setMinimumFontSize(qreal size)
{
    m_minimumFontSize = qMax<qreal>(0, size);
    setNeedsDisplay();
}

void UILabel::setBaselineAdjustment(UIBaselineAdjustment adjustment)
{
    m_baselineAdjustment = adjustment;
    setNeedsDisplay();
}

UIFont UILabel::fontFor(const QRectF &rect) const
{
    if (!m_adjustsFontSize || m_numberOfLines != 1 || m_text.isEmpty())
        return m_font;
    const qreal min = qMax(m_minimumFontSize, kReadableFont);
    const qreal size = UIStringDrawing::fittingFontSize(m_text, m_font, min, rect.width());
    return size == m_font.pointSize() ? m_font : m_font.fontWithSize(size);
}

int UILabel::linesFor(const QRectF &rect, const UIFont &font) const
{
    if (m_numberOfLines == 1)
        return 1;
    const int fit = qMax(1, int(rect.height() / UIStringDrawing::lineHeight(font)));
    return m_numberOfLines == 0 ? fit : qMin(fit, m_numberOfLines);
}

qreal UILabel::actualFontSize() const
{
    return fontFor(presentationBounds()).pointSize();
}

QList<UIStringDrawing::Line> UILabel::visibleLines() const
{
    const QRectF r = presentationBounds();
    const UIFont f = fontFor(r);
    return UIStringDrawing::layoutLines(m_text, f, r.width(), linesFor(r, f), m_lineBreakMode);
}

qreal UILabel::textTop(const QRectF &rect, const UIFont &font, int lineCount) const
{
    const qreal lh = UIStringDrawing::lineHeight(font);
    if (font.pointSize() != m_font.pointSize()
        && m_baselineAdjustment == UIBaselineAdjustmentAlignBaselines) {
        // Keep the baseline where the full-size font would have put it.
        const qreal fullLh = UIStringDrawing::lineHeight(m_font);
        const qreal fullBaseline = rect.top() + (rect.height() - fullLh) / 2
            + (fullLh - m_font.lineHeight()) / 2 + m_font.ascender();
        return fullBaseline - font.ascender() - (lh - font.lineHeight()) / 2;
    }
    return rect.top() + (rect.height() - lh * lineCount) / 2;
}

QRectF UILabel::textRectForBoundsLimitedToNumberOfLines(
    const QRectF &bounds, int numberOfLines) const
{
    if (m_text.isEmpty())
        return QRectF();
    const UIFont font = fontFor(bounds);
    int limit = linesFor(bounds, font);
    if (numberOfLines > 0)
        limit = qMin(limit, numberOfLines);
    const QList<UIStringDrawing::Line> lines
        = UIStringDrawing::layoutLines(m_text, font, bounds.width(), limit, m_lineBreakMode);
    qreal width = 0;
    for (const auto &l : lines)
        width = qMax(width, l.width);
    qreal left = bounds.left();
    if (m_alignment == UITextAlignmentCenter)
        left += (bounds.width() - width) / 2;
    else if (m_alignment == UITextAlignmentRight)
        left += bounds.width() - width;
    return QRectF(left, textTop(bounds, font, int(lines.size())), width,
        UIStringDrawing::lineHeight(font) * lines.size());
}

void UILabel::drawRect(QPainter *painter, const QRectF &rect)
{
    if (m_text.isEmpty())
        return;
    const UIFont font = fontFor(rect);
    const QList<UIStringDrawing::Line> lines = UIStringDrawing::layoutLines(
        m_text, font, rect.width(), linesFor(rect, font), m_lineBreakMode);
    const qreal top = textTop(rect, font, int(lines.size()));
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    if (m_shadowColor.isValid() && !m_shadowColor.isClear()) {
        painter->setPen(m_shadowColor.toQColor());
        UIStringDrawing::drawLines(painter, lines, font, rect.left() + m_shadowOffset.width(),
            top + m_shadowOffset.height(), rect.width(), m_alignment);
    }
    UIColor color = m_textColor;
    if (m_highlighted && m_highlightedTextColor.isValid())
        color = m_highlightedTextColor;
    if (!m_enabled)
        color = color.colorWithAlphaComponent(color.alpha() * 0.45);
    painter->setPen(color.toQColor());
    UIStringDrawing::drawLines(painter, lines, font, rect.left(), top, rect.width(), m_alignment);
}

QSizeF UILabel::sizeThatFits(const QSizeF &size) const
{
    if (m_text.isEmpty())
        return QSizeF(0, 0);
    if (m_numberOfLines == 1)
        return UIStringDrawing::sizeWithFont(m_text, m_font);
    const qreal width = size.width() > 0 ? size.width() : UIStringDrawing::kUnlimited;
    QList<UIStringDrawing::Line> lines
        = UIStringDrawing::layoutLines(m_text, m_font, width, m_numberOfLines, m_lineBreakMode);
    qreal w = 0;
    for (const auto &l : lines)
        w = qMax(w, l.width);
    return QSizeF(std::ceil(w), UIStringDrawing::lineHeight(m_font) * lines.size());
}

QSizeF UILabel::sizeOfText(
    const QString &text, const UIFont &font, qreal width, UILineBreakMode mode)
{
    return UIStringDrawing::sizeWithFontConstrainedToSizeLineBreakMode(
        text, font, QSizeF(width, UIStringDrawing::kUnlimited), mode);
}
