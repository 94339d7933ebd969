#pragma once

#include "UIFont.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <limits>

class QPainter;

enum UILineBreakMode {
    UILineBreakModeWordWrap,
    UILineBreakModeCharacterWrap,
    UILineBreakModeClip,
    UILineBreakModeHeadTruncation,
    UILineBreakModeTailTruncation,
    UILineBreakModeMiddleTruncation,
};

enum UITextAlignment {
    UITextAlignmentLeft,
    UITextAlignmentCenter,
    UITextAlignmentRight,
};

// Measuring and drawing of plain text in points, as labels and buttons do it:
// the text is never read as markup; "\n" breaks a line. Lines wrap at word
// boundaries (or anywhere in character-wrap mode) within the width, up to a
// number of lines; a text that does not fit is cut at its end (or head or
// middle) with "…", or clipped in clip mode.
class UIStringDrawing
{
public:
    static constexpr qreal kUnlimited = std::numeric_limits<qreal>::max() / 4;

    struct Line
    {
        QString text;
        qreal width = 0;
    };

    // The lines of `text` in `font` within `width`: at most `maxLines`
    // (0 = as many as it takes). With maxLines 1 the text stays one line
    // (its line breaks become spaces) and is cut to the width by `mode`.
    static QList<Line> layoutLines(
        const QString &text, const UIFont &font, qreal width, int maxLines, UILineBreakMode mode);
    static qreal lineHeight(const UIFont &font);

    // The size of the text on one line.
    static QSizeF sizeWithFont(const QString &text, const UIFont &font);
    // On one line, cut to `width`.
    static QSizeF sizeWithFontForWidthLineBreakMode(
        const QString &text, const UIFont &font, qreal width, UILineBreakMode mode);
    // Wrapped within `size` (as many lines as fit its height).
    static QSizeF sizeWithFontConstrainedToSizeLineBreakMode(
        const QString &text, const UIFont &font, const QSizeF &size, UILineBreakMode mode);
    // The largest font size from `font`'s down to `minFontSize` (whole
    // points) at which the text fits `width` on one line; the minimum when
    // none does.
    static qreal fittingFontSize(
        const QString &text, const UIFont &font, qreal minFontSize, qreal width);

    // Draws the text wrapped in `rect` from its top, each line aligned;
    // answers the size used.
    static QSizeF drawInRect(QPainter *painter, const QString &text, const QRectF &rect,
        const UIFont &font, UILineBreakMode mode, UITextAlignment alignment, int maxLines = 0);
    // Draws laid-out lines from `top`, aligned within [left, left + width].
    static void drawLines(QPainter *painter, const QList<Line> &lines, const UIFont &font,
        qreal left, qreal top, qreal width, UITextAlignment alignment);
};
