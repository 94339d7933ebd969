// The Home screen's display side: clearing the screen before a load and
// building the empty panel of the location type, then, after the walk,
// showing the report (or saying that its location was not found), keeping
// the favourites up to date and filling the header and the panel by type.

#include "MainViewController.h"

#include "AnalyticsEvent.h"
#include "MainTableViewController.h"
#include "NSDateFormatter.h"
#include "NSLocalizedString.h"
#include "NSUserDefaults.h"
#include "NumberFormat.h"
#include "SeaView.h"
#include "SegnalazioniTableViewController.h"
#include "SnowView.h"
#include "Sqlite.h"
#include "StradeTableViewController.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TrattiTableViewController.h"
#include "UIActivityIndicatorView.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITableView.h"
#include "WebcamTableViewController.h"

namespace {

// Named once because updateFavouriteState and addToFav each open a connection of their own and
// must reach the same preferiti table.
const QString kDatabase = QStringLiteral("tavrelo.db");

// The section event of a location type (the city's by its granularity).
struct Section
{
    // Both members point at string literals, which live as long as the program, so a Section can
    // be returned and copied freely. Keep the texts plain ASCII: the caller converts them with
    // fromLatin1.
    const char *path;
    const char *description;
};

// The granularity counts only in the default branch: (4, 2) gives the snow section whatever the
// second number, while (0, 2) gives the three-hourly city section and (0, 1) the hourly one. A
// type without a case of its own is reported as a city.
Section sectionForType(int type, int granularity)
{
    switch (type) {
    case 1:
        return { "/application/Sezioni/Spiaggia", "Sezione localita mare" };
    case 2:
        return { "/application/Sezioni/Mare", "Sezione settore mare" };
    case 3:
        return { "/application/Sezioni/SpotSurf", "Sezione spot surf" };
    case 4:
        return { "/application/Sezioni/Neve", "Sezione neve" };
    case 5:
        return { "/application/Sezioni/Strade", "Sezione Strade" };
    case 6:
        return { "/application/Sezioni/Tratti", "Sezione Tratti" };
    case 7:
        return { "/application/Sezioni/Caselli", "Sezione Caselli" };
    case 8:
        return { "/application/Sezioni/Webcam", "Sezione webcam" };
    case 9:
        return { "/application/Sezioni/Segnalazioni-Comune", "Sezione segnalazioni comune" };
    default:
        if (granularity == 2)
            return { "/application/Sezioni/Citta-trioraria", "Sezione citta previsioni triorarie" };
        return { "/application/Sezioni/Citta-oraria", "Sezione citta previsioni orarie" };
    }
}

// Fades a panel in: "Compaio", 0.3 s, ease in and out.
void fadeIn(UIView *view)
{
    // Panel members are null when their panel was not built or has been released, so callers may
    // pass them unchecked.
    if (!view)
        return;
    UIView::beginAnimationsContext(QStringLiteral("Compaio"));
    UIView::setAnimationDuration(0.3);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    // The change of alpha has to lie between begin and commit to be animated. It is visible
    // because the panels are created with alpha 0.
    view->setAlpha(1);
    UIView::commitAnimations();
}

// Takes a panel controller's view out of the central area and lets both go
// on the next turn: a panel may be dropped from inside one of its own
// callbacks (a tapped road section opens that section).
template <typename Panel> void releasePanel(QPointer<Panel> &panel)
{
    if (!panel)
        return;
    if (panel->isViewLoaded())
        panel->view()->release();
    // The deletion waits for the event loop, but the member is cleared at once: code later in the
    // same turn sees no panel and can store a new one in the same member.
    panel->deleteLater();
    panel.clear();
}

// Clearing the member after the release makes it null at once, so the null tests elsewhere hold
// and a second call does nothing.
template <typename View> void releaseView(QPointer<View> &view)
{
    if (view)
        view->release();
    view.clear();
}

// Asks a panel's list for its rows again. A panel whose list is not a table
// view shows the rows it was handed as they are.
template <typename Panel> void reloadRows(Panel *panel)
{
    // Decided at compile time for each panel class: first the spelling tableView(), then
    // tableview(). A class with neither compiles to an empty function, so a renamed accessor gives
    // no error, just a list that is not reloaded.
    if constexpr (requires { panel->tableView()->reloadData(); })
        panel->tableView()->reloadData();
    else if constexpr (requires { panel->tableview()->reloadData(); })
        panel->tableview()->reloadData();
}

// Exactly 1 counts as set; a value such as "2" is false.
bool integerFlag(const QVariantMap &record, const QString &key)
{
    return NumberFormat::integerValue(record.value(key).toString()) == 1;
}

} // namespace

