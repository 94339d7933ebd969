#pragma once

#include <QGraphicsObject>

// The 20-point strip at the top of the screen: the time of the platform
// clock in the middle, the network activity spinner on the left while the
// application says a request runs, a battery on the right. It sits above
// every view of its window's scene and takes no touches.
class UIStatusBar : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 20;

    explicit UIStatusBar(qreal width = 320);
    ~UIStatusBar() override;

    bool isNetworkActivityIndicatorVisible() const { return m_networkActivity; }
    void setNetworkActivityIndicatorVisible(bool visible);
    // Ticks for the clock and the spinner run only while the bar is live
    // (its window is on screen), so that a window kept off screen in a test
    // leaves no endless timer behind.
    void setLive(bool live);
    bool isLive() const { return m_live; }
    // The time text shown, "H:mm" in the device's time zone.
    QString timeText() const;
    int spinnerPhase() const { return m_phase; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void scheduleClock();
    void scheduleSpinner();

    qreal m_width;
    bool m_networkActivity = false;
    bool m_live = false;
    int m_phase = 0;
    quint64 m_clockTask = 0;
    quint64 m_spinnerTask = 0;
};
