/*
 * Lays out the ski panel as two 54-point rows, each with an icon, a caption and a value label,
 * plus a boxed label under them, and adds day buttons on request. The value labels start empty and
 * are filled from outside through the accessors. A tap on a day button comes back to the panel,
 * which hands the button's tag to the delegate as the page. The buttons are placed from the
 * panel's height, so the frame must be set before they are made.
 */
#include "SnowView.h"

#include "DayButton.h"
#include "NSLocalizedString.h"
#include "ReportDay.h"
#include "SnowViewDelegate.h"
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

UIView *row(UIView *panel, qreal y)
{
    auto *view = new UIView(QRectF(0, y, 320, 54));
    view->setBackgroundColor(UIColor::clearColor());
    panel->addSubview(view);
    return view;
}

void icon(UIView *row, const QString &image)
{
    auto *view = new UIImageView(QRectF(20, 5, 44, 44));
    view->setImage(UIImage::imageNamed(image));
    row->addSubview(view);
}

UILabel *caption(UIView *row, const QRectF &frame, const QString &key)
{
    auto *label = new UILabel(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::boldSystemFontOfSize(12));
    label->setTextColor(UIColor::whiteColor());
    label->setShadowColor(UIColor::blackColor());
    label->setShadowOffset(QSizeF(0, 1));
    label->setText(NSLocalizedString(key));
    row->addSubview(label);
    return label;
}

UILabel *value(UIView *row, const QRectF &frame)
{
    auto *label = new UILabel(frame);
    label->setBackgroundColor(UIColor::clearColor());
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::whiteColor());
    label->setAdjustsFontSizeToFitWidth(true);
    row->addSubview(label);
    return label;
}

} // namespace

SnowView::SnowView(const QRectF &frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());

    m_firstRow = row(this, 20);
    icon(m_firstRow, QStringLiteral("snowBig"));
    UILabel *snowCaption
        = caption(m_firstRow, QRectF(70, 5, 110, 44), QStringLiteral("NEVE AL SUOLO"));
    snowCaption->setAdjustsFontSizeToFitWidth(true);
    snowCaption->setMinimumFontSize(8);
    m_neveValue = value(m_firstRow, QRectF(191, 5, 110, 44));
    // Starts at the row's bottom edge, y 54 of 54, so it is drawn just outside the row and needs
    // the row not to clip.
    auto *line = new UIView(QRectF(20, 54, 280, 1));
    line->setBackgroundColor(separatorColor());
    m_firstRow->addSubview(line);

    // Belongs to the first row but lies below the second.
    m_aggiornamentoValue = new UILabel(QRectF(60, 125, 200, 23));
    // At y 125 in a row that starts at 20, the label covers 145 to 168 of the panel; the second
    // row ends at 134. As a child of the first row, it disappears when that row is hidden.
    m_aggiornamentoValue->setBackgroundColor(
        UIColor::colorWithRedGreenBlueAlpha(0.07, 0.333, 0.677, 1.0));
    m_aggiornamentoValue->layer()->setBorderWidth(1);
    m_aggiornamentoValue->layer()->setBorderColor(separatorColor());
    m_aggiornamentoValue->layer()->setCornerRadius(5);
    m_aggiornamentoValue->setFont(UIFont::systemFontOfSize(12));
    m_aggiornamentoValue->setTextColor(UIColor::whiteColor());
    m_aggiornamentoValue->setTextAlignment(UITextAlignmentCenter);
    m_aggiornamentoValue->setAdjustsFontSizeToFitWidth(true);
    m_firstRow->addSubview(m_aggiornamentoValue);

    m_secondRow = row(this, 80);
    icon(m_secondRow, QStringLiteral("impianti"));
    caption(m_secondRow, QRectF(70, 5, 120, 44), QStringLiteral("IMPIANTI"));
    m_impiantiValue = value(m_secondRow, QRectF(191, 5, 110, 44));
}

void SnowView::createButtonForDaysWithTarget(int days, QObject *target)
{
    Q_UNUSED(target);
    // The 50-point buttons end 15 points above the bottom: a height of 267 gives y 202 and an end
    // at 252.
    const qreal y = bounds().height() - 65;
    for (int i = 0; i < days; ++i) {
        const QString title = DayButton::titleForDate(ReportDay::dateOfDay(i));
        // A step of 53 leaves 9 points between buttons. The sixth (i = 5) covers 270 to 314, the
        // last that fits a width of 320.
        UIButton *button = DayButton::make(
            QRectF(5 + 53 * i, y, 44, 50), i, title, 2, this, "dayButtonPressed:");
        addSubview(button);
        m_dayButtons.append(button);
    }
}

QList<UIButton *> SnowView::dayButtons() const
{
    QList<UIButton *> out;
    for (const QPointer<UIButton> &b : m_dayButtons) {
        // A destroyed button leaves a null pointer and is skipped, so a position in the result
        // need not be the day's number.
        if (b)
            out.append(b.data());
    }
    return out;
}

void SnowView::dayButtonPressed(QObject *sender)
{
    auto *button = qobject_cast<UIButton *>(sender);
    if (m_delegate && button)
        m_delegate->showPrevisioniWithSelectedPage(button->tag());
}