// ---------------------------------------------------------------- panels

int MainViewController::panelKindForType(int type)
{
    // Types with the same result share a panel: 1, 2 and 3 give 1, while 7 and any type not listed
    // give 0, the day list. The grouping has to match the switch in buildPanelForType, because
    // preparePanelForReportType relies on it to decide whether the built panel can stay.
    switch (type) {
    case 1:
    case 2:
    case 3:
        return 1;
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
        return type;
    default:
        return 0;
    }
}

// Every release accepts a null member, so this can run whichever panel is up. It leaves
// m_panelType alone; buildPanelForType sets that next. The hint balloon is not among them, since
// it hangs on the controller's view and not on m_mainView.
void MainViewController::releasePanels()
{
    releasePanel(m_tableviewController);
    releaseView(m_simpleView);
    releaseView(m_snowView);
    releasePanel(m_stradeController);
    // Must come before the release below, which clears m_trattiController.
    if (m_trattiController)
        m_trattiController->clearGiorni();
    releasePanel(m_trattiController);
    releasePanel(m_segnalazioniController);
    releaseView(m_noResultView);
    releasePanel(m_webcamController);
}

// The height set here is also read by showFumetto, which places the balloon higher under a header
// less than 100 points tall: 67 counts as small there, 121 does not.
void MainViewController::setHeaderForType(int type)
{
    if (!m_headerView)
        return;
    const bool small = type == 5 || type == 6 || type == 8;
    m_headerView->setFrame(QRectF(5, 5, 310, small ? 67 : 121));
    const QString suffix = small ? QStringLiteral("_small") : QString();
    m_headerView->setBackgroundImageForState(
        UIImage::imageNamed(QStringLiteral("headerNormal") + suffix), UIControlStateNormal);
    m_headerView->setBackgroundImageForState(
        UIImage::imageNamed(QStringLiteral("headerSelected") + suffix), UIControlStateHighlighted);
}

// Surf spots (type 3) use four rows 50 points apart; types 1 and 2 use three rows 55 points apart
// and hide the fourth. Rows are shown explicitly as well as hidden, because the same view is
// reused between these types: going from type 1 to 3 has to bring the fourth row back.
void MainViewController::layoutSeaRows(int type)
{
    if (!m_simpleView)
        return;
    UIView *rows[] = { m_simpleView->firstRow(), m_simpleView->secondRow(),
        m_simpleView->thirdRow(), m_simpleView->fourthRow() };
    const bool surf = type == 3;
    const qreal surfY[] = { 20, 70, 120, 170 };
    const qreal seaY[] = { 37, 92, 147 };
    for (int i = 0; i < 4; ++i) {
        if (!rows[i])
            continue;
        if (surf) {
            rows[i]->setCenter(QPointF(160, surfY[i]));
            rows[i]->setHidden(false);
        } else if (i < 3) {
            // seaY has three entries, so the i < 3 test above also keeps this index inside the
            // array.
            rows[i]->setCenter(QPointF(160, seaY[i]));
            rows[i]->setHidden(false);
        } else {
            rows[i]->setHidden(true);
        }
    }
}

