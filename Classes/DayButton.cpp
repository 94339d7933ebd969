/*
 * Makes the title text and the button for one day of a panel. titleForDate returns at least two
 * lines, and make puts a title on a new button and prepares its label for several lines. The two
 * are not linked: the caller passes the line count, which has to cover the breaks in the title.
 */
#include "DayButton.h"

#include "NSDateFormatter.h"
#include "TextCase.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"

#include <QObject>

QString DayButton::titleForDate(const NSDate &date, int extraLines)
{
    NSDateFormatter weekday;
    weekday.setDateFormat(QStringLiteral("EEE"));
    NSDateFormatter day;
    day.setDateFormat(QStringLiteral("d"));
    QString title = QStringLiteral("%1\n%2").arg(
        TextCase::capitalized(weekday.stringFromDate(date)), day.stringFromDate(date));
    // With extraLines 2, "Gio\n7" becomes "Gio\n7\n\n", four lines in all, so make needs `lines`
    // of 4 to hold them.
    for (int i = 0; i < extraLines; ++i)
        title += QLatin1Char('\n');
    return title;
}

UIButton *DayButton::make(const QRectF &frame, int tag, const QString &title, int lines,
    QObject *target, QByteArrayView action)
{
    auto *button = new UIButton(frame);
    button->setBackgroundImageForState(
        UIImage::imageNamed(QStringLiteral("buttonBG")), UIControlStateNormal);
    button->setTitleForState(title, UIControlStateNormal);
    if (UILabel *label = button->titleLabel()) {
        label->setFont(UIFont::boldSystemFontOfSize(16));
        label->setNumberOfLines(lines);
        label->setTextAlignment(UITextAlignmentCenter);
        label->setLineBreakMode(UILineBreakModeWordWrap);
        label->setShadowOffset(QSizeF(-1, -1));
    }
    // The title was laid out with the label's first font and one line.
    button->setNeedsLayout();
    button->setShowsTouchWhenHighlighted(true);
    button->setTag(tag);
    button->addTargetActionForControlEvents(target, action, UIControlEventTouchUpInside);
    return button;
}
