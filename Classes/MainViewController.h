#pragma once

#include "CLLocation.h"
#include "CLLocationManager.h"
#include "CLLocationManagerDelegate.h"
#include "ConnectionAnswer.h"
#include "DataServiceRequest.h"
#include "MainTableViewController.h"
#include "MainTableViewControllerDelegate.h"
#include "NSDate.h"
#include "NSTimer.h"
#include "NSURLConnection.h"
#include "NSURLConnectionDelegate.h"
#include "ReportCodeTable.h"
#include "ReportRow.h"
#include "SeaView.h"
#include "SeaViewDelegate.h"
#include "SegnalazioniTableViewController.h"
#include "SnowView.h"
#include "SnowViewDelegate.h"
#include "StradeTableViewController.h"
#include "TrattiTableViewController.h"
#include "TrattiTableViewControllerDelegate.h"
#include "UIActionSheet.h"
#include "UIActionSheetDelegate.h"
#include "UIActivityIndicatorView.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIViewController.h"
#include "WebcamTableViewController.h"
#include "WebcamTableViewControllerDelegate.h"
#include "XMLDocument.h"

#include <QByteArray>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <utility>

// The Home screen, the root of the first tab: it shows the weather of one
// location at a time and keeps the one-shot timer that refreshes it.
//
// One class over several source files: MainViewController.cpp builds the
// view and runs a load (location choice, position wait, request, answer,
// failure, refresh timer); MainViewController_Walk.cpp walks the report into
// the records and panels; MainViewController_Cache.cpp keeps the raw answers
// in the response cache; MainViewController_Display.cpp shows the report by
// location type.
//
// A load: loadLocation() (ignored while one runs) chooses the location (the
// current one, the most recently shown favourite, the device position within
// 20 s, the built-in default), getCurrentSituation() clears the screen and
// takes a cache file at most 2 minutes old or sends the request; the answer
// is walked and shown; a failed request shows a cache file up to 48 hours
// old, else an alert and the favourites tab. Every end of a load re-enables
// the tabs and leaves the refresh timer armed.
class MainViewController : public UIViewController,
                           public CLLocationManagerDelegate,
                           public NSURLConnectionDelegate,
                           public SeaViewDelegate,
                           public SnowViewDelegate,
                           public TrattiTableViewControllerDelegate,
                           public WebcamTableViewControllerDelegate,
                           public MainTableViewControllerDelegate,
                           public UIActionSheetDelegate
{
    Q_OBJECT
public:
    // The period of the refresh timer before a report sets its own.
    static constexpr int kDefaultRefreshTime = 300;
    // The location shown when there is no current location, no favourite
    // and no device position.
    static constexpr int kDefaultLocationId = 5913;
    // How long the screen waits for a device position.
    static constexpr double kPositionTimeout = 20;
    // Ages of a cache file in minutes: taken instead of a request, and
    // taken after a failed request.
    static constexpr double kFreshCacheMinutes = 2;
    static constexpr double kFallbackCacheMinutes = 2880;
    // A report's refresh period is taken only within these minutes.
    static constexpr int kMinimumRefreshMinutes = 1;
    static constexpr int kMaximumRefreshMinutes = 1440;
    // No real report comes near this size; a bigger answer is a failure.
    static constexpr qint64 kMaximumAnswerSize = DataServiceRequest::kMaximumAnswerSize;

    explicit MainViewController(QObject *parent = nullptr);
    ~MainViewController() override;

    // The location reference on the screen; 0 until a location is chosen.
    int currentLid() const { return m_currentLid; }
    // A location set from outside is a choice of the user's: it is no longer
    // the built-in default location on screen.
    void setCurrentLid(int lid)
    {
        m_currentLid = lid;
        m_defaultShown.reset();
    }
    int currentType() const { return m_currentType; }
    void setCurrentType(int type)
    {
        m_currentType = type;
        m_defaultShown.reset();
    }

    // The refresh period in seconds.
    int refreshTime() const { return m_refreshTime; }
    void setRefreshTime(int seconds) { m_refreshTime = seconds; }
    // The refresh timer now held, or null.
    NSTimer *timer() const { return m_timer.data(); }

    // A load is running: further load requests are ignored.
    bool updateInCorso() const { return m_updateInCorso; }
    void setUpdateInCorso(bool running) { m_updateInCorso = running; }
    // The latest load request came from the refresh timer.
    bool refreshInCorso() const { return m_refreshInCorso; }

    // The open forecast page, -1 for none.
    int previsioniPage() const { return m_previsioniPage; }
    void setPrevisioniPage(int page) { m_previsioniPage = page; }
    // Reopen previsioniPage once the next load is shown.
    bool updatePage() const { return m_updatePage; }
    void setUpdatePage(bool on) { m_updatePage = on; }
    // The next appearance keeps the navigation stack and previsioniPage.
    bool keepPage() const { return m_keepPage; }
    void setKeepPage(bool on) { m_keepPage = on; }

    // The location on the screen is a favourite; favMark is its star in the
    // header (made with the view, hidden until a favourite is shown).
    bool isFav() const { return m_isFav; }
    void setIsFav(bool fav) { m_isFav = fav; }
    UIImageView *favMark() const { return m_favMark.data(); }

    // How many load requests the screen has accepted.
    int loadRequestCount() const { return m_loadRequests; }

    // --- Loading and refresh ---------------------------------------------
    // Forecast granularity of a city: 1 hourly, 2 three-hourly (the start).
    int Previsione() const { return m_previsione; }
    void setPrevisione(int granularity) { m_previsione = granularity; }
    // A fetch may start; cleared while one runs.
    bool getSituation() const { return m_getSituation; }
    // The running or shown report is the built-in default location's.
    bool usingDefaultLocation() const { return m_usingDefaultLocation; }
    // The toggle's image must be brought up to date at the next reopening.
    bool updateOrario() const { return m_updateOrario; }
    void setUpdateOrario(bool on) { m_updateOrario = on; }
    // The hourly toggle of the forecast pages, once made.
    UIBarButtonItem *orario() const { return m_orario.data(); }
    void setOrario(UIBarButtonItem *item) { m_orario = item; }

    // The running Home request, or null when idle.
    NSURLConnection *feedConnection() const { return m_feed.connection(); }
    // The bytes received so far for it.
    QByteArray feedData() const { return m_feed.data(); }
    // The position request of the current wait, and the last fix.
    CLLocationManager *locationManager() const { return m_locationManager.data(); }
    CLLocation currentLocation() const { return m_currentLocation; }

    // --- Report records (filled by the walk) -----------------------------
    // The LocationRecord of the report on screen; empty for none.
    QVariantMap localita() const { return m_localita; }
    void setLocalita(const QVariantMap &record) { m_localita = record; }
    // The report's one row list, and whether the report made one. The rows
    // of the report's lists are ReportRows (QVariant::toMap() reads them as
    // dictionaries).
    QVariantList tableData() const { return m_tableData.value_or(QVariantList()); }
    bool hasTableData() const { return m_tableData.has_value(); }
    // One list of `riga` rows per forecast day.
    QVariantList previsioniArray() const { return m_previsioniArray; }
    // Code-to-text tables of weather codes and flags (empty for none).
    QVariantMap simboli() const { return m_simboli ? m_simboli->toMap() : QVariantMap(); }
    QVariantMap flags() const { return m_flags ? m_flags->toMap() : QVariantMap(); }
    // The sun and moon values (empty for none).
    QVariantMap soleLunaData() const { return m_soleLunaData.value_or(QVariantMap()); }
    // The surf-spot text; null for none.
    QString infoString() const { return m_infoString; }
    // The flag code of the current conditions; null for none.
    QString flagMeteo() const { return m_flagMeteo; }
    // The modification date of the cache file on display; null after a
    // download.
    NSDate creationDate() const { return m_creationDate; }

    // --- Views ----------------------------------------------------------
    UIView *mainView() const { return m_mainView.data(); }
    UIButton *headerView() const { return m_headerView.data(); }
    UIImageView *simboloGrande() const { return m_simboloGrande.data(); }
    UIImageView *flagIcon() const { return m_flagIcon.data(); }
    UILabel *sigla() const { return m_sigla.data(); }
    UILabel *labelLocalita() const { return m_labelLocalita.data(); }
    UILabel *labelDescription() const { return m_labelDescription.data(); }
    UILabel *labelLastUpdate() const { return m_labelLastUpdate.data(); }
    UILabel *labelTemperatura() const { return m_labelTemperatura.data(); }
    UIActivityIndicatorView *loadingIndicator() const { return m_loadingIndicator.data(); }
    // The position-wait panel, out of sight above the screen between waits.
    UIView *locationView() const { return m_locationView.data(); }

    // The central panels the walk writes into (one at a time; the reset
    // makes them, the display fills them).
    SeaView *simpleView() const { return m_simpleView.data(); }
    void setSimpleView(SeaView *panel) { m_simpleView = panel; }
    SnowView *snowView() const { return m_snowView.data(); }
    void setSnowView(SnowView *panel) { m_snowView = panel; }
    StradeTableViewController *stradeController() const { return m_stradeController.data(); }
    void setStradeController(StradeTableViewController *panel) { m_stradeController = panel; }
    TrattiTableViewController *trattiController() const { return m_trattiController.data(); }
    void setTrattiController(TrattiTableViewController *panel) { m_trattiController = panel; }
    SegnalazioniTableViewController *segnalazioniController() const
    {
        return m_segnalazioniController.data();
    }
    void setSegnalazioniController(SegnalazioniTableViewController *panel)
    {
        m_segnalazioniController = panel;
    }
    WebcamTableViewController *webcamController() const { return m_webcamController.data(); }
    void setWebcamController(WebcamTableViewController *panel) { m_webcamController = panel; }

    // --- Walk -------------------------------------------------------------
    // Walks the parsed document, releases it and shows the result
    // (parserFinishDocument). Called after the answer or a cache file has
    // been parsed into the screen's document.
    void parseData();
    // Walks one element and its following siblings, and their children.
    void traverseElement(const XMLElement &element);
    // Parses `bytes` into the screen's document and walks it without the
    // display (the fuzz target and the benchmark).
    void parseAndWalk(const QByteArray &bytes);
    // A bundle picture named by a value of the report; null for a name
    // holding anything but letters, digits, "_" and "-".
    static UIImage reportImageNamed(const QString &name);

    // --- Response cache ---------------------------------------------------
    // "cache/cachedData_<id>_<type>", with "_h" for an hourly city.
    static QString cacheFileName(int lid, int type, bool hourly);
    // The folder of the cache files.
    static QString cacheFolderPath();
    // Shows a cache file of the current location at most 2 minutes old
    // (`fresh`) or up to 48 hours old; answers whether one was taken.
    bool getFileFromCache(bool fresh);
    // Writes the received answer to the file of the location requested.
    void saveToCache();
    // Deletes every cache file older than 48 hours.
    void cacheCleaner();
    // Deletes one file of the cache folder ("cachedData_5913_0").
    void deleteFileFromCacheWithName(const QString &name);

    // --- Panel delegates --------------------------------------------------
    // Forecast pages and the webcam viewer come with their own screens; the
    // screen remembers the page asked for.
    void showPrevisioniWithSelectedPage(int page) override;
    void showWebcamForPage(int row) override;

    // --- Display by location type (MainViewController_Display.cpp) --------
    // The day list of cities, toll booths and other types, and the view
    // shown instead of an empty user reports list.
    MainTableViewController *tableviewController() const { return m_tableviewController.data(); }
    UIView *noResultView() const { return m_noResultView.data(); }
    // The first-use hint balloon, while it is in the view.
    UIView *fumetto() const { return m_fumetto.data(); }
    // Facts of the report for the options: snow report, webcams, Italy.
    bool isNeve() const { return m_isNeve; }
    bool hasWebcam() const { return m_hasWebcam; }
    bool isItaly() const { return m_isItaly; }
    // The location type whose panel is up (-1 before the first reset).
    int panelType() const { return m_panelType; }
    // The header name: "nome (pid)" in Italy unless a province capital,
    // "nome [nid]" abroad, the name alone without a code.
    QString getLocalitaName() const;
    // Saves the shown location as a favourite, or refreshes its lastView.
    void addToFav();
    // The user reports title for a report of `creationDate` (null: now).
    static QString userReportsTitle(const NSDate &creationDate);

    // --- Location service and connection callbacks ----------------------
    void locationManagerDidUpdateToLocationFromLocation(CLLocationManager *manager,
        const CLLocation &newLocation, const CLLocation &oldLocation) override;
    void locationManagerDidFailWithError(CLLocationManager *manager, const NSError &error) override;
    void connectionDidReceiveResponse(
        NSURLConnection *connection, const NSURLResponse &response) override;
    void connectionDidReceiveData(NSURLConnection *connection, const QByteArray &data) override;
    void connectionDidFinishLoading(NSURLConnection *connection) override;
    void connectionDidFailWithError(NSURLConnection *connection, const NSError &error) override;

    // --- Options menu and type switches (MainViewController_Options.cpp) --
    // The localization keys of the options menu's entries between the
    // favourite entry and the cancel entry, for a location type and the
    // facts of the report on screen.
    static QStringList optionKeysForType(int type, bool isNeve, bool isItaly, bool hasWebcam);
    // The choice in the options menu.
    void actionSheetClickedButtonAtIndex(UIActionSheet *actionSheet, int buttonIndex) override;
    // Removes the shown location from the favourites and hides the star.
    void deleteFromFav();
    // Opens the sun-and-moon overlay over the screen with the report's
    // ephemeris.
    void showSoleLuna();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

public slots:
    // The load entry: no sender for a load asked by the user or the program,
    // the refresh timer for a periodic refresh. Ignored while a load runs.
    void loadLocation(QObject *sender);
    // Replaces the refresh timer by a new one-shot timer of `seconds`.
    void addTimer(double seconds);
    // Stops the refresh timer and lets it go.
    void invalidateTimer();
    // Clears the screen before a fetch and re-arms the timer for refreshTime.
    void resetCentralView();
    // The refresh timer's action.
    void PopAndLoad();
    // The fetch of the chosen location: a fresh cache file, else the request.
    void getCurrentSituation();
    // Ends the position wait (a fix, an error, the time-out or the Stop
    // button) and fetches.
    void stopUpdatingLocation(QObject *sender);
    // The display after a walk (MainViewController_Display.cpp).
    void parserFinishDocument();
    // Display by location type: the forecast granularity just toggled, the
    // reopening of the forecast page after a reload, the report form for
    // the shown location, the hint balloon.
    void impostaDatoOrario();
    void showPage();
    void showPrevisioniWithSelectedPageNoAnimation(int page);
    void addSegnalazione(QObject *sender);
    void showFumetto();
    void hideFumetto();
    // --- Forecast pages (MainViewController_Forecast.cpp) -------------------
    // The clock button's action: switches between hourly and three-hourly
    // forecasts and reopens the page in view after the reload.
    void impostaOrario();
    // The header's action: the options menu of the location on screen.
    void showOptions(QObject *sender);

signals:
    // A load request was accepted; `fromTimer` when the refresh timer asked.
    void loadRequested(bool fromTimer);
    // The screen was cleared for a new load.
    void centralViewReset();

private:
    // The forecast page that opens for a requested day: the report's pages
    // bound it; -1 when the report has none.
    int forecastPageFor(int page) const;

    int m_currentLid = 0;
    int m_currentType = 0;
    int m_refreshTime = kDefaultRefreshTime;
    QPointer<NSTimer> m_timer;
    bool m_updateInCorso = false;
    bool m_refreshInCorso = false;
    int m_previsioniPage = -1;
    bool m_updatePage = false;
    bool m_keepPage = false;
    bool m_isFav = false;
    QPointer<UIImageView> m_favMark;
    int m_loadRequests = 0;

    // The location reference a request was sent for. The cache file's name
    // is fixed when the request goes out, so that a location opened during
    // another one's load never receives that load's bytes.
    struct RequestedReference
    {
        int lid = 0;
        int type = 0;
        bool hourly = false;
    };

    void buildView();
    void waitForPosition();
    void sendRequest();
    void loadFailed();
    void walkDocument();
    void finishWalk();
    // The sea and snow panel rows, from the working row of their element.
    void fillWind(const ReportRow &row);
    void fillSea(const ReportRow &row);
    void fillWater(const ReportRow &row);
    void fillSnow(const ReportRow &row);
    bool answerNamesLocation() const;
    // Tab bar items from index 1 to the last, and item 0.
    void setTabBarItemsEnabled(bool others, std::optional<bool> home = std::nullopt);
    bool showCacheFile(const QString &relativeName, double maximumMinutes);

    int m_previsione = 2;
    bool m_getSituation = true;
    bool m_usingDefaultLocation = false;
    // The reference of the built-in default location's report on screen, so
    // that its refreshes stay the default location's (and never a favourite).
    std::optional<std::pair<int, int>> m_defaultShown;
    bool m_updateOrario = false;
    QPointer<UIBarButtonItem> m_orario;

    // Request. The reset of the screen leaves these alone: a load that runs
    // while the screen is cleared completes and is shown.
    ConnectionAnswer m_feed;
    std::optional<RequestedReference> m_requested;
    QPointer<CLLocationManager> m_locationManager;
    CLLocation m_currentLocation;

    // Records of the report.
    QVariantMap m_localita;
    std::optional<QVariantList> m_tableData;
    QVariantList m_previsioniArray;
    std::optional<ReportCodeTable> m_simboli;
    std::optional<ReportCodeTable> m_flags;
    std::optional<QVariantMap> m_soleLunaData;
    QString m_infoString;
    NSDate m_creationDate;

    // Walk state kept between the calls of one walk (and, as the start
    // marks, from load to load).
    std::optional<ReportRow> m_suppDictionary;
    std::optional<QVariantList> m_currentElementArray;
    bool m_inizioSimbolo = false;
    bool m_inizioFlag = false;
    QString m_flagMeteo;
    XMLDocument m_document;
    bool m_walking = false;

    // Views.
    QPointer<UIView> m_mainView;
    QPointer<UIButton> m_headerView;
    QPointer<UIImageView> m_simboloGrande;
    QPointer<UIImageView> m_flagIcon;
    QPointer<UILabel> m_sigla;
    QPointer<UILabel> m_labelLocalita;
    QPointer<UILabel> m_labelDescription;
    QPointer<UILabel> m_labelLastUpdate;
    QPointer<UILabel> m_labelTemperatura;
    QPointer<UIActivityIndicatorView> m_loadingIndicator;
    QPointer<UIView> m_locationView;

    // Central panels.
    QPointer<SeaView> m_simpleView;
    QPointer<SnowView> m_snowView;
    QPointer<StradeTableViewController> m_stradeController;
    QPointer<TrattiTableViewController> m_trattiController;
    QPointer<SegnalazioniTableViewController> m_segnalazioniController;
    QPointer<WebcamTableViewController> m_webcamController;

    // Display by location type.
    static int panelKindForType(int type);
    void releasePanels();
    void setHeaderForType(int type);
    void layoutSeaRows(int type);
    void buildPanelForType(int type);
    void preparePanelForReportType(int type);
    // Closes the options menu, if open, without a choice.
    void dismissOptions();
    void updateFavouriteState();
    void fillPanelForType(int type);
    void showNoReportsView();
    QPointer<MainTableViewController> m_tableviewController;
    QPointer<UIView> m_noResultView;
    QPointer<UIImageView> m_fumetto;
    // The options menu while it is open; its choices act on the report it
    // was opened for, so the reset before the next report closes it.
    QPointer<UIActionSheet> m_optionsSheet;
    bool m_isNeve = false;
    bool m_hasWebcam = false;
    bool m_isItaly = false;
    int m_panelType = -1;
};