// Adds the empty panel without removing an earlier one, so releasePanels has to run first, as both
// callers do. Panels start at alpha 0 and stay invisible until fillPanelForType hands them their
// data and fades them in.
void MainViewController::buildPanelForType(int type)
{
    m_panelType = type;
    setHeaderForType(type);
    if (!m_mainView)
        return;
    switch (type) {
    case 1:
    case 2:
    case 3: {
        auto *sea = new SeaView(QRectF(0, 100, 320, 263));
        sea->setDelegate(this);
        sea->setAlpha(0);
        m_mainView->addSubview(sea);
        m_simpleView = sea;
        // Works on m_simpleView, so the member has to be assigned first; otherwise the call
        // returns with the rows unplaced.
        layoutSeaRows(type);
        break;
    }
    case 4: {
        auto *snow = new SnowView(QRectF(0, 95, 320, 268));
        snow->setDelegate(this);
        snow->setAlpha(0);
        m_mainView->addSubview(snow);
        m_snowView = snow;
        break;
    }
    case 5: {
        auto *roads = new StradeTableViewController(this);
        roads->tableView()->setAlpha(0);
        m_mainView->addSubview(roads->tableView());
        m_stradeController = roads;
        break;
    }
    case 6: {
        auto *sections = new TrattiTableViewController(this);
        sections->setDelegate(this);
        sections->view()->setAlpha(0);
        m_mainView->addSubview(sections->view());
        m_trattiController = sections;
        break;
    }
    case 8:
        // The webcam list is made by the display, with its rows.
        break;
    case 9: {
        auto *reports = new SegnalazioniTableViewController(this);
        reports->tableView()->setAlpha(0);
        m_mainView->addSubview(reports->tableView());
        m_segnalazioniController = reports;
        break;
    }
    // Cities, type 7 and any unlisted type get the day list, the same set for which
    // panelKindForType returns 0.
    default: {
        auto *days = new MainTableViewController(UITableViewStylePlain, this);
        days->setDelegate(this);
        days->tableView()->setAlpha(0);
        m_mainView->addSubview(days->tableView());
        m_tableviewController = days;
        break;
    }
    }
    // The panels begin inside the header's frame, below the end of its art
    // (the day list's first row lies 31 points under it): they lie above the
    // header, so that a tap on a row reaches the row, not the options.
    if (m_headerView)
        m_mainView->sendSubviewToBack(m_headerView);
}

// Two cases, traced: a request for type 1 answered by type 3 keeps the sea panel, as both are kind
// 1, and places four rows instead of three. A request for type 0 answered by type 5 differs in
// kind (0 and 5), so the day list is released and the road list built.
void MainViewController::preparePanelForReportType(int type)
{
    // A report may be of another type than the one asked for (a report for
    // the device position, a type switch answered by another type): its own
    // panel is built before anything is written into it. Types that share a
    // panel keep the one built (the sea panel only places its rows anew).
    if (type == m_panelType)
        return;
    // -1 means that no panel has been built yet. It needs its own test because
    // panelKindForType(-1) falls to the default and returns 0: a first report of type 0 would
    // otherwise seem to share a panel that does not exist.
    if (m_panelType != -1 && panelKindForType(type) == panelKindForType(m_panelType)) {
        m_panelType = type;
        setHeaderForType(type);
        layoutSeaRows(type);
        return;
    }
    releasePanels();
    buildPanelForType(type);
}

// ----------------------------------------------------------------- reset

void MainViewController::resetCentralView()
{
    // Stopped again at the top of parserFinishDocument, whether or not the location was found.
    if (m_loadingIndicator)
        m_loadingIndicator->startAnimating();
    // Everything in the header is hidden here; parserFinishDocument and fillPanelForType show
    // again just the parts that the new report's type uses.
    for (UIView *view :
        std::initializer_list<UIView *> { m_favMark, m_simboloGrande, m_sigla, m_labelLocalita,
            m_labelDescription, m_labelLastUpdate, m_labelTemperatura, m_flagIcon }) {
        if (view)
            view->setHidden(true);
    }
    // Nothing of the previous location may show under the next one: a
    // report without a flag, a description or a symbol shows none.
    m_flagMeteo.clear();
    if (m_flagIcon)
        m_flagIcon->setImage(UIImage());
    if (m_simboloGrande)
        m_simboloGrande->setImage(UIImage());
    for (UILabel *label : { m_sigla.data(), m_labelLocalita.data(), m_labelDescription.data(),
             m_labelLastUpdate.data(), m_labelTemperatura.data() }) {
        if (label)
            label->setText(QString());
    }

    // An empty m_localita is how parserFinishDocument recognises a location that was not found, so
    // the previous record must not survive into the next load.
    m_localita.clear();
    releaseView(m_fumetto);
    // A menu left open acts on the report it was opened for: it goes with it.
    dismissOptions();

    // The old panel has to go before buildPanelForType below, which adds the new one without
    // looking for another.
    releasePanels();

    m_simboli.reset();
    m_flags.reset();
    m_soleLunaData.reset();
    // The running request and its bytes stay: a load that is under way when
    // the screen is cleared completes and is shown.

    buildPanelForType(m_currentType);

    // Sent after the new empty panel is in place, so a directly connected slot already finds it.
    emit centralViewReset();
    addTimer(m_refreshTime);
}

