/*
 * Shows forecast data as one page per entry and one table row per map of strings, with columns
 * that depend on the current location type. setPrevisioniArray supplies the data, viewWillAppear
 * rebuilds the pages from it, and the inherited tiling then asks for headers, row counts and
 * cells. A second list, m_showMoreInfo, runs parallel to the pages and holds the row whose detail
 * is open, or -1. Tapping a row records it and flips in a detail view, and checkPanel uses the
 * record to restore that view when a page is placed again.
 */
#include "PrevisioniViewController.h"

#include "MainViewController.h"
#include "MoreInfoView.h"
#include "NSLocalizedString.h"
#include "NumberFormat.h"
#include "PanelView.h"
#include "PrevisioniCell.h"
#include "TavreloAppDelegate.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIPageControl.h"
#include "UITableView.h"

#include <QtMath>

namespace {

// Used both to create pages and to find them in the pool; the two uses must agree or no page would
// be reused.
const QString kPageIdentifier = QStringLiteral("PanelView");
const QString kCellIdentifier = QStringLiteral("PrevisioniCell");

// A missing key gives an empty string, so incomplete rows show blank columns.
QString text(const QVariantMap &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

// Works on a copy because remove changes the string in place. Every occurrence goes, but spaces
// around it stay: "12 km/h" without "km/h" is "12 " with its trailing space.
QString without(const QString &value, const QString &cut)
{
    QString out = value;
    return out.remove(cut);
}

// Reads one setting through a pointer to its getter and returns the fallback when there is no app
// object.
int setting(int (TavreloAppDelegate::*getter)() const, int fallback)
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    return app ? (app->*getter)() : fallback;
}

bool celsius()
{
    return setting(&TavreloAppDelegate::temperatura, 1) == 1;
}

// The row carries both scales as ready-made text, so the setting only chooses the key and the unit
// letter to cut. A value such as "18°C" becomes "18°".
QString temperature(const QVariantMap &row)
{
    return celsius() ? without(text(row, "temperatura"), QStringLiteral("C"))
                     : without(text(row, "temperaturaF"), QStringLiteral("F"));
}

UIImage weatherSymbol(const QVariantMap &row)
{
    return MainViewController::reportImageNamed(
        QStringLiteral("w%1").arg(NumberFormat::integerValue(text(row, "simbolo"))));
}

// Without an icon name both image and rotation are cleared, since a reused cell may still hold
// another row's arrow. The turn is built from a new transform each time, so rotations do not add
// up.
void setWindArrow(UIImageView *arrow, const QVariantMap &row)
{
    const QString icon = text(row, "wind_ico");
    if (icon.isEmpty()) {
        arrow->setImage(UIImage());
        arrow->setTransform(QTransform());
        return;
    }
    arrow->setImage(MainViewController::reportImageNamed(icon));
    // Clockwise on screen, about the icon's centre.
    QTransform turn;
    turn.rotate(NumberFormat::integerValue(text(row, "wind_rotation")));
    arrow->setTransform(turn);
}

} // namespace

// Types 1 and 2 share the sea layout, and 0 or an unknown number falls back to land.
PrevisioniViewController::TypeGroup PrevisioniViewController::typeGroup(int type)
{
    switch (type) {
    case 1:
    case 2:
        return Sea;
    case 3:
        return Surf;
    case 4:
        return Snow;
    default:
        return Land;
    }
}

PrevisioniViewController::TypeGroup PrevisioniViewController::currentGroup()
{
    return typeGroup(setting(&TavreloAppDelegate::currentType, 0));
}

PrevisioniViewController::PrevisioniViewController(QObject *parent)
    : PanelsViewController(parent)
{ }

// Replacing the data closes all recorded details, because the old row numbers no longer apply, and
// gives the list one entry per page. The pages themselves are rebuilt by viewWillAppear.
void PrevisioniViewController::setPrevisioniArray(const QVariantList &pages)
{
    m_previsioniArray = pages;
    m_showMoreInfo = QList<int>(pages.size(), -1);
}

