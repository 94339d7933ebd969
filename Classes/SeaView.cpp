/*
 * Lays out the sea panel in code and passes day taps on. The constructor stacks four rows of 54
 * points, each with a caption and the labels and pictures that are filled from outside through the
 * accessors. createButtonForDays() adds the day buttons near the lower edge, and a tap comes back
 * through dayButtonPressed() to the delegate.
 */
#include "SeaView.h"

#include "DayButton.h"
#include "NSLocalizedString.h"
#include "ReportDay.h"
#include "SeaViewDelegate.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

namespace {

UIColor separatorColor()
{
    return UIColor::colorWithRedGreenBlueAlpha(0.318, 0.545, 0.797, 1.0);
}

// The key is looked up in the string table, so the captions follow the app's language.
UILabel *caption(UIView *row, const QRectF &frame, const QString &key)
{
    auto *label = new UILabel(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::boldSystemFontOfSize(12));
    label->setTextColor(UIColor::whiteColor());
    label->setText(NSLocalizedString(key));
    row->addSubview(label);
    return label;
}

UILabel *value(UIView *row, const QRectF &frame, bool shrinks)
{
    auto *label = new UILabel(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::whiteColor());
    label->setAdjustsFontSizeToFitWidth(shrinks);
    row->addSubview(label);
    return label;
}

// Without an image name the view stays empty: the wind and sea symbols depend on the report, while
// the thermometer and the surf picture are fixed.
UIImageView *picture(UIView *row, const QRectF &frame, const QString &image = QString())
{
    auto *view = new UIImageView(frame);
    if (!image.isEmpty())
        view->setImage(UIImage::imageNamed(image));
    row->addSubview(view);
    return view;
}

// y counts from the top of the row: 54 puts the line just under a row 54 high, on the top edge of
// the next one.
void separator(UIView *row, qreal y)
{
    auto *line = new UIView(QRectF(20, y, 280, 1));
    line->setBackgroundColor(separatorColor());
    row->addSubview(line);
}

} // namespace

SeaView::SeaView(const QRectF &frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());

    m_firstRow = makeRow(0);
    caption(m_firstRow, QRectF(20, 5, 50, 44), QStringLiteral("VENTO"));
    m_ventoDescription = value(m_firstRow, QRectF(71, 5, 100, 44), true);
    m_ventoValue = value(m_firstRow, QRectF(172, 5, 100, 44), true);
    m_ventoSymbol = picture(m_firstRow, QRectF(283, 10, 17, 31));
    separator(m_firstRow, 54);

    m_secondRow = makeRow(54);
    caption(m_secondRow, QRectF(20, 5, 50, 44), QStringLiteral("MARE"));
    m_mareDescription = value(m_secondRow, QRectF(71, 5, 100, 44), true);
    m_mareValue = value(m_secondRow, QRectF(172, 5, 100, 44), true);
    m_mareSymbol = picture(m_secondRow, QRectF(273, 21, 38, 16));
    separator(m_secondRow, 54);

    m_thirdRow = makeRow(108);
    caption(m_thirdRow, QRectF(20, 5, 151, 44), QStringLiteral("TEMPERATURA ACQUA"));
    m_acquaValue = value(m_thirdRow, QRectF(172, 5, 100, 44), false);
    picture(m_thirdRow, QRectF(273, 14, 31, 29), QStringLiteral("termometro"));

    m_fourthRow = makeRow(162);
    // This line sits at the top of the fourth row, not under the third, so it shows and hides with
    // the wave period row.
    separator(m_fourthRow, 0);
    caption(m_fourthRow, QRectF(20, 5, 151, 44), QStringLiteral("PERIODO ONDA"));
    m_periodoValue = value(m_fourthRow, QRectF(172, 5, 100, 44), false);
    picture(m_fourthRow, QRectF(276, 15, 31, 29), QStringLiteral("surf"));
}

UIView *SeaView::makeRow(qreal y)
{
    auto *row = new UIView(QRectF(0, y, 320, 54));
    row->setBackgroundColor(UIColor::clearColor());
    addSubview(row);
    return row;
}

void SeaView::createButtonForDays(int days)
{
    // The height is read once, here, so the panel needs its final frame before the call. A button
    // is 50 high, which leaves 15 points below it.
    const qreal y = bounds().height() - 65;
    for (int i = 0; i < days; ++i) {
        // The report's days, as the forecast page a button opens is titled.
        const QString title = DayButton::titleForDate(ReportDay::dateOfDay(i));
        // A step of 60 leaves 10 points between buttons: button 0 spans 14 to 64 and button 4
        // spans 254 to 304, so five fit in a width of 320.
        UIButton *button = DayButton::make(
            QRectF(14 + 60 * i, y, 50, 50), i, title, 2, this, "dayButtonPressed:");
        addSubview(button);
        m_dayButtons.append(button);
    }
}

QList<UIButton *> SeaView::dayButtons() const
{
    QList<UIButton *> out;
    // A QPointer turns null when its button is deleted elsewhere, so only live buttons are
    // returned.
    for (const QPointer<UIButton> &b : m_dayButtons) {
        if (b)
            out.append(b.data());
    }
    return out;
}

void SeaView::dayButtonPressed(QObject *sender)
{
    auto *button = qobject_cast<UIButton *>(sender);
    if (m_delegate && button)
        m_delegate->showPrevisioniWithSelectedPage(button->tag());
}
