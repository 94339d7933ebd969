#pragma once

#include "NSDate.h"

#include <QByteArrayView>
#include <QRectF>
#include <QString>

class QObject;
class UIButton;

// The day buttons of the Home screen's panels: a plain button on the
// "buttonBG" picture whose title names the weekday and the day of the month,
// tagged with the day's index; a touch ending inside sends `action` to
// `target` with the button.
class DayButton
{
public:
    // "Gio\n7": the abbreviated weekday (device locale) with each word's first
    // letter in upper case, a line break and the day of the month, followed by
    // `extraLines` empty lines.
    static QString titleForDate(const NSDate &date, int extraLines = 0);

    static UIButton *make(const QRectF &frame, int tag, const QString &title, int lines,
        QObject *target, QByteArrayView action);
};
