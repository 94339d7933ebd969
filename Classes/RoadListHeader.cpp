/*
 * Builds the strip from a coloured view and one label set 10 points in from the left.
 */
#include "RoadListHeader.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UIView.h"

UIView *RoadListHeader::make(const QString &title)
{
    auto *header = new UIView(QRectF(0, 0, 320, kHeight));
    // Alpha covers the subviews too, so the title fades with the strip.
    header->setAlpha(0.8);
    header->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(red(), green(), blue(), 1.0));
    auto *label = new UILabel(QRectF(10, 0, 310, kHeight));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::blackColor());
    label->setFont(UIFont::boldSystemFontOfSize(14));
    label->setText(title);
    header->addSubview(label);
    return header;
}
