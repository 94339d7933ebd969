// Road traffic news: the road list with its search filter and keyboard, and
// a road's news (the request, the read of the answer, the rows, the icons
// fetched for the rows on screen, the double-resolution addresses, the tap,
// a screen left while its request runs). The service is a loopback server
// with canned answers; the roads come from a small database of the test's.
#include "Alerts.h"
#include "AppHarness.h"

#include "Fixtures.h"
#include "IconDownloader.h"
#include "LoopbackServer.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NSURLCache.h"
#include "NetworkActivity.h"
#include "PlatformHome.h"
#include "Sqlite.h"
#include "StradaTrafficoTableViewController.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TrafficoCell.h"
#include "TrafficoTableViewController.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIKeyboard.h"
#include "UINavigationController.h"
#include "UISearchBar.h"
#include "UITextField.h"
#include "UIViewController.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

using Answer = LoopbackServer::Answer;

namespace {

// Upper limit only: the waits end as soon as their condition holds, so a long value costs time
// just when a test fails.
constexpr int kWait = 10000; // ms of real time for an answer over loopback

// A small PNG of one colour.
QByteArray png(QRgb colour)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save writes through the device, so the buffer has to be open for writing first; the
    // bytes land in the array it wraps.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray row(const QByteArray &inside)
{
    // Nothing is escaped, so a caller can pass markup as it is, broken markup included.
    return "<row>" + inside + "</row>";
}

QByteArray answer(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><traffico>" + rows + "</traffico>";
}

// A row with all four elements and an icon of the server's.
QByteArray fullRow(const QString &base, int i, const QString &icon)
{
    // The two-argument arg fills %1 and %2 in one pass, then each later arg takes the lowest place
    // left. The hour is 6 + i % 12 in two digits: i = 0 gives 06:00, i = 11 gives 17:00 and i = 12
    // is back at 06:00. %4 stands twice and both places get i.
    return row(QStringLiteral("<image>%1/icons/%2</image><time>%3:00</time>"
                              "<title>Notizia %4</title><description>Testo %4</description>")
                   .arg(base, icon)
                   .arg(6 + i % 12, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .toUtf8());
}

// What a record holds: "time|title|description|image", "-" for a missing text.
QString describe(const TrafficEvent &e)
{
    // The test is for presence, not for content: a key that is there with an empty text gives an
    // empty part, while a key that is absent gives "-".
    const auto part = [&e](const QString &key) { return e.has(key) ? e.value(key) : "-"; };
    return QStringList { part(TrafficEvent::timeKey()), part(TrafficEvent::titleKey()),
        part(TrafficEvent::descriptionKey()), part(TrafficEvent::imageKey()) }
        .join('|');
}

bool showsPlaceholder(TrafficoCell *cell)
{
    // Compares with the image the screen itself names as its placeholder, so a cell whose icon has
    // been set answers false.
    return cell->imageView()->image().isSameAs(
        UIImage::imageNamed(StradaTrafficoTableViewController::placeholderImageName()));
}

// A screen at the top of a navigation stack in a window, as a pushed screen
// of the more tab shows (its content area 416 points high).
struct Shown
{
    // Members are built in this order and destroyed in reverse. The root has to come before the
    // stack that is built from it, and the window outlives the navigation view placed in it.
    UIWindow window;
    UIViewController *root = new UIViewController;
    UINavigationController *nav = new UINavigationController(root);
    // With a null screen only the empty root is on the stack, and the caller pushes its screen
    // later.
    explicit Shown(UIViewController *screen)
    {
        nav->view()->setFrame(QRectF(0, 20, 320, 460));
        window.addSubview(nav->view());
        if (screen)
            nav->pushViewControllerAnimated(screen, false);
    }
    ~Shown()
    {
        // Editing ends first, while the text field that may hold the keyboard still exists. The
        // view then leaves the window before its controller is deleted. Tests do not delete the
        // screens they push here; those belong to the stack.
        UIKeyboard::endEditing();
        nav->view()->removeFromSuperview();
        delete nav;
    }
};

} // namespace

// Each test runs between init and cleanup with a harness, a home and a server of its own. The
// server's handler reads m_news and m_icons when a request comes in, so a test sets them first and
// then opens a screen. Two clocks are at work: scheduled calls wait for VirtualTime, while answers
// over loopback need real time and the event loop.
class TestTraffic : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_h;
    // Borrowed from the harness, which owns it; valid only from init until cleanup resets m_h.
    LoopbackServer *m_server = nullptr;
    // What the next news request gets. Changing it between two requests changes the second answer
    // only.
    Answer m_news;
    QHash<QString, QByteArray> m_icons; // served icon file names -> PNG

    // The address without a path; callers append "/icons/" and a file name.
    QString base() const { return m_server->url(QString()); }

    // The device model of the run's information file.
    void useInfo(const QString &deviceModel = QStringLiteral("Desktop"))
    {
        // The model decides which icon address is fetched: "Desktop" leaves addresses as they are,
        // "iPhone3,1" turns to the double-resolution ones.
        m_h->setInfoValue("DeviceModel", deviceModel);
    }