// --------------------------------------------------------------- display

QString MainViewController::userReportsTitle(const NSDate &creationDate)
{
    // Days are compared as formatted text, not by elapsed time: a report written at 23:50 and
    // shown at 00:10 gets the dated title although it is twenty minutes old. A null date is
    // treated as today.
    const QString today
        = NSLocalizedString(QStringLiteral("Segnalazioni realtime per la giornata di oggi"));
    if (creationDate.isNull())
        return today;
    NSDateFormatter formatter;
    // The quoted slashes are literal characters of the pattern; day and month have two digits
    // each.
    formatter.setDateFormat(QStringLiteral("dd'/'MM'/'yyyy"));
    const QString written = formatter.stringFromDate(creationDate);
    if (written == formatter.stringFromDate(NSDate::date()))
        return today;
    // The text of the key ends with a blank of its own: one blank, not two,
    // before the date.
    QString lead = NSLocalizedString(QStringLiteral("Segnalazioni realtime per la giornata di "));
    while (lead.endsWith(QLatin1Char(' ')))
        lead.chop(1);
    return QStringLiteral("%1 %2").arg(lead, written);
}

// Runs when the parse has filled m_localita and the other report fields. The order matters: the
// identity comes first, then the panel of that type, then favourites, header and panel contents,
// which all depend on it. Both ways out clear m_updateInCorso, set m_getSituation and enable the
// tab bar again; a new early return has to do the same.
void MainViewController::parserFinishDocument()
{
    if (m_loadingIndicator)
        m_loadingIndicator->stopAnimating();

    // No location record means nothing to show. The timer is armed again so that a later refresh
    // can still happen, and the current lid and type stay as they were.
    if (m_localita.isEmpty()) {
        auto *alert = new UIAlertView(QString(),
            NSLocalizedString(
                QStringLiteral("Località non trovata.\nTi invitiamo a riprovare più tardi.")),
            nullptr, NSLocalizedString(QStringLiteral("OK")));
        alert->show();
        addTimer(m_refreshTime);
        m_updateInCorso = false;
        m_getSituation = true;
        // Nothing was shown, so there is no page to reopen; left set, every
        // later fire of the timer would only re-arm it.
        m_updatePage = false;
        setTabBarItemsEnabled(true);
        return;
    }

    // Identity: the report's own location reference.
    m_currentLid = NumberFormat::integerValue(m_localita.value(QStringLiteral("lid")).toString());
    // From here on the type is the report's own, which may differ from the one asked for. The
    // panel, the section event, the favourites query and the balloon key below all use it.
    m_currentType = NumberFormat::integerValue(m_localita.value(QStringLiteral("type")).toString());
    // The pair is remembered just while the built-in default is in use; a report of any other
    // location clears it.
    if (m_usingDefaultLocation)
        m_defaultShown = std::pair(m_currentLid, m_currentType);
    else
        m_defaultShown.reset();
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    if (app) {
        app->setCurrentLid(m_currentLid);
        app->setCurrentType(m_currentType);
    }
    // Has to precede fillPanelForType, which writes into the panel members and skips those that
    // are null.
    preparePanelForReportType(m_currentType);

    // A refresh repeats a section already on screen, so it sends no event. The flag is cleared
    // right after, so it silences one display and the next one counts again.
    if (!m_refreshInCorso) {
        const Section section = sectionForType(m_currentType, m_previsione);
        AnalyticsEvent event(
            QString::fromLatin1(section.path), QString::fromLatin1(section.description));
        event.setParameter(6, QStringLiteral("screenCount"));
        event.send();
    }
    m_refreshInCorso = false;

    // Joins the two texts with a bare comma, as in "Sereno,vento". It comes before
    // fillPanelForType because types 5, 6, 8 and 9 empty the description there; done later, the
    // flag text would reappear on them.
    if (!m_flagMeteo.isEmpty() && m_labelDescription) {
        const QString flagText = flags().value(m_flagMeteo).toString();
        // A flag code without a text leaves the description as it is.
        if (!flagText.isEmpty())
            m_labelDescription->setText(
                QStringLiteral("%1,%2").arg(m_labelDescription->text(), flagText));
    }

    // Needs the new lid and type, which are the key it looks up.
    updateFavouriteState();

    m_isNeve = integerFlag(m_localita, QStringLiteral("isNeve"));
    m_hasWebcam = integerFlag(m_localita, QStringLiteral("hasWebcam"));
    // Must be set before getLocalitaName is called below, which picks the form of the name by it.
    m_isItaly = m_localita.value(QStringLiteral("nid")).toString() == QLatin1String("IT");

    if (m_labelLocalita) {
        m_labelLocalita->setText(getLocalitaName());
        m_labelLocalita->setHidden(false);
    }
    // Hidden by default; the road types 5, 6 and 7 show it again in fillPanelForType.
    if (m_sigla)
        m_sigla->setHidden(true);
    if (m_simboloGrande)
        m_simboloGrande->setHidden(false);
    if (m_flagIcon) {
        // The flag picture follows the report's flag code, among the
        // bundle's pictures only.
        m_flagIcon->setImage(m_flagMeteo.isEmpty()
                ? UIImage()
                : reportImageNamed(m_flagMeteo + QStringLiteral("Big")));
        m_flagIcon->setHidden(false);
    }

    fillPanelForType(m_currentType);

    // Comes after the panel step, since the balloon's position follows the header height set
    // there.
    showFumetto();

    // Set by impostaDatoOrario when the granularity changes. The page is reopened after the panel
    // has its data, and clearing the flag makes it happen once per change.
    if (m_updatePage) {
        showPage();
        m_updatePage = false;
    }

    // Reached just when a report was shown; the path for a location not found leaves the last
    // update time untouched.
    if (app)
        app->setLastUpdate(NSDate::date());
    m_updateInCorso = false;
    m_getSituation = true;
    setTabBarItemsEnabled(true);
}

