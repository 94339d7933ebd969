// The traffic screens in the whole application against the sample data
// service: the more tab's traffic button opens the road list of the shipped
// database, the search bar filters it, and a road shows its news with the
// service's icons. Screenshots go to $TAVRELO_TEST_OUTPUT/traffic.
#include "Alerts.h"
#include "AltroViewController.h"
#include "AnalyticsClient.h"
#include "AppHarness.h"
#include "IconDownloader.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "SampleServiceProcess.h"
#include "StradaTrafficoTableViewController.h"
#include "TabBarController.h"
#include "TrafficoCell.h"
#include "TrafficoTableViewController.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIKeyboard.h"
#include "UINavigationController.h"
#include "UISearchBar.h"
#include "UITextField.h"
#include "VirtualTime.h"

#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds, the unit qWaitFor() takes. This is only an upper limit: both waits below end as
// soon as their condition holds.
constexpr int kWait = 30000;

// The log may already hold matching events, so the caller compares against an earlier count and
// not against a fixed number. An event counts only if path, description and parameter 6 all match
// and it carries no second parameter.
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

    std::unique_ptr<SampleServiceProcess> m_service;
    // Declared after m_service, so plain destruction also ends the harness before the service, the
    // order cleanup() follows.
    std::unique_ptr<AppHarness> m_h;

    void screenshot(const QString &name)
    {
        // On failure QVERIFY leaves this helper only: the test is marked failed, but the caller
        // goes on with its next statement.
        QVERIFY(m_h->writePicture(QStringLiteral("traffic"), name));
    }

private slots:
    void init()
    {
        // The order of the steps below matters: the base URL is asked of a started service, and
        // the harness is aimed at it before the launch.
        NSBundle::setLanguage(QStringLiteral("it"));
        m_service = std::make_unique<SampleServiceProcess>();
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        m_h = std::make_unique<AppHarness>(QDateTime::currentSecsSinceEpoch());
        m_h->aimAt(m_service->baseUrl());
        QVERIFY(m_h->launch());
    }

    void cleanup()
    {
        // Runs after a failed test too, when an alert or the keyboard may still be up. Both are
        // dealt with while the harness exists, and the harness goes before the service it was
        // aimed at.
        Alerts::tapAll();
        UIKeyboard::endEditing();
        m_h.reset();
        m_service.reset();
    }

    void roadListFilterAndNews()
    {
        // Taken before the screen opens, so the later check proves that opening it logs exactly
        // one event, whatever was logged before.
        const int before = trafficEvents();
        auto *roads
            = m_h->openFromMoreTab<TrafficoTableViewController>(AltroViewController::Traffico);
        QVERIFY(roads);
        QCOMPARE(roads->title(), NSLocalizedString(QStringLiteral("Traffico")));
        QCOMPARE(trafficEvents(), before + 1);
        // Every road of the shipped database, by code.
        UITableView *table = roads->tableView();
        // The lower limit catches an empty or cut list without tying the test to the exact number
        // of roads.
        QVERIFY(table->numberOfRowsInSection(0) >= 40);
        QCOMPARE(table->numberOfRowsInSection(0), roads->tableData().size());
        // The codes are compared as text, so A10 would rank below A4.
        QVERIFY(roads->tableData().first().value("sigla").toString()
            <= roads->tableData().last().value("sigla").toString());
        // Laid out in the area the tab leaves it, above the ad strip.
        const QRectF onScreen = table->convertRectToView(table->bounds(), m_h->window());
        // Both limits are window coordinates, which leaves the table at most 367 points of height
        // between 64 and 431.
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
            // The match needs a space and a capital T, while "tor" was typed: the filter has to
            // ignore case and find the start of a later word.
            QVERIFY2(TrafficoTableViewController::displayText(road).contains(" Tor"),
                qPrintable(TrafficoTableViewController::displayText(road)));
        }
        screenshot(QStringLiteral("traffic_filtered.png"));

        // The first road found opens its news.
        const QueryRow chosen = roads->filteredTableData().first();
        // The chosen row was copied above, so it stays usable whatever the end of editing does to
        // the filtered list.
        UIKeyboard::endEditing();
        // Row 0 is the filtered entry copied into chosen, so the news title can be compared with
        // that road's text.
        roads->tableViewDidSelectRowAtIndexPath(table, NSIndexPath::indexPathForRowInSection(0, 0));
        // Gives timed work one virtual second to finish, without a real wait, before the top
        // controller is read.
        VirtualTime::advance(1);
        auto *news = qobject_cast<StradaTrafficoTableViewController *>(
            m_h->moreTab()->topViewController());
        QVERIFY(news);
        QCOMPARE(news->title(), TrafficoTableViewController::displayText(chosen));
        VirtualTime::runDue();
        // The feed comes from another process in real time, so moving virtual time is not enough
        // here. Due virtual work is run both before and after this wait.
        QVERIFY(QTest::qWaitFor([news] { return !news->feedConnection(); }, kWait));
        VirtualTime::runDue();
        QCOMPARE(UIAlertView::visibleAlerts().size(), 0);
        QVERIFY(news->tableData().size() >= 1);
        // Icons have downloads of their own that can outlast the feed. The condition is asked
        // again until no downloader is busy, and an empty list passes at once.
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
            // By now each visible cell must have traded the placeholder for another image, which
            // is why this follows the wait for the downloads.
            QVERIFY(!cell->imageView()->image().isSameAs(
                UIImage::imageNamed(StradaTrafficoTableViewController::placeholderImageName())));
        }
        screenshot(QStringLiteral("traffic_news.png"));
    }
};

QTEST_MAIN(TestTrafficScreens)
#include "tst_trafficscreens.moc"
