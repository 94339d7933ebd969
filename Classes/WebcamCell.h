#pragma once

#include "UITableViewCell.h"

#include <QPointer>

class UILabel;

// A row of the webcam list: a bold white title line and a smaller white
// description of up to three lines below it, both black while the row is
// highlighted. The cell's own two labels take the place of the built-in
// ones, so the built-in labels are never made.
class WebcamCell : public UITableViewCell
{
    Q_OBJECT
public:
    WebcamCell(UITableViewCellStyle style, const QString &reuseIdentifier);
    // The frame initialiser of the list (default style).
    WebcamCell(const QRectF &frame, const QString &reuseIdentifier);

    // 10, 3, 300, 20; bold 16 pt, one line.
    UILabel *textLabel() const { return m_textLabel.data(); }
    void setTextLabel(UILabel *label);
    // 10, 20, 300, 50 at first (the list sets the height per row); 12 pt, at
    // most three lines.
    UILabel *detailTextLabel() const { return m_detailTextLabel.data(); }
    void setDetailTextLabel(UILabel *label);

private:
    void build();

    QPointer<UILabel> m_textLabel;
    QPointer<UILabel> m_detailTextLabel;
};
