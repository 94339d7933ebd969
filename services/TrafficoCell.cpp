/*
 * Builds the row's subviews once, at fixed frames; the table's code fills them through the
 * accessors for each news item.
 */
#include "TrafficoCell.h"

#include "UIFont.h"

TrafficoCell::TrafficoCell(UITableViewCellStyle style, const QString &reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setClipsToBounds(true);
    setSelectionStyle(UITableViewCellSelectionStyleGray);

    // Black in both states keeps the text from changing colour while the row is selected, and the
    // clear background lets the selection show through.
    const auto makeLabel = [this](const QRectF &frame, const UIFont &font) {
        auto *label = new UILabel(frame);
        label->setFont(font);
        label->setTextColor(UIColor::blackColor());
        label->setHighlightedTextColor(UIColor::blackColor());
        label->setBackgroundColor(UIColor::clearColor());
        contentView()->addSubview(label);
        return label;
    };
    m_ora = makeLabel(kOraFrame, UIFont::boldSystemFontOfSize(14));
    m_ora->setTextAlignment(UITextAlignmentRight);
    m_titolo = makeLabel(kTitoloFrame, UIFont::boldSystemFontOfSize(14));
    m_descrizione = makeLabel(kDescrizioneFrame, UIFont::systemFontOfSize(12));
    // Four lines share the frame's 60 points, 15 for each line of 12-point text.
    m_descrizione->setNumberOfLines(4);

    m_imageView = new UIImageView(kImageFrame);
    contentView()->addSubview(m_imageView);
}
