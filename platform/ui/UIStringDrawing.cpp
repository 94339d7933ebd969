#include "UIStringDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

Qt::TextElideMode elideMode(UILineBreakMode mode)
{
    switch (mode) {
    case UILineBreakModeHeadTruncation:
        return Qt::ElideLeft;
    case UILineBreakModeMiddleTruncation:
        return Qt::ElideMiddle;
    case UILineBreakModeTailTruncation:
        return Qt::ElideRight;
    default:
        return Qt::ElideNone;
    }
}

QString fitOneLine(const QString &text, const QFontMetricsF &fm, qreal width, UILineBreakMode mode)
{
    const Qt::TextElideMode elide = elideMode(mode);
    if (elide == Qt::ElideNone || fm.horizontalAdvance(text) <= width)
        return text;
    return fm.elidedText(text, elide, width);
}

QString normalizedBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

qreal UIStringDrawing::lineHeight(const UIFont &font)
{
    return std::ceil(font.lineHeight());
}

QList<UIStringDrawing::Line> UIStringDrawing::layoutLines(
    const QString &input, const UIFont &font, qreal width, int maxLines, UILineBreakMode mode)
{
    const QFont qf = font.toQFont();
    const QFontMetricsF fm(qf);
    const QString text = normalizedBreaks(input);
    QList<Line> out;
    if (text.isEmpty())
        return out;
    if (width <= 0)
        width = 0;

    if (maxLines == 1) {
        QString one = text;
        one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString shown = fitOneLine(one, fm, width, mode);
        out.append({ shown, qMin(fm.horizontalAdvance(shown), width) });
        return out;
    }

    // Wrap each paragraph; remember where each line starts in the whole text
    // so that the last allowed line can take the rest of it.
    struct Piece
    {
        int start;
        int length;
    };
    QList<Piece> pieces;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    int offset = 0;
    for (const QString &par : paragraphs) {
        if (par.isEmpty()) {
            pieces.append({ offset, 0 });
        } else {
            QTextLayout layout(par, qf);
            QTextOption option;
            option.setWrapMode(mode == UILineBreakModeCharacterWrap
                    ? QTextOption::WrapAnywhere
                    : QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(width);
                pieces.append({ offset + line.textStart(), line.textLength() });
            }
            layout.endLayout();
        }
        offset += int(par.size()) + 1;
    }

    const int count = maxLines > 0 ? qMin(maxLines, int(pieces.size())) : int(pieces.size());
    for (int i = 0; i < count; ++i) {
        const Piece &p = pieces.at(i);
        QString lineText = text.mid(p.start, p.length);
        while (lineText.endsWith(QLatin1Char(' ')))
            lineText.chop(1);
        const bool last = i == count - 1 && count < pieces.size();
        if (last) {
            // More text than lines: the last line holds the rest, cut.
            QString rest = text.mid(p.start);
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (elideMode(mode) != Qt::ElideNone)
                lineText = fm.elidedText(rest, elideMode(mode), width);
        }
        out.append({ lineText, qMin(fm.horizontalAdvance(lineText), width) });
    }
    return out;
}

QSizeF UIStringDrawing::sizeWithFont(const QString &text, const UIFont &font)
{
    return sizeWithFontForWidthLineBreakMode(text, font, kUnlimited, UILineBreakModeClip);
}

QSizeF UIStringDrawing::sizeWithFontForWidthLineBreakMode(
    const QString &text, const UIFont &font, qreal width, UILineBreakMode mode)
{
    const QList<Line> lines = layoutLines(text, font, width, 1, mode);
    const qreal w = lines.isEmpty() ? 0 : lines.first().width;
    return QSizeF(std::ceil(w), lineHeight(font));
}

QSizeF UIStringDrawing::sizeWithFontConstrainedToSizeLineBreakMode(
    const QString &text, const UIFont &font, const QSizeF &size, UILineBreakMode mode)
{
    const qreal lh = lineHeight(font);
    const int fit = size.height() >= kUnlimited ? 0 : qMax(1, int(size.height() / lh));
    const QList<Line> lines = layoutLines(text, font, size.width(), fit, mode);
    qreal w = 0;
    for (const Line &l : lines)
        w = qMax(w, l.width);
    return QSizeF(std::ceil(w), lh * lines.size());
}

qreal UIStringDrawing::fittingFontSize(
    const QString &text, const UIFont &font, qreal minFontSize, qreal width)
{
    QString one = normalizedBreaks(text);
    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qreal size = font.pointSize();
    const qreal floor = qMin(size, qMax<qreal>(1, minFontSize));
    while (size > floor) {
        if (QFontMetricsF(font.fontWithSize(size).toQFont()).horizontalAdvance(one) <= width)
            return size;
        size = qMax(floor, size - 1);
    }
    return floor;
}

void UIStringDrawing::drawLines(QPainter *painter, const QList<Line> &lines, const UIFont &font,
    qreal left, qreal top, qreal width, UITextAlignment alignment)
{
    const qreal lh = lineHeight(font);
    painter->setFont(font.toQFont());
    qreal y = top + font.ascender() + (lh - font.lineHeight()) / 2;
    for (const Line &l : lines) {
        qreal x = left;
        if (alignment == UITextAlignmentCenter)
            x = left + (width - l.width) / 2;
        else if (alignment == UITextAlignmentRight)
            x = left + width - l.width;
        // QPainter::drawText with a point draws the string as it is: no markup.
        painter->drawText(QPointF(x, y), l.text);
        y += lh;
    }
}

QSizeF UIStringDrawing::drawInRect(QPainter *painter, const QString &text, const QRectF &rect,
    const UIFont &font, UILineBreakMode mode, UITextAlignment alignment, int maxLines)
{
    const qreal lh = lineHeight(font);
    int fit = qMax(1, int(rect.height() / lh));
    if (maxLines > 0)
        fit = qMin(fit, maxLines);
    const QList<Line> lines = layoutLines(text, font, rect.width(), fit, mode);
    drawLines(painter, lines, font, rect.left(), rect.top(), rect.width(), alignment);
    qreal w = 0;
    for (const Line &l : lines)
        w = qMax(w, l.width);
    return QSizeF(w, lh * lines.size());
}