// An index out of range yields an empty list, so such a page has no rows.
QVariantList PrevisioniViewController::rowsOfPage(int page) const
{
    return m_previsioniArray.value(page).toList();
}

// Sets up its own root view in place of the base loadView. The view must be set before
// buildPanels, which adds the scroll view to it and measures its bounds.
void PrevisioniViewController::loadView()
{
    auto *root = new UIView(QRectF(0, 0, 320, 410));
    // The navigation controller fits the screen between its bar and the
    // tab bar; the pages follow.
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->setBackgroundColor(UIColor::blackColor());
    setView(root);
    buildPanels();
}

void PrevisioniViewController::viewDidLoad()
{
    PanelsViewController::viewDidLoad();
    // Keeps the record as long as the page list, and leaves it alone when the sizes already match
    // so that open details survive.
    if (m_showMoreInfo.size() != m_previsioniArray.size())
        m_showMoreInfo = QList<int>(m_previsioniArray.size(), -1);
}

// Rebuilding each time makes the pages follow the present data, location type and units. When
// Home's page is -1 it stops after the empty rebuild. Otherwise the page control gets its count
// before its current page, and showPage comes last because the title it sets depends on the
// control.
void PrevisioniViewController::viewWillAppear(bool animated)
{
    buildPanels();
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    MainViewController *home = app ? app->mainVC() : nullptr;
    if (home && home->previsioniPage() == -1)
        return;
    pageControl()->setNumberOfPages(numberOfPanels());
    pageControl()->setCurrentPage(currentPage());
    PanelsViewController::viewWillAppear(animated);
    if (UINavigationController *nav = navigationController())
        nav->setNavigationBarHiddenAnimated(false, animated);
    showPage(currentPage());
}

void PrevisioniViewController::viewDidAppear(bool animated)
{
    // The push may end with the frame of the content area as it was before
    // this screen showed the navigation bar: fit the area the bar leaves.
    if (UIView *area = view()->superview()) {
        if (view()->frame() != area->bounds())
            view()->setFrame(area->bounds());
    }
    PanelsViewController::viewDidAppear(animated);
}

void PrevisioniViewController::viewWillDisappear(bool animated)
{
    PanelsViewController::viewWillDisappear(animated);
    if (UINavigationController *nav = navigationController())
        nav->setNavigationBarHiddenAnimated(true, true);
}

// Once the scroll has come to rest, the page reached is stored in Home, and only if it differs
// from the one held there.
void PrevisioniViewController::scrollViewDidEndDecelerating(UIScrollView *scrollView)
{
    PanelsViewController::scrollViewDidEndDecelerating(scrollView);
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    if (MainViewController *home = app ? app->mainVC() : nullptr) {
        if (home->previsioniPage() != currentPage())
            home->setPrevisioniPage(currentPage());
    }
}

int PrevisioniViewController::numberOfPanels()
{
    return int(m_previsioniArray.size());
}

PanelView *PrevisioniViewController::panelForPage(int)
{
    if (PanelView *pooled = dequeueReusablePageWithIdentifier(kPageIdentifier))
        return pooled;
    return new PanelView(kPageIdentifier);
}

int PrevisioniViewController::panelViewNumberOfRowsInPageSection(PanelView *, int page, int)
{
    return int(rowsOfPage(page).size());
}

UIView *PrevisioniViewController::panelViewViewForHeaderInSection(PanelView *, int)
{
    return headerView(currentGroup());
}

