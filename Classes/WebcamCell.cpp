/*
 * Gives a webcam row its own two labels. Both constructors end in build(), which hands each label
 * to its setter, and the setter adds it to the content view.
 */
#include "WebcamCell.h"

#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

WebcamCell::WebcamCell(UITableViewCellStyle style, const QString &reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    build();
}

WebcamCell::WebcamCell(const QRectF &frame, const QString &reuseIdentifier)
    : UITableViewCell(frame, reuseIdentifier)
{
    build();
}

void WebcamCell::build()
{
    setClipsToBounds(true);
    setSelectionStyle(UITableViewCellSelectionStyleGray);

    auto *title = new UILabel(QRectF(10, 3, 300, 20));
    title->setFont(UIFont::boldSystemFontOfSize(16));
    title->setNumberOfLines(1);
    title->setTextColor(UIColor::whiteColor());
    title->setHighlightedTextColor(UIColor::blackColor());
    title->setBackgroundColor(UIColor::clearColor());
    setTextLabel(title);

    // The title spans y = 3 to 23 and this label starts at 20, so they overlap by 3 points; clear
    // backgrounds keep both readable.
    auto *detail = new UILabel(QRectF(10, 20, 300, 50));
    detail->setFont(UIFont::systemFontOfSize(12));
    detail->setNumberOfLines(3);
    detail->setTextColor(UIColor::whiteColor());
    detail->setHighlightedTextColor(UIColor::blackColor());
    detail->setBackgroundColor(UIColor::clearColor());
    setDetailTextLabel(detail);
}

void WebcamCell::setTextLabel(UILabel *label)
{
    // Without this check, setting the same label again would release it and then go on using it.
    if (label == m_textLabel)
        return;
    if (m_textLabel)
        m_textLabel->release();
    m_textLabel = label;
    if (label)
        contentView()->addSubview(label);
}

void WebcamCell::setDetailTextLabel(UILabel *label)
{
    if (label == m_detailTextLabel)
        return;
    if (m_detailTextLabel)
        m_detailTextLabel->release();
    // A null label empties the field and adds nothing.
    m_detailTextLabel = label;
    if (label)
        contentView()->addSubview(label);
}
