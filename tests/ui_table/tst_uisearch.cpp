/*
 * Tests a search bar on its own, then one joined to a search display controller over a table in a
 * navigation stack. Delegates write each call to a string list, which tests clear between steps
 * and compare with the exact order expected. In the full setup one screen serves both tables and
 * is the delegate of bar and display: typed text is logged from the bar, then the display asks
 * whether to reload, and the answer to that question filters the rows the results table will ask
 * for. Input is sent as window taps or as keys to the bar's line edit, so editing is ended after
 * each test.
 */
#include "PlatformClock.h"
#include "PlatformScheduler.h"
#include "TestOutput.h"
#include "UIKeyboard.h"
#include "UINavigationController.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"
#include "UITableViewController.h"
#include "UIWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest>

namespace {

// Gives the point tapAtPoint() expects, in window coordinates, so a test can tap a button without
// knowing the layout. The view must already be in a window.
QPointF centerOf(UIView *view)
{
    return view->convertPointToView(view->bounds().center(), view->window());
}

// Records what a search bar tells its delegate.
class BarLog : public UISearchBarDelegate
{
public:
    QStringList calls;
    bool allowBegin = true;
    bool searchBarShouldBeginEditing(UISearchBar *) override
    {
        // Logged before the answer is given, so a refusal shows as "shouldBegin" with no
        // "didBegin" after it.
        calls << "shouldBegin";
        return allowBegin;
    }
    void searchBarTextDidBeginEditing(UISearchBar *) override { calls << "didBegin"; }
    void searchBarTextDidEndEditing(UISearchBar *) override { calls << "didEnd"; }
    void searchBarTextDidChange(UISearchBar *, const QString &text) override
    {
        calls << "text:" + text;
    }
    void searchBarSearchButtonClicked(UISearchBar *) override { calls << "search"; }
    void searchBarCancelButtonClicked(UISearchBar *) override { calls << "cancel"; }
    void searchBarSelectedScopeButtonIndexDidChange(UISearchBar *, int index) override
    {
        calls << QStringLiteral("scope:%1").arg(index);
    }
};

// Tests pick scopes by position: 1 is "Mare", 3 is "Strade". Changing the order or the count
// breaks their expectations.
const QStringList kScopes { "Città", "Mare", "Neve", "Strade", "Altro" };

// A list screen with a search over it: the bar is the table's header, the
// screen serves both tables and hears from the bar and the search display.
class SearchScreen : public UITableViewController,
                     public UISearchBarDelegate,
                     public UISearchDisplayDelegate
{
public:
    // The numbers of matches in the tests hang on these names: "R" fits Roma, Rovigo, Ragusa and
    // Rimini, "Ro" the first two, "Na" just Napoli.
    QStringList places { "Roma", "Rovigo", "Ragusa", "Milano", "Napoli", "Torino", "Rimini",
        "Genova", "Bari", "Pisa", "Lecce", "Como" };
    QStringList results;
    QStringList log;
    bool reloadForString = true;
    // Counts how often the results table asks for its number of rows, which is how a test sees a
    // reload that should not have happened.
    int resultsRowsAsked = 0;
    UISearchBar *bar;
    UISearchDisplayController *display;

    SearchScreen()
    {
        setTitle("Cerca");
        bar = new UISearchBar(QRectF(0, 0, 320, 44));
        bar->setBarStyle(UIBarStyleBlack);
        bar->setDelegate(this);
        bar->setScopeButtonTitles(kScopes);
        bar->setShowsScopeBar(true);
        tableView()->setTableHeaderView(bar);
        display = new UISearchDisplayController(bar, this);
        display->setDelegate(this);
        display->setSearchResultsDataSource(this);
        display->setSearchResultsDelegate(this);
    }
    // Both tables call the same methods of the screen; this comparison decides whether they get
    // the results or the full list.
    bool isResults(UITableView *t) const { return t == display->searchResultsTableView(); }

    int tableViewNumberOfRowsInSection(UITableView *t, int) override
    {
        if (isResults(t)) {
            ++resultsRowsAsked;
            return int(results.size());
        }
        return int(places.size());
    }
    UITableViewCell *tableViewCellForRowAtIndexPath(UITableView *t, const NSIndexPath &p) override
    {
        UITableViewCell *cell = t->dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = new UITableViewCell(UITableViewCellStyleSubtitle, "Cell");
            cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
        }
        // value() gives an empty string for a row past the end. That matters when a reload was
        // refused: the table may still show 4 rows while the results are down to 2.
        const QStringList &list = isResults(t) ? results : places;
        cell->textLabel()->setText(list.value(p.row()));
        // Set on each call, even to nothing, because a reused cell keeps the texts of the row it
        // showed before.
        cell->detailTextLabel()->setText(
            isResults(t) ? kScopes.value(bar->selectedScopeButtonIndex()) : QString());
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView *t, const NSIndexPath &p) override
    {
        log << QStringLiteral("select:%1:%2").arg(isResults(t) ? "results" : "list").arg(p.row());
    }

