#pragma once

#include "UIControl.h"

// A row of dots, one per page, the current one bright. The row is centred
// on the control's bounds and may be wider than them (it is drawn and takes
// touches over its whole width). A tap left of the current dot goes one page
// back, right of it one page on, and sends UIControlEventValueChanged; a page
// set by code sends nothing.
class UIPageControl : public UIControl
{
    Q_OBJECT
public:
    static constexpr qreal kDotDiameter = 7;
    static constexpr qreal kDotSpacing = 9; // between two dots' edges

    explicit UIPageControl(const QRectF &frame = QRectF());

    int numberOfPages() const { return m_numberOfPages; }
    // Negative counts as 0; the current page is kept within the pages.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_currentPage; }
    // Kept within 0 ... numberOfPages - 1.
    void setCurrentPage(int page);
    // With one page (or none) nothing is drawn and taps go through.
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool on);

    UIColor pageIndicatorTintColor() const { return m_dotColor; }
    void setPageIndicatorTintColor(const UIColor &color);
    UIColor currentPageIndicatorTintColor() const { return m_currentDotColor; }
    void setCurrentPageIndicatorTintColor(const UIColor &color);

    // The size the dots of `pages` pages take.
    static QSizeF sizeForNumberOfPages(int pages);
    // Where dot `page` is drawn, in the control's bounds coordinates.
    QRectF rectForDot(int page) const;

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void drawRect(QPainter *painter, const QRectF &rect) override;
    bool pointInsideWithEvent(const QPointF &point, const UIEvent *event = nullptr) const override;
    QRectF boundingRect() const override;
    void endTrackingWithTouchWithEvent(const UITouch &touch, const UIEvent &event) override;

private:
    bool showsDots() const;
    QRectF dotsRect() const;
    void changed();

    int m_numberOfPages = 0;
    int m_currentPage = 0;
    bool m_hidesForSinglePage = false;
    UIColor m_dotColor = UIColor::colorWithWhiteAlpha(1, 0.3);
    UIColor m_currentDotColor = UIColor::whiteColor();
};