// Decides whether the shown location is a favourite. With an empty table the first query gives 0,
// addToFav inserts the location, and the second query then finds that row, so the star appears on
// the first display already.
void MainViewController::updateFavouriteState()
{
    std::unique_ptr<Sqlite> db = Sqlite::initWithFile(kDatabase);
    std::optional<QueryResult> count;
    if (db)
        count = db->executeQuery(QStringLiteral("SELECT count(*) as tot FROM preferiti;"));
    // A failed query and an empty table both give 0 here, which is why the test below also asks
    // for db and count: a database that cannot be read must not look like one without favourites.
    const int total
        = count && !count->isEmpty() ? count->first().value(QStringLiteral("tot")).toInt() : 0;
    // The first location shown becomes a favourite; the built-in default
    // location is no choice of the user's.
    if (db && count && total <= 0 && !m_usingDefaultLocation)
        addToFav();
    std::optional<QueryResult> own;
    if (db)
        own = db->executeQuery(QStringLiteral("SELECT * FROM preferiti WHERE id = ? AND type = ?;"),
            { m_currentLid, m_currentType });
    db.reset();
    if (own && !own->isEmpty()) {
        // Refreshes its lastView.
        addToFav();
        m_isFav = true;
        if (m_favMark)
            m_favMark->setHidden(false);
    } else {
        m_isFav = false;
        if (m_favMark)
            m_favMark->setHidden(true);
    }
}