// Builds a new header whose columns follow the frames that fillCell gives the cells, so a column
// moved in one has to move in the other. For sea rows, for example, the wind title starts at 150,
// as does the wind value.
UIView *PrevisioniViewController::headerView(TypeGroup group)
{
    auto *header = new UIView(QRectF(0, 0, 300, 30));
    header->setBackgroundColor(UIColor::colorWithRedGreenBlueAlpha(0.237, 0.493, 0.764, 1.0));
    // The text stored under this key tells which language is active. It only affects the second
    // column, which is 35 wide in Italian and 45 otherwise.
    const bool italian = NSLocalizedString(QStringLiteral("lingua")) == QLatin1String("italiano");
    const QString degrees = celsius() ? QStringLiteral("T°C") : QStringLiteral("T. F");
    // Each caption is a localization key and is translated here. The label is returned so that a
    // caller can adjust it, as the snow column does.
    auto add = [header](const QRectF &frame, const QString &key, bool centred) {
        auto *label = new UILabel(frame);
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(UIColor::whiteColor());
        label->setFont(UIFont::systemFontOfSize(10));
        label->setText(NSLocalizedString(key));
        label->setTextAlignment(centred ? UITextAlignmentCenter : UITextAlignmentLeft);
        header->addSubview(label);
        return label;
    };
    const bool seaLike = group == Sea || group == Surf;
    add(QRectF(0, 5, 30, 20), QStringLiteral("Ora"), true);
    add(italian ? QRectF(30, 5, 35, 20) : QRectF(27, 5, 45, 20),
        seaLike ? QStringLiteral("Mare") : QStringLiteral("Tempo"), true);
    add(QRectF(65, 5, 40, 20), seaLike ? QStringLiteral("Onda") : degrees, true);
    switch (group) {
    case Land:
        add(QRectF(110, 5, 100, 20), QStringLiteral("Precipitazioni"), false);
        break;
    case Sea:
        add(QRectF(110, 5, 40, 20), degrees, true);
        break;
    case Surf:
        add(QRectF(110, 5, 40, 20), QStringLiteral("Periodo"), true);
        break;
    case Snow:
        add(QRectF(110, 5, 80, 20), QStringLiteral("Precipitazioni"), false);
        break;
    }
    // Land and sea have separate wind units, with 2 meaning knots in both. The snow layout has no
    // wind column and uses neither.
    const int landWind = setting(&TavreloAppDelegate::velocitaVento, 1);
    const int seaWind = setting(&TavreloAppDelegate::velocitaVentoMare, 1);
    const QString knots = QStringLiteral("Vento (nodi)");
    const QString kmh = QStringLiteral("Vento (km/h)");
    switch (group) {
    case Land:
        add(QRectF(210, 5, 60, 20), landWind == 2 ? knots : kmh, false);
        break;
    case Sea:
    case Surf:
        add(QRectF(150, 5, 70, 20), seaWind == 2 ? knots : kmh, false);
        add(QRectF(256, 5, 35, 20), QStringLiteral("Tempo"), true);
        break;
    case Snow: {
        add(QRectF(190, 5, 30, 20), QStringLiteral("0° (m)"), false);
        // Only 40 points wide, so this title takes the full height of 30 and may wrap onto two
        // lines.
        UILabel *snow = add(QRectF(220, 0, 40, 30), QStringLiteral("Neve (m)"), true);
        snow->setNumberOfLines(2);
        add(QRectF(260, 5, 40, 20), QStringLiteral("W. chill"), true);
        break;
    }
    }
    return header;
}

UITableViewCell *PrevisioniViewController::panelViewCellForRowAtIndexPath(
    PanelView *view, const PanelIndexPath &indexPath)
{
    UITableView *table = view ? view->tableView() : nullptr;
    // The cast also accepts null, so an empty reuse queue and a cell of another class both lead to
    // a new cell.
    auto *cell = table
        ? qobject_cast<PrevisioniCell *>(table->dequeueReusableCellWithIdentifier(kCellIdentifier))
        : nullptr;
    if (!cell)
        cell = new PrevisioniCell(UITableViewCellStyleDefault, kCellIdentifier);
    // A row beyond the data gives an empty map, which fills the cell with blanks.
    fillCell(cell, rowsOfPage(indexPath.page()).value(indexPath.row()).toMap(), indexPath.row(),
        currentGroup());
    return cell;
}

