#include "AltroViewController.h"
#include "AnalyticsClient.h"
#include "ContattaciViewController.h"
#include "InformazioniViewController.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NSUserDefaults.h"
#include "SettingsViewController.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TestHome.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UISegmentedControl.h"
#include "UITextField.h"
#include "UITabBarController.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {

constexpr double kStart = 1'300'000'000.0;

int eventsAt(const QString &path, const QString &parameter6)
{
    AnalyticsClient::flush();
    int count = 0;
    for (const AnalyticsEvent &e : AnalyticsClient::readLogFile()) {
        if (e.path() == path) {
            if (e.parameter(6) != parameter6 || e.parameters().size() != 1)
                return -1;
            ++count;
        }
    }
    return count;
}

} // namespace

class TestMore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<TavreloAppDelegate> m_delegate;
    QTemporaryDir m_infoDir;

    TavreloAppDelegate *launch()
    {
        m_delegate = std::make_unique<TavreloAppDelegate>();
        m_delegate->setWindow(new UIWindow);
        UIApplication *app = UIApplication::sharedApplication();
        app->setDelegate(m_delegate.get());
        if (!m_delegate->applicationDidFinishLaunchingWithOptions(app, {}))
            return nullptr;
        return m_delegate.get();
    }

    UINavigationController *tab(int index) const
    {
        return qobject_cast<UINavigationController *>(
            m_delegate->tabBarController()->viewControllers().value(index));
    }

    // The more tab's screen of `service`, opened by its button.
    template <typename Screen> Screen *open(AltroViewController::Service service)
    {
        m_delegate->tabBarController()->setSelectedIndex(4);
        auto *more = qobject_cast<AltroViewController *>(tab(4)->viewControllers().value(0));
        if (!more || !more->button(service))
            return nullptr;
        more->Tap(more->button(service));
        VirtualTime::advance(1);
        return qobject_cast<Screen *>(tab(4)->topViewController());
    }

    // The Home screen idle again after the launch's own load.
    MainViewController *idleHome()
    {
        MainViewController *home = m_delegate->mainVC();
        for (int i = 0; i < 200 && home && home->updateInCorso(); ++i) {
            VirtualTime::advance(1);
            QTest::qWait(5);
        }
        return home && !home->updateInCorso() ? home : nullptr;
    }

    void useInfo(const QHash<QString, QString> &values)
    {
        QFile shipped(NSBundle::mainBundle()->resourcePath() + QStringLiteral("/Info.ini"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QByteArray &raw : shipped.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const QString key = line.section(QLatin1Char('='), 0, 0);
            lines << (values.contains(key) ? key + QLatin1Char('=') + values.value(key) : line);
        }
        const QString path = m_infoDir.filePath(QStringLiteral("Info.ini"));
        QFile info(path);
        QVERIFY(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        info.write(lines.join('\n').toUtf8());
        info.close();
        NSBundle::setInfoFilePath(path);
    }

    void screenshot(const QString &name)
    {
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            return;
        const QString dir = QDir(out).filePath(QStringLiteral("more"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(m_delegate->window()->grabPng(QDir(dir).filePath(name), 2));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_infoDir.isValid());
        UIApplication::setRecordsOpenURLRequests(true);
    }

    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_time = std::make_unique<VirtualTime>(kStart);
        UIView::setAnimationsInstant(true);
        NSBundle::setLanguage(QStringLiteral("it"));
        NSBundle::resetInfoFilePath();
        UIApplication::clearRecordedOpenURLRequests();
    }

    void cleanup()
    {
        UIApplication::sharedApplication()->setDelegate(nullptr);
        m_delegate.reset();
        VirtualTime::runDue();
        NSBundle::resetInfoFilePath();
        m_time.reset();
        m_home.reset();
    }

    // ------------------------------------------------------ information

    void informationScreen()
    {
        useInfo({ { QStringLiteral("CFBundleVersion"), QStringLiteral("2.1") },
            { QStringLiteral("StoreHost"), QStringLiteral("store.example.com") },
            { QStringLiteral("StoreAppId"), QStringLiteral("123456789") },
            { QStringLiteral("MakerWebSite"), QStringLiteral("https://maker.example.com/") } });
        QVERIFY(launch());
        for (int round = 1; round <= 2; ++round) {
            auto *info = open<InformazioniViewController>(AltroViewController::Informazioni);
            QVERIFY(info);
            QCOMPARE(info->title(), NSLocalizedString(QStringLiteral("Informazioni")));
            QCOMPARE(eventsAt(QStringLiteral("/application/Sezioni/Informazioni"),
                         QStringLiteral("SezioneInformazioni")),
                round);
            QCOMPARE(info->lblVersione()->text(),
                NSLocalizedString(QStringLiteral("VersioneApp")) + QStringLiteral("2.1"));
            QVERIFY(!info->lblApp()->text().isEmpty());
            QCOMPARE(info->lblApp()->text(), NSLocalizedString(QStringLiteral("DescrizioneApp")));
            QCOMPARE(info->btnContattaci()->titleForState(UIControlStateNormal),
                NSLocalizedString(QStringLiteral("Contattaci")));
            QCOMPARE(info->btnRecensisci()->titleForState(UIControlStateNormal),
                NSLocalizedString(QStringLiteral("Recensisci")));
            if (round == 1)
                screenshot(QStringLiteral("informazioni.png"));
            tab(4)->popViewControllerAnimated(false);
        }

        auto *info = open<InformazioniViewController>(AltroViewController::Informazioni);
        QVERIFY(info);
        info->btnWebsite()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        info->btnRecensisci()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        const QList<QUrl> opened = UIApplication::recordedOpenURLRequests();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0], QUrl(QStringLiteral("https://maker.example.com/")));
        const QUrl review = opened[1];
        QCOMPARE(review.scheme(), QStringLiteral("itms-apps"));
        QCOMPARE(review.host(), QStringLiteral("store.example.com"));
        QCOMPARE(
            review.path(), QStringLiteral("/WebObjects/MZStore.woa/wa/viewContentsUserReviews"));
        QCOMPARE(
            review.query(QUrl::FullyEncoded), QStringLiteral("type=Purple+Software&id=123456789"));
    }

    void reviewLinkFromSettings_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("query"); // empty: no link
        QTest::newRow("plain id") << "apps.example.com"
                                  << "42"
                                  << "type=Purple+Software&id=42";
        QTest::newRow("id with a query of its own") << "apps.example.com"
                                                    << "42&type=x"
                                                    << "type=Purple+Software&id=42%26type%3Dx";
        QTest::newRow("no store id") << "apps.example.com"
                                     << ""
                                     << "";
        QTest::newRow("no host") << ""
                                 << "42"
                                 << "";
        QTest::newRow("host with a path") << "evil.example.com/x?"
                                          << "42"
                                          << "";
    }

    void reviewLinkFromSettings()
    {
        QFETCH(QString, host);
        QFETCH(QString, appId);
        QFETCH(QString, query);
        useInfo({ { QStringLiteral("StoreHost"), host }, { QStringLiteral("StoreAppId"), appId } });
        const QUrl url = InformazioniViewController::reviewURL();
        if (query.isEmpty()) {
            QVERIFY(url.isEmpty());
        } else {
            QCOMPARE(url.host(), host);
            QCOMPARE(url.query(QUrl::FullyEncoded), query);
        }
    }

    void contactFormFromInformation()
    {
        QVERIFY(launch());
        auto *info = open<InformazioniViewController>(AltroViewController::Informazioni);
        QVERIFY(info);
        info->btnContattaci()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        VirtualTime::advance(1);
        auto *form = qobject_cast<ContattaciViewController *>(tab(4)->topViewController());
        QVERIFY(form);
        QCOMPARE(form->title(), NSLocalizedString(QStringLiteral("Contattaci")));
        QCOMPARE(form->nome()->text(), NSLocalizedString(QStringLiteral("Nome")));
        tab(4)->popViewControllerAnimated(true);
        VirtualTime::advance(1);
        QCOMPARE(tab(4)->topViewController(), info);
    }

    // ---------------------------------------------------------- settings

    void settingsShowCurrentUnits_data()
    {
        QTest::addColumn<int>("temperatura");
        QTest::addColumn<int>("vento");
        QTest::addColumn<int>("ventoMare");
        QTest::newRow("1 1 2") << 1 << 1 << 2;
        QTest::newRow("2 2 1") << 2 << 2 << 1;
    }

    void settingsShowCurrentUnits()
    {
        QFETCH(int, temperatura);
        QFETCH(int, vento);
        QFETCH(int, ventoMare);
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        d->setTemperatura(temperatura);
        d->setVelocitaVento(vento);
        d->setVelocitaVentoMare(ventoMare);
        QSignalSpy loads(d->mainVC(), &MainViewController::loadRequested);
        auto *settings = open<SettingsViewController>(AltroViewController::Impostazioni);
        QVERIFY(settings);
        QCOMPARE(settings->title(), NSLocalizedString(QStringLiteral("Impostazioni")));
        QCOMPARE(eventsAt(QStringLiteral("/application/Sezioni/Impostazioni"),
                     QStringLiteral("SezioneImpostazioni")),
            1);
        QCOMPARE(settings->btnTemperatura()->selectedSegmentIndex(), temperatura - 1);
        QCOMPARE(settings->btnVento()->selectedSegmentIndex(), vento - 1);
        QCOMPARE(settings->btnVentoMare()->selectedSegmentIndex(), ventoMare - 1);
        QCOMPARE(settings->btnVento()->titleForSegmentAtIndex(1),
            NSLocalizedString(QStringLiteral("nodi")));
        QCOMPARE(settings->btnVentoMare()->titleForSegmentAtIndex(1),
            NSLocalizedString(QStringLiteral("nodi")));
        QCOMPARE(settings->lblVentoMare()->text(),
            NSLocalizedString(QString::fromUtf8("Velocità del vento Previsioni Marine")));
        // Selections made by code change nothing.
        QCOMPARE(loads.size(), 0);
        QCOMPARE(d->temperatura(), temperatura);
        if (temperatura == 1)
            screenshot(QStringLiteral("impostazioni.png"));
    }

    void settingsChange_data()
    {
        QTest::addColumn<int>("control"); // 0 temperature, 1 land wind, 2 sea wind
        QTest::addColumn<int>("currentType");
        QTest::addColumn<bool>("pageOpen");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("Fahrenheit, forecast page open") << 0 << 0 << true << true;
        QTest::newRow("Fahrenheit on a beach") << 0 << 1 << false << true;
        QTest::newRow("land knots on a city") << 1 << 0 << false << true;
        QTest::newRow("land knots on a sea sector") << 1 << 2 << true << false;
        QTest::newRow("land knots on a ski area") << 1 << 4 << false << true;
        QTest::newRow("sea knots on a city") << 2 << 0 << true << false;
        QTest::newRow("sea knots on a surf spot") << 2 << 3 << false << true;
        QTest::newRow("sea knots on a beach") << 2 << 1 << true << true;
    }

    void settingsChange()
    {
        QFETCH(int, control);
        QFETCH(int, currentType);
        QFETCH(bool, pageOpen);
        QFETCH(bool, reloads);
        TavreloAppDelegate *d = launch();
        QVERIFY(d);
        d->setTemperatura(1);
        d->setVelocitaVento(1);
        d->setVelocitaVentoMare(1);
        MainViewController *home = idleHome();
        QVERIFY(home);
        d->setCurrentType(currentType);
        UINavigationController *homeNav = home->navigationController();
        QVERIFY(homeNav);
        if (pageOpen) {
            homeNav->pushViewControllerAnimated(new UIViewController, false);
            QCOMPARE(homeNav->viewControllers().size(), 2);
        }

        auto *settings = open<SettingsViewController>(AltroViewController::Impostazioni);
        QVERIFY(settings);
        UISegmentedControl *controls[]
            = { settings->btnTemperatura(), settings->btnVento(), settings->btnVentoMare() };
        const char *keys[] = { "temperatura", "velocitaVento", "velocitaVentoMare" };
        QSignalSpy loads(home, &MainViewController::loadRequested);

        // The user's tap on the second segment.
        UISegmentedControl *c = controls[control];
        c->setSelectedSegmentIndex(1);
        c->sendActionsForControlEvents(UIControlEventValueChanged);

        const int units[] = { d->temperatura(), d->velocitaVento(), d->velocitaVentoMare() };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(units[i], i == control ? 2 : 1);
        QCOMPARE(NSUserDefaults::standardUserDefaults()->integerForKey(
                     QString::fromLatin1(keys[control])),
            2);
        QCOMPARE(homeNav->viewControllers().size(), 1);
        QCOMPARE(loads.size(), reloads ? 1 : 0);
        if (reloads)
            QCOMPARE(loads.first().first().toBool(), false);
        // The settings screen itself stays open on the more tab.
        QCOMPARE(tab(4)->topViewController(), settings);

        // Back to the first segment: the value 1, not the index.
        c->setSelectedSegmentIndex(0);
        c->sendActionsForControlEvents(UIControlEventValueChanged);
        QCOMPARE(NSUserDefaults::standardUserDefaults()->integerForKey(
                     QString::fromLatin1(keys[control])),
            1);
    }
};

QTEST_MAIN(TestMore)
#include "tst_more.moc"
