// The traffic screens in the whole application against the sample data
// service: the more tab's traffic button opens the road list of the shipped
// database, the search bar filters it, and a road shows its news with the
// service's icons. Screenshots go to $TAVRELO_TEST_OUTPUT/traffic.
#include "AltroViewController.h"
#include "AnalyticsClient.h"
#include "IconDownloader.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "SampleServiceProcess.h"
#include "StradaTrafficoTableViewController.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TestHome.h"
#include "TrafficoCell.h"
#include "TrafficoTableViewController.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIKeyboard.h"
#include "UINavigationController.h"
#include "UISearchBar.h"
#include "UITextField.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kWait = 30000;

int trafficEvents()
{
    AnalyticsClient::flush();
    int count = 0;
    for (const AnalyticsEvent &e : AnalyticsClient::readLogFile()) {
        if (e.path() == QLatin1String("/application/Sezioni/Traffico")
            && e.description() == QLatin1String("Sezione Traffico")
            && e.parameter(6) == QLatin1String("SezioneTraffico") && e.parameters().size() == 1)
            ++count;
    }
    return count;
}

} // namespace

class TestTrafficScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<SampleServiceProcess> m_service;
    std::unique_ptr<TavreloAppDelegate> m_app;
    QTemporaryDir m_infoDir;

    void screenshot(const QString &name)
    {
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            return;
        const QString dir = QDir(out).filePath(QStringLiteral("traffic"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(m_app->window()->grabPng(QDir(dir).filePath(name), 2));
    }

    UINavigationController *moreTab() const
    {
        return qobject_cast<UINavigationController *>(
            m_app->tabBarController()->viewControllers().value(4));
    }

private slots:
    void init()
    {
        QVERIFY(m_infoDir.isValid());
        NSBundle::setLanguage(QStringLiteral("it"));
        m_home = std::make_unique<TestHome>();
        m_time = std::make_unique<VirtualTime>(QDateTime::currentSecsSinceEpoch());
        UIView::setAnimationsInstant(true);
        m_service = std::make_unique<SampleServiceProcess>();
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        const QString info = m_infoDir.filePath(QStringLiteral("Sample.ini"));
        QVERIFY(m_service->writeInfoFile(info));
        NSBundle::setInfoFilePath(info);

        m_app = std::make_unique<TavreloAppDelegate>();
        m_app->setWindow(new UIWindow);
        UIApplication::sharedApplication()->setDelegate(m_app.get());
        QVERIFY(m_app->applicationDidFinishLaunchingWithOptions(
            UIApplication::sharedApplication(), {}));
        VirtualTime::runDue();
        QVERIFY(QTest::qWaitFor([this] { return !m_app->mainVC()->updateInCorso(); }, kWait));
        VirtualTime::runDue();
    }

    void cleanup()
    {
        for (UIAlertView *a : UIAlertView::visibleAlerts())
            a->tapButtonAtIndex(0);
        UIKeyboard::endEditing();
        UIApplication::sharedApplication()->setDelegate(nullptr);
        m_app.reset();
        VirtualTime::runDue();
        m_service.reset();
        NSBundle::resetInfoFilePath();
        m_time.reset();
        m_home.reset();
    }

    void roadListFilterAndNews()
    {
        m_app->tabBarController()->setSelectedIndex(4);
        auto *more = qobject_cast<AltroViewController *>(moreTab()->viewControllers().value(0));
        QVERIFY(more);
        const int before = trafficEvents();
        more->Tap(more->button(AltroViewController::Traffico));
        VirtualTime::advance(1);
        auto *roads = qobject_cast<TrafficoTableViewController *>(moreTab()->topViewController());
        QVERIFY(roads);
        QCOMPARE(roads->title(), NSLocalizedString(QStringLiteral("Traffico")));
        QCOMPARE(trafficEvents(), before + 1);
        // Every road of the shipped database, by code.
        UITableView *table = roads->tableView();
        QVERIFY(table->numberOfRowsInSection(0) >= 40);
        QCOMPARE(table->numberOfRowsInSection(0), roads->tableData().size());
        QVERIFY(roads->tableData().first().value("sigla").toString()
            <= roads->tableData().last().value("sigla").toString());
        // Laid out in the area the tab leaves it, above the ad strip.
        const QRectF onScreen = table->convertRectToView(table->bounds(), m_app->window());
        QCOMPARE(onScreen.top(), 64.0);
        QVERIFY(onScreen.bottom() <= 431.0);
        screenshot(QStringLiteral("traffic_roads.png"));

        UISearchBar *bar = roads->searchBar();
        QVERIFY(bar->becomeFirstResponder());
        // A later word, in lower case: the roads of Torino (and of Torano).
        QTest::keyClicks(bar->textField()->lineEdit(), QStringLiteral("tor"));
        QVERIFY(table->numberOfRowsInSection(0) >= 3);
        QCOMPARE(table->numberOfRowsInSection(0), roads->filteredTableData().size());
        for (const QueryRow &road : roads->filteredTableData()) {
            QVERIFY2(TrafficoTableViewController::displayText(road).contains(" Tor"),
                qPrintable(TrafficoTableViewController::displayText(road)));
        }
        screenshot(QStringLiteral("traffic_filtered.png"));

        // The first road found opens its news.
        const QueryRow chosen = roads->filteredTableData().first();
        UIKeyboard::endEditing();
        roads->tableViewDidSelectRowAtIndexPath(table, NSIndexPath::indexPathForRowInSection(0, 0));
        VirtualTime::advance(1);
        auto *news
            = qobject_cast<StradaTrafficoTableViewController *>(moreTab()->topViewController());
        QVERIFY(news);
        QCOMPARE(news->title(), TrafficoTableViewController::displayText(chosen));
        VirtualTime::runDue();
        QVERIFY(QTest::qWaitFor([news] { return !news->feedConnection(); }, kWait));
        VirtualTime::runDue();
        QCOMPARE(UIAlertView::visibleAlerts().size(), 0);
        QVERIFY(news->tableData().size() >= 1);
        QVERIFY(QTest::qWaitFor(
            [news] {
                for (IconDownloader *d : news->dataLoading()) {
                    if (d->isDownloading())
                        return false;
                }
                return true;
            },
            kWait));
        for (UITableViewCell *c : news->tableView()->visibleCells()) {
            auto *cell = qobject_cast<TrafficoCell *>(c);
            QVERIFY(cell);
            QVERIFY(!cell->titolo()->text().isEmpty());
            QVERIFY(!cell->imageView()->image().isSameAs(
                UIImage::imageNamed(StradaTrafficoTableViewController::placeholderImageName())));
        }
        screenshot(QStringLiteral("traffic_news.png"));
    }
};

QTEST_MAIN(TestTrafficScreens)
#include "tst_trafficscreens.moc"
