/*
 * Builds a horizontally paged scroll view with a page control and keeps it filled with table pages
 * as it moves. buildPanels creates the two views, and each scroll callback goes through tilePages,
 * which works out the page in view from the scroll offset, pools the pages that are out of range
 * and places those that are missing. A pass that finds a new page in view then updates the page
 * control, the clock button and the title, in that order, because the last two read the control.
 * showPage takes the same route for a page chosen in code. The PanelViewDelegate answers at the
 * end are defaults that give empty tables.
 */
#include "PanelsViewController.h"

#include "MainViewController.h"
#include "NSDateFormatter.h"
#include "NumberFormat.h"
#include "PanelView.h"
#include "ReportDay.h"
#include "TavreloAppDelegate.h"
#include "TextCase.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UITableView.h"
#include "UITableViewCell.h"

#include <cmath>

namespace {

const QString kDefaultPageIdentifier = QStringLiteral("PanelTableView");
const QString kDefaultCellIdentifier = QStringLiteral("UITableViewCell");

} // namespace

PanelsViewController::PanelsViewController(QObject *parent)
    : UIViewController(parent)
{ }

PanelsViewController::~PanelsViewController()
{
    clearPanels();
}

// Pooled pages have no parent view, so they are deleted here. Visible pages are only forgotten,
// since they still sit in the scroll view, which buildPanels releases straight afterwards.
void PanelsViewController::clearPanels()
{
    if (m_pageControl)
        m_pageControl->removeTargetActionForControlEvents(
            this, "scrollAndCheck", UIControlEventValueChanged);
    qDeleteAll(m_recycledPages);
    m_recycledPages.clear();
    m_visiblePages.clear();
}

int PanelsViewController::numberOfPanels()
{
    return 0;
}

PanelView *PanelsViewController::panelForPage(int)
{
    if (PanelView *pooled = dequeueReusablePageWithIdentifier(kDefaultPageIdentifier))
        return pooled;
    return new PanelView(kDefaultPageIdentifier);
}

void PanelsViewController::checkPanel(PanelView *, int) { }

// With a root view of 320 by 410, page 0 starts at x 20 and page 1 at 360, each 300 wide and 380
// high. The 340 between them equals kPageStride, and as the scroll view itself starts at -10, a
// resting page shows with a margin of 10 on both sides.
QRectF PanelsViewController::frameForPage(int page, qreal width, qreal height)
{
    return QRectF(std::floor((width + 20) * page + 20), 20, width - 20, height - 30);
}

void PanelsViewController::loadView()
{
    // The base call comes first because buildPanels reads view() for the parent and its bounds.
    UIViewController::loadView();
    view()->setBackgroundColor(UIColor::blackColor());
    buildPanels();
}

void PanelsViewController::buildPanels()
{
    UIView *root = view();
    m_forzaPozione = false;
    m_nextPage = -1;
    // A rebuild drops the previous content with its pages.
    clearPanels();
    if (m_scrollView)
        m_scrollView->removeFromSuperviewAndRelease();
    if (m_pageControl)
        m_pageControl->removeFromSuperviewAndRelease();

    auto *scroll = new UIScrollView(kScrollFrame);
    scroll->setDelegate(this);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setPagingEnabled(true);
    scroll->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(scroll);
    m_scrollView = scroll;
    const qreal width = scroll->bounds().width();
    // The content width is fixed from the page count at this moment, for example 2380 for 7 pages,
    // so a change in the count needs another buildPanels.
    scroll->setContentSize(QSizeF(width * numberOfPanels(), width));

    const qreal rootWidth = root->bounds().width();
    auto *control = new UIPageControl(QRectF(rootWidth / 2 - 10, 0, 20, 20));
    root->addSubview(control);
    // The slot is given by name, and clearPanels has to pass the same name to undo the link.
    control->addTargetActionForControlEvents(this, "scrollAndCheck", UIControlEventValueChanged);
    m_pageControl = control;
}

