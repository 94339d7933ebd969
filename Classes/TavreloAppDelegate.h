#pragma once

#include "AnalyticsAppDelegate.h"
#include "MainViewController.h"
#include "NSDate.h"
#include "TabBarController.h"
#include "UIWindow.h"

#include <QPointer>
#include <QString>

#include <memory>

class UINavigationController;

// The application delegate: it starts the application (database, unit
// settings, install event, the five tabs), pauses and resumes the Home
// screen's refresh with the application's activity, and is every screen's
// way to the shared state of a run (the Home screen, the tab bar, the
// location on the Home screen, the unit settings) and to the hand-offs
// between screens. Screens reach it through shared().
class TavreloAppDelegate : public AnalyticsAppDelegate
{
    Q_OBJECT
public:
    // Unit settings: user-defaults keys and their defaults.
    static constexpr int kDefaultTemperatura = 1; // Celsius
    static constexpr int kDefaultVelocitaVento = 1; // km/h
    static constexpr int kDefaultVelocitaVentoMare = 2; // knots

    // The delay between the report hand-off and the form's opening.
    static constexpr double kReportFormDelay = 0.2;
    // The more tab, where the report form opens.
    static constexpr int kMoreTab = 4;

    explicit TavreloAppDelegate(QObject *parent = nullptr);
    ~TavreloAppDelegate() override;

    // The shared application's delegate, or null when it is another one.
    static TavreloAppDelegate *shared();

    // The application window (the delegate owns it).
    UIWindow *window() const { return m_window.get(); }
    void setWindow(UIWindow *window);
    // The root tab bar controller and the Home screen, made at launch.
    TabBarController *tabBarController() const { return m_tabBarController.data(); }
    MainViewController *mainVC() const { return m_mainVC.data(); }

    // The location reference on the Home screen, mirrored from it.
    int currentLid() const { return m_currentLid; }
    void setCurrentLid(int lid) { m_currentLid = lid; }
    int currentType() const { return m_currentType; }
    void setCurrentType(int type) { m_currentType = type; }

    // Unit settings: temperature 1 Celsius, 2 Fahrenheit; wind 1 km/h, 2 knots.
    int temperatura() const { return m_temperatura; }
    void setTemperatura(int unit) { m_temperatura = unit; }
    int velocitaVento() const { return m_velocitaVento; }
    void setVelocitaVento(int unit) { m_velocitaVento = unit; }
    int velocitaVentoMare() const { return m_velocitaVentoMare; }
    void setVelocitaVentoMare(int unit) { m_velocitaVentoMare = unit; }

    // The time of the last Home display; null before the first.
    NSDate lastUpdate() const { return m_lastUpdate; }
    void setLastUpdate(const NSDate &date) { m_lastUpdate = date; }

    // The location name handed to the report form.
    QString localitaSegnalazione() const { return m_localitaSegnalazione; }
    void setLocalitaSegnalazione(const QString &name) { m_localitaSegnalazione = name; }

    bool applicationDidFinishLaunchingWithOptions(
        UIApplication *application, const QVariantMap &options) override;
    void applicationDidBecomeActive(UIApplication *application) override;
    void applicationWillResignActive(UIApplication *application) override;
    void applicationWillEnterForeground(UIApplication *application) override;

    // Resume and pause the Home screen's refresh.
    void riavviaTimer();
    void bloccaTimer();

    // Shows a location on the Home screen.
    void loadLocationWithLidAndType(int lid, int type);
    // Opens the report form for the location on the Home screen (currentLid)
    // on the more tab, kReportFormDelay seconds later; a hand-off still
    // pending is replaced.
    void addSegnalazione(const QString &localita);
    // The Home screen's location is no longer a favourite.
    void currentLidIsNotFavAnymore();

    // Installs or refreshes the location database.
    void dataBaseInstall();
    void dataBaseUpdate();

public slots:
    // The delayed half of addSegnalazione: pushes the report form.
    void mostraViewController();

private:
    UINavigationController *moreNavigationController() const;
    void readUnitSettings();
    void sendInstallEvent();
    void buildTabs();
    static void tellRatingPromptOfLaunch();
    static void tellRatingPromptOfForeground();

    std::unique_ptr<UIWindow> m_window;
    QPointer<TabBarController> m_tabBarController;
    QPointer<MainViewController> m_mainVC;
    int m_currentLid = 0;
    int m_currentType = 0;
    int m_temperatura = kDefaultTemperatura;
    int m_velocitaVento = kDefaultVelocitaVento;
    int m_velocitaVentoMare = kDefaultVelocitaVentoMare;
    NSDate m_lastUpdate;
    QString m_localitaSegnalazione;
};