// Expects preparePanelForReportType to have built the panel for this type; type 8 is the exception
// and builds its list here. Each panel is tested for null, so a missing one leaves the header
// filled and the rest skipped.
void MainViewController::fillPanelForType(int type)
{
    // Undoes the hiding done by resetCentralView and leaves the texts as they are.
    const auto showLabels = [this] {
        for (UILabel *label :
            { m_labelDescription.data(), m_labelLastUpdate.data(), m_labelTemperatura.data() }) {
            if (label)
                label->setHidden(false);
        }
    };
    // Empties the texts without showing the labels, so after a reset they stay both blank and
    // hidden.
    const auto emptyLabels = [this] {
        for (UILabel *label :
            { m_labelDescription.data(), m_labelLastUpdate.data(), m_labelTemperatura.data() }) {
            if (label)
                label->setText(QString());
        }
    };
    const auto roadSign = [this] {
        if (m_sigla) {
            m_sigla->setText(m_localita.value(QStringLiteral("sigla")).toString());
            m_sigla->setHidden(false);
        }
        if (m_simboloGrande)
            m_simboloGrande->setImage(UIImage::imageNamed(QStringLiteral("cartelloAutostrada")));
    };
    // Captures showLabels by reference, which holds because both lambdas live and run inside this
    // one call. The rows are handed over before the reload that reads them.
    const auto showDays = [this, &showLabels] {
        showLabels();
        if (m_tableviewController) {
            fadeIn(m_tableviewController->tableView());
            m_tableviewController->setTableData(tableData());
            reloadRows(m_tableviewController.data());
        }
    };

    switch (type) {
    case 1:
    case 2:
    case 3:
        showLabels();
        if (m_simpleView) {
            // One button for each entry of m_previsioniArray, so the array must be filled before
            // this runs.
            m_simpleView->createButtonForDays(int(m_previsioniArray.size()));
            fadeIn(m_simpleView);
        }
        break;
    case 4:
        showLabels();
        if (m_snowView) {
            m_snowView->createButtonForDaysWithTarget(int(m_previsioniArray.size()), this);
            fadeIn(m_snowView);
        }
        break;
    case 5:
        emptyLabels();
        roadSign();
        if (m_stradeController) {
            fadeIn(m_stradeController->tableView());
            m_stradeController->setTableData(tableData());
            // The road list also needs the location record, and gets it before its rows are
            // reloaded.
            m_stradeController->setLocalita(m_localita);
            reloadRows(m_stradeController.data());
        }
        break;
    case 6:
        emptyLabels();
        roadSign();
        if (m_trattiController) {
            fadeIn(m_trattiController->view());
            m_trattiController->setTableData(tableData());
            reloadRows(m_trattiController.data());
            m_trattiController->createButtons();
        }
        break;
    // A mix of the two styles: road sign and code in the header as for types 5 and 6, but with the
    // day list below and the description, update time and temperature kept visible.
    case 7:
        roadSign();
        showDays();
        break;
    case 8: {
        emptyLabels();
        if (m_simboloGrande)
            m_simboloGrande->setImage(UIImage::imageNamed(QStringLiteral("webcamBig")));
        auto *webcams = new WebcamTableViewController(this);
        webcams->setDelegate(this);
        webcams->setTableData(tableData());
        webcams->view()->setAlpha(0);
        if (m_mainView) {
            m_mainView->addSubview(webcams->view());
            // buildPanelForType sent the header back before this list existed. The list is added
            // now, so the order is set again at the point where both are present.
            if (m_headerView)
                m_mainView->sendSubviewToBack(m_headerView);
        }
        m_webcamController = webcams;
        fadeIn(webcams->view());
        break;
    }
    case 9:
        if (m_labelDescription)
            m_labelDescription->setText(QString());
        if (m_labelLastUpdate) {
            // The title is longer than the usual update time.
            m_labelLastUpdate->setAdjustsFontSizeToFitWidth(true);
            m_labelLastUpdate->setMinimumFontSize(10);
            // For a report read by showCacheFile, m_creationDate is the file's modification date,
            // so a fallback file from yesterday is titled with its day instead of "oggi".
            m_labelLastUpdate->setText(userReportsTitle(m_creationDate));
            m_labelLastUpdate->setHidden(false);
        }
        if (m_labelTemperatura)
            m_labelTemperatura->setText(QString());
        if (m_simboloGrande)
            m_simboloGrande->setImage(UIImage::imageNamed(QStringLiteral("realtimeBig")));
        // Without rows the list is not faded in; a notice with a button to send a report takes its
        // place.
        if (!tableData().isEmpty()) {
            if (m_segnalazioniController) {
                fadeIn(m_segnalazioniController->tableView());
                m_segnalazioniController->setTableData(tableData());
                reloadRows(m_segnalazioniController.data());
            }
        } else {
            showNoReportsView();
        }
        break;
    default:
        showDays();
        break;
    }
}

