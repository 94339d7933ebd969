#include "UIStatusBar.h"

#include "PlatformClock.h"
#include "PlatformLocale.h"
#include "PlatformScheduler.h"
#include "UIFont.h"

#include <QDateTime>
#include <QPainter>

#include <cmath>

UIStatusBar::UIStatusBar(qreal width)
    : m_width(width)
{
    setZValue(1e6);
    setAcceptedMouseButtons(Qt::NoButton);
}

UIStatusBar::~UIStatusBar()
{
    PlatformScheduler::cancel(m_clockTask);
    PlatformScheduler::cancel(m_spinnerTask);
}

void UIStatusBar::setNetworkActivityIndicatorVisible(bool visible)
{
    if (m_networkActivity == visible)
        return;
    m_networkActivity = visible;
    scheduleSpinner();
    update();
}

void UIStatusBar::setLive(bool live)
{
    if (m_live == live)
        return;
    m_live = live;
    scheduleClock();
    scheduleSpinner();
}

QString UIStatusBar::timeText() const
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(
        qint64(PlatformClock::now() * 1000), PlatformLocale::timeZone());
    return t.toString(QStringLiteral("H:mm"));
}

void UIStatusBar::scheduleClock()
{
    PlatformScheduler::cancel(m_clockTask);
    m_clockTask = 0;
    if (!m_live)
        return;
    const double now = PlatformClock::now();
    const double toNextMinute = 60.0 - std::fmod(now, 60.0) + 0.01;
    m_clockTask = PlatformScheduler::schedule(
        toNextMinute, this,
        [this] {
            m_clockTask = 0;
            update();
            scheduleClock();
        },
        "UIStatusBar clock");
}

void UIStatusBar::scheduleSpinner()
{
    if (!m_live || !m_networkActivity) {
        PlatformScheduler::cancel(m_spinnerTask);
        m_spinnerTask = 0;
        return;
    }
    if (m_spinnerTask && PlatformScheduler::isPending(m_spinnerTask))
        return;
    m_spinnerTask = PlatformScheduler::schedule(
        1.0 / 12.0, this,
        [this] {
            m_spinnerTask = 0;
            m_phase = (m_phase + 1) % 12;
            update();
            scheduleSpinner();
        },
        "UIStatusBar network activity");
}

QRectF UIStatusBar::boundingRect() const
{
    return QRectF(0, 0, m_width, kHeight);
}

void UIStatusBar::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = boundingRect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(60, 60, 60));
    g.setColorAt(1, QColor(10, 10, 10));
    p->fillRect(r, g);
    p->setRenderHint(QPainter::Antialiasing, true);

    p->setFont(UIFont::boldSystemFontOfSize(12).toQFont());
    p->setPen(Qt::white);
    p->drawText(r, Qt::AlignCenter, timeText());

    // Signal bars.
    for (int i = 0; i < 5; ++i) {
        const qreal h = 3 + i * 2;
        p->fillRect(QRectF(5 + i * 4, 15 - h, 3, h), Qt::white);
    }

    if (m_networkActivity) {
        // Twelve spokes, the brightest turning with the phase.
        const QPointF c(38, r.center().y());
        for (int i = 0; i < 12; ++i) {
            const int age = (i - m_phase + 12) % 12;
            QColor col(Qt::white);
            col.setAlphaF(float(1.0 - age / 13.0));
            p->setPen(QPen(col, 1.6, Qt::SolidLine, Qt::RoundCap));
            const qreal a = -i * M_PI / 6;
            p->drawLine(c + QPointF(std::cos(a), std::sin(a)) * 3,
                c + QPointF(std::cos(a), std::sin(a)) * 6.5);
        }
    }

    // Battery.
    const QRectF body(m_width - 30, 6, 22, 9);
    p->setPen(QPen(Qt::white, 1));
    p->setBrush(Qt::NoBrush);
    p->drawRect(body);
    p->fillRect(QRectF(body.right() + 0.5, 8.5, 2, 4), Qt::white);
    p->fillRect(body.adjusted(2, 2, -2, -2), Qt::white);
}