// Brings the scroll view's pages in line with the position, in two steps: pages out of range go to
// the pool first, so that the second step can reuse them for the indexes still missing.
void PanelsViewController::tilePages()
{
    if (!m_scrollView)
        return;
    const QRectF bounds = m_scrollView->bounds();
    const int count = numberOfPanels();
    int first;
    int last;
    // A forced position serves one pass only. For page 3 of 7 it asks for pages 2 and 3 and leaves
    // m_currentPage as it is.
    if (m_forzaPozione) {
        m_forzaPozione = false;
        first = qMax(0, m_nextPage - 1);
        last = qMin(qMax(0, m_nextPage), count - 1);
    } else {
        // The left edge of the bounds is the scroll offset. Dividing by the width less 10 makes
        // the next page current 10 points early: with a width of 340, offset 329 still gives page
        // 0 and offset 330 gives page 1. The clamp to 0 covers a pull beyond the left end.
        first = qMax(0, int(std::floor(bounds.left() / (bounds.width() - 10))));
        // Taking 1 off the right edge keeps a page at rest from drawing in its neighbour: at
        // offset 0 this is 339 / 340, page 0, while at offset 100 it is 439 / 340, page 1. With no
        // panels the result is -1 and the loop below does not run.
        last = qMin(int(std::floor((bounds.right() - 1) / bounds.width())), count - 1);
        m_currentPage = first;
    }

    const QSet<PanelView *> shown = m_visiblePages;
    for (PanelView *page : shown) {
        if (page->pageNumber() < m_currentPage || page->pageNumber() > m_currentPage + 1) {
            m_recycledPages.insert(page);
            page->removeFromSuperview();
        }
    }
    m_visiblePages.subtract(m_recycledPages);

    const QRectF rootBounds = view()->bounds();
    for (int i = first; i <= last; ++i) {
        if (isDisplayingPageForIndex(i))
            continue;
        PanelView *page = panelForPage(i);
        if (!page)
            continue;
        // Needed when an override of panelForPage hands back a page without dequeuing it. A page
        // left in both sets would be deleted by clearPanels while still on show.
        m_recycledPages.remove(page);
        if (UITableView *table = page->tableView())
            table->setBackgroundColor(
                UIColor::colorWithRedGreenBlueAlpha(0.1098, 0.2784, 0.6275, 1.0));
        page->setFrame(frameForPage(i, rootBounds.width(), rootBounds.height()));
        page->setAutoresizingMask(
            UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        page->setDelegate(this);
        // The tag is what panelViewAtPage searches for, and the page number is what the recycling
        // test and isDisplayingPageForIndex compare, so both must be set to the same index.
        page->setTag(kPageTagBase + i);
        page->setPageNumber(i);
        page->pageWillAppear();
        m_scrollView->addSubview(page);
        m_visiblePages.insert(page);
        // Runs after the page has joined the scroll view, because panelViewAtPage only looks
        // there.
        checkPanel(panelViewAtPage(i), i);
    }
}

// Takes a page out of the pool and passes it to the caller, or returns null when none has the
// identifier. The return must directly follow the removal, which invalidates the loop's iterator.
PanelView *PanelsViewController::dequeueReusablePageWithIdentifier(const QString &identifier)
{
    for (PanelView *page : std::as_const(m_recycledPages)) {
        if (page->identifier() == identifier) {
            m_recycledPages.remove(page);
            return page;
        }
    }
    return nullptr;
}

PanelView *PanelsViewController::panelViewAtPage(int page) const
{
    if (!m_scrollView)
        return nullptr;
    for (UIView *child : m_scrollView->subviews()) {
        if (child->tag() == kPageTagBase + page)
            return qobject_cast<PanelView *>(child);
    }
    return nullptr;
}

bool PanelsViewController::isDisplayingPageForIndex(int page) const
{
    for (PanelView *shown : m_visiblePages) {
        if (shown->pageNumber() == page)
            return true;
    }
    return false;
}

// The state is set before the offset moves, so a scroll callback that arrives at the same page
// finds m_lastDisplayedPage already equal and stops there. Page 3, for example, means offset 1020.
void PanelsViewController::showPage(int page)
{
    m_nextPage = page;
    m_forzaPozione = true;
    m_lastDisplayedPage = page;
    if (m_scrollView)
        m_scrollView->setContentOffset(QPointF(page * kPageStride, 0));
    tilePages();
    changeTitle(page);
}

// Tiling happens on every movement, the rest only when the current page has changed.
void PanelsViewController::scrollViewDidScroll(UIScrollView *)
{
    tilePages();
    if (m_currentPage == m_lastDisplayedPage)
        return;
    if (PanelView *page = panelViewAtPage(m_currentPage))
        page->pageDidAppear();
    m_lastDisplayedPage = m_currentPage;
    if (m_pageControl)
        m_pageControl->setCurrentPage(m_currentPage);
    controllaScroll();
    changeTitle(m_currentPage);
}

void PanelsViewController::scrollViewWillBeginDragging(UIScrollView *)
{
    if (PanelView *page = panelViewAtPage(m_currentPage))
        page->pageWillDisappear();
}

void PanelsViewController::scrollViewDidEndDecelerating(UIScrollView *) { }

void PanelsViewController::scrollAndCheck()
{
    scrollToPage(m_pageControl.data());
    controllaScroll();
}

void PanelsViewController::scrollToPage(UIPageControl *control)
{
    if (!control || !m_scrollView)
        return;
    // The rectangle is one full stride wide, so page 2 asks for x 680 to 1020 and the scroll ends
    // on a page boundary.
    m_scrollView->scrollRectToVisibleAnimated(
        QRectF(control->currentPage() * kPageStride, 10, kPageStride, 400), true);
}

bool PanelsViewController::homeOffersHourly()
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    const MainViewController *home = app ? app->mainVC() : nullptr;
    return app && home && app->currentType() == 0
        && NumberFormat::integerValue(home->localita().value(QStringLiteral("source")).toString())
        == 1;
}