    // A working database holding only these roads (id, code, name).
    void makeRoads(const QList<std::tuple<int, QString, QString>> &roads)
    {
        // The folder has to exist before the database file can be made in it; mkpath also succeeds
        // when it is already there. A failed QVERIFY in this helper returns from the helper only,
        // so the calling test runs on with the failure recorded.
        QVERIFY(QDir().mkpath(PlatformHome::documentsPath()));
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(db);
        // The statement fails if the table is already there, so call this once in a test, and
        // before the road list is made.
        QVERIFY(db->executeNonQuery(QStringLiteral(
            "CREATE TABLE strade (id INTEGER PRIMARY KEY, sigla TEXT NOT NULL, nome TEXT NOT "
            "NULL);")));
        for (const auto &[id, sigla, nome] : roads) {
            // The values are bound to the placeholders, so a name may hold any character. The id
            // is the primary key: a list that names one id twice fails here.
            QVERIFY(db->executeNonQuery(
                QStringLiteral("INSERT INTO strade VALUES (?, ?, ?);"), { id, sigla, nome }));
        }
    }

    void makeSmallRoadTable()
    {
        // The names are picked for the filter cases: two codes that begin with A1, two roads with
        // "Autostrada", an accent in "Città" and a hyphen in "Firenze-Mare". The order here is
        // also the order the unfiltered list is expected to show.
        makeRoads({ { 400001, "A1", "Autostrada del Sole" }, { 400011, "A11", "Firenze-Mare" },
            { 400022, "A22", "Autostrada del Brennero" }, { 400045, "E45", "Città di Castello" },
            { 400106, "RA6", "Raccordo Bettolle-Perugia" }, { 400201, "SS1", "Via Aurelia" } });
    }

    QList<LoopbackServer::Request> newsRequests() const
    {
        QList<LoopbackServer::Request> out;
        for (const LoopbackServer::Request &r : m_server->requests()) {
            // The method in the query tells news requests from icon requests and Home reports,
            // which reach the same server.
            if (QUrlQuery(r.query).queryItemValue("method") == "trafficoPerStrada")
                out << r;
        }
        return out;
    }

    QStringList iconRequests() const
    {
        QStringList out;
        for (const LoopbackServer::Request &r : m_server->requests()) {
            if (r.path.startsWith(QLatin1String("/icons/")))
                out << r.path.mid(7);
        }
        return out;
    }

    static std::unique_ptr<StradaTrafficoTableViewController> newsScreen()
    {
        // The screen asks for its news once its view is loaded, by a push or by a call of view(),
        // so nothing is sent yet. The caller either keeps the pointer or releases it to a
        // navigation stack, not both.
        auto screen = std::make_unique<StradaTrafficoTableViewController>();
        screen->setSigla(QStringLiteral("A1"));
        screen->setAid(400001);
        screen->setTitle(QStringLiteral("A1 Autostrada del Sole"));
        return screen;
    }

    // Until the screen's request has ended and what it started has run.
    static bool settle(StradaTrafficoTableViewController *screen)
    {
        // Scheduled calls do not run by themselves under virtual time, so those already due run
        // first. The wait then turns the real event loop until the connection is gone, and the
        // second runDue carries out what the end of the request scheduled. False means the request
        // was still running after kWait.
        VirtualTime::runDue();
        const bool ended = QTest::qWaitFor([screen] { return !screen->feedConnection(); }, kWait);
        VirtualTime::runDue();
        return ended;
    }

    // Until every icon download the screen started has ended.
    static bool iconsSettled(StradaTrafficoTableViewController *screen)
    {
        // Ended covers failed downloads too, so a test that needs the picture itself must look at
        // the cell afterwards. With no downloads at all this is true at once.
        return QTest::qWaitFor(
            [screen] {
                for (IconDownloader *d : screen->dataLoading()) {
                    if (d->isDownloading())
                        return false;
                }
                return true;
            },
            kWait);
    }

    static QStringList shownCodes(TrafficoTableViewController *screen)
    {
        QStringList out;
        UITableView *table = screen->tableView();
        for (int i = 0; i < table->numberOfRowsInSection(0); ++i) {
            // Asked here rather than by the table, a cell the table does not
            // show is ours.
            QPointer<UITableViewCell> cell = screen->tableViewCellForRowAtIndexPath(
                table, NSIndexPath::indexPathForRowInSection(i, 0));
            // A cell's text is the code, a space and the name: "E45 Città di Castello" gives
            // "E45".
            out << cell->textLabel()->text().section(QLatin1Char(' '), 0, 0);
            // A cell with a superview is in the table and must be left to it; one without would
            // leak.
            if (cell && !cell->superview())
                delete cell.data();
        }
        return out;
    }

    // Typed as keys; letters beyond ASCII as the keyboard's composed input.
    static void type(UISearchBar *bar, const QString &text)
    {
        // The events go straight to the line edit, one character at a time, so the filter runs
        // after each of them. For "càs" the c and the s are key clicks, and the à is an event that
        // carries its text with no key code of its own.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(bar->textField()->lineEdit(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, bar->textField()->lineEdit(), Qt::Key_unknown,
                    QString(c), Qt::NoModifier);
        }
    }

