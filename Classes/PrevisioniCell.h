#pragma once

#include "UIImage.h"
#include "UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;

// One forecast period of a forecast page: the hour, up to three icons and
// five value columns, laid out for the 300-point page. Which columns show
// what depends on the location type; the screen fills them.
class PrevisioniCell : public UITableViewCell
{
    Q_OBJECT
public:
    PrevisioniCell(UITableViewCellStyle style, const QString &reuseIdentifier);

    UILabel *hour() const { return m_hour.data(); }
    UIImageView *firstIcon() const { return m_firstIcon.data(); }
    UIImageView *smallIcon() const { return m_smallIcon.data(); }
    UILabel *firstValue() const { return m_firstValue.data(); }
    UILabel *secondValue() const { return m_secondValue.data(); }
    UILabel *thirdValue() const { return m_thirdValue.data(); }
    UILabel *fourthValue() const { return m_fourthValue.data(); }
    UIImageView *secondIcon() const { return m_secondIcon.data(); }
    UIImageView *thirdIcon() const { return m_thirdIcon.data(); }
    UILabel *fifthValue() const { return m_fifthValue.data(); }

    // The flag icon and the right-hand weather icon.
    void impostaImgFlag(const UIImage &image);
    void impostaImgThirdIcon(const UIImage &image);

private:
    UILabel *addLabel(const QRectF &frame, qreal fontSize, bool centred, bool shrinks);
    UIImageView *addIcon(const QRectF &frame);

    QPointer<UILabel> m_hour;
    QPointer<UIImageView> m_firstIcon;
    QPointer<UIImageView> m_smallIcon;
    QPointer<UILabel> m_firstValue;
    QPointer<UILabel> m_secondValue;
    QPointer<UILabel> m_thirdValue;
    QPointer<UILabel> m_fourthValue;
    QPointer<UIImageView> m_secondIcon;
    QPointer<UIImageView> m_thirdIcon;
    QPointer<UILabel> m_fifthValue;
};
