/*
 * Lays out a forecast row once, as fixed white labels and icons in the content view, and leaves
 * the texts, most images and any change of layout to whoever fills the cell.
 */
#include "PrevisioniCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UILabel.h"

PrevisioniCell::PrevisioniCell(UITableViewCellStyle style, const QString &reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    // These frames overlap on purpose of the layout: the fourth value lies within the third, and
    // the fifth covers the two right-hand icons. The fourth and fifth therefore start hidden, and
    // showing them means moving or hiding what lies beneath.
    m_hour = addLabel(QRectF(0, 0, 30, 33), 14, true, false);
    m_firstIcon = addIcon(QRectF(28, 4, 25, 25));
    m_smallIcon = addIcon(QRectF(50, 7.5, 18, 18));
    m_smallIcon->setTag(100);
    m_smallIcon->setContentMode(UIViewContentModeScaleAspectFit);
    m_firstValue = addLabel(QRectF(65, 0, 40, 33), 13, true, true);
    m_secondValue = addLabel(QRectF(110, 0, 100, 33), 12, false, true);
    m_thirdValue = addLabel(QRectF(210, 0, 60, 33), 12, false, true);
    m_fourthValue = addLabel(QRectF(220, 0, 40, 33), 12, true, true);
    m_fourthValue->setHidden(true);
    m_secondIcon = addIcon(QRectF(279, 7, 11, 19));
    m_thirdIcon = addIcon(QRectF(260, 4, 25, 25));
    m_thirdIcon->setTag(101);
    m_fifthValue = addLabel(QRectF(260, 0, 40, 33), 12, true, true);
    m_fifthValue->setHidden(true);
    setBackgroundColor(UIColor::colorWithPatternImage(
        UIImage::imageNamed(QStringLiteral("previsioniRowBackground"))));
}

// The content view holds the label, while the members only keep guarded pointers to it. The
// highlighted colour equals the normal one, so the text stays white while the row is selected.
UILabel *PrevisioniCell::addLabel(const QRectF &frame, qreal fontSize, bool centred, bool shrinks)
{
    auto *label = new UILabel(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    label->setHighlightedTextColor(UIColor::whiteColor());
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setTextAlignment(centred ? UITextAlignmentCenter : UITextAlignmentLeft);
    label->setAdjustsFontSizeToFitWidth(shrinks);
    contentView()->addSubview(label);
    return label;
}

UIImageView *PrevisioniCell::addIcon(const QRectF &frame)
{
    auto *icon = new UIImageView(frame);
    contentView()->addSubview(icon);
    return icon;
}

void PrevisioniCell::impostaImgFlag(const UIImage &image)
{
    m_smallIcon->setImage(image);
}

void PrevisioniCell::impostaImgThirdIcon(const UIImage &image)
{
    m_thirdIcon->setImage(image);
}
