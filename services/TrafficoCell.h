#pragma once

#include "UIImageView.h"
#include "UILabel.h"
#include "UITableViewCell.h"

// A row of a road's traffic news: the time at the left above the icon, the
// title in bold and the news on up to four lines beside them. The icon view
// is the cell's own (imageView() hides the standard cell's image view, which
// this cell never lays out).
class TrafficoCell : public UITableViewCell
{
    Q_OBJECT
public:
    static constexpr QRectF kOraFrame { 10, 10, 40, 20 };
    static constexpr QRectF kTitoloFrame { 55, 10, 255, 20 };
    static constexpr QRectF kDescrizioneFrame { 55, 30, 255, 60 };
    static constexpr QRectF kImageFrame { 10, 40, 32, 32 };

    TrafficoCell(UITableViewCellStyle style, const QString &reuseIdentifier);

    UILabel *ora() const { return m_ora; }
    UILabel *titolo() const { return m_titolo; }
    UILabel *descrizione() const { return m_descrizione; }
    UIImageView *imageView() const { return m_imageView; }

private:
    UILabel *m_ora = nullptr;
    UILabel *m_titolo = nullptr;
    UILabel *m_descrizione = nullptr;
    UIImageView *m_imageView = nullptr;
};
