/*
 * Lays out one video row: the constructor creates a clear background, a picture and two labels at
 * fixed places, and the list fills them in through the accessors.
 */
#include "MovieCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UILabel.h"

namespace {

UILabel *makeLabel(const QRectF &frame, const UIFont &font)
{
    auto *label = new UILabel(frame);
    label->setFont(font);
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    // Selection turns the row grey, where white text would be hard to read.
    label->setHighlightedTextColor(UIColor::blackColor());
    return label;
}

} // namespace

MovieCell::MovieCell(UITableViewCellStyle style, const QString &reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(UITableViewCellSelectionStyleGray);
    auto *background = new UIView(QRectF(QPointF(), bounds().size()));
    background->setBackgroundColor(UIColor::clearColor());
    background->setAutoresizingMask(
        UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    setBackgroundView(background);

    // The picture ends at 100 across and 107 down, inside the video list's 123-point rows; the
    // labels start at 110 and run to 320.
    m_imageView = new UIImageView(QRectF(15, 20, 85, 87));
    m_title = makeLabel(QRectF(110, 30, 210, 30), UIFont::boldSystemFontOfSize(18));
    m_subtitle = makeLabel(QRectF(110, 60, 210, 30), UIFont::systemFontOfSize(14));
    contentView()->addSubview(m_imageView);
    contentView()->addSubview(m_title);
    contentView()->addSubview(m_subtitle);
}
