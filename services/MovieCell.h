#pragma once

#include "UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;

// A row of the video list: the poster on the left, a title and the day
// beside it, white on the list's own background.
class MovieCell : public UITableViewCell
{
    Q_OBJECT
public:
    MovieCell(UITableViewCellStyle style, const QString &reuseIdentifier);

    UILabel *title() const { return m_title.data(); }
    UILabel *subtitle() const { return m_subtitle.data(); }
    // The cell's own picture, in place of the standard one.
    UIImageView *imageView() const { return m_imageView.data(); }

private:
    QPointer<UILabel> m_title;
    QPointer<UILabel> m_subtitle;
    QPointer<UIImageView> m_imageView;
};
