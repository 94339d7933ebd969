/*
 * Builds one report row by hand: three white labels and an image view at fixed places in the
 * content view, left empty for the table's data source to fill.
 */
#include "SegnalazioniCell.h"

#include "UIImageView.h"
#include "UILabel.h"

SegnalazioniCell::SegnalazioniCell(UITableViewCellStyle style, const QString &reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    const auto makeLabel = [this](const QRectF &frame, const UIFont &font) {
        auto *label = new UILabel(frame);
        label->setFont(font);
        label->setTextColor(UIColor::whiteColor());
        label->setHighlightedTextColor(UIColor::whiteColor());
        label->setBackgroundColor(UIColor::clearColor());
        contentView()->addSubview(label);
        return label;
    };
    // The columns span 10 to 60, 70 to 220, 221 to 271 and 282 to 307, so a wider one would run
    // into its neighbour.
    m_ora = makeLabel(QRectF(10, 0, 50, 44), UIFont::boldSystemFontOfSize(14));
    m_ora->setTextAlignment(UITextAlignmentCenter);
    m_reporter = makeLabel(QRectF(70, 0, 150, 44), UIFont::systemFontOfSize(14));
    m_temperatura = makeLabel(QRectF(221, 0, 50, 44), UIFont::systemFontOfSize(14));
    m_temperatura->setTextAlignment(UITextAlignmentCenter);

    m_simbolo = new UIImageView(QRectF(282, 10, 25, 25));
    contentView()->addSubview(m_simbolo);
}
