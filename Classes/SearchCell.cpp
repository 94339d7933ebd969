/*
 * Builds the two labels of a place row and maps location types to icon names.
 */
#include "SearchCell.h"

#include "UIFont.h"
#include "UILabel.h"

SearchCell::SearchCell(UITableViewCellStyle style, const QString &reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(UIColor::whiteColor());
    setSelectionStyle(UITableViewCellSelectionStyleGray);

    const auto makeLabel = [this](const QRectF &frame, const UIFont &font) {
        auto *label = new UILabel(frame);
        label->setFont(font);
        label->setHighlightedTextColor(UIColor::blackColor());
        // The frames overlap by 5 points (0 to 30 and 25 to 39), so an opaque background could
        // cover part of the other line.
        label->setBackgroundColor(UIColor::clearColor());
        // Long names and province names shrink rather than run under the
        // accessory.
        label->setAdjustsFontSizeToFitWidth(true);
        contentView()->addSubview(label);
        return label;
    };
    m_nome = makeLabel(QRectF(40, 0, 240, 30), UIFont::boldSystemFontOfSize(16));
    m_sottotitolo = makeLabel(QRectF(40, 25, 250, 14), UIFont::systemFontOfSize(12));
    // Only the normal colour changes; a highlighted row still shows this line in black.
    m_sottotitolo->setTextColor(UIColor::darkGrayColor());
}

QString SearchCell::iconNameForType(int type)
{
    static const char *const icons[] = { "citta", "ombrellone", "mare", "surf", "snow",
        "autostrada", "tratto", "casello", "webcam", "realtime" };
    // Type 0 and anything outside the array read entry 0: 4 gives "snow", 12 gives "citta".
    if (type < 1 || type > 9)
        type = 0;
    return QString::fromLatin1(icons[type]);
}