    // Keeps the order of places and ignores case. An empty text is a prefix of each name, so it
    // selects the whole list.
    void filter(const QString &text)
    {
        results.clear();
        // as_const keeps the loop from detaching the shared list, which would copy it.
        for (const QString &p : std::as_const(places)) {
            if (p.startsWith(text, Qt::CaseInsensitive))
                results << p;
        }
    }

    void searchBarTextDidChange(UISearchBar *, const QString &text) override
    {
        log << "text:" + text;
    }
    void searchBarSelectedScopeButtonIndexDidChange(UISearchBar *, int index) override
    {
        log << QStringLiteral("scope:%1").arg(index);
    }
    void searchBarCancelButtonClicked(UISearchBar *) override { log << "cancel"; }

    void searchDisplayControllerWillBeginSearch(UISearchDisplayController *) override
    {
        log << "willBegin";
        // Done by code in the middle of the start of a search, to check that a scope chosen this
        // way isn't reported as a user's choice.
        bar->setSelectedScopeButtonIndex(1);
        bar->setPlaceholder("spiagge, mari e surf");
    }
    void searchDisplayControllerDidEndSearch(UISearchDisplayController *) override
    {
        log << "didEnd";
        bar->setPlaceholder("Cerca");
    }
    bool searchDisplayControllerShouldReloadTableForSearchString(
        UISearchDisplayController *, const QString &text) override
    {
        log << "reload?" + text;
        // Filters before answering, so a table that reloads finds the new rows. The results change
        // even when the answer is no; only the table stays behind.
        filter(text);
        return reloadForString;
    }
    bool searchDisplayControllerShouldReloadTableForSearchScope(
        UISearchDisplayController *, int index) override
    {
        // Scopes don't filter here. The reload is still needed, since each result cell shows the
        // title of the selected scope.
        log << QStringLiteral("reloadScope?%1").arg(index);
        return true;
    }
};

// A search screen shown in a navigation stack in a window.
struct Shown
{
    UIWindow window;
    SearchScreen *screen = new SearchScreen;
    UINavigationController *nav = new UINavigationController(screen);
    Shown()
    {
        nav->view()->setFrame(QRectF(0, 20, 320, 460));
        window.addSubview(nav->view());
        // Forgets whatever building the screen logged, so a test starts from an empty log.
        screen->log.clear();
    }
    // Editing ends first, while the screen that hears about it still exists. The view then leaves
    // the window before its controller is deleted, and the window itself goes last, as a member.
    ~Shown()
    {
        UIKeyboard::endEditing();
        nav->view()->removeFromSuperview();
        delete nav;
    }
    void type(const QString &text) { QTest::keyClicks(screen->bar->textField()->lineEdit(), text); }
    void backspace() { QTest::keyClick(screen->bar->textField()->lineEdit(), Qt::Key_Backspace); }
};

} // namespace

class TstUISearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PlatformClock::useVirtualTime(1'700'000'000); }
    void init() { PlatformScheduler::clear(); }
    // A failed check returns from the test at once, skipping the rest of it. Cleanup still runs
    // then, so a failure does not leave the keyboard up for the next test.
    void cleanup() { UIKeyboard::endEditing(); }

    void barTellsUserChangesOnly_data();
    void barTellsUserChangesOnly();
    void beginEditingAsksDelegate();
    void scopeBarGrowsTheBar();
    void displayCoversContent();
    void resultsReloadOnlyWhenAllowed();
    void cancelEndsSearch();
    void dimmedAreaTapEndsSearch();
    void screenshotSearchWithScopes();
};

