// The forecast pages of the Home screen: opening them at a day, reopening
// them after a reload, and the hourly toggle of a city.

#include "MainViewController.h"
#include "NumberFormat.h"
#include "PrevisioniViewController.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"

namespace {

void placeClockButton(MainViewController *home, PrevisioniViewController *pages, int page,
    const QVariantMap &localita)
{
    if (home->currentType() != 0
        || NumberFormat::integerValue(localita.value(QStringLiteral("source")).toString()) != 1)
        return;
    if (!home->orario()) {
        // The Home screen keeps the one button for every forecast screen.
        auto *item = new UIBarButtonItem(UIImage::imageNamed(QStringLiteral("clock1")),
            UIBarButtonItemStyleBordered, home, "impostaOrario", home);
        home->setOrario(item);
    }
    pages->navigationItem()->setRightBarButtonItem(page < 7 ? home->orario() : nullptr);
}

} // namespace

int MainViewController::forecastPageFor(int page) const
{
    if (m_previsioniArray.isEmpty())
        return -1;
    return qBound(0, page, int(m_previsioniArray.size()) - 1);
}

void MainViewController::showPrevisioniWithSelectedPage(int page)
{
    // A day button may stand for a day the forecast has no page for (the
    // road-section days are counted apart from the pages): open the report's
    // last page then, and nothing when it has none.
    page = forecastPageFor(page);
    m_previsioniPage = page;
    if (page < 0)
        return;
    auto *pages = new PrevisioniViewController;
    pages->setCurrentPage(page);
    pages->setLocalita(m_localita);
    pages->setPrevisioniArray(m_previsioniArray);
    placeClockButton(this, pages, page, m_localita);
    if (UINavigationController *nav = navigationController())
        nav->pushViewControllerAnimated(pages, true);
    else
        pages->deleteLater();
}

void MainViewController::showPrevisioniWithSelectedPageNoAnimation(int page)
{
    // The reloaded report may have fewer days than the one the page was
    // open on: reopen at its last day rather than on an empty screen.
    page = forecastPageFor(page);
    m_previsioniPage = page;
    if (page < 0)
        return;
    auto *pages = new PrevisioniViewController;
    pages->setLocalita(m_localita);
    pages->setPrevisioniArray(m_previsioniArray);
    pages->setCurrentPage(page);
    if (m_updateOrario) {
        if (m_orario)
            m_orario->setImage(UIImage::imageNamed(
                m_previsione == 2 ? QStringLiteral("clock1") : QStringLiteral("clock3")));
        m_updateOrario = false;
    }
    placeClockButton(this, pages, page, m_localita);
    if (UINavigationController *nav = navigationController())
        nav->pushViewControllerAnimated(pages, false);
    else
        pages->deleteLater();
}

void MainViewController::impostaOrario()
{
    setTabBarItemsEnabled(false);
    m_updateOrario = true;
    m_previsione = m_previsione == 1 ? 2 : 1;
    impostaDatoOrario();
}
