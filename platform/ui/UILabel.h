#pragma once

#include "UIFont.h"
#include "UIStringDrawing.h"
#include "UIView.h"

#include <memory>

enum UIBaselineAdjustment {
    UIBaselineAdjustmentAlignBaselines,
    UIBaselineAdjustmentAlignCenters,
    UIBaselineAdjustmentNone,
};

// Read-only text, drawn as plain text (a "<b>" in it shows as written),
// centred vertically in the bounds. As on the phone, a new label has a white
// background, black text in the system font of 17 points, one line cut at
// its tail, a shadow offset of (0, -1) once a shadow colour is set, and takes
// no touches.
class UILabel : public UIView
{
    Q_OBJECT
public:
    explicit UILabel(const QRectF &frame = QRectF());
    ~UILabel() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    UIFont font() const { return m_font; }
    void setFont(const UIFont &font);
    UIColor textColor() const { return m_textColor; }
    void setTextColor(const UIColor &color);
    UIColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const UIColor &color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    UITextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(UITextAlignment alignment);
    UILineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(UILineBreakMode mode);
    // 0 = as many lines as the height holds.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    UIColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const UIColor &color);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF &offset);
    // One-line labels only: the font shrinks until the text fits the width,
    // not below minimumFontSize nor below a readable 9 points; what still does
    // not fit is then cut.
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    qreal minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(qreal size);
    UIBaselineAdjustment baselineAdjustment() const { return m_baselineAdjustment; }
    void setBaselineAdjustment(UIBaselineAdjustment adjustment);

    // What a draw would show now: the font size after shrinking and the lines.
    qreal actualFontSize() const;
    QList<UIStringDrawing::Line> visibleLines() const;
    // Where a draw within `bounds` puts the text (its shadow aside), at most
    // `numberOfLines` lines (0 = the label's own limit); empty for no text.
    QRectF textRectForBoundsLimitedToNumberOfLines(const QRectF &bounds, int numberOfLines) const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void drawRect(QPainter *painter, const QRectF &rect) override;

    // The size `text` takes in `font` within `width` (unlimited lines).
    static QSizeF sizeOfText(const QString &text, const UIFont &font,
        qreal width = UIStringDrawing::kUnlimited, UILineBreakMode mode = UILineBreakModeWordWrap);

private:
    struct Layout;
    int linesFor(const QRectF &rect, const UIFont &font) const;
    UIFont fontFor(const QRectF &rect) const;
    qreal textTop(const QRectF &rect, const UIFont &font, int lineCount) const;
    // Where a line `lineWidth` wide starts in a box `width` wide from `left`.
    qreal lineLeft(qreal left, qreal width, qreal lineWidth) const;
    // The text laid out for bounds of rect's size: kept until the text, the
    // font, the size or a property that places the lines changes, so that a
    // paint neither measures nor shapes the text again. Colours, shadow and
    // alignment are applied as it is drawn.
    const Layout &layoutFor(const QRectF &rect) const;
    void relayout();

    QString m_text;
    UIFont m_font = UIFont::systemFontOfSize(17);
    UIColor m_textColor = UIColor::blackColor();
    UIColor m_highlightedTextColor;
    UIColor m_shadowColor;
    QSizeF m_shadowOffset { 0, -1 };
    UITextAlignment m_alignment = UITextAlignmentLeft;
    UILineBreakMode m_lineBreakMode = UILineBreakModeTailTruncation;
    UIBaselineAdjustment m_baselineAdjustment = UIBaselineAdjustmentAlignBaselines;
    int m_numberOfLines = 1;
    qreal m_minimumFontSize = 0;
    bool m_adjustsFontSize = false;
    bool m_highlighted = false;
    bool m_enabled = true;
    mutable std::unique_ptr<Layout> m_layout;
};