// Replaces the still invisible list built for type 9 by a message and a button. The view is kept
// in m_noResultView so that releasePanels removes it along with the other panels.
void MainViewController::showNoReportsView()
{
    if (!m_mainView)
        return;
    auto *empty = new UIView(QRectF(0, 100, 320, 311));
    empty->setBackgroundColor(UIColor::clearColor());

    auto *message = new UILabel(QRectF(10, 50, 300, 40));
    message->setText(NSLocalizedString(
        QStringLiteral("Non ci sono segnalazioni meteo recenti.\n Segnala tu il tempo!")));
    message->setNumberOfLines(2);
    message->setFont(UIFont::systemFontOfSize(14));
    message->setTextAlignment(UITextAlignmentCenter);
    message->setTextColor(UIColor::whiteColor());
    message->setBackgroundColor(UIColor::clearColor());
    empty->addSubview(message);

    UIButton *report = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    report->setFrame(QRectF(90, 120, 140, 44));
    report->titleLabel()->setFont(UIFont::boldSystemFontOfSize(15));
    report->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    report->titleLabel()->setMinimumFontSize(10);
    report->setTitleForState(
        NSLocalizedString(QStringLiteral("SegnalaMeteo")), UIControlStateNormal);
    // The action is given by name in a string, so renaming addSegnalazione compiles without
    // complaint but leaves the button without its method.
    report->addTargetActionForControlEvents(this, "addSegnalazione:", UIControlEventTouchUpInside);
    empty->addSubview(report);

    m_mainView->addSubview(empty);
    m_noResultView = empty;
    releasePanel(m_segnalazioniController);
}

// ------------------------------------------------ favourites and the name

void MainViewController::addToFav()
{
    // A lid of 0 is no stored location, the same rule by which the cache refuses to read or write
    // a file for it.
    if (m_currentLid == 0 || m_localita.isEmpty())
        return;
    const QString nome = m_localita.value(QStringLiteral("nome")).toString();
    const QString roadCode = m_localita.value(QStringLiteral("sigla")).toString();
    // Roads are stored with their code in front: code "A1" and name "Milano-Napoli" become "A1
    // Milano-Napoli". A location without a code keeps its plain name.
    const QString name = roadCode.isEmpty() ? nome : QStringLiteral("%1 %2").arg(roadCode, nome);
    // A key missing from the report is stored as a database null; a key that is present but empty
    // keeps its empty value.
    const auto orNull = [this](const QString &key) {
        return m_localita.contains(key) ? m_localita.value(key) : Sqlite::nullMarker();
    };
    if (std::unique_ptr<Sqlite> db = Sqlite::initWithFile(kDatabase)) {
        // The values are bound, not pasted into the statement, so a name such as L'Aquila needs no
        // escaping. OR REPLACE exchanges a row that clashes on a unique key, which is how a
        // repeated view renews lastView.
        db->executeNonQuery(QStringLiteral("INSERT OR REPLACE INTO preferiti (id, type, lastView, "
                                           "nome, pid, nid) VALUES (?, ?, ?, ?, ?, ?)"),
            { m_currentLid, m_currentType,
                QVariant::fromValue(long(NSDate::date().timeIntervalSince1970())), name,
                orNull(QStringLiteral("pid")), orNull(QStringLiteral("nid")) });
    }
    m_isFav = true;
    if (m_favMark)
        m_favMark->setHidden(false);
}

// In Italy a provincial capital, or a place without a province, shows its bare name, and others
// add the province: "Milano", but "Rho (MI)". Abroad the nation follows in square brackets, as in
// "Paris [FR]", unless it is missing. Relies on m_isItaly having been set for the same record.
QString MainViewController::getLocalitaName() const
{
    if (m_localita.isEmpty())
        return QString();
    const QString nome = m_localita.value(QStringLiteral("nome")).toString();
    if (m_isItaly) {
        const QString province = m_localita.value(QStringLiteral("pid")).toString();
        if (NumberFormat::integerValue(m_localita.value(QStringLiteral("capoluogo")).toString())
                == 1
            || province.isEmpty())
            return nome;
        return QStringLiteral("%1 (%2)").arg(nome, province);
    }
    const QString nation = m_localita.value(QStringLiteral("nid")).toString();
    if (nation.isEmpty())
        return nome;
    // The two-argument form of arg fills both places in one pass, so a percent sign inside a name
    // is not taken for a place marker.
    return QStringLiteral("%1 [%2]").arg(nome, nation);
}