// Writes one data row into a new or reused cell. It first restores the land layout, then each
// group changes only what differs from it.
void PrevisioniViewController::fillCell(
    PrevisioniCell *cell, const QVariantMap &data, int row, TypeGroup group)
{
    // Odd rows get a faint dark tint and even rows a solid blue, which gives the stripes.
    cell->contentView()->setBackgroundColor(row % 2
            ? UIColor::colorWithWhiteAlpha(0, 0.1)
            : UIColor::colorWithRedGreenBlueAlpha(0.111, 0.279, 0.628, 1.0));
    cell->hour()->setText(text(data, "ora"));

    const QString flag = text(data, "flag");
    cell->impostaImgFlag(flag.isEmpty() ? UIImage() : MainViewController::reportImageNamed(flag));

    const int seaWind = setting(&TavreloAppDelegate::velocitaVentoMare, 1);
    const int landWind = setting(&TavreloAppDelegate::velocitaVento, 1);
    // A reused cell may come from another row shape: every frame and
    // visibility is set again.
    cell->firstIcon()->setFrame(QRectF(28, 4, 25, 25));
    cell->secondValue()->setFrame(QRectF(110, 0, 100, 33));
    cell->secondValue()->setTextAlignment(UITextAlignmentLeft);
    cell->thirdValue()->setFrame(QRectF(210, 0, 60, 33));
    cell->secondIcon()->setHidden(false);
    // The rotation is reset before the frame is set, because a frame assigned to a turned view
    // describes its bounding box and would distort the arrow.
    cell->secondIcon()->setTransform(QTransform());
    cell->secondIcon()->setFrame(QRectF(279, 7, 11, 19));
    cell->fourthValue()->setHidden(true);
    cell->fifthValue()->setHidden(true);
    cell->impostaImgThirdIcon(UIImage());

    switch (group) {
    case Land:
        cell->firstIcon()->setImage(weatherSymbol(data));
        cell->firstValue()->setText(temperature(data));
        cell->secondValue()->setText(text(data, "precipitazioni"));
        // In land rows "wind" holds km/h and "windKN" knots. In the sea rows below, "wind" holds
        // knots and "windKM" km/h, so the same key has a different unit in each group.
        cell->thirdValue()->setText(landWind == 1
                ? without(text(data, "wind"), QStringLiteral("km/h"))
                : without(text(data, "windKN"), QStringLiteral("nodi")));
        setWindArrow(cell->secondIcon(), data);
        break;
    case Sea:
    case Surf:
        cell->firstIcon()->setImage(MainViewController::reportImageNamed(text(data, "sea_ico")));
        // The sea icon is wide and low. At y 10.5 with a height of 12 its centre is 16.5, the
        // middle of the 33-point row.
        cell->firstIcon()->setFrame(QRectF(32, 10.5, 28, 12));
        cell->firstValue()->setText(text(data, "altezza_onda"));
        cell->secondValue()->setText(group == Sea ? temperature(data) : text(data, "periodo_onda"));
        cell->secondValue()->setFrame(QRectF(110, 0, 40, 33));
        cell->secondValue()->setTextAlignment(UITextAlignmentCenter);
        cell->thirdValue()->setText(seaWind == 2
                ? without(text(data, "wind"), QStringLiteral("nodi"))
                : without(text(data, "windKM"), QStringLiteral("km/h")));
        cell->thirdValue()->setFrame(QRectF(150, 0, 70, 33));
        {
            // Moves the arrow next to the wind value by centring it on (225, 16): at 11 by 19 it
            // lands at x 219.5, y 6.5. This must come before setWindArrow, since the size read
            // here is only right while the view is not rotated.
            const QRectF arrow = cell->secondIcon()->frame();
            cell->secondIcon()->setFrame(QRectF(
                225 - arrow.width() / 2, 16 - arrow.height() / 2, arrow.width(), arrow.height()));
        }
        setWindArrow(cell->secondIcon(), data);
        cell->impostaImgThirdIcon(weatherSymbol(data));
        break;
    case Snow:
        cell->firstIcon()->setImage(weatherSymbol(data));
        cell->firstValue()->setText(temperature(data));
        cell->secondValue()->setText(text(data, "precipitazioni"));
        cell->secondValue()->setFrame(QRectF(110, 0, 80, 33));
        // The unit is cut because the column title already states metres, so "1800 m" shows as
        // "1800" in the 30 points available.
        cell->thirdValue()->setText(without(text(data, "quotazero"), QStringLiteral(" m")));
        cell->thirdValue()->setFrame(QRectF(190, 0, 30, 33));
        // The arrow would lie under the fifth value, which spans 260 to 300, so it is emptied and
        // hidden.
        cell->secondIcon()->setImage(UIImage());
        cell->secondIcon()->setHidden(true);
        cell->fourthValue()->setHidden(false);
        cell->fourthValue()->setText(without(text(data, "quotaneve"), QStringLiteral(" m")));
        cell->fifthValue()->setHidden(false);
        cell->fifthValue()->setText(text(data, celsius() ? "windchill" : "windchillF"));
        break;
    }
}

