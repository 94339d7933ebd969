// The forecast pages opened from the Home screen of the real application:
// the push at a day, the tiling and pooling of pages, the rows by location
// type and unit, the page reopened after a reload, and the row detail.

#include "AppHarness.h"

#include "MainTableViewController.h"
#include "MoreInfoView.h"
#include "NSLocalizedString.h"
#include "NSUserDefaults.h"
#include "PanelView.h"
#include "PlatformLocale.h"
#include "PrevisioniCell.h"
#include "PrevisioniViewController.h"
#include "SunMoonInfoView.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UITableView.h"

// Checks the forecast pages from the launched application down to single functions. Tests that
// need the application build an AppHarness of their own, with a fixed start time, so they share no
// members and differ from one another just by the process-wide locale and language. Pages are
// either opened through the Home screen or built by hand from a made-up array and pushed on Home's
// navigation stack. Home's previsioniPage() is the link between the two screens: it holds the page
// to reopen, or -1. The last tests call static functions of the pages and the detail without an
// application.
class TestForecast : public QObject
{
    Q_OBJECT

    static PrevisioniViewController *openPages(AppHarness &h, int day)
    {
        // The top of the stack is looked up after the due work has run. If nothing was pushed, the
        // Home screen is still on top, the cast fails and the caller gets null, so callers check
        // the result or compare the stack themselves.
        h.home()->showPrevisioniWithSelectedPage(day);
        VirtualTime::runDue();
        UINavigationController *nav = h.home()->navigationController();
        return nav ? qobject_cast<PrevisioniViewController *>(nav->topViewController()) : nullptr;
    }

    // One day of forecasts made of the same row repeated. Tests that vary the number of rows can
    // tell from the count which day a panel shows.
    static QVariantList page(const QVariantMap &row, int rows = 1)
    {
        QVariantList list;
        for (int i = 0; i < rows; ++i)
            list << row;
        return list;
    }

private slots:
    // The language, unlike the locale, is not reset at the end of the class, so a test that
    // changes it sets Italian again itself.
    void initTestCase() { AppHarness::useItalianDevice(); }

    void cleanupTestCase() { PlatformLocale::reset(); }