void TstUISearch::barTellsUserChangesOnly_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("text");
    QTest::newRow("scope tapped") << "tapScope2" << QStringList { "scope:2" } << 2 << "";
    // Scope 0 is selected from the start, so this tap changes nothing and must not be reported.
    QTest::newRow("selected scope tapped again") << "tapScope0" << QStringList {} << 0 << "";
    QTest::newRow("scope set by code") << "codeScope3" << QStringList {} << 3 << "";
    // Nothing makes the bar first responder before the keys: the first letter must begin the
    // editing itself, question included. Each letter then brings the whole text so far.
    QTest::newRow("typing") << "typeRo"
                            << QStringList { "shouldBegin", "didBegin", "text:R", "text:Ro" } << 0
                            << "Ro";
    QTest::newRow("text set by code") << "codeText" << QStringList {} << 0 << "Bari";
    QTest::newRow("search key") << "returnKey"
                                << QStringList { "shouldBegin", "didBegin", "text:x", "search" }
                                << 0 << "x";
    QTest::newRow("cancel button") << "cancel" << QStringList { "cancel" } << 0 << "";
}

// Turns the row's action name into one tap, one call or some keys, on a new bar each time. A name
// that fits no branch does nothing, and the row is then checked against an untouched bar.
void TstUISearch::barTellsUserChangesOnly()
{
    QFETCH(QString, action);
    QFETCH(QStringList, calls);
    QFETCH(int, scope);
    QFETCH(QString, text);
    UIWindow window;
    auto *bar = new UISearchBar(QRectF(0, 20, 320, 44));
    bar->setScopeButtonTitles(kScopes);
    bar->setShowsScopeBar(true);
    bar->setShowsCancelButton(true);
    window.addSubview(bar);
    BarLog log;
    bar->setDelegate(&log);
    QSignalSpy scopeSignal(bar, &UISearchBar::scopeSelectedByUser);
    QLineEdit *edit = bar->textField()->lineEdit();

    if (action.startsWith("tapScope"))
        window.tapAtPoint(centerOf(bar->scopeButtons().at(action.right(1).toInt())));
    else if (action == "codeScope3")
        bar->setSelectedScopeButtonIndex(3);
    else if (action == "typeRo")
        QTest::keyClicks(edit, "Ro");
    else if (action == "codeText")
        bar->setText("Bari");
    else if (action == "returnKey") {
        QTest::keyClicks(edit, "x");
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (action == "cancel")
        window.tapAtPoint(centerOf(bar->cancelButton()));

    QCOMPARE(log.calls, calls);
    QCOMPARE(bar->selectedScopeButtonIndex(), scope);
    QCOMPARE(bar->text(), text);
    // The signal is held to the same rule as the delegate: one for a real change by tap, none for
    // a tap on the selected scope or a choice made by code.
    QCOMPARE(scopeSignal.size(), calls.contains(QStringLiteral("scope:2")) ? 1 : 0);
    // Just one button may be selected, also when the scope was set by code.
    for (int i = 0; i < bar->scopeButtons().size(); ++i)
        QCOMPARE(bar->scopeButtons().at(i)->isSelected(), i == scope);
}

void TstUISearch::beginEditingAsksDelegate()
{
    UIWindow window;
    auto *bar = new UISearchBar(QRectF(0, 20, 320, 44));
    window.addSubview(bar);
    BarLog log;
    log.allowBegin = false;
    bar->setDelegate(&log);
    QVERIFY(!bar->becomeFirstResponder());
    QVERIFY(!bar->isFirstResponder());
    log.allowBegin = true;
    QVERIFY(bar->becomeFirstResponder());
    QVERIFY(UIKeyboard::isVisible());
    QVERIFY(bar->resignFirstResponder());
    // The refused attempt leaves one question and nothing more; the second gives the question, the
    // begin and, on resigning, the end.
    QCOMPARE(log.calls, (QStringList { "shouldBegin", "shouldBegin", "didBegin", "didEnd" }));
}

void TstUISearch::scopeBarGrowsTheBar()
{
    UIWindow window;
    auto *table = new UITableView(QRectF(0, 20, 320, 460));
    window.addSubview(table);
    auto *bar = new UISearchBar;
    table->setTableHeaderView(bar);
    // The bar was made without a size. After this pump it must have the table's width and the
    // height of a single row.
    PlatformClock::advance(0);
    QCOMPARE(bar->frame(), QRectF(0, 0, 320, 44));
    QCOMPARE(table->contentSize().height(), 44.0);
    bar->setShowsScopeBar(true); // no titles yet: nothing to show
    QCOMPARE(bar->frame().height(), 44.0);
    bar->setScopeButtonTitles(kScopes);
    // Two rows of 44. The table must follow at once, with no pump in between; it has no data
    // source, so its content is the header alone.
    QCOMPARE(bar->frame().height(), 88.0);
    QCOMPARE(table->contentSize().height(), 88.0);
    QCOMPARE(bar->scopeButtons().size(), 5);
    // The buttons share the row below the field.
    const QRectF first = bar->scopeButtons().first()->frame();
    const QRectF last = bar->scopeButtons().last()->frame();
    // The second row starts at 44. A margin of 7 is expected above the buttons and at the right
    // edge of the 320 wide bar.
    QCOMPARE(first.top(), 44 + 7.0);
    QCOMPARE(last.right(), 320 - 7.0);
    QCOMPARE(first.width(), last.width());
    bar->setShowsScopeBar(false);
    QCOMPARE(table->contentSize().height(), 44.0);
    // Hidden, not removed: the titles are still set and the list still has its buttons.
    QVERIFY(bar->scopeButtons().first()->isHidden());
}

void TstUISearch::displayCoversContent()
{
    Shown s;
    SearchScreen *screen = s.screen;
    UITableView *list = screen->tableView();
    QCOMPARE(list->rectForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(0, 0)).top(), 88.0);
    // Scrolled a little, so that the bar's return to the top when the search begins can be seen at
    // all.
    list->setContentOffset(QPointF(0, 10));

    // A tap on the field starts the search: the bar comes to the top, the
    // rest of the screen is dimmed, the Cancel button shows.
    s.window.tapAtPoint(centerOf(screen->bar->textField()));
    UISearchDisplayController *display = screen->display;
    QVERIFY(display->isActive());
    QCOMPARE(screen->log.first(), QStringLiteral("willBegin"));
    QCOMPARE(list->contentOffset().y(), 0.0);
    QVERIFY(!list->isScrollEnabled());
    QVERIFY(screen->bar->showsCancelButton());
    // The scope chosen by the delegate as the search began told no one.
    QCOMPARE(screen->bar->selectedScopeButtonIndex(), 1);
    QVERIFY(!screen->log.contains("scope:1"));
    QVERIFY(display->isDimming());
    QVERIFY(!display->isShowingResults());
    // Measured after the search began, as the start may move the bar. The positions below are
    // taken from its bottom edge, not from fixed numbers.
    const QRectF barOnScreen = screen->bar->convertRectToView(screen->bar->bounds(), &s.window);
    // The dimmed part reaches to 480, the bottom edge of the navigation view: 20 plus 460.
    QCOMPARE(display->dimmingView()->convertRectToView(display->dimmingView()->bounds(), &s.window),
        QRectF(0, barOnScreen.bottom(), 320, 480 - barOnScreen.bottom()));

    // Typing lays the results table over the list, right below the bar.
    screen->log.clear();
    s.type("R");
    // The bar's delegate hears of the text before the display asks about the reload.
    QCOMPARE(screen->log, (QStringList { "text:R", "reload?R" }));
    QVERIFY(display->isShowingResults());
    QVERIFY(!display->isDimming());
    UITableView *results = display->searchResultsTableView();
    QCOMPARE(results->convertRectToView(results->bounds(), &s.window).top(), barOnScreen.bottom());
    QCOMPARE(results->numberOfRowsInSection(0), 4);
    // 30 below the bar is inside the first result row, which the tap further down relies on.
    const QPointF inResults(100, barOnScreen.bottom() + 30);
    QCOMPARE(s.window.hitTestWithEvent(inResults), results);

    s.type("o");
    QCOMPARE(results->numberOfRowsInSection(0), 2);
    // "Ro" leaves Roma and Rovigo in list order, so row 1 shows that the table took the new
    // results and not just a new count.
    QCOMPARE(results->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(1, 0))
                 ->textLabel()
                 ->text(),
        QStringLiteral("Rovigo"));

    // A scope button reaches the bar's delegate and the display's.
    screen->log.clear();
    s.window.tapAtPoint(centerOf(screen->bar->scopeButtons().at(3)));
    QCOMPARE(screen->log, (QStringList { "scope:3", "reloadScope?3" }));
    // Index 3 in the cell's second label proves that the cells were filled again after the scope
    // changed.
    QCOMPARE(results->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(0, 0))
                 ->detailTextLabel()
                 ->text(),
        QStringLiteral("Strade"));

    // A result row is selected in the results table, not in the list.
    screen->log.clear();
    s.window.tapAtPoint(inResults);
    QCOMPARE(screen->log, QStringList { "select:results:0" });

    // Back to no text: the dimmed screen again.
    s.backspace();
    // The second backspace empties the field. That takes the results away but must not end the
    // search.
    s.backspace();
    QVERIFY(!display->isShowingResults());
    QVERIFY(display->isDimming());
    QVERIFY(display->isActive());
}