// Opens the detail of the tapped row over its page. Pages without an entry in the record are
// ignored.
void PrevisioniViewController::panelViewDidSelectRowAtIndexPath(
    PanelView *view, const PanelIndexPath &indexPath)
{
    const int page = indexPath.page();
    const int row = indexPath.row();
    if (!view || page < 0 || page >= m_showMoreInfo.size())
        return;
    // Recorded per page so that checkPanel can build the detail again after the page has been
    // recycled.
    m_showMoreInfo[page] = row;
    const QRectF bounds = view->bounds();
    auto *detail = new MoreInfoView(QRectF(0, 0, bounds.width(), bounds.height()));
    // Added hidden and revealed inside the animation block, so that the flip of the page view has
    // a change to show.
    detail->setHidden(true);
    detail->createRowsWithData(rowsOfPage(page).value(row).toMap());
    view->addSubview(detail);
    UIView::beginAnimationsContext(QString());
    UIView::setAnimationDuration(0.6);
    UIView::setAnimationTransitionForViewCache(UIViewAnimationTransitionFlipFromLeft, view, true);
    detail->setHidden(false);
    UIView::commitAnimations();
    // Clears the selection without animation, so the row is not left highlighted beneath the
    // detail.
    if (UITableView *table = view->tableView())
        table->deselectRowAtIndexPathAnimated(NSIndexPath::indexPathForRowInSection(row, 0), false);
}

// Called by tilePages for each page it places. A page from the pool may still carry the detail of
// the index it served before, so that is removed first. If row 4 was open on page 2, the record
// holds 4 there and the detail returns at once, without the flip.
void PrevisioniViewController::checkPanel(PanelView *view, int page)
{
    if (!view)
        return;
    for (UIView *child : view->subviews()) {
        if (qobject_cast<MoreInfoView *>(child))
            child->removeFromSuperviewAndRelease();
    }
    if (page < 0 || page >= m_showMoreInfo.size() || m_showMoreInfo[page] == -1)
        return;
    const QRectF bounds = view->bounds();
    auto *detail = new MoreInfoView(QRectF(0, 0, bounds.width(), bounds.height()));
    detail->createRowsWithData(rowsOfPage(page).value(m_showMoreInfo[page]).toMap());
    view->addSubview(detail);
}

// Forgets the open row of the current page only. The detail view is not touched here, but
// checkPanel will no longer restore it.
void PrevisioniViewController::setMoreInfoNull()
{
    const int page = currentPage();
    if (page >= 0 && page < m_showMoreInfo.size())
        m_showMoreInfo[page] = -1;
}
