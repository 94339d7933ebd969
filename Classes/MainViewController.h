#pragma once

#include "NSTimer.h"
#include "UIImageView.h"
#include "UIViewController.h"

#include <QPointer>

// The Home screen, the root of the first tab: it shows the weather of one
// location at a time and keeps the one-shot timer that refreshes it.
//
// This is the screen's frame for the shell: its location reference, the
// refresh timer, the load entry and the favourite mark. The loading itself
// (location choice, request, cache, report walk and display) comes next;
// until then an accepted load request is announced by loadRequested() and
// recorded, and nothing is fetched.
class MainViewController : public UIViewController
{
    Q_OBJECT
public:
    // The period of the refresh timer before a report sets its own.
    static constexpr int kDefaultRefreshTime = 300;

    explicit MainViewController(QObject *parent = nullptr);
    ~MainViewController() override;

    // The location reference on the screen; 0 until a location is chosen.
    int currentLid() const { return m_currentLid; }
    void setCurrentLid(int lid) { m_currentLid = lid; }
    int currentType() const { return m_currentType; }
    void setCurrentType(int type) { m_currentType = type; }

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

signals:
    // A load request was accepted; `fromTimer` when the refresh timer asked.
    void loadRequested(bool fromTimer);
    // The screen was cleared for a new load.
    void centralViewReset();

private:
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
};