void TstUISearch::resultsReloadOnlyWhenAllowed()
{
    Shown s;
    SearchScreen *screen = s.screen;
    screen->reloadForString = false;
    screen->bar->becomeFirstResponder();
    s.type("R"); // the table comes with the text and loads once
    UITableView *results = screen->display->searchResultsTableView();
    QCOMPARE(results->numberOfRowsInSection(0), 4);
    // Read after the row count above, so a question caused by that check is already in the number.
    const int asked = screen->resultsRowsAsked;
    s.type("o"); // the delegate said NO: the table keeps its rows
    // The filter has already cut the results to 2, so a table that reloaded in spite of the answer
    // would show here or in the row count below.
    QCOMPARE(screen->resultsRowsAsked, asked);
    QCOMPARE(results->numberOfRowsInSection(0), 4);
    results->reloadData(); // as a screen does when its own search has run
    QCOMPARE(results->numberOfRowsInSection(0), 2);
}

void TstUISearch::cancelEndsSearch()
{
    Shown s;
    SearchScreen *screen = s.screen;
    s.window.tapAtPoint(centerOf(screen->bar->textField()));
    s.type("Na");
    screen->log.clear();
    s.window.tapAtPoint(centerOf(screen->bar->cancelButton()));
    // The text is emptied too, as checked below, yet no "text:" entry may appear: this change
    // comes from code, not from the user.
    QCOMPARE(screen->log, (QStringList { "cancel", "didEnd" }));
    UISearchDisplayController *display = screen->display;
    QVERIFY(!display->isActive());
    QVERIFY(!display->isShowingResults());
    QVERIFY(!display->isDimming());
    QCOMPARE(screen->bar->text(), QString());
    QCOMPARE(screen->bar->placeholder(), QStringLiteral("Cerca"));
    QVERIFY(!screen->bar->showsCancelButton());
    QVERIFY(!screen->bar->isFirstResponder());
    QVERIFY(screen->tableView()->isScrollEnabled());
    // The list takes taps again.
    s.window.tapAtPoint(QPointF(100, 20 + 44 + 88 + 22));
    QCOMPARE(screen->log.last(), QStringLiteral("select:list:0"));
}