    // A tapped day pushes the pages at that day with the day's rows, the
    // clock button of an hourly city and the date title.
    void dayOpensPages()
    {
        // The start time is fixed, so the dates in the page titles are the same at every run.
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 0));
        MainTableViewController *days = h.home()->tableviewController();
        QVERIFY(days);
        // Selects the day through the table's delegate method. Row 1 of the day list stands for
        // page 1, which both screens must then agree on.
        days->tableViewDidSelectRowAtIndexPath(
            days->tableView(), NSIndexPath::indexPathForRowInSection(1, 0));
        VirtualTime::runDue();
        auto *pages = qobject_cast<PrevisioniViewController *>(
            h.home()->navigationController()->topViewController());
        QVERIFY(pages);
        QCOMPARE(h.home()->previsioniPage(), 1);
        QCOMPARE(pages->currentPage(), 1);
        // QCOMPARE wants both sides of one type, and size() is wider than int, hence the cast.
        QCOMPARE(pages->numberOfPanels(), int(h.home()->previsioniArray().size()));
        QCOMPARE(pages->pageControl()->currentPage(), 1);
        PanelView *shown = pages->panelViewAtPage(1);
        QVERIFY(shown);
        QCOMPARE(shown->tableView()->numberOfRowsInSection(0),
            int(h.home()->previsioniArray().value(1).toList().size()));
        QVERIFY(h.home()->orario());
        // The button is Home's own item, not a copy, so the change of its image made by Home shows
        // on the pages too.
        QCOMPARE(pages->navigationItem()->rightBarButtonItem(), h.home()->orario());
        auto *title = qobject_cast<UILabel *>(pages->navigationItem()->titleView());
        QVERIFY(title);
        QCOMPARE(title->text(), PanelsViewController::titleForPage(1, true));
        QVERIFY(!h.home()->navigationController()->isNavigationBarHidden());

        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        // The picture is an extra: without the variable the test still ends with its checks done,
        // unlike a test that consists of pictures alone.
        if (!out.isEmpty()) {
            QVERIFY(QDir().mkpath(out));
            QVERIFY(h.window()->grabPng(out + QStringLiteral("/forecast_city.png"), 2));
        }
    }

    // The clock button: a city with hourly forecasts shows it on pages 0 to 6
    // and not from page 7; a city without them, or another type, never.
    void clockButtonByPageAndLocation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("clock");
        QTest::newRow("hourly city, page 6") << 0 << "1" << 6 << true;
        QTest::newRow("hourly city, page 7") << 0 << "1" << 7 << false;
        QTest::newRow("city without hourly, page 0") << 0 << "0" << 0 << false;
        // The ski resort is given source 1 on purpose, so the missing button must come from the
        // type and not from the source.
        QTest::newRow("ski resort with source 1, page 0") << 4 << "1" << 0 << false;
    }

    void clockButtonByPageAndLocation()
    {
        QFETCH(int, type);
        QFETCH(QString, source);
        QFETCH(int, page);
        QFETCH(bool, clock);
        // Eight forecast days.
        QByteArray body = reportOfType(type);
        // Both values go through the neutral "x" before the wanted one is written, so the result
        // is the same whichever value the template holds. With source "0", for example, "1"
        // becomes "x" and then "0".
        body.replace(QByteArray(R"(source="1")"), QByteArray(R"(source="x")"));
        body.replace(QByteArray(R"(source="0")"), QByteArray(R"(source="x")"));
        body.replace(
            QByteArray(R"(source="x")"), QStringLiteral(R"(source="%1")").arg(source).toUtf8());
        QByteArray days;
        // Adds days 2 to 7, six in all, in front of the closing tag. The count of 8 checked after
        // loading therefore also requires that the template brings two days.
        for (int d = 2; d < 8; ++d)
            days += QStringLiteral(
                R"(<previsione giorno="%1"><riga ora="12" simbolo="1"/></previsione>)")
                        .arg(d)
                        .toUtf8();
        body.replace("</previsioni>", days + "</previsioni>");
        AppHarness h(1.8e9);
        // Answers are looked up by id and type, "1234_0" for the city. The answer has to be in
        // place before show() asks for the report.
        h.answers.insert(QStringLiteral("1234_%1").arg(type),
            LoopbackServer::Answer::ok(body, "text/xml; charset=utf-8"));
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, type));
        QCOMPARE(int(h.home()->previsioniArray().size()), 8);
        PrevisioniViewController *pages = openPages(h, page);
        QVERIFY(pages);
        QCOMPARE(pages->currentPage(), page);
        UIBarButtonItem *right = pages->navigationItem()->rightBarButtonItem();
        // Page 6 is the last with the button and page 7 the first without, so the two city rows
        // sit on either side of the limit.
        QCOMPARE(right != nullptr, clock);
        if (clock)
            QCOMPARE(right, h.home()->orario());
        // The page title takes the short pattern with the clock's rule.
        auto *title = qobject_cast<UILabel *>(pages->navigationItem()->titleView());
        QVERIFY(title);
        // The dot belongs to the abbreviated weekday, as in "Sab.", so its presence tells the
        // short pattern from the full one. It must follow the same three conditions as the button:
        // city, source 1 and page 6 at most.
        QCOMPARE(title->text().contains(QLatin1Char('.')), type == 0 && source == "1" && page <= 6);
    }

    void panelDayButtons_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("beach") << 1;
        QTest::newRow("ski resort") << 4;
    }

    // The day buttons of the sea and snow panels open the pages at their
    // day, with the columns of the type.
    void panelDayButtons()
    {
        QFETCH(int, type);
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, type));
        // Snow has a panel of its own and the beach uses the simple one, but both give their day
        // buttons in a list, so the rest of the test is common.
        const QList<UIButton *> buttons
            = type == 4 ? h.home()->snowView()->dayButtons() : h.home()->simpleView()->dayButtons();
        QVERIFY(buttons.size() >= 2);
        // Fires the button's action without a touch. The second button is used, and the page is
        // compared with its tag, which carries the page number, so the test does not depend on
        // which day the button stands for.
        buttons[1]->sendActionsForControlEvents(UIControlEventTouchUpInside);
        VirtualTime::runDue();
        auto *pages = qobject_cast<PrevisioniViewController *>(
            h.home()->navigationController()->topViewController());
        QVERIFY(pages);
        QCOMPARE(pages->currentPage(), buttons[1]->tag());
        QCOMPARE(h.home()->previsioniPage(), buttons[1]->tag());
        PanelView *shown = pages->panelViewAtPage(pages->currentPage());
        QVERIFY(shown);
        UIView *header = shown->tableView()->headerViewForSection(0);
        QVERIFY(header);
        QStringList texts;
        // The captions are direct children of the header; other kinds of view among them are
        // passed over.
        for (UIView *child : header->subviews()) {
            if (auto *label = qobject_cast<UILabel *>(child))
                texts << label->text();
        }
        // One caption found in just one of the two layouts is enough to tell the columns apart.
        // The texts are the Italian ones.
        QVERIFY(texts.contains(type == 4 ? QStringLiteral("Neve (m)") : QStringLiteral("Onda")));
        // Only a city offers the clock button.
        QVERIFY(!pages->navigationItem()->rightBarButtonItem());
    }

    // A day past the report's pages opens its last page, one before the
    // first opens the first; a report without pages opens nothing.
    void askedPageIsBoundByTheReport_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("lastPage"); // else the first
        QTest::addColumn<bool>("opens");
        // With three pages, for example, asking for 40 must open page 2, and asking for -3 must
        // open page 0.
        QTest::newRow("past the last page") << 0 << 40 << true << true;
        QTest::newRow("before the first") << 0 << -3 << false << true;
        QTest::newRow("a road, no pages") << 5 << 0 << false << false;
    }

    void askedPageIsBoundByTheReport()
    {
        QFETCH(int, type);
        QFETCH(int, asked);
        QFETCH(bool, lastPage);
        QFETCH(bool, opens);
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, type));
        // Kept before the attempt, so that the case without pages can show that the very same
        // controller is still on top.
        UIViewController *root = h.home()->navigationController()->topViewController();
        PrevisioniViewController *pages = openPages(h, asked);
        // The road ends here: previsioniPage() must stay -1, since any other value would be taken
        // for a page to reopen, and there is no controller to look at further down.
        if (!opens) {
            QCOMPARE(h.home()->navigationController()->topViewController(), root);
            QCOMPARE(h.home()->previsioniPage(), -1);
            return;
        }
        QVERIFY(pages);
        const int count = int(h.home()->previsioniArray().size());
        // With a single page the first and the last would be the same, and the two bounds could
        // not be told apart.
        QVERIFY(count > 1);
        const int expected = lastPage ? count - 1 : 0;
        QCOMPARE(h.home()->previsioniPage(), expected);
        QCOMPARE(pages->currentPage(), expected);
        QCOMPARE(pages->pageControl()->currentPage(), expected);
        PanelView *shown = pages->panelViewAtPage(expected);
        QVERIFY(shown);
        QCOMPARE(shown->tableView()->numberOfRowsInSection(0),
            int(h.home()->previsioniArray().value(expected).toList().size()));
        auto *title = qobject_cast<UILabel *>(pages->navigationItem()->titleView());
        QVERIFY(title);
        QCOMPARE(title->text(), PanelsViewController::titleForPage(expected, true));
    }

    // A forced display tiles the page and its left neighbour; the tiling
    // from the scroll position then pools the left one.
    void forcedDisplayTilesAndPools()
    {
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 0));
        QVariantMap row { { QStringLiteral("ora"), QStringLiteral("12") } };
        auto *pages = new PrevisioniViewController;
        // Page i holds i + 1 rows, so a pooled panel that kept another day's data would show the
        // wrong number. Page 3 must show 4.
        QVariantList five;
        for (int i = 0; i < 5; ++i)
            five << QVariant(page(row, i + 1));
        pages->setPrevisioniArray(five);
        // The page is set on both the controller and Home before the push, because the first
        // tiling happens when the view comes up and goes by these values.
        pages->setCurrentPage(3);
        h.home()->setPrevisioniPage(3);
        h.home()->navigationController()->pushViewControllerAnimated(pages, false);
        VirtualTime::runDue();
        // Page 2 was tiled beside page 3 and is already back in the pool once the due work has
        // run: one view in the pool, one page on show.
        QCOMPARE(pages->lastDisplayedPage(), 3);
        QVERIFY(pages->isDisplayingPageForIndex(3));
        QVERIFY(!pages->isDisplayingPageForIndex(2));
        QCOMPARE(pages->recycledPages().size(), 1);
        QCOMPARE(pages->panelViewAtPage(3)->tableView()->numberOfRowsInSection(0), 4);
        // Pages stand 340 points apart, so page 3 rests at 1020.
        QCOMPARE(pages->scrollView()->contentOffset(), QPointF(3 * 340, 0));

        // Dragging toward page 4 tiles it at once; the page in view changes
        // only past 4 × 330.
        pages->scrollView()->setContentOffset(QPointF(3 * 340 + 1, 0));
        QVERIFY(pages->isDisplayingPageForIndex(4));
        QCOMPARE(pages->currentPage(), 3);
        // The page in view is reckoned with 330 points a page, not 340. At 1320 page 4 counts as
        // current, 40 points before it comes to rest at 1360.
        pages->scrollView()->setContentOffset(QPointF(4 * 330, 0));
        QCOMPARE(pages->currentPage(), 4);
        QCOMPARE(pages->pageControl()->currentPage(), 4);
        // The pool is reused: no more than three page views ever exist.
        QVERIFY(pages->visiblePages().size() + pages->recycledPages().size() <= 3);
    }

    void rowColumns_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("temperatura");
        QTest::addColumn<int>("land");
        QTest::addColumn<int>("sea");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("third");
        QTest::addColumn<bool>("arrow");

        // For the settings, 1 means Celsius or km/h and 2 means Fahrenheit or knots. The blank in
        // "12 " is part of the expected text: the unit of "12 C" is cut and the blank stays,
        // whereas the heights of a ski resort lose theirs, "2100 m" giving "2100".
        QTest::newRow("city km/h") << 0 << 1 << 1 << 1 << "12 "
                                   << "1 mm"
                                   << "10 " << true;
        QTest::newRow("city knots") << 0 << 1 << 2 << 1 << "12 "
                                    << "1 mm"
                                    << "5 " << true;
        QTest::newRow("city fahrenheit") << 0 << 2 << 1 << 1 << "54 "
                                         << "1 mm"
                                         << "10 " << true;
        // Land wind stays at km/h here and sea wind is in knots, so the 5 shows that a beach
        // follows the sea setting.
        QTest::newRow("beach knots") << 1 << 1 << 1 << 2 << "0.5 m"
                                     << "12 "
                                     << "5 " << true;
        QTest::newRow("beach km/h") << 1 << 1 << 1 << 1 << "0.5 m"
                                    << "12 "
                                    << "9 " << true;
        // Surf differs from the beach in the second column, which holds the wave period, "8 s", in
        // place of the temperature.
        QTest::newRow("surf") << 3 << 1 << 1 << 1 << "0.5 m"
                              << "8 s"
                              << "9 " << true;
        QTest::newRow("ski") << 4 << 1 << 1 << 1 << "12 "
                             << "1 mm"
                             << "2100" << false;
    }

    // The columns of a row follow the type group and the unit settings.
    void rowColumns()
    {
        QFETCH(int, type);
        QFETCH(int, temperatura);
        QFETCH(int, land);
        QFETCH(int, sea);
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        // fillCell() gets no units as arguments, so the type and the unit settings are put into
        // the application first.
        h.app()->setCurrentType(type);
        h.app()->setTemperatura(temperatura);
        h.app()->setVelocitaVento(land);
        h.app()->setVelocitaVentoMare(sea);
        // The figures differ from key to key, so the text shows which one was read: the city in
        // km/h gets 10 from "wind", the beach in km/h gets 9 from "windKM". With knots at sea,
        // "wind" itself is written in knots.
        const QVariantMap row { { QStringLiteral("ora"), QStringLiteral("12") },
            { QStringLiteral("simbolo"), QStringLiteral("3") },
            { QStringLiteral("temperatura"), QStringLiteral("12 C") },
            { QStringLiteral("temperaturaF"), QStringLiteral("54 F") },
            { QStringLiteral("precipitazioni"), QStringLiteral("1 mm") },
            { QStringLiteral("wind"),
                sea == 2 && type != 0 ? QStringLiteral("5 nodi") : QStringLiteral("10 km/h") },
            { QStringLiteral("windKN"), QStringLiteral("5 nodi") },
            { QStringLiteral("windKM"), QStringLiteral("9 km/h") },
            { QStringLiteral("wind_ico"), QStringLiteral("vento_debole") },
            { QStringLiteral("wind_rotation"), QStringLiteral("90") },
            { QStringLiteral("altezza_onda"), QStringLiteral("0.5 m") },
            { QStringLiteral("periodo_onda"), QStringLiteral("8 s") },
            { QStringLiteral("quotazero"), QStringLiteral("2100 m") },
            { QStringLiteral("quotaneve"), QStringLiteral("1800 m") },
            { QStringLiteral("windchill"), QStringLiteral("-3°C") } };
        PrevisioniCell cell(UITableViewCellStyleDefault, QStringLiteral("PrevisioniCell"));
        // A cell reused from another type shape must not keep its columns.
        PrevisioniViewController::fillCell(&cell, row, 0, PrevisioniViewController::Snow);
        // Filled a second time, now with the group of the type under test. Whatever the snow
        // layout showed or hid has to be set again, which the checks on the arrow and the fourth
        // column prove.
        PrevisioniViewController::fillCell(
            &cell, row, 1, PrevisioniViewController::typeGroup(type));
        // QTEST compares with the data column of that name, so these three need no fetching.
        QTEST(cell.firstValue()->text(), "first");
        QTEST(cell.secondValue()->text(), "second");
        QTEST(cell.thirdValue()->text(), "third");
        QFETCH(bool, arrow);
        // The wind arrow takes part in the city, beach and surf rows; the ski layout hides it and
        // shows a fourth and a fifth column instead.
        QCOMPARE(!cell.secondIcon()->isHidden(), arrow);
        const bool ski = type == 4;
        QCOMPARE(!cell.fourthValue()->isHidden(), ski);
        if (ski) {
            QCOMPARE(cell.fourthValue()->text(), QStringLiteral("1800"));
            QCOMPARE(cell.fifthValue()->text(), QStringLiteral("-3°C"));
        } else {
            // A quarter turn clockwise.
            const QPointF turned = cell.secondIcon()->transform().map(QPointF(1, 0));
            QVERIFY(qAbs(turned.x()) < 1e-9 && qAbs(turned.y() - 1) < 1e-9);
        }
    }

    // An open detail comes back, without a flip, when its page is tiled
    // again; closing it forgets it.
    void detailSurvivesSwipes()
    {
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 0));
        const QVariantMap row { { QStringLiteral("ora"), QStringLiteral("15") },
            { QStringLiteral("umidita"), QStringLiteral("60%") } };
        QVariantList days;
        for (int i = 0; i < 5; ++i)
            days << QVariant(page(row, 3));
        auto *pages = new PrevisioniViewController;
        pages->setPrevisioniArray(days);
        pages->setCurrentPage(1);
        h.home()->setPrevisioniPage(1);
        h.home()->navigationController()->pushViewControllerAnimated(pages, false);
        VirtualTime::runDue();
        PanelView *one = pages->panelViewAtPage(1);
        // The path reads row 2, section 0, page 1, and the controller then keeps row 2 under page
        // 1. That entry, not the view, is what brings the detail back later.
        pages->panelViewDidSelectRowAtIndexPath(one, PanelIndexPath(2, 0, 1));
        QCOMPARE(pages->showMoreInfo().value(1), 2);
        // Two pages further on, page 1 is no longer tiled and its panel can serve another page, so
        // an open detail cannot simply stay where it was.
        pages->showPage(3);
        QVERIFY(!pages->isDisplayingPageForIndex(1));
        pages->showPage(1);
        // The panel is asked for again, because the pool may hand page 1 a different view from the
        // one held before.
        one = pages->panelViewAtPage(1);
        QVERIFY(one);
        // Tries the QObject children first and then the list of subviews, where the view may be
        // found even if it is no direct QObject child.
        MoreInfoView *detail
            = one->findChild<MoreInfoView *>(QString(), Qt::FindDirectChildrenOnly);
        if (!detail) {
            for (UIView *child : one->subviews())
                detail = detail ? detail : qobject_cast<MoreInfoView *>(child);
        }
        QVERIFY(detail);
        QVERIFY(!detail->isHidden());
        // The entry becomes -1 once the closing has run, which means no detail is open on that
        // page and nothing returns at the next tiling.
        detail->back();
        VirtualTime::runDue();
        QCOMPARE(pages->showMoreInfo().value(1), -1);
    }

    void reopenAfterReload_data()
    {
        QTest::addColumn<int>("remembered");
        QTest::addColumn<int>("reopened");
        // Here -1 means that the page remembered by the swipe is left as it is; the other row
        // overwrites it with 9.
        QTest::newRow("swiped day") << -1 << 2;
        // A page past the reloaded report's days opens its last day.
        QTest::newRow("past the last day") << 9 << 2;
    }

    // A swipe that comes to rest is remembered for the reopening; a timed
    // reload closes the pages and reopens them at that page.
    void reopenAfterReload()
    {
        QFETCH(int, remembered);
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 1));
        // Three days make pages 0 to 2, so page 2 is both the one swiped to and the last one, to
        // which the remembered 9 is cut back.
        QCOMPARE(h.home()->previsioniArray().size(), 3);
        PrevisioniViewController *pages = openPages(h, 0);
        QVERIFY(pages);
        // Setting the offset moves the pages, and the call for the end of the deceleration, as
        // after a real swipe, passes the page on to Home. Page 2 rests at 680.
        pages->scrollView()->setContentOffset(QPointF(2 * 340, 0));
        pages->scrollViewDidEndDecelerating(pages->scrollView());
        QCOMPARE(h.home()->previsioniPage(), 2);
        if (remembered != -1)
            h.home()->setPrevisioniPage(remembered);
        // Closes the pages and starts the loading. The wait comes before the due work is run,
        // because the reopening needs the new report.
        h.home()->PopAndLoad();
        QVERIFY(h.waitForLoad());
        VirtualTime::runDue();
        // The controller is taken from the stack again, since the one opened before was closed by
        // the reload.
        auto *again = qobject_cast<PrevisioniViewController *>(
            h.home()->navigationController()->topViewController());
        QVERIFY(again);
        QFETCH(int, reopened);
        QCOMPARE(again->currentPage(), reopened);
        QCOMPARE(h.home()->previsioniPage(), reopened);
        QVERIFY(again->isDisplayingPageForIndex(reopened));
    }

    // The clock button of an hourly city: a swipe is remembered, the toggle
    // reloads the hourly report and reopens the pages at that page.
    void clockReopensSwipedPage()
    {
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 0));
        PrevisioniViewController *pages = openPages(h, 0);
        QVERIFY(pages);
        pages->scrollView()->setContentOffset(QPointF(340, 0));
        pages->scrollViewDidEndDecelerating(pages->scrollView());
        QCOMPARE(h.home()->previsioniPage(), 1);
        // A move made with the page control is not remembered.
        pages->pageControl()->setCurrentPage(0);
        // Scrolls the pages to where the page control points. Home must go on holding page 1,
        // which is why the reopening after the toggle expects 1 and not 0.
        pages->scrollAndCheck();
        VirtualTime::advance(1);
        QCOMPARE(h.home()->previsioniPage(), 1);

        // A QPointer turns null by itself when its object is destroyed, so it can prove later that
        // the closed screen was really deleted; a plain pointer could not tell.
        const QPointer<PrevisioniViewController> before = pages;
        h.home()->impostaOrario();
        QVERIFY(h.waitForLoad());
        VirtualTime::runDue();
        // Previsione() is 1 while hourly forecasts are shown and 2 after the way back, and the
        // icon changes with it, clock3 and then clock1.
        QCOMPARE(h.home()->Previsione(), 1);
        QVERIFY(!h.home()->updateOrario());
        auto *again = qobject_cast<PrevisioniViewController *>(
            h.home()->navigationController()->topViewController());
        QVERIFY(again);
        // The three-hourly screen was closed and let go.
        QVERIFY(before.isNull());
        QCOMPARE(again->currentPage(), 1);
        QCOMPARE(again->navigationItem()->rightBarButtonItem(), h.home()->orario());
        // Reads the last request at each call, not when the lambda is made, so one lambda serves
        // both toggles. The hourly report of a city is asked for as type 10, the three-hourly one
        // as type 0.
        const auto requestedType = [&h] {
            return QUrlQuery(h.server().lastRequest().query).queryItemValue(QStringLiteral("type"));
        };
        QCOMPARE(requestedType(), QStringLiteral("10"));
        QVERIFY(
            h.home()->orario()->image().isSameAs(UIImage::imageNamed(QStringLiteral("clock3"))));

        // And back to three-hourly forecasts, at the same page, once the
        // three-hourly cache file is too old to be used.
        VirtualTime::advance(180);
        h.home()->impostaOrario();
        QVERIFY(h.waitForLoad());
        VirtualTime::runDue();
        QCOMPARE(h.home()->Previsione(), 2);
        QCOMPARE(requestedType(), QStringLiteral("0"));
        QVERIFY(
            h.home()->orario()->image().isSameAs(UIImage::imageNamed(QStringLiteral("clock1"))));
        auto *back = qobject_cast<PrevisioniViewController *>(
            h.home()->navigationController()->topViewController());
        QVERIFY(back);
        QCOMPARE(back->currentPage(), 1);
    }

    // From page 7 on an hourly city shows no clock button and the full
    // weekday; a beach keeps the full pattern and its right item.
    void weekTitles_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("clock");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("city day 6") << 0 << 6 << true << "EEE. d MMMM";
        QTest::newRow("city day 7") << 0 << 7 << false << "EEEE d MMMM";
        QTest::newRow("beach day 2") << 1 << 2 << false << "EEEE d MMMM";
    }

    void weekTitles()
    {
        QFETCH(int, type);
        QFETCH(int, page);
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, type));
        // The record is changed in a copy, so it has to be handed back to Home. Source 1 is what
        // makes the city an hourly one.
        QVariantMap record = h.home()->localita();
        record.insert(QStringLiteral("source"), QStringLiteral("1"));
        h.home()->setLocalita(record);
        // Nine empty days are enough, since titles and buttons depend on the number of the page
        // and not on its rows.
        QVariantList days;
        for (int i = 0; i < 9; ++i)
            days << QVariant(QVariantList());
        auto *pages = new PrevisioniViewController;
        pages->setPrevisioniArray(days);
        // Starts one page to the left, so that the page under test is reached by a move and its
        // title and button come from the update made on the way, not from the opening.
        pages->setCurrentPage(page - 1);
        h.home()->setPrevisioniPage(page - 1);
        h.home()->navigationController()->pushViewControllerAnimated(pages, false);
        VirtualTime::runDue();
        // Home may have no clock button for this location; one is made so that the city rows have
        // an item to show or to take away.
        if (!h.home()->orario())
            h.home()->setOrario(new UIBarButtonItem(QStringLiteral("clock"),
                UIBarButtonItemStyleBordered, nullptr, QByteArrayView(), h.home()));
        // An item that is not the clock button: on a beach the swipe must leave it exactly where
        // it was.
        auto *mark = new UIBarButtonItem(
            QStringLiteral("x"), UIBarButtonItemStylePlain, nullptr, QByteArrayView(), pages);
        pages->navigationItem()->setRightBarButtonItem(type == 0 ? h.home()->orario() : mark);
        // A swipe to the page.
        pages->scrollView()->setContentOffset(QPointF(page * 340, 0));
        QCOMPARE(pages->currentPage(), page);
        QFETCH(bool, clock);
        UIBarButtonItem *right = pages->navigationItem()->rightBarButtonItem();
        // On page 6 the city keeps the button and on page 7 it loses it, while the beach is
        // checked for the same object.
        if (type == 0)
            QCOMPARE(right != nullptr, clock);
        else
            QCOMPARE(right, mark);
        QFETCH(QString, pattern);
        const QString title = qobject_cast<UILabel *>(pages->navigationItem()->titleView())->text();
        // "Sab. 16 Gennaio" against "Sabato 16 Gennaio".
        const bool abbreviated = pattern.startsWith(QLatin1String("EEE."));
        // The first word of the title is the weekday, and its last character tells the two
        // patterns apart without naming a day.
        QCOMPARE(title.section(QLatin1Char(' '), 0, 0).endsWith(QLatin1Char('.')), abbreviated);
        QCOMPARE(title, PanelsViewController::titleForPage(page, abbreviated));
        // Italian writes the days of the week with a small letter, so the capital has to be put
        // there by the application.
        QVERIFY(title.at(0).isUpper());
    }

    // The detail of a row in the real window, for a person to look at.
    void detailPicture()
    {
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 0));
        PrevisioniViewController *pages = openPages(h, 0);
        QVERIFY(pages);
        // Row 1 of section 0 on page 0; afterwards the entry for page 0 must hold 1.
        pages->panelViewDidSelectRowAtIndexPath(pages->panelViewAtPage(0), PanelIndexPath(1, 0, 0));
        VirtualTime::advance(1);
        QCOMPARE(pages->showMoreInfo().value(0), 1);
        // The page ends above the tab bar, inside the screen's area.
        const QRectF area = pages->view()->bounds();
        QVERIFY(pages->panelViewAtPage(0)->frame().bottom() <= area.height());
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (!out.isEmpty()) {
            QVERIFY(QDir().mkpath(out));
            QVERIFY(h.window()->grabPng(out + QStringLiteral("/forecast_detail.png"), 2));
        }
    }

    // The labels of the forecast detail and of the sun-and-moon table stand on
    // art that gives their text a contrast of at least 4.5 : 1 (the art is
    // rendered alone, over the Home screen's dark blue, and every pixel of it
    // where a label draws its text counts).
    void overlayTextIsReadable_data()
    {
        QTest::addColumn<bool>("sunMoon");
        QTest::newRow("forecast detail") << false;
        QTest::newRow("sun and moon") << true;
    }

    void overlayTextIsReadable()
    {
        QFETCH(bool, sunMoon);
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 0));
        std::unique_ptr<SunMoonInfoView> sunMoonView;
        UIView *overlay = nullptr;
        // The sun-and-moon table can stand alone and is owned here, filled with Home's data. The
        // forecast detail is reached through a real page and belongs to it, so it is just pointed
        // at.
        if (sunMoon) {
            sunMoonView = std::make_unique<SunMoonInfoView>(QRectF(0, 0, 320, 411));
            sunMoonView->createRowsWithData(h.home()->soleLunaData());
            overlay = sunMoonView.get();
        } else {
            PrevisioniViewController *pages = openPages(h, 0);
            QVERIFY(pages);
            pages->panelViewDidSelectRowAtIndexPath(
                pages->panelViewAtPage(0), PanelIndexPath(1, 0, 0));
            VirtualTime::advance(1);
            for (UIView *child : pages->panelViewAtPage(0)->subviews()) {
                if (qobject_cast<MoreInfoView *>(child))
                    overlay = child;
            }
        }
        QVERIFY(overlay);
        QList<UILabel *> labels;
        QList<UIView *> walk { overlay };
        // Goes through the whole tree, since labels may lie inside containers. Labels without text
        // and the titles of buttons are left out.
        while (!walk.isEmpty()) {
            UIView *v = walk.takeFirst();
            walk << v->subviews();
            auto *label = qobject_cast<UILabel *>(v);
            // A button's title stands on the button's own art.
            if (label && !label->text().isEmpty() && !qobject_cast<UIButton *>(label->superview()))
                labels << label;
        }
        // Without a lower limit, an overlay that came up empty would pass, as there would be
        // nothing to measure.
        QVERIFY(labels.size() >= 9);
        // The labels are hidden while the art is drawn, so that no letter counts as background,
        // and shown again because their own ink is rendered next.
        for (UILabel *label : std::as_const(labels))
            label->setHidden(true);
        const QImage art = overlay->renderToImage(1);
        for (UILabel *label : std::as_const(labels))
            label->setHidden(false);

        // Relative luminance as WCAG defines it for sRGB: each channel is made linear and then
        // weighted. Black gives 0 and white 1.
        const auto luminance = [](QColor c) {
            const auto channel = [](qreal v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
                + 0.0722 * channel(c.blueF());
        };
        const QColor under(0x0a, 0x24, 0x50);
        for (UILabel *label : std::as_const(labels)) {
            const qreal text = luminance(label->textColor().toQColor());
            // Where the label draws its text: the ink of the label alone.
            const QImage ink = label->renderToImage(1);
            // Grows to the smallest rectangle around the pixels that are not fully transparent.
            // The frame of a label may be far larger than its text, and art outside the text
            // should not count.
            QRect drawn;
            for (int y = 0; y < ink.height(); ++y) {
                for (int x = 0; x < ink.width(); ++x) {
                    if (qAlpha(ink.pixel(x, y)) > 0)
                        drawn |= QRect(x, y, 1, 1);
                }
            }
            // The ink was measured from the label's own corner and is moved to its place on the
            // overlay. Cutting it to the image keeps the pixel reads below within range.
            const QPoint at
                = label->convertRectToView(label->bounds(), overlay).topLeft().toPoint();
            const QRect box = drawn.translated(at).intersected(art.rect());
            QVERIFY(!box.isEmpty());
            // Starts above the highest possible ratio, 21 : 1 for white on black, so that the
            // first pixel replaces it.
            qreal worst = 100;
            // Runs up to and including bottom() and right(), because QRect counts its last row and
            // column as inside.
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor px = QColor::fromRgba(art.pixel(x, y));
                    const qreal a = px.alphaF();
                    // The art may be partly transparent, so each pixel is laid over the dark blue
                    // by its alpha: at 0 the blue alone remains, at 1 the art alone.
                    const QColor shown = QColor::fromRgbF(px.redF() * a + under.redF() * (1 - a),
                        px.greenF() * a + under.greenF() * (1 - a),
                        px.blueF() * a + under.blueF() * (1 - a));
                    const qreal bg = luminance(shown);
                    // The lighter luminance goes on top of the fraction whichever it is, so light
                    // text on dark and dark text on light are measured alike. The lowest ratio
                    // found is the one that counts.
                    worst = qMin(worst, (qMax(bg, text) + 0.05) / (qMin(bg, text) + 0.05));
                }
            }
            QVERIFY2(worst >= 4.5,
                qPrintable(QStringLiteral("\"%1\" at %2 : 1").arg(label->text()).arg(worst)));
        }
    }

    // Pictures of the Home screen, a forecast page and its detail in English,
    // beside the Italian ones the other tests write.
    void englishPictures()
    {
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            QSKIP("TAVRELO_TEST_OUTPUT is not set");
        QVERIFY(QDir().mkpath(out));
        // Locale and language are changed before the harness is made, so that the application
        // starts in English.
        PlatformLocale::setCurrent(QLocale(QStringLiteral("en_GB")));
        NSBundle::setLanguage(QStringLiteral("en"));
        {
            // The block ends the life of the application before the Italian settings return, so
            // they do not change under a running one.
            AppHarness h(1.8e9);
            QVERIFY(h.launch());
            // The day list, not the first-use hint over it.
            NSUserDefaults::standardUserDefaults()->setBoolForKey(
                true, QStringLiteral("fumettoVisto_0"));
            QVERIFY(h.show(1234, 0));
            VirtualTime::advance(1);
            QVERIFY(h.window()->grabPng(out + QStringLiteral("/home_city_en.png"), 2));
            PrevisioniViewController *pages = openPages(h, 0);
            QVERIFY(pages);
            QVERIFY(h.window()->grabPng(out + QStringLiteral("/forecast_city_en.png"), 2));
            pages->panelViewDidSelectRowAtIndexPath(
                pages->panelViewAtPage(0), PanelIndexPath(1, 0, 0));
            VirtualTime::advance(1);
            QVERIFY(h.window()->grabPng(out + QStringLiteral("/forecast_detail_en.png"), 2));
        }
        // The tests that follow count on Italian again.
        PlatformLocale::setCurrent(QLocale(QStringLiteral("it_IT")));
        NSBundle::setLanguage(QStringLiteral("it"));
    }

    void headerColumns_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("group");
        QTest::addColumn<QRectF>("first");
        QTest::addColumn<int>("labels");
        QTest::newRow("italian city")
            << "it" << int(PrevisioniViewController::Land) << QRectF(30, 5, 35, 20) << 5;
        QTest::newRow("english city")
            << "en" << int(PrevisioniViewController::Land) << QRectF(27, 5, 45, 20) << 5;
        QTest::newRow("english beach")
            << "en" << int(PrevisioniViewController::Sea) << QRectF(27, 5, 45, 20) << 6;
        QTest::newRow("italian ski")
            << "it" << int(PrevisioniViewController::Snow) << QRectF(30, 5, 35, 20) << 7;
    }

    // The weather or sea column is wider in English; each group has its
    // own columns.
    void headerColumns()
    {
        QFETCH(QString, language);
        QFETCH(int, group);
        NSBundle::setLanguage(language);
        // The caller owns the returned header, and the smart pointer frees it even when a check
        // below ends the test.
        std::unique_ptr<UIView> header(
            PrevisioniViewController::headerView(PrevisioniViewController::TypeGroup(group)));
        // Italian is restored as soon as the header is built, ahead of the checks, because a
        // failing one returns at once.
        NSBundle::setLanguage(QStringLiteral("it"));
        const QList<UIView *> labels = header->subviews();
        QTEST(int(labels.size()), "labels");
        // The second label is the column that changes width: 35 points from x 30 in Italian, 45
        // from x 27 in English. The total frame stays the same in both.
        QTEST(labels.value(1)->frame(), "first");
        QCOMPARE(header->frame(), QRectF(0, 0, 300, 30));
    }

    void detailTitle_data()
    {
        QTest::addColumn<QString>("ora");
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("italian");
        QTest::addColumn<QString>("title");
        // The English title turns the 24-hour figure into a 12-hour one: 15 gives 3 pm, 12 gives
        // 12 pm and 0 gives 12 am. The Italian one keeps the figure as it is, "Ore 15".
        QTest::newRow("afternoon") << "15"
                                   << "3"
                                   << "" << false << "3 pm - Cloudy";
        QTest::newRow("noon") << "12"
                              << "3"
                              << "" << false << "12 pm - Cloudy";
        QTest::newRow("morning") << "9"
                                 << "3"
                                 << "" << false << "9 am - Cloudy";
        QTest::newRow("italian") << "15"
                                 << "3"
                                 << "" << true << "Ore 15 - Cloudy";
        // Night codes are the day codes plus 100, so 103 is looked up as 3, "Cloudy". The text of
        // the flag follows the description.
        QTest::newRow("midnight, night code and flag") << "0"
                                                       << "103"
                                                       << "gelo" << false << "12 am - Cloudy Frost";
        QTest::newRow("one in the night") << "1"
                                          << "3"
                                          << "" << false << "1 am - Cloudy";
        QTest::newRow("eleven at night") << "23"
                                         << "3"
                                         << "" << false << "11 pm - Cloudy";
        QTest::newRow("italian midnight") << "0"
                                          << "3"
                                          << "" << true << "Ore 0 - Cloudy";
        // Exactly 100 is not reduced, as that would leave 0; it has a description of its own.
        QTest::newRow("code 100 kept") << "6"
                                       << "100"
                                       << "" << false << "6 am - Fog";
    }

    void detailTitle()
    {
        QFETCH(QString, ora);
        QFETCH(QString, simbolo);
        QFETCH(QString, flag);
        QFETCH(bool, italian);
        // The descriptions are passed in as small tables, so the test depends neither on the
        // application's own lists nor on its language.
        const QVariantMap simboli { { QStringLiteral("3"), QStringLiteral("Cloudy") },
            { QStringLiteral("100"), QStringLiteral("Fog") } };
        const QVariantMap flags { { QStringLiteral("gelo"), QStringLiteral("Frost") } };
        QVariantMap row { { QStringLiteral("ora"), ora }, { QStringLiteral("simbolo"), simbolo } };
        // A row without a flag lacks the key altogether; it does not carry an empty one.
        if (!flag.isEmpty())
            row.insert(QStringLiteral("flag"), flag);
        QTEST(MoreInfoView::titleForRow(row, simboli, flags, italian), "title");
    }

    // The detail's lines: captions of the Fahrenheit and knots keys are those
    // of their plain keys, entities in values are decoded, temperatures carry
    // the degree sign, and six lines stand at 18-point steps from y 40.
    void detailCaptionsAndPlaces_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("temperatura");
        QTest::addColumn<int>("vento");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("values");
        // The expected lines follow the sorted keys of the map. The hour and the symbol are in the
        // row too, yet get no line.
        QTest::newRow("Fahrenheit and knots, English")
            << "en" << 2 << 2
            << QStringList { "indicecalore", "pressione", "temperatura", "umidita", "wind",
                   "windchill" }
            << QStringList { "61°F", "1014 hPa", "57°F", "55%", ">20 nodi", "<50°F" };
        QTest::newRow("Celsius and km/h, Italian")
            << "it" << 1 << 1
            << QStringList { "indicecalore", "pressione", "temperatura", "umidita", "wind",
                   "windchill" }
            << QStringList { "16°C", "1014 hPa", "14°C", "55%", ">40 km/h", "10°C" };
    }

    void detailCaptionsAndPlaces()
    {
        QFETCH(QString, language);
        QFETCH(int, temperatura);
        QFETCH(int, vento);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, values);
        AppHarness h(1.8e9);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 0));
        // The units are read from the application when the rows are made, so they are set before
        // createRowsWithData(), as is the language for the captions.
        h.app()->setTemperatura(temperatura);
        h.app()->setVelocitaVento(vento);
        NSBundle::setLanguage(language);
        // Each measure with two units carries a different figure in each, so the value shows which
        // key was picked: 57 from "temperaturaF", 14 from "temperatura".
        const QVariantMap row { { QStringLiteral("ora"), QStringLiteral("15") },
            { QStringLiteral("simbolo"), QStringLiteral("3") },
            { QStringLiteral("temperatura"), QStringLiteral("14 C") },
            { QStringLiteral("temperaturaF"), QStringLiteral("57 F") },
            { QStringLiteral("windchill"), QStringLiteral("10 C") },
            { QStringLiteral("windchillF"), QStringLiteral("&lt;50 F") },
            { QStringLiteral("indicecalore"), QStringLiteral("16 C") },
            { QStringLiteral("indicecaloreF"), QStringLiteral("61 F") },
            { QStringLiteral("wind"), QStringLiteral("&gt;40 km/h") },
            { QStringLiteral("windKN"), QStringLiteral("&gt;20 nodi") },
            { QStringLiteral("umidita"), QStringLiteral("55%") },
            { QStringLiteral("pressione"), QStringLiteral("1014 hPa") } };
        MoreInfoView detail(QRectF(0, 0, 300, 289));
        detail.createRowsWithData(row);
        QList<UILabel *> lines;
        for (UIView *child : detail.subviews()) {
            auto *label = qobject_cast<UILabel *>(child);
            // Labels above y 40 belong to the head of the detail and are left out of the count.
            if (label && label->frame().y() >= 40)
                lines << label;
        }
        QStringList shownCaptions;
        // The expected captions are translated while the test's language is still in force; after
        // the switch back to Italian they would no longer match the English row.
        for (const QString &key : std::as_const(captions))
            shownCaptions << NSLocalizedString(key) + ':';
        NSBundle::setLanguage(QStringLiteral("it"));
        // Two labels for each key, the caption at the even place and its value at the odd one
        // after it.
        QCOMPARE(lines.size(), 2 * captions.size());
        for (int n = 0; n < captions.size(); ++n) {
            UILabel *caption = lines.at(2 * n), *value = lines.at(2 * n + 1);
            QCOMPARE(caption->frame(), QRectF(10, 40 + 18 * n, 110, 18));
            QCOMPARE(value->frame(), QRectF(125, 40 + 18 * n, 165, 18));
            QCOMPARE(caption->text(), shownCaptions.at(n));
            QCOMPARE(value->text(), values.at(n));
        }
        // The sixth line has n = 5, so it starts at 40 + 18 × 5 = 130.
        QCOMPARE(lines.last()->frame().y(), 130.0);
    }

    // Temperatures read as elsewhere in the application, "14°C", whether the
    // report writes them "14 C", "14C" or "14°C"; other values and texts that
    // are no temperature stay as they are.
    void detailTemperatureValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("Celsius with a blank") << "temperatura" << "14 C" << "14°C";
        QTest::newRow("Celsius without") << "temperatura" << "14C" << "14°C";
        QTest::newRow("Celsius with the sign") << "temperatura" << "14°C" << "14°C";
        QTest::newRow("below zero") << "windchill" << "-3 C" << "-3°C";
        QTest::newRow("heat index") << "indicecalore" << "31 C" << "31°C";
        QTest::newRow("Fahrenheit") << "temperaturaF" << "57 F" << "57°F";
        // The entity is decoded as well as the unit rewritten, so "&lt;27 F" ends as "<27°F".
        QTest::newRow("Fahrenheit wind chill") << "windchillF" << "&lt;27 F" << "<27°F";
        QTest::newRow("Fahrenheit heat index") << "indicecaloreF" << "88°F" << "88°F";
        QTest::newRow("no figure") << "temperatura" << "n/d" << "n/d";
        QTest::newRow("empty") << "temperatura" << "" << "";
        // A unit letter with no figure before it is no temperature and must not gain a degree
        // sign.
        QTest::newRow("letter alone") << "temperatura" << "C" << "C";
        QTest::newRow("not a temperature") << "visibilita" << "10 km" << "10 km";
        QTest::newRow("humidity") << "umidita" << "55%" << "55%";
    }

    void detailTemperatureValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        const QVariantMap row { { key, text } };
        // Temperatures read the same in both languages, so one expected value serves for both
        // calls.
        QTEST(MoreInfoView::valueForKey(row, key, true), "value");
        QTEST(MoreInfoView::valueForKey(row, key, false), "value");
    }

    void detailLines_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("sea");
        QTest::addColumn<bool>("italian");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("wind");
        // At sea with knots the plain "wind" key is shown, which the report writes in knots
        // already; with km/h "windKM" takes its place. Type 6 shows no wind at all.
        QTest::newRow("sea knots english")
            << 1 << 2 << false << QStringList { "umidita", "wind" } << "12 knots";
        QTest::newRow("sea knots italian")
            << 1 << 2 << true << QStringList { "umidita", "wind" } << "12 nodi";
        QTest::newRow("sea km/h") << 1 << 1 << false << QStringList { "umidita", "windKM" }
                                  << "12 knots";
        QTest::newRow("road no wind") << 6 << 2 << false << QStringList { "umidita" } << "12 knots";
    }

    // Which keys become lines, and the wind value in English.
    void detailLines()
    {
        QFETCH(int, type);
        QFETCH(int, sea);
        QFETCH(bool, italian);
        const QVariantMap row { { QStringLiteral("ora"), QStringLiteral("3") },
            { QStringLiteral("umidita"), QStringLiteral("&lt;60%") },
            { QStringLiteral("wind"), QStringLiteral("12 nodi") },
            { QStringLiteral("windKM"), QStringLiteral("22 km/h") },
            { QStringLiteral("temperaturaF"), QStringLiteral("50 F") } };
        // The hour never becomes a line, and "temperaturaF" is left out because the temperature
        // setting passed here is 1, Celsius.
        QTEST(MoreInfoView::shownKeys(row, type, 1, 1, sea), "keys");
        // The value is asked for apart from the choice of keys, so the road row expects a wind
        // text too although it would show none. "nodi" is translated for English and kept for
        // Italian.
        QTEST(MoreInfoView::valueForKey(row, QStringLiteral("wind"), italian), "wind");
        QCOMPARE(MoreInfoView::valueForKey(row, QStringLiteral("umidita"), italian),
            QStringLiteral("<60%"));
    }
};

QTEST_MAIN(TestForecast)
#include "tst_forecast.moc"
