/*
 * Builds the subviews of one row, two labels and two icons, at fixed places in the content view.
 * Only their layout and style are set here; texts and pictures are left to the code that fills the
 * row.
 */
#include "FrontCell.h"

#include "UIImageView.h"
#include "UILabel.h"

FrontCell::FrontCell(UITableViewCellStyle style, const QString &reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyleGray);

    const auto makeLabel = [this](const QRectF &frame, const UIFont &font) {
        auto *label = new UILabel(frame);
        label->setFont(font);
        label->setTextColor(UIColor::whiteColor());
        label->setHighlightedTextColor(UIColor::blackColor());
        label->setBackgroundColor(UIColor::clearColor());
        contentView()->addSubview(label);
        return label;
    };
    m_day = makeLabel(QRectF(10, 0, 160, 44), UIFont::boldSystemFontOfSize(14));
    m_temperature = makeLabel(QRectF(180, 0, 70, 44), UIFont::systemFontOfSize(14));
    m_temperature->setTextAlignment(UITextAlignmentCenter);
    // "-12°C / -3°C" is wider than the column at 14 points.
    m_temperature->setAdjustsFontSizeToFitWidth(true);
    // The text shrinks from 14 points to no less than 10.
    m_temperature->setMinimumFontSize(10);

    // The symbol spans 250 to 275 and the flag starts at 275, so widening one means moving the
    // other.
    m_symbol = new UIImageView(QRectF(250, 10, 25, 25));
    contentView()->addSubview(m_symbol);
    m_flag = new UIImageView(QRectF(275, 14, 18, 18));
    contentView()->addSubview(m_flag);
}
