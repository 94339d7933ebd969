/*
 * Lays out and paints a piece of text. drawRect, actualFontSize and visibleLines take their lines
 * and font from layoutFor, which picks a font, breaks the text, finds the first baseline and keeps
 * the result for the current size. Setters that can alter the lines or their vertical place call
 * relayout to discard it; the others only ask for a repaint. drawRect adds the shaped lines to the
 * kept layout on the first paint and applies alignment and colours each time.
 */
#include "UILabel.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

#include <vector>

namespace {
// No shrunk text goes below this size, whatever the label's minimum: smaller
// is no longer readable on the phone's screen, and a cut text is better than
// an unreadable one.
constexpr qreal kReadableFont = 9;
} // namespace

// One layout serves any rectangle of the same size: positions inside it are relative to the top
// left, and drawRect adds the rectangle's origin.
struct UILabel::Layout
{
    QSizeF size; // of the bounds it was made for
    UIFont font; // after shrinking
    QList<UIStringDrawing::Line> lines;
    qreal lineHeight = 0;
    qreal firstBaseline = 0; // from the top of the bounds
    // Each line shaped once (on its first paint), with its baseline at y 0.
    std::vector<std::unique_ptr<QTextLayout>> shaped;
};

UILabel::UILabel(const QRectF &frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    setUserInteractionEnabled(false);
}

// Defined here, where Layout is complete, because unique_ptr needs the full type to delete it.
UILabel::~UILabel() = default;

void UILabel::relayout()
{
    m_layout.reset();
    setNeedsDisplay();
}

void UILabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    relayout();
}

void UILabel::setFont(const UIFont &font)
{
    m_font = font;
    relayout();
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
    // The layout is kept: lineLeft applies the alignment at each paint.
    m_alignment = alignment;
    setNeedsDisplay();
}

void UILabel::setLineBreakMode(UILineBreakMode mode)
{
    m_lineBreakMode = mode;
    relayout();
}

void UILabel::setNumberOfLines(int lines)
{
    // A negative count becomes 0, which linesFor reads as no limit but the height.
    m_numberOfLines = qMax(0, lines);
    relayout();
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
    relayout();
}

void UILabel::setMinimumFontSize(qreal size)
{
    m_minimumFontSize = qMax<qreal>(0, size);
    relayout();
}

void UILabel::setBaselineAdjustment(UIBaselineAdjustment adjustment)
{
    m_baselineAdjustment = adjustment;
    relayout();
}

UIFont UILabel::fontFor(const QRectF &rect) const
{
    if (!m_adjustsFontSize || m_numberOfLines != 1 || m_text.isEmpty())
        return m_font;
    // The larger floor wins: a minimum of 0 gives 9, a minimum of 12 stays 12.
    const qreal min = qMax(m_minimumFontSize, kReadableFont);
    const qreal size = UIStringDrawing::fittingFontSize(m_text, m_font, min, rect.width());
    return size == m_font.pointSize() ? m_font : m_font.fontWithSize(size);
}

int UILabel::linesFor(const QRectF &rect, const UIFont &font) const
{
    if (m_numberOfLines == 1)
        return 1;
    // Counts whole lines but at least one: 50 points of height at 20 a line give 2, so a limit of
    // 5 still yields 2, and a box 10 high yields 1.
    const int fit = qMax(1, int(rect.height() / UIStringDrawing::lineHeight(font)));
    return m_numberOfLines == 0 ? fit : qMin(fit, m_numberOfLines);
}

const UILabel::Layout &UILabel::layoutFor(const QRectF &rect) const
{
    if (m_layout && m_layout->size == rect.size())
        return *m_layout;
    auto l = std::make_unique<Layout>();
    l->size = rect.size();
    const UIFont font = fontFor(rect);
    l->font = font;
    l->lines = UIStringDrawing::layoutLines(
        m_text, font, rect.width(), linesFor(rect, font), m_lineBreakMode);
    const qreal lh = UIStringDrawing::lineHeight(font);
    l->lineHeight = lh;
    const qreal top = textTop(QRectF(QPointF(0, 0), rect.size()), font, int(l->lines.size()));
    // Half of the extra line height goes above the glyphs: with top 10, ascender 14, lh 20 and a
    // font line height of 18, the baseline is at 10 + 14 + 1 = 25.
    l->firstBaseline = top + font.ascender() + (lh - font.lineHeight()) / 2;
    m_layout = std::move(l);
    return *m_layout;
}

qreal UILabel::actualFontSize() const
{
    return layoutFor(presentationBounds()).font.pointSize();
}

QList<UIStringDrawing::Line> UILabel::visibleLines() const
{
    return layoutFor(presentationBounds()).lines;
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
        // Undoes the sum layoutFor makes for firstBaseline, so that adding the small font's
        // ascender and half gap there gives fullBaseline again.
        return fullBaseline - font.ascender() - (lh - font.lineHeight()) / 2;
    }
    // Text taller than the box sticks out equally at both ends: one line of 20 in a height of 10
    // starts 5 above the top.
    return rect.top() + (rect.height() - lh * lineCount) / 2;
}