private slots:
    void init()
    {
        // The expected alerts and placeholder are looked up with NSLocalizedString, so test and
        // screens must share one language.
        NSBundle::setLanguage(QStringLiteral("it"));
        // The harness starts its virtual clock at noon of this day.
        m_h = std::make_unique<AppHarness>(VirtualTime::secondsOf(QDate(2024, 3, 7), QTime(12, 0)));
        // The cache and the activity state are static and outlive a harness; without this a test
        // could meet what the one before it left.
        NSURLCache::removeAllCachedResponses();
        NetworkActivity::reset();
        m_server = &m_h->server();
        QVERIFY(m_server->isListening());
        // The default answer holds two rows; the tests that expect two records without setting
        // m_news rely on it.
        m_news = Answer::ok(fixture(QStringLiteral("traffic/compact.xml")), "text/xml");
        m_icons.clear();
        // The handler captures this and looks at the members at each request. The news are matched
        // by method first, then icons by path, and what is left counts as a Home report.
        m_server->setHandler([this](const LoopbackServer::Request &r) -> std::optional<Answer> {
            if (QUrlQuery(r.query).queryItemValue("method") == "trafficoPerStrada")
                return m_news;
            if (r.path.startsWith(QLatin1String("/icons/"))) {
                const QString name = r.path.mid(7);
                if (m_icons.contains(name))
                    return Answer::ok(m_icons.value(name), "image/png");
                // A file name the test did not register is refused, so a wrongly built icon
                // address shows up as a row that keeps its placeholder.
                return Answer::withStatus(404, "no such icon");
            }
            // Any Home report: a road's.
            return Answer::ok(reportOfType(5), "text/xml");
        });
        useInfo();
    }

    void cleanup()
    {
        // Alerts are closed and editing ended while the application's objects still exist; only
        // then does the harness go.
        Alerts::tapAll();
        UIKeyboard::endEditing();
        m_h.reset();
        // The server went with the harness, so the borrowed pointer must not be kept.
        m_server = nullptr;
        NSURLCache::removeAllCachedResponses();
    }

    // --------------------------------------------------------- road list

    void filterKeepsRoadsWithAWordThatBeginsSo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // The typed text has to match the beginning of a word, so "a1" finds A1 and A11 but not
        // A22.
        QTest::newRow("a code, in lower case") << "a1" << QStringList { "A1", "A11" };
        QTest::newRow("a later word, in upper case") << "SOLE" << QStringList { "A1" };
        QTest::newRow("a word two roads share") << "autostrada" << QStringList { "A1", "A22" };
        QTest::newRow("no accent typed") << "citta" << QStringList { "E45" };
        // Accents are dropped on both sides: "càs" is compared as "cas" and finds "Castello", just
        // as "citta" finds "Città".
        QTest::newRow("an accent typed where none is") << "càs" << QStringList { "E45" };
        QTest::newRow("hyphenated: the first place") << "firenze" << QStringList { "A11" };
        // Words begin after a space, not after a hyphen. "Firenze-Mare" is therefore one word,
        // found by "firenze" but not by "mare".
        QTest::newRow("hyphenated: not the second") << "mare" << QStringList {};
        // The typed text may run on past the end of a word: "a1 aut" matches "A1 Autostrada del
        // Sole" from its first letter, while "A11 Firenze-Mare" already differs at the third.
        QTest::newRow("code and the start of the name") << "a1 aut" << QStringList { "A1" };
        // One step past the end: "Aurelia" agrees with all its seven letters, but the text typed
        // is longer, so the road is no match.
        QTest::newRow("longer than any word") << "aureliana" << QStringList {};
        QTest::newRow("no match") << "xyz" << QStringList {};
    }
    void filterKeepsRoadsWithAWordThatBeginsSo()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        makeSmallRoadTable();
        auto *screen = new TrafficoTableViewController;
        Shown shown(screen);
        // The whole list is checked first, so a filter that shows fewer rows is known to have
        // removed them.
        QCOMPARE(shownCodes(screen), (QStringList { "A1", "A11", "A22", "E45", "RA6", "SS1" }));

        type(screen->searchBar(), typed);
        // Searching depends on the text, not on the result: it holds for "xyz" too, where the list
        // is empty.
        QVERIFY(screen->searching());
        QCOMPARE(shownCodes(screen), codes);
        QCOMPARE(screen->filteredTableData().size(), codes.size());
    }

    void roadListLooksAsItShould()
    {
        makeSmallRoadTable();
        auto *screen = new TrafficoTableViewController;
        Shown shown(screen);
        UISearchBar *bar = screen->searchBar();
        QCOMPARE(screen->tableView()->tableHeaderView(), bar);
        QCOMPARE(bar->frame(), QRectF(0, 0, 320, 44));
        QCOMPARE(bar->placeholder(), NSLocalizedString(QStringLiteral("CercaStrada")));
        // A key without a translation comes back as the key itself, so a comparison with the key
        // shows that the text really exists.
        QVERIFY(!bar->placeholder().isEmpty() && bar->placeholder() != "CercaStrada");
        QCOMPARE(bar->barStyle(), UIBarStyleBlack);
        // Row 3 is E45, the one road in the table with an accent in its name.
        UITableViewCell *cell = screen->tableView()->cellForRowAtIndexPath(
            NSIndexPath::indexPathForRowInSection(3, 0));
        QCOMPARE(cell->textLabel()->text(), QStringLiteral("E45 Città di Castello"));
        QCOMPARE(cell->textLabel()->font().pointSize(), 14.0);
        QVERIFY(cell->textLabel()->font().isBold());
        QCOMPARE(cell->selectionStyle(), UITableViewCellSelectionStyleGray);
        QCOMPARE(cell->accessoryType(), UITableViewCellAccessoryNone);
    }

    void noRoadTableGivesAnEmptyList()
    {
        // No makeRoads here, so there is no table to read. The screen takes that as zero roads,
        // with and without a filter, and raises no alert.
        auto *screen = new TrafficoTableViewController;
        Shown shown(screen);
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 0);
        type(screen->searchBar(), QStringLiteral("a"));
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 0);
        QCOMPARE(Alerts::messages(), QStringList());
    }

    // The keyboard stays while the user types, also when a shorter list
    // moves the offset; a drag of the list puts it away with the Cancel
    // button and keeps the filter; Cancel and a deleted text show every road.
    void keyboardAndCancelButton()
    {
        QList<std::tuple<int, QString, QString>> roads;
        // The codes run from R10 to R39. With A1 that makes 31 rows, enough to scroll, of which
        // "r1" keeps ten.
        for (int i = 0; i < 30; ++i)
            roads.append({ 500000 + i, QStringLiteral("R%1").arg(i + 10), "Strada numero" });
        roads.append({ 400001, "A1", "Autostrada del Sole" });
        makeRoads(roads);
        auto *screen = new TrafficoTableViewController;
        Shown shown(screen);
        UITableView *table = screen->tableView();
        UISearchBar *bar = screen->searchBar();
        QCOMPARE(table->numberOfRowsInSection(0), 31);

        QVERIFY(bar->becomeFirstResponder());
        QVERIFY(bar->showsCancelButton());
        // An offset set by code is not a drag, so it must leave the keyboard up. It also puts the
        // list at its far end for the next step.
        table->setContentOffset(table->maximumContentOffset()); // by code
        QVERIFY(bar->isFirstResponder());
        type(bar, QStringLiteral("r1"));
        QCOMPARE(table->numberOfRowsInSection(0), 10); // R10 to R19
        // The offset stood at the end of 31 rows, beyond what ten rows allow, so it is pulled back
        // to the new maximum. That movement is no drag either, and the keyboard stays.
        QCOMPARE(table->contentOffset().y(), table->maximumContentOffset().y());
        QVERIFY(bar->isFirstResponder());
        QVERIFY(bar->showsCancelButton());

        type(bar, QStringLiteral("5"));
        // The bar now holds "r15", which only one code begins with.
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        // Back to the top, so that the drag further down has room to scroll the list.
        table->setContentOffset(QPointF());
        QTest::keyClick(bar->textField()->lineEdit(), Qt::Key_Backspace);
        QCOMPARE(bar->text(), QStringLiteral("r1"));
        QCOMPARE(table->numberOfRowsInSection(0), 10);
        // The user's drag.
        shown.window.dragFromPointToPoint(QPointF(160, 400), QPointF(160, 300), 5);
        // Gives the scrolling that follows the drag two seconds of virtual time to come to rest.
        VirtualTime::advance(2);
        QVERIFY(!bar->isFirstResponder());
        QVERIFY(!bar->showsCancelButton());
        QCOMPARE(bar->text(), QStringLiteral("r1"));
        QCOMPARE(table->numberOfRowsInSection(0), 10);

        // Deleting the text by hand shows every road.
        QVERIFY(bar->becomeFirstResponder());
        // Two keys for the two letters of "r1". After the first the bar holds "r" and still
        // filters; only the empty text ends the search.
        QTest::keyClick(bar->textField()->lineEdit(), Qt::Key_Backspace);
        QTest::keyClick(bar->textField()->lineEdit(), Qt::Key_Backspace);
        QVERIFY(!screen->searching());
        QCOMPARE(table->numberOfRowsInSection(0), 31);

        // Cancel empties the bar, shows every road and puts the keyboard away.
        type(bar, QStringLiteral("sole"));
        // "sole" begins a word of A1 only; the other thirty names are all "Strada numero".
        QCOMPARE(table->numberOfRowsInSection(0), 1);
        QVERIFY(bar->showsCancelButton());
        // Sends the button's own action, as a tap inside it would.
        bar->cancelButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        QCOMPARE(bar->text(), QString());
        QVERIFY(!screen->searching());
        QVERIFY(!bar->isFirstResponder());
        QVERIFY(!bar->showsCancelButton());
        QCOMPARE(table->numberOfRowsInSection(0), 31);
    }

    void roadChosenFromTheFilteredListOpensThatRoad()
    {
        makeSmallRoadTable();
        auto *screen = new TrafficoTableViewController;
        Shown shown(screen);
        type(screen->searchBar(), QStringLiteral("ra"));
        QCOMPARE(shownCodes(screen), QStringList { "RA6" });
        // Row 0 is RA6 in the filtered list but A1 in the full one, so a row looked up in the
        // wrong list would open the wrong road.
        screen->tableViewDidSelectRowAtIndexPath(
            screen->tableView(), NSIndexPath::indexPathForRowInSection(0, 0));
        auto *news
            = qobject_cast<StradaTrafficoTableViewController *>(shown.nav->topViewController());
        QVERIFY(news);
        QCOMPARE(news->title(), QStringLiteral("RA6 Raccordo Bettolle-Perugia"));
        QCOMPARE(news->sigla(), QStringLiteral("RA6"));
        QCOMPARE(news->aid(), 400106);
        // Without this wait the request might not have reached the server, and value(0) of an
        // empty list would give an empty query.
        QVERIFY(settle(news));
        const QUrlQuery sent(newsRequests().value(0).query);
        QCOMPARE(sent.queryItemValue("sigla"), QStringLiteral("RA6"));
    }

    // ---------------------------------------------------------- the news

    void answerIsReadIntoRows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("rows");
        // The alert column holds the key of the message, translated when it is compared; an empty
        // one means that no alert may appear.
        QTest::addColumn<QString>("alert");
        const QString none;
        const QString connection = QStringLiteral("ConnessioneNonDisponibile");
        const QString parse = QStringLiteral("ErroreAnalisiTraffico");

        QTest::newRow("compact")
            << fixture("traffic/compact.xml") << 200
            << QStringList { "08:15|A1 Firenze Nord - Firenze Sud|3 km di coda tra "
                             "Firenze Nord e Firenze Impruneta per traffico "
                             "intenso.|http://icons.test/traffico/coda.png",
                   "07:40|A1 Bologna - Firenze|Cantiere presso Barberino di "
                   "Mugello; chiusa una corsia.|http://icons.test/traffico/"
                   "cantiere.png" }
            << none;
        // The white space between elements starts every value; the address
        // and the time are kept without it.
        QTest::newRow("pretty-printed")
            << fixture("traffic/pretty.xml") << 200
            << QStringList { "09:05|\n    A22 Trento - Rovereto|\n    Incidente presso Rovereto "
                             "Nord; traffico rallentato.|http://icons.test/traffico/incidente.png" }
            << none;
        // Text in CDATA and text with escaped characters must come out the same, with "<", ">" and
        // "&" as plain characters.
        QTest::newRow("CDATA and characters alike")
            << fixture("traffic/cdata.xml") << 200
            << QStringList { "06:30|A4 <Milano> & Brescia|Pioggia e scarsa visibilità; "
                             "prudenza.|http://icons.test/traffico/meteo.png?a=1&b=2" }
            << none;
        // An image of white space only and an empty time count as missing, just like elements that
        // are not there, so the second row is "-|-|-|-".
        QTest::newRow("missing fields")
            << answer(row("<title>Solo titolo</title>") + row("<image>   </image><time/>")) << 200
            << QStringList { "-|Solo titolo|-|-", "-|-|-|-" } << none;
        // Values go to the row begun last, also after it has closed. "prima" comes before any row
        // and is dropped; "dopo" goes to the first row; the second takes the time, and its title
        // "due" is replaced by the later "ultimo", even though that one is nested in another
        // element.
        QTest::newRow("elements outside rows")
            << answer("<title>prima</title>" + row("<title>uno</title>")
                   + "<description>dopo</description>" + row("<title>due</title>")
                   + "<time>10:00</time><altro><title>ultimo</title></altro>")
            << 200 << QStringList { "-|uno|dopo|-", "10:00|ultimo|-|-" } << none;
        // A well-formed answer without rows is a valid empty result, not an error.
        QTest::newRow("no rows") << answer("<avviso>nessuna notizia</avviso>") << 200
                                 << QStringList {} << none;
        // Two good rows come before the mismatched tag, yet none is kept: an answer counts as a
        // whole or not at all.
        QTest::newRow("malformed after two rows")
            << fixture("traffic/compact.xml").replace("</traffico>", "<row><title>x</row>") << 200
            << QStringList {} << parse;
        // An empty body with status 200 is a reading error, not a connection error.
        QTest::newRow("empty") << QByteArray() << 200 << QStringList {} << parse;
        // The body would be readable, so it is the status alone that makes this a connection
        // error.
        QTest::newRow("error status")
            << fixture("traffic/compact.xml") << 500 << QStringList {} << connection;
        QByteArray huge = "<traffico>";
        // Adds rows of 1026 bytes until the size passes the cap, by 1026 bytes at most before the
        // closing tag. The answer is well formed, so its size is the only reason to refuse it.
        while (huge.size() <= StradaTrafficoTableViewController::kMaximumAnswerSize)
            huge += row("<title>" + QByteArray(1000, 'x') + "</title>");
        QTest::newRow("over the size cap")
            << huge + "</traffico>" << 200 << QStringList {} << connection;
    }
    void answerIsReadIntoRows()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QStringList, rows);
        QFETCH(QString, alert);
        m_news = Answer::withStatus(status, body);
        m_news.header("Content-Type", "text/xml");
        auto owned = newsScreen();
        StradaTrafficoTableViewController *screen = owned.get();
        // The stack is in the window before the screen is pushed, so the push is what loads the
        // view and starts the request.
        Shown shown(nullptr);
        shown.nav->pushViewControllerAnimated(owned.release(), false);
        // True straight after the push, before any event is handled; the same screen must be off
        // the activity list once its request has ended, with or without success.
        QVERIFY(NetworkActivity::isActive(screen));
        QVERIFY(settle(screen));
        QVERIFY(!NetworkActivity::isActive(screen));

        QStringList got;
        for (const TrafficEvent &e : screen->tableData())
            got << describe(e);
        QCOMPARE(got, rows);
        // The list is compared whole, so a second alert for the same failure would show as well.
        QCOMPARE(Alerts::messages(),
            alert.isEmpty() ? QStringList() : QStringList { NSLocalizedString(alert) });
        // What the table shows is the list the screen holds.
        UITableView *table = screen->tableView();
        QCOMPARE(table->numberOfRowsInSection(0), rows.size());
        for (UITableViewCell *c : table->visibleCells()) {
            auto *cell = qobject_cast<TrafficoCell *>(c);
            QVERIFY(cell);
            // The record is found through the cell's own index path, so cell and record are
            // compared by row, whatever order the visible cells come in.
            const TrafficEvent e = screen->tableData().value(table->indexPathForCell(c).row());
            QCOMPARE(cell->ora()->text(), e.time());
            // The record keeps the white space it was read with and the cell shows the text
            // without it: "\n    A22 Trento - Rovereto" appears as "A22 Trento - Rovereto".
            QCOMPARE(cell->titolo()->text(), e.title().trimmed());
            QCOMPARE(cell->descrizione()->text(), e.description().trimmed());
            // Only rows without an address are sure to show the placeholder; for the others it
            // depends on whether a download has ended.
            if (!e.has(TrafficEvent::imageKey()))
                QVERIFY(showsPlaceholder(cell));
        }

        const QList<LoopbackServer::Request> sent = newsRequests();
        // One request in every case, the failing ones included: nothing is retried.
        QCOMPARE(sent.size(), 1);
        const QUrlQuery q(sent.first().query);
        QCOMPARE(q.queryItemValue("sigla"), QStringLiteral("A1"));
        QCOMPARE(q.queryItemValue("x").size(), 32);
        QVERIFY(!q.queryItemValue("app").isEmpty());
        QVERIFY(!q.hasQueryItem("lang"));
    }

    void serverGoneShowsTheConnectionAlert()
    {
        // The server stops before the view is loaded, so the connection fails from the start
        // instead of breaking off midway.
        m_server->stop();
        auto screen = newsScreen();
        screen->view();
        QVERIFY(settle(screen.get()));
        QCOMPARE(Alerts::messages(),
            QStringList { NSLocalizedString(QStringLiteral("ConnessioneNonDisponibile")) });
        QCOMPARE(screen->tableData().size(), 0);
        QVERIFY(!NetworkActivity::isActive(screen.get()));
    }

    // An unreadable answer leaves the rows of the last good one, and the
    // table shows exactly those.
    void unreadableAnswerKeepsTheRowsShown()
    {
        auto *screen = newsScreen().release();
        Shown shown(screen);
        QVERIFY(settle(screen));
        QCOMPARE(screen->tableData().size(), 2);
        // The extra "<row>" is left open, so the error comes only after the row "nuova" has been
        // read. That row must not reach the list.
        QVERIFY(!screen->parseAnswer(answer(row("<title>nuova</title>") + "<row>")));
        QCOMPARE(Alerts::messages(),
            QStringList { NSLocalizedString(QStringLiteral("ErroreAnalisiTraffico")) });
        QCOMPARE(screen->tableData().size(), 2);
        // Makes the table ask for its rows again; a count or a record taken from the failed answer
        // would show up now.
        screen->tableView()->reloadData();
        QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 2);
        auto *first = qobject_cast<TrafficoCell *>(screen->tableView()->cellForRowAtIndexPath(
            NSIndexPath::indexPathForRowInSection(0, 0)));
        QCOMPARE(first->titolo()->text(), QStringLiteral("A1 Firenze Nord - Firenze Sud"));
    }

    // Every opening asks the service again: the news of one address change
    // during the day.
    void newsAreNeverTakenFromTheCache()
    {
        // The header would let a cache serve the first answer again for an hour, and the virtual
        // clock does not move between the two openings. Only a real second request can bring the
        // changed title.
        m_news.header("Cache-Control", "max-age=3600");
        auto first = newsScreen();
        first->view();
        QVERIFY(settle(first.get()));
        QCOMPARE(first->tableData().size(), 2);
        m_news = Answer::ok(answer(row("<title>Più tardi</title>")), "text/xml");
        auto second = newsScreen();
        second->view();
        QVERIFY(settle(second.get()));
        QCOMPARE(newsRequests().size(), 2);
        QCOMPARE(second->tableData().size(), 1);
        QCOMPARE(second->tableData().first().title(), QStringLiteral("Più tardi"));
    }

    // ------------------------------------------------------------- icons

    // At the start and whenever the list comes to rest the rows on screen
    // fetch their icons; rows that pass by during a drag or a fling fetch
    // nothing.
    void iconsOnlyForRowsOnScreenWhileStill_data()
    {
        QTest::addColumn<bool>("fling");
        QTest::newRow("drag, then a fling") << true;
        QTest::newRow("drag, held still, released") << false;
    }
    void iconsOnlyForRowsOnScreenWhileStill()
    {
        QFETCH(bool, fling);
        QByteArray rows;
        for (int i = 0; i < 20; ++i) {
            const QString icon = QStringLiteral("i%1.png").arg(i);
            // A colour for each row: the red part runs from 40 to 230 for i = 0 to 19 and so stays
            // within 255.
            m_icons.insert(icon, png(qRgb(40 + i * 10, 120, 200)));
            rows += fullRow(base(), i, icon);
        }
        m_news = Answer::ok(answer(rows), "text/xml");
        auto *screen = newsScreen().release();
        Shown shown(screen);
        QVERIFY(settle(screen));
        UITableView *table = screen->tableView();
        const auto iconsOf = [&](const QList<NSIndexPath> &paths) {
            QStringList out;
            for (const NSIndexPath &p : paths)
                out << QStringLiteral("i%1.png").arg(p.row());
            return out;
        };
        QStringList expected = iconsOf(table->indexPathsForVisibleRows());
        // Five rows are on screen at the start. The counts of 5 during the drag below rest on
        // this.
        QCOMPARE(expected, (QStringList { "i0.png", "i1.png", "i2.png", "i3.png", "i4.png" }));
        QVERIFY(iconsSettled(screen));
        // Compared in order: the icons are asked for from the top row down.
        QCOMPARE(iconRequests(), expected);
        for (UITableViewCell *c : table->visibleCells())
            QVERIFY(!showsPlaceholder(qobject_cast<TrafficoCell *>(c)));

        // A drag upwards by the finger, step by step in time.
        shown.window.touchBeganAtPoint(QPointF(160, 440));
        // Twelve moves of 30 points from y = 430 to 100, 16 ms of virtual time apart, which gives
        // the finger a speed for a fling. The count after each move shows that the rows passing by
        // start nothing.
        for (int y = 430; y >= 100; y -= 30) {
            VirtualTime::advance(0.016);
            shown.window.touchMovedToPoint(QPointF(160, y));
            QCOMPARE(screen->loadingImages().size(), 5);
        }
        QVERIFY(table->contentOffset().y() > 250);
        if (!fling)
            VirtualTime::advance(1); // the finger rests before it leaves
        shown.window.touchEndedAtPoint(QPointF(160, 100));
        if (fling) {
            // The release at speed leaves the list moving. After 0.1 s it has still not fetched
            // anything; the 5 s that follow let it come to rest.
            QVERIFY(table->isDecelerating());
            QCOMPARE(screen->loadingImages().size(), 5);
            VirtualTime::advance(0.1);
            QCOMPARE(screen->loadingImages().size(), 5);
            VirtualTime::advance(5);
        }
        QVERIFY(!table->isDecelerating() && !table->isDragging());
        const QStringList now = iconsOf(table->indexPathsForVisibleRows());
        // The expected icons are those of the first five rows and of the rows where the list
        // stopped; a row seen at both places counts once.
        for (const QString &icon : now) {
            if (!expected.contains(icon))
                expected << icon;
        }
        // Makes sure the list stopped at rows not seen before, or the comparison below would prove
        // nothing.
        QVERIFY(expected.size() > 5);
        QStringList started = screen->loadingImages().keys();
        // The keys are whole addresses; the part after the last slash is the file name. Entries
        // stay after their download has ended, so the first five are still among them.
        for (QString &address : started)
            address = address.section('/', -1);
        started.sort();
        QStringList sortedExpected = expected;
        // Both lists are sorted as text, which puts "i10.png" before "i2.png" in each of them.
        sortedExpected.sort();
        QCOMPARE(started, sortedExpected);
        QVERIFY(iconsSettled(screen));
        for (UITableViewCell *c : table->visibleCells())
            QVERIFY(!showsPlaceholder(qobject_cast<TrafficoCell *>(c)));
        // Each address once, also when the rows come back on screen.
        table->setContentOffset(QPointF());
        // An offset set by code does not count as the list coming to rest, so the loading is asked
        // for by hand.
        screen->loadImagesForOnscreenRows();
        QVERIFY(iconsSettled(screen));
        QCOMPARE(iconRequests().size(), expected.size());
    }

    void iconAddressByDeviceModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("fetched");
        const QString coda = QStringLiteral("http://h.test/traffico/coda.png");
        const QString coda2x = QStringLiteral("http://h.test/traffico/coda2x.png");
        QTest::newRow("iPhone3,1") << "iPhone3,1" << coda << coda2x;
        QTest::newRow("iPod4,1") << "iPod4,1" << coda << coda2x;
        QTest::newRow("another model") << "iPhone2,1" << coda << coda;
        QTest::newRow("no .png") << "iPhone3,1"
                                 << "http://h.test/coda.gif"
                                 << "http://h.test/coda.gif";
        // A ".png" at position 0 has no name before it, and the address stays as it is.
        QTest::newRow(".png at the very start") << "iPhone3,1"
                                                << ".png/x"
                                                << ".png/x";
        // The address is cut at the first ".png" and "2x.png" is put there, so the "?b.png" behind
        // it is lost.
        QTest::newRow("only the first .png counts") << "iPhone3,1"
                                                    << "http://h.test/a.png?b.png"
                                                    << "http://h.test/a2x.png";
        // An address that already ends in "2x" gets a second one; the name is not examined.
        QTest::newRow("an address that holds 2x") << "iPhone3,1"
                                                  << "http://h.test/semaforo2x.png"
                                                  << "http://h.test/semaforo2x2x.png";
    }
    void iconAddressByDeviceModel()
    {
        QFETCH(QString, model);
        QFETCH(QString, address);
        QFETCH(QString, fetched);
        QCOMPARE(StradaTrafficoTableViewController::iconAddressForDevice(address, model), fetched);
    }

    // Whatever address is fetched, each icon shows in the rows of its record,
    // also one whose own address holds "2x".
    void iconsShowInTheirRows_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("fetched");
        QTest::newRow("double resolution")
            << "iPhone3,1" << QStringList { "coda2x.png", "semaforo2x2x.png", "foto.gif" };
        QTest::newRow("another model")
            << "Desktop" << QStringList { "coda.png", "semaforo2x.png", "foto.gif" };
    }
    void iconsShowInTheirRows()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, fetched);
        useInfo(model);
        // Only the names this model should fetch are served. Any other address gets status 404,
        // and its row would keep the placeholder.
        for (const QString &name : fetched)
            m_icons.insert(name, png(qRgb(200, 60, 60)));
        // Served under both names, so each model receives bytes that are no picture instead of a
        // 404.
        m_icons.insert("guasto.png", "not a picture");
        m_icons.insert("guasto2x.png", "not a picture");
        // Rows 0 and 4 share one address, to show that one download fills both rows.
        m_news
            = Answer::ok(answer(fullRow(base(), 0, "coda.png")
                             + fullRow(base(), 1, "semaforo2x.png") + fullRow(base(), 2, "foto.gif")
                             + fullRow(base(), 3, "guasto.png") + fullRow(base(), 4, "coda.png")),
                "text/xml");
        auto *screen = newsScreen().release();
        Shown shown(screen);
        QVERIFY(settle(screen));
        QVERIFY(iconsSettled(screen));
        QStringList asked = iconRequests();
        // How often the damaged icon is asked for is left open; only the good ones are counted.
        asked.removeIf([](const QString &name) { return name.startsWith("guasto"); });
        asked.sort();
        QStringList sortedFetched = fetched;
        sortedFetched.sort();
        QCOMPARE(asked, sortedFetched); // the shared icon once
        UITableView *table = screen->tableView();
        for (int r = 0; r < 5; ++r) {
            auto *cell = qobject_cast<TrafficoCell *>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(r, 0)));
            QVERIFY(cell);
            QCOMPARE(showsPlaceholder(cell), r == 3); // the damaged icon keeps it
            QVERIFY(!cell->imageView()->image().isNull());
        }
        // Three pictures for five rows: the shared one is held once and the damaged one not at
        // all.
        QCOMPARE(screen->images().size(), 3);
        // Pictures are kept under the record's address, not the fetched one. For "iPhone3,1" the
        // file fetched is semaforo2x2x.png, yet the key ends in semaforo2x.png; a key worked back
        // from the fetched name could miss the row.
        QVERIFY(screen->images().contains(base() + "/icons/semaforo2x.png"));
    }

    // -------------------------------------------------- tap and leaving

    void anyRowShowsTheRoadOnTheHomeScreen()
    {
        QVERIFY(m_h->launch());
        TavreloAppDelegate *app = m_h->app();
        UITabBarController *tabs = app->tabBarController();
        tabs->setSelectedIndex(4);
        auto *more = qobject_cast<UINavigationController *>(tabs->viewControllers().value(4));
        QVERIFY(more);

        // Any row, on screens of two roads.
        for (const auto &[tapped, aid] : { std::pair { 1, 400001 }, std::pair { 0, 400011 } }) {
            // Only the id differs between the two rounds, while the code stays "A1", so the id in
            // the Home request must come from the screen's aid.
            auto *screen = newsScreen().release();
            screen->setAid(aid);
            more->pushViewControllerAnimated(screen, false);
            QVERIFY(settle(screen));
            QCOMPARE(screen->tableView()->numberOfRowsInSection(0), 2);
            m_server->clearRequests();
            screen->tableViewDidSelectRowAtIndexPath(
                screen->tableView(), NSIndexPath::indexPathForRowInSection(tapped, 0));
            QCOMPARE(tabs->selectedIndex(), 0);
            QCOMPARE(app->mainVC()->currentLid(), aid);
            QCOMPARE(app->mainVC()->currentType(), 5);
            // The Home report travels in real time, so the last request is read only after the
            // update has ended.
            QVERIFY(QTest::qWaitFor([&] { return !app->mainVC()->updateInCorso(); }, kWait));
            const QUrlQuery home(m_server->lastRequest().query);
            QCOMPARE(home.queryItemValue("method"), QStringLiteral("situationAndForecast"));
            QCOMPARE(home.queryItemValue("id"), QString::number(aid));
            QCOMPARE(home.queryItemValue("type"), QStringLiteral("5"));
            // The more tab was left as it was.
            QCOMPARE(more->topViewController(), screen);
            // Takes the screen off the stack, lets its scheduled end run and goes back to the more
            // tab, so the second round starts like the first.
            more->popToRootViewControllerAnimated(false);
            VirtualTime::runDue();
            tabs->setSelectedIndex(4);
        }
    }

    // A screen popped while its request runs stays until the request ends:
    // the answer is still read into its own (hidden) table, or the failure
    // still alerts; then it goes.
    void screenLeftWhileItsRequestRuns_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answer comes") << true;
        QTest::newRow("request fails") << false;
    }
    void screenLeftWhileItsRequestRuns()
    {
        QFETCH(bool, answered);
        // Holds the body back for 300 ms of real time, so that the screen is popped before its
        // request can end.
        m_news.bodyDelayMs = 300;
        if (!answered)
            m_news.cutAfter = 10;
        // Made before the screen is pushed, or the signal of its request could be missed.
        QSignalSpy received(m_server, &LoopbackServer::requestReceived);
        auto *screen = newsScreen().release();
        // Becomes null when the screen is deleted, so the test can follow it without owning it.
        QPointer<StradaTrafficoTableViewController> alive(screen);
        Shown shown(screen);
        // The request must have reached the server before the pop; otherwise this would test a
        // screen that has not yet asked.
        QVERIFY(received.wait(kWait));
        shown.nav->popViewControllerAnimated(false);
        // One second of virtual time runs whatever the pop scheduled. The delay of the answer is
        // real time and goes on, so the screen has to survive this with its request open.
        VirtualTime::advance(1);
        QVERIFY(alive);
        // Also stops when the screen is deleted too early, so the check below fails cleanly
        // instead of calling into a deleted object.
        QVERIFY(QTest::qWaitFor([&] { return !alive || !alive->feedConnection(); }, kWait));
        QVERIFY(alive); // the callbacks have run on a whole screen
        QCOMPARE(alive->tableData().size(), answered ? 2 : 0);
        QCOMPARE(alive->tableView()->numberOfRowsInSection(0), answered ? 2 : 0);
        QCOMPARE(Alerts::messages().size(), answered ? 0 : 1);
        // The end of the request only schedules the deletion, which is why the screen could still
        // be examined above; this call carries it out.
        VirtualTime::runDue();
        QVERIFY(!alive);
        QVERIFY(!NetworkActivity::isVisible());
    }
};

// The search bar's line edit is a widget, so this suite needs the full application object that
// QTEST_MAIN creates.
QTEST_MAIN(TestTraffic)
#include "tst_traffic.moc"
