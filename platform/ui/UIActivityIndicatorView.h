#pragma once

#include "UIView.h"

enum UIActivityIndicatorViewStyle {
    UIActivityIndicatorViewStyleWhiteLarge,
    UIActivityIndicatorViewStyleWhite,
    UIActivityIndicatorViewStyleGray,
};

// The spinner: twelve spokes whose brightest one turns a step every twelfth
// of a second (on the platform scheduler) while animating. Large is 37
// points, the others 20. Hidden while stopped unless told otherwise; takes
// no touches.
// An animating spinner that nobody can see does not tick: hidden, under a
// hidden view, outside its window's bounds or not in a window at all (a
// screen that is not shown). It takes up turning when it is shown again:
// moved into a window, unhidden, or painted (scrolled back into view).
class UIActivityIndicatorView : public UIView
{
    Q_OBJECT
public:
    explicit UIActivityIndicatorView(
        UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyleWhite);
    explicit UIActivityIndicatorView(const QRectF &frame);
    ~UIActivityIndicatorView() override;

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    UIColor color() const;
    void setColor(const UIColor &color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    // The spoke shown brightest, 0..11.
    int phase() const { return m_phase; }
    // Whether it is turning now (animating and shown).
    bool isTicking() const { return m_tick != 0; }

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void drawRect(QPainter *painter, const QRectF &rect) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void didMoveToWindow() override;

private:
    bool isShownInWindow() const;
    // Schedules the next step when animating and shown, else stops ticking.
    void scheduleTick();

    UIActivityIndicatorViewStyle m_style;
    UIColor m_color;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    int m_phase = 0;
    quint64 m_tick = 0;
};
