/*
 * Creates the form row's caption and text field in the content view and keeps guarded pointers to
 * them; the form sets their contents for each row.
 */
#include "NuovaSegnalazioneCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITextField.h"

NuovaSegnalazioneCell::NuovaSegnalazioneCell(
    UITableViewCellStyle style, const QString &reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    // Has no size until the form gives it a frame.
    auto *label = new UILabel(QRectF());
    label->setHighlightedTextColor(UIColor::whiteColor());
    label->setAdjustsFontSizeToFitWidth(true);
    contentView()->addSubview(label);
    m_textLabel = label;

    // Starts at 120, clear of the form's usual caption, which ends at 115.
    auto *field = new UITextField(QRectF(120, 13, 175, 30));
    field->setFont(UIFont::boldSystemFontOfSize(14));
    field->setPlaceholder(QStringLiteral("-"));
    field->setTextColor(UIColor::blueColor());
    contentView()->addSubview(field);
    m_detailTextField = field;
}