qreal UILabel::lineLeft(qreal left, qreal width, qreal lineWidth) const
{
    // In a width of 100, a line of 60 starts 20 in when centred and 40 in when right-aligned.
    if (m_alignment == UITextAlignmentCenter)
        return left + (width - lineWidth) / 2;
    if (m_alignment == UITextAlignmentRight)
        return left + width - lineWidth;
    return left;
}

QRectF UILabel::textRectForBoundsLimitedToNumberOfLines(
    const QRectF &bounds, int numberOfLines) const
{
    if (m_text.isEmpty())
        return QRectF();
    // Repeats layoutFor's steps without storing anything, since these bounds may differ from those
    // the kept layout is for.
    const UIFont font = fontFor(bounds);
    int limit = linesFor(bounds, font);
    if (numberOfLines > 0)
        limit = qMin(limit, numberOfLines);
    const QList<UIStringDrawing::Line> lines
        = UIStringDrawing::layoutLines(m_text, font, bounds.width(), limit, m_lineBreakMode);
    qreal width = 0;
    for (const auto &l : lines)
        width = qMax(width, l.width);
    return QRectF(lineLeft(bounds.left(), bounds.width(), width),
        textTop(bounds, font, int(lines.size())), width,
        UIStringDrawing::lineHeight(font) * lines.size());
}

void UILabel::drawRect(QPainter *painter, const QRectF &rect)
{
    if (m_text.isEmpty())
        return;
    const Layout &l = layoutFor(rect);
    if (l.shaped.empty()) {
        // As QPainter::drawText would shape it: one line, from its left end.
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(QGuiApplication::layoutDirection());
        // The same object as l, reached through m_layout because l is const.
        auto &shaped = m_layout->shaped;
        for (const auto &line : l.lines) {
            auto text = std::make_unique<QTextLayout>(line.text, l.font.toQFont());
            text->setTextOption(option);
            text->setCacheEnabled(true);
            text->beginLayout();
            QTextLine one = text->createLine();
            if (one.isValid()) {
                one.setLineWidth(UIStringDrawing::kUnlimited);
                // Lifts the line by its ascent so that its baseline is at 0; drawAt can then pass
                // baseline positions directly.
                one.setPosition(QPointF(0, -one.ascent()));
            }
            text->endLayout();
            shaped.push_back(std::move(text));
        }
    }
    const auto drawAt = [&](qreal left, qreal top) {
        qreal y = top + l.firstBaseline;
        for (qsizetype i = 0; i < l.lines.size(); ++i) {
            const qreal x = lineLeft(left, rect.width(), l.lines.at(i).width);
            l.shaped.at(i)->draw(painter, QPointF(x, y));
            y += l.lineHeight;
        }
    };
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // Painted before the text so that it lies underneath; both passes reuse the same shaped lines
    // with another pen.
    if (m_shadowColor.isValid() && !m_shadowColor.isClear()) {
        painter->setPen(m_shadowColor.toQColor());
        drawAt(rect.left() + m_shadowOffset.width(), rect.top() + m_shadowOffset.height());
    }
    UIColor color = m_textColor;
    if (m_highlighted && m_highlightedTextColor.isValid())
        color = m_highlightedTextColor;
    // Fades whichever colour was chosen; the shadow keeps its own strength.
    if (!m_enabled)
        color = color.colorWithAlphaComponent(color.alpha() * 0.45);
    painter->setPen(color.toQColor());
    drawAt(rect.left(), rect.top());
}

QSizeF UILabel::sizeThatFits(const QSizeF &size) const
{
    if (m_text.isEmpty())
        return QSizeF(0, 0);
    // Measured in the full font, not the shrunk one, and without regard to the offered width.
    if (m_numberOfLines == 1)
        return UIStringDrawing::sizeWithFont(m_text, m_font);
    const qreal width = size.width() > 0 ? size.width() : UIStringDrawing::kUnlimited;
    QList<UIStringDrawing::Line> lines
        = UIStringDrawing::layoutLines(m_text, m_font, width, m_numberOfLines, m_lineBreakMode);
    qreal w = 0;
    for (const auto &l : lines)
        w = qMax(w, l.width);
    // Rounding up leaves the widest line its room: 60.2 becomes 61, where 60 would be too narrow
    // for it.
    return QSizeF(std::ceil(w), UIStringDrawing::lineHeight(m_font) * lines.size());
}

QSizeF UILabel::sizeOfText(
    const QString &text, const UIFont &font, qreal width, UILineBreakMode mode)
{
    return UIStringDrawing::sizeWithFontConstrainedToSizeLineBreakMode(
        text, font, QSizeF(width, UIStringDrawing::kUnlimited), mode);
}