void TstUISearch::dimmedAreaTapEndsSearch()
{
    Shown s;
    SearchScreen *screen = s.screen;
    // Started from code this time. The bar must still become first responder, as it does after a
    // tap.
    screen->display->setActiveAnimated(true, true);
    QVERIFY(screen->bar->isFirstResponder());
    QVERIFY(screen->display->isDimming());
    // The list runs on beneath this point, so a tap that fell through the dimmed view would log a
    // "select" entry; the last check rules that out.
    s.window.tapAtPoint(QPointF(160, 400));
    QVERIFY(!screen->display->isActive());
    QVERIFY(screen->log.contains("didEnd"));
    QVERIFY(screen->log.filter("select").isEmpty());
}

void TstUISearch::screenshotSearchWithScopes()
{
    Shown s;
    SearchScreen *screen = s.screen;
    s.window.tapAtPoint(centerOf(screen->bar->textField()));
    s.type("R");
    // The start of the search chose scope 1, so this tap is a real change to the first button.
    s.window.tapAtPoint(centerOf(screen->bar->scopeButtons().at(0)));
    const QString path = testOutputDir() + "/ui_table_search_scopes.png";
    // Saved at scale 2, which is why points are doubled below to get pixels.
    QVERIFY(s.window.grabPng(path, 2));
    QImage shot(path);
    QVERIFY(!shot.isNull());
    // The black bar with its white field at the top of the screen.
    const QColor bar = shot.pixelColor(4, (20 + 44 + 20) * 2);
    QVERIFY2(qGray(bar.rgb()) < 80, qPrintable(bar.name()));
    // Half way down the field's row and well to the right of the single letter typed, so no text
    // should colour the pixel.
    const QColor field = shot.pixelColor(200 * 2, (20 + 44 + 22) * 2);
    QCOMPARE(field, QColor(Qt::white));
}

QTEST_MAIN(TstUISearch)
#include "tst_uisearch.moc"
