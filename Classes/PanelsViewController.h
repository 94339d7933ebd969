#pragma once

#include "PanelIndexPath.h"
#include "PanelViewDelegate.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UIScrollViewDelegate.h"
#include "UIViewController.h"

#include <QRectF>

#include <QPointer>
#include <QSet>
#include <QString>

class PanelView;
class UITableViewCell;

// A row of pages side by side in a horizontally paged scroll view, one
// table per page, with a page control at the top and the page's date as the
// navigation bar's title. Only the page in view and its right-hand
// neighbour stay in the scroll view; the others go to a pool and are handed
// out again by identifier. A subclass says how many pages there are and
// fills each page's table through the PanelViewDelegate operations.
class PanelsViewController : public UIViewController,
                             public UIScrollViewDelegate,
                             public PanelViewDelegate
{
    Q_OBJECT
public:
    // Page views carry this tag plus their page number in the scroll view.
    static constexpr int kPageTagBase = 11000;
    // The scroll view's width, the distance from one page to the next.
    static constexpr qreal kPageStride = 340;
    static constexpr QRectF kScrollFrame { -10, 0, 340, 410 };

    explicit PanelsViewController(QObject *parent = nullptr);
    ~PanelsViewController() override;

    UIScrollView *scrollView() const { return m_scrollView.data(); }
    UIPageControl *pageControl() const { return m_pageControl.data(); }
    QSet<PanelView *> recycledPages() const { return m_recycledPages; }
    QSet<PanelView *> visiblePages() const { return m_visiblePages; }
    int currentPage() const { return m_currentPage; }
    void setCurrentPage(int page) { m_currentPage = page; }
    int nextPage() const { return m_nextPage; }
    int lastDisplayedPage() const { return m_lastDisplayedPage; }

    // Overridden by the subclass.
    virtual int numberOfPanels();
    virtual PanelView *panelForPage(int page);
    virtual void checkPanel(PanelView *view, int page);

    // The frame of page `page` inside the scroll view for a root view of
    // `width` by `height`.
    static QRectF frameForPage(int page, qreal width, qreal height);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Builds the scroll view, the page control and empty page sets afresh.
    void buildPanels();
    // Forced display of a page with its title.
    void showPage(int page);
    void tilePages();
    PanelView *dequeueReusablePageWithIdentifier(const QString &identifier);
    PanelView *panelViewAtPage(int page) const;
    bool isDisplayingPageForIndex(int page) const;
    void scrollToPage(UIPageControl *control);
    // The date of page `page` counted from the Home report's date, as the
    // navigation bar shows it.
    static QString titleForPage(int page, bool shortPattern);
    void changeTitle(int page);

    int panelViewNumberOfRowsInPageSection(PanelView *view, int page, int section) override;
    UIView *panelViewViewForHeaderInSection(PanelView *view, int section) override;
    UITableViewCell *panelViewCellForRowAtIndexPath(
        PanelView *view, const PanelIndexPath &indexPath) override;
    void panelViewDidSelectRowAtIndexPath(
        PanelView *view, const PanelIndexPath &indexPath) override;
    qreal panelViewHeightForRowAtIndexPath(
        PanelView *view, const PanelIndexPath &indexPath) override;
    qreal panelViewHeightForHeaderInSectionPage(PanelView *view, int section, int page) override;

    void scrollViewDidScroll(UIScrollView *scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView *scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView *scrollView) override;

public slots:
    // The page control's action.
    void scrollAndCheck();
    // Shows or removes the clock button for the page in view.
    void controllaScroll();

private:
    void clearPanels();
    // Whether the Home screen shows a city offering hourly forecasts.
    static bool homeOffersHourly();

    QPointer<UIScrollView> m_scrollView;
    QPointer<UIPageControl> m_pageControl;
    // Pooled pages are out of the view tree and owned here.
    QSet<PanelView *> m_recycledPages;
    QSet<PanelView *> m_visiblePages;
    int m_currentPage = 0;
    int m_nextPage = -1;
    int m_lastDisplayedPage = 0;
    bool m_forzaPozione = false;
};