// Pages 0 to 6 get the button and later ones lose it. When hourly forecasts are not offered the
// navigation item is left alone. The check has already proved that the app and its main controller
// exist.
void PanelsViewController::controllaScroll()
{
    if (!homeOffersHourly())
        return;
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    const int page = m_pageControl ? m_pageControl->currentPage() : m_currentPage;
    navigationItem()->setRightBarButtonItem(page < 7 ? app->mainVC()->orario() : nullptr);
}

QString PanelsViewController::titleForPage(int page, bool shortPattern)
{
    const NSDate day = ReportDay::dateOfDay(page);
    NSDateFormatter formatter;
    formatter.setDateFormat(
        shortPattern ? QStringLiteral("EEE. d MMMM") : QStringLiteral("EEEE d MMMM"));
    return TextCase::capitalized(formatter.stringFromDate(day));
}

void PanelsViewController::changeTitle(int page)
{
    const int shown = m_pageControl ? m_pageControl->currentPage() : page;
    auto *label = new UILabel;
    label->setFont(UIFont::fontWithNameSize(QStringLiteral("Helvetica-Bold"), 16));
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(UITextAlignmentLeft);
    // The short weekday is used under the same condition that puts the clock button in the bar.
    label->setText(titleForPage(page, shown <= 6 && homeOffersHourly()));
    label->sizeToFit();
    // The navigation item lets the previous title view go.
    navigationItem()->setTitleView(label);
}

void PanelsViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    if (PanelView *page = panelViewAtPage(m_currentPage))
        page->pageWillAppear();
}

void PanelsViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    if (PanelView *page = panelViewAtPage(m_currentPage))
        page->pageDidAppear();
}

void PanelsViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    if (PanelView *page = panelViewAtPage(m_currentPage))
        page->pageWillDisappear();
}

int PanelsViewController::panelViewNumberOfRowsInPageSection(PanelView *, int, int)
{
    return 0;
}

UIView *PanelsViewController::panelViewViewForHeaderInSection(PanelView *, int)
{
    return nullptr;
}

UITableViewCell *PanelsViewController::panelViewCellForRowAtIndexPath(
    PanelView *view, const PanelIndexPath &)
{
    UITableView *table = view ? view->tableView() : nullptr;
    if (table) {
        if (UITableViewCell *cell
            = table->dequeueReusableCellWithIdentifier(kDefaultCellIdentifier))
            return cell;
    }
    return new UITableViewCell(UITableViewCellStyleDefault, kDefaultCellIdentifier);
}

void PanelsViewController::panelViewDidSelectRowAtIndexPath(PanelView *, const PanelIndexPath &) { }

qreal PanelsViewController::panelViewHeightForRowAtIndexPath(PanelView *, const PanelIndexPath &)
{
    return 33;
}

qreal PanelsViewController::panelViewHeightForHeaderInSectionPage(PanelView *, int, int)
{
    return 30;
}
