#pragma once

#include "UIControl.h"
#include "UIFont.h"
#include "UIImage.h"

#include <QList>
#include <QString>

enum UISegmentedControlStyle {
    UISegmentedControlStylePlain, // white segments, gray border
    UISegmentedControlStyleBordered, // as plain, with a heavier border
    UISegmentedControlStyleBar, // small, in the tint colour, for bars
    UISegmentedControlStyleBezeled, // as bar, taller
};

constexpr int UISegmentedControlNoSegment = -1;

// A row of segments, each a title or an image. A tap selects the segment
// under the finger at its release (inside that same segment) and sends
// UIControlEventValueChanged when the selection changed; in momentary mode
// every tap sends it and no segment stays drawn selected. A selection made
// by code sends nothing.
class UISegmentedControl : public UIControl
{
    Q_OBJECT
public:
    explicit UISegmentedControl(const QRectF &frame = QRectF());
    // One segment per title, or per image; sized as the platform sizes them.
    explicit UISegmentedControl(const QStringList &titles);
    explicit UISegmentedControl(const QList<UIImage> &images);

    int numberOfSegments() const { return int(m_segments.size()); }
    // An index past the end appends.
    void insertSegmentWithTitleAtIndexAnimated(const QString &title, int index, bool animated);
    void insertSegmentWithImageAtIndexAnimated(const UIImage &image, int index, bool animated);
    void removeSegmentAtIndexAnimated(int index, bool animated);
    void removeAllSegments();

    // A segment shows its image when it has one, else its title; setting one
    // drops the other. Unknown indexes are ignored (or answer nothing).
    void setTitleForSegmentAtIndex(const QString &title, int index);
    QString titleForSegmentAtIndex(int index) const;
    void setImageForSegmentAtIndex(const UIImage &image, int index);
    UIImage imageForSegmentAtIndex(int index) const;
    // 0 = shares the width left by the segments with a width of their own.
    void setWidthForSegmentAtIndex(qreal width, int index);
    qreal widthForSegmentAtIndex(int index) const;
    void setEnabledForSegmentAtIndex(bool enabled, int index);
    bool isEnabledForSegmentAtIndex(int index) const;

    // UISegmentedControlNoSegment, or an index; others are ignored.
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool on);
    UISegmentedControlStyle segmentedControlStyle() const { return m_style; }
    void setSegmentedControlStyle(UISegmentedControlStyle style);
    // The bar styles' colour (a blue-gray when none is set).
    UIColor tintColor() const { return m_tint; }
    void setTintColor(const UIColor &color);

    // Where segment `index` is drawn, in bounds coordinates.
    QRectF rectForSegmentAtIndex(int index) const;
    // The segment under `point` (bounds coordinates), or NoSegment.
    int segmentAtPoint(const QPointF &point) const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void drawRect(QPainter *painter, const QRectF &rect) override;
    bool beginTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &event) override;
    bool continueTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &event) override;
    void endTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &event) override;
    void cancelTrackingWithEvent(const UIEvent &event) override;

private:
    struct Segment
    {
        QString title;
        UIImage image;
        qreal width = 0;
        bool enabled = true;
    };
    void insertSegment(const Segment &segment, int index);
    bool isBarStyle() const;
    UIFont titleFont() const;
    QSizeF contentSize(const Segment &segment) const;
    QColor baseColor() const;

    QList<Segment> m_segments;
    int m_selected = UISegmentedControlNoSegment;
    int m_pressed = UISegmentedControlNoSegment;
    bool m_pressedInside = false;
    bool m_momentary = false;
    UISegmentedControlStyle m_style = UISegmentedControlStylePlain;
    UIColor m_tint;
};