void MainViewController::addSegnalazione(QObject *sender)
{
    Q_UNUSED(sender);
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    if (!app)
        return;
    // The index counts from 0, so this selects the fifth tab.
    if (TabBarController *tabs = app->tabBarController())
        tabs->setSelectedIndex(4);
    app->setCurrentLid(m_currentLid);
    // The application delegate's method of the same name, not a recursive call. It gets the bare
    // name, without the province or nation that getLocalitaName adds.
    app->addSegnalazione(m_localita.value(QStringLiteral("nome")).toString());
}

// ---------------------------------------------------------- hint balloon

void MainViewController::showFumetto()
{
    // One key per location type, for instance fumettoVisto_4, so each type has its own hint. Any
    // stored value counts as seen. Since hideFumetto stores it and showing does not, the hint
    // comes back with every report of the type until it has been hidden once.
    const QString key = QStringLiteral("fumettoVisto_%1").arg(m_currentType);
    if (NSUserDefaults::standardUserDefaults()->objectForKey(key).isValid())
        return;
    // A balloon left from an earlier report is removed first, so that two do not lie on top of
    // each other.
    releaseView(m_fumetto);
    if (!isViewLoaded())
        return;
    // Follows the header: 67 points high gives 50, while 121 points, or no header at all, gives
    // 90.
    const qreal y = m_headerView && m_headerView->frame().height() < 100 ? 50 : 90;
    auto *balloon = new UIImageView(UIImage::imageNamed(QStringLiteral("Fumetto")));
    balloon->setFrame(QRectF(35, y, 250, 50));
    balloon->setAlpha(0);
    // Image views ignore touches unless this is switched on.
    balloon->setUserInteractionEnabled(true);

    auto *text = new UILabel(QRectF(0, 10, 250, 40));
    text->setBackgroundColor(UIColor::clearColor());
    text->setFont(UIFont::boldSystemFontOfSize(14));
    text->setTextAlignment(UITextAlignmentCenter);
    text->setText(NSLocalizedString(QStringLiteral("Premi qui per le opzioni")));
    balloon->addSubview(text);

    view()->addSubview(balloon);
    m_fumetto = balloon;
    // The starting size is set outside the animation, so the balloon grows from a tenth to full
    // size. The frame was set earlier because it is not reliable once a view carries a transform.
    balloon->setTransform(QTransform::fromScale(0.1, 0.1));
    UIView::beginAnimationsContext(QStringLiteral("Compaio"));
    UIView::setAnimationDuration(0.2);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    balloon->setTransform(QTransform());
    balloon->setAlpha(1);
    UIView::commitAnimations();
}

// Marks the hint as seen for the current type even when no balloon is up, so it also keeps one
// from appearing later.
void MainViewController::hideFumetto()
{
    NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
    defaults->setBoolForKey(true, QStringLiteral("fumettoVisto_%1").arg(m_currentType));
    defaults->synchronize();
    if (!m_fumetto)
        return;
    UIView::beginAnimationsContext(QStringLiteral("Scompaio"));
    UIView::setAnimationDuration(0.2);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    // Shrinks and fades the balloon but does not remove it: m_fumetto stays set until
    // resetCentralView or the next showFumetto releases it.
    m_fumetto->setTransform(QTransform::fromScale(0.1, 0.1));
    m_fumetto->setAlpha(0);
    UIView::commitAnimations();
}

// ------------------------------------------------- granularity and pages

void MainViewController::impostaDatoOrario()
{
    // The picture is the one named for the other granularity: clock3 while m_previsione is 1,
    // clock1 otherwise. The caller has to change m_previsione before this runs, as it is just read
    // here.
    if (m_orario)
        m_orario->setImage(UIImage::imageNamed(
            m_previsione == 1 ? QStringLiteral("clock3") : QStringLiteral("clock1")));
    // Set before the pop, so that whatever the pop triggers already sees it.
    m_keepPage = true;
    if (UINavigationController *nav = navigationController())
        nav->popViewControllerAnimated(false);
    // Set before the load because a report taken from the cache may be parsed during the call;
    // parserFinishDocument then reopens the page through showPage.
    m_updatePage = true;
    loadLocation(nullptr);
}

// A page of -1 means that none is to be reopened, and the Home screen stays as it is.
void MainViewController::showPage()
{
    if (m_previsioniPage != -1)
        showPrevisioniWithSelectedPageNoAnimation(m_previsioniPage);
}
