#include "TrattiTableViewController.h"

#include "DayButton.h"
#include "TrattiTableViewControllerDelegate.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIView.h"

#include <QRegularExpression>

TrattiTableViewController::TrattiTableViewController(QObject *parent)
    : UIViewController(parent)
{ }

void TrattiTableViewController::setGiorni(const QVariantList &days)
{
    m_giorni = days;
    m_hasGiorni = true;
}

void TrattiTableViewController::clearGiorni()
{
    m_giorni.clear();
    m_hasGiorni = false;
}

void TrattiTableViewController::appendGiorno(const QVariantMap &day)
{
    if (m_hasGiorni)
        m_giorni.append(day);
}

void TrattiTableViewController::loadView()
{
    auto *area = new UIView(QRectF(0, 60, 320, 303));
    area->setBackgroundColor(UIColor::clearColor());
    setView(area);
}

void TrattiTableViewController::createButtons()
{
    if (!m_hasGiorni || m_giorni.isEmpty())
        return;
    // A symbol code is the service's text; only plain names reach the bundle.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    UIView *area = view();
    const NSDate now = NSDate::date();
    const qreal y = area->bounds().height() - 85;
    for (int i = 0; i < m_giorni.size(); ++i) {
        const QString title = DayButton::titleForDate(now.dateByAddingTimeInterval(i * 86400.0), 2);
        UIButton *button = DayButton::make(
            QRectF(18 + 60 * i, y, 44, 70), i, title, 3, this, "dayButtonPressed:");
        const QString code = m_giorni.at(i).toMap().value(QStringLiteral("simbolo")).toString();
        auto *symbol = new UIImageView(QRectF(9, 45, 25, 25));
        if (plainName.match(code).hasMatch())
            symbol->setImage(UIImage::imageNamed(QStringLiteral("w") + code));
        button->addSubview(symbol);
        area->addSubview(button);
        m_dayButtons.append(button);
    }
}

QList<UIButton *> TrattiTableViewController::dayButtons() const
{
    QList<UIButton *> out;
    for (const QPointer<UIButton> &b : m_dayButtons) {
        if (b)
            out.append(b.data());
    }
    return out;
}

void TrattiTableViewController::dayButtonPressed(QObject *sender)
{
    auto *button = qobject_cast<UIButton *>(sender);
    if (m_delegate && button)
        m_delegate->showPrevisioniWithSelectedPage(button->tag());
}
