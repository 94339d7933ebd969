// The search tab: the category browser's levels on the shipped location
// database (and on small databases of the test's own), the sectioning of a
// level, the name search in its five scopes with its debounce in virtual
// time, and the hand-off of a location to the Home screen in the launched
// application.
#include "AppHarness.h"

#include "LocationDatabaseInstaller.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "PlatformHome.h"
#include "PlatformLocale.h"
#include "RowMatch.h"
#include "SearchTableViewController.h"
#include "Sqlite.h"
#include "TabBarController.h"
#include "TavreloAppDelegate.h"
#include "TestHome.h"
#include "UIAlertView.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UIKeyboard.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QLineEdit>
#include <QtTest>

#include <memory>

using Rows = QVariantList; // of QVariantMap: each a subset that some row must match

namespace {

// Start of the virtual clock, in seconds. The clock made in init and the harness of the launched
// application both begin here, so that times agree between them.
constexpr double kStart = 1'300'000'000;

// Counts the rows that contain everything in `expected`; further keys in a row do not matter to
// the callers, which only ask for more than zero or exactly zero.
int count(const QVariantList &rows, const QVariantMap &expected)
{
    return int(std::count_if(rows.begin(), rows.end(),
        [&](const QVariant &row) { return rowMatches(row.toMap(), expected); }));
}

// Where the first row named `nome` sits in a level's sectioned table.
NSIndexPath pathOf(const SearchTableViewController *level, const QString &nome)
{
    // A section's number is its place in sectionKeys, and a row's number its place in the list
    // stored under that key. The data source methods are called with the same numbering, so a path
    // found here can be passed straight to them.
    const QStringList keys = level->sectionKeys();
    for (int s = 0; s < keys.size(); ++s) {
        const QVariantList rows = level->lettersDictionary().value(keys[s]).toList();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].toMap().value(QStringLiteral("nome")).toString() == nome)
                return NSIndexPath::indexPathForRowInSection(i, s);
        }
    }
    // A name that is not found gives a default path, which browse recognises with isValid before
    // it selects anything.
    return NSIndexPath();
}

// tapAtPoint takes window coordinates, so the view must already be in a window when this is
// called.
QPointF centerOf(UIView *view)
{
    return view->convertPointToView(view->bounds().center(), view->window());
}

bool showsImage(UITableViewCell *cell, const QString &name)
{
    // An empty name asks for a cell without an image. With a name, the null check comes first, so
    // that a cell lacking its image cannot pass.
    const UIImage shown = cell->imageView()->image();
    if (name.isEmpty())
        return shown.isNull();
    return !shown.isNull() && shown.isSameAs(UIImage::imageNamed(name));
}

// A level shown in a navigation stack inside a window, so that taps and
// typing reach it as they reach the tab.
struct Shown
{
    // The window is a member and outlives the destructor's body, which takes the navigation view
    // out of it and then deletes the controller. The level passed in is not deleted here itself;
    // only the controller that received it is.
    UIWindow window;
    SearchTableViewController *root;
    UINavigationController *nav;

    explicit Shown(SearchTableViewController *level)
        : root(level)
        , nav(new UINavigationController(level))
    {
        // Leaves a strip of 20 points at the top and fills the rest of a 320 by 480 screen: 20 +
        // 460 = 480.
        nav->view()->setFrame(QRectF(0, 20, 320, 460));
        window.addSubview(nav->view());
        // Work that was put off while the views were set up is done now, so a test starts from a
        // settled screen.
        VirtualTime::runDue();
    }
    ~Shown()
    {
        // Editing ends while the search field still exists. Only then is its view removed and the
        // controller deleted, and the last runDue clears what this left queued before the next
        // test.
        UIKeyboard::endEditing();
        nav->view()->removeFromSuperview();
        delete nav;
        VirtualTime::runDue();
    }
    // The Qt line edit inside the search field. Keys are sent straight to it, so call beginSearch
    // first if the search display has to be active.
    QLineEdit *field() const { return root->searchBar()->textField()->lineEdit(); }
    void beginSearch() { window.tapAtPoint(centerOf(root->searchBar()->textField())); }
    void type(const QString &text) { QTest::keyClicks(field(), text); }
    void backspace() { QTest::keyClick(field(), Qt::Key_Backspace); }
    // Index counts the scope buttons from the left, 0 to 4, and must lie in that range, because
    // at() does not accept any other.
    void tapScope(int index)
    {
        window.tapAtPoint(centerOf(root->searchBar()->scopeButtons().at(index)));
    }
};

} // namespace

// Tests the search screens at three depths. Some tests call the data source and selection methods
// of a level directly, some put a level into a Shown and tap and type, and the last two launch the
// whole application through AppHarness. The database is either the shipped one, put in place by
// LocationDatabaseInstaller, or a small one from makeDatabase; in both cases it has to exist
// before a level loads its rows.
class TestSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // Declared after the home and released before it in cleanup, so the clock does not outlive the
    // directory that timed work may use.
    std::unique_ptr<VirtualTime> m_time;
    // Cells asked of a data source here rather than by its table: nothing
    // else owns them.
    QList<QPointer<UITableViewCell>> m_cells;

    // Registers a cell for deletion in cleanup and hands it back, so that it can wrap the call
    // that makes the cell. The list keeps guarded pointers, which turn null if something else
    // deletes the cell first.
    UITableViewCell *held(UITableViewCell *cell)
    {
        m_cells.append(cell);
        return cell;
    }

    // A working database of the test's own, made of the given statements.
    void makeDatabase(const QStringList &statements)
    {
        // The home is new for each test, so the documents directory may not exist yet. The file
        // name below has to be the one the levels read, as sectioning relies on finding its rows
        // there.
        QVERIFY(QDir().mkpath(PlatformHome::documentsPath()));
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(db);
        for (const QString &sql : statements)
            QVERIFY2(db->executeNonQuery(sql), qPrintable(sql));
    }

    // Builds a level without showing it. The category and codes are set before loadTableData
    // because they decide which rows it reads. A code missing from the map arrives as an invalid
    // QVariant, meaning not set, which differs from the null marker used in codes_data.
    static std::unique_ptr<SearchTableViewController> level(
        int scopeType, const QVariantMap &codes = {})
    {
        auto l = std::make_unique<SearchTableViewController>(UITableViewStylePlain);
        l->setScopeType(scopeType);
        l->setZid(codes.value(QStringLiteral("zid")));
        l->setNid(codes.value(QStringLiteral("nid")));
        l->setRid(codes.value(QStringLiteral("rid")));
        l->setPid(codes.value(QStringLiteral("pid")));
        l->loadTableData();
        return l;
    }

private slots:
    // Qt Test calls this before each test and each data row, so no row sees the files, clock or
    // language of the one before.
    void init()
    {
        m_home = std::make_unique<TestHome>();
        m_time = std::make_unique<VirtualTime>(kStart);
        // Animated changes reach their end state at once, so that tests do not look at a screen
        // halfway through a push.
        UIView::setAnimationsInstant(true);
        // An Italian device: the platform's own words (the search bar's
        // Cancel) follow the device as the application's texts do.
        PlatformLocale::setCurrent(QLocale(QStringLiteral("it_IT")));
        NSBundle::setLanguage(QStringLiteral("it"));
    }

    // Runs after each test and data row, also when a check failed and the test returned early.
    // That is why cells are registered with held instead of being deleted at the end of the test.
    void cleanup()
    {
        // A cell with a superview belongs to that view and is left to it. One that is already gone
        // shows up as a null pointer. Deleting either here would free it twice.
        for (const QPointer<UITableViewCell> &cell : std::as_const(m_cells)) {
            if (cell && !cell->superview())
                delete cell.data();
        }
        m_cells.clear();
        UIKeyboard::endEditing();
        // Pending work has to run while the virtual clock and the home still exist; both are
        // released just below, in the reverse order of init.
        VirtualTime::runDue();
        NSBundle::setLanguage(QString());
        PlatformLocale::reset();
        m_time.reset();
        m_home.reset();
    }

    // ------------------------------------------------------------ screen

    void screenHasItsSearchBar()
    {
        SearchTableViewController screen;
        // The Italian title follows from the language set in init.
        QCOMPARE(screen.title(), QStringLiteral("Cerca"));
        UISearchBar *bar = screen.searchBar();
        QVERIFY(bar);
        QCOMPARE(screen.tableView()->tableHeaderView(), bar);
        QCOMPARE(bar->barStyle(), UIBarStyleBlack);
        QCOMPARE(bar->delegate(), &screen);
        QCOMPARE(
            bar->scopeButtonTitles(), (QStringList { "Città", "Mare", "Neve", "Strade", "Altro" }));
        QVERIFY(bar->isScopeBarShown());
        QVERIFY(bar->placeholder().isEmpty());
        QCOMPARE(bar->frame().width(), 320.0);
        // One object is the delegate of the bar and of the search display, and also data source
        // and delegate of the results table. Its table methods therefore serve two tables and must
        // go by the table they are passed; nameSearch checks them with the results table.
        UISearchDisplayController *display = screen.searchDisplayController();
        QVERIFY(display);
        QCOMPARE(display->searchBar(), bar);
        QCOMPARE(display->contentsController(), &screen);
        QCOMPARE(display->delegate(), &screen);
        QCOMPARE(display->searchResultsDataSource(), &screen);
        QCOMPARE(display->searchResultsDelegate(), &screen);
    }

    // The six categories need no database and are never sectioned with
    // headers; their sections are their initials.
    void firstLevel_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("firstRows"); // the first row of each section
        // Six categories make five sections in Italian, because Località in Italia and Località
        // nel Mondo share the L. In English the two kinds of places share the P.
        QTest::newRow("italian") << "it" << QStringList { "L", "M", "N", "S", "W" }
                                 << QStringList { "Località in Italia", "Mari, spiagge e spot surf",
                                        "Neve e impianti sciistici", "Strade e Autostrade",
                                        "Webcam e segnalazioni meteo" };
        QTest::newRow("english") << "en" << QStringList { "P", "R", "S", "W" }
                                 << QStringList { "Places in Italy", "Roads and motorways",
                                        "Seas, beaches and surf spots",
                                        "Webcams and weather reports" };
    }

    void firstLevel()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, firstRows);
        NSBundle::setLanguage(language);
        auto root = level(0);
        QCOMPARE(root->tableData().size(), 6);
        QCOMPARE(root->sectionKeys(), keys);

        UITableView *table = root->tableView();
        QCOMPARE(root->numberOfSectionsInTableView(table), keys.size());
        int rows = 0;
        for (int s = 0; s < keys.size(); ++s) {
            rows += root->tableViewNumberOfRowsInSection(table, s);
            // Six rows are too few for headers, so no view is given, yet the height stays at 20.
            QVERIFY(!root->tableViewViewForHeaderInSection(table, s));
            QCOMPARE(root->tableViewHeightForHeaderInSection(table, s), 20.0);
            UITableViewCell *cell = held(root->tableViewCellForRowAtIndexPath(
                table, NSIndexPath::indexPathForRowInSection(0, s)));
            QCOMPARE(cell->textLabel()->text(), firstRows[s]);
        }
        QCOMPARE(rows, 6);
        QVERIFY(root->sectionIndexTitlesForTableView(table).isEmpty());

        // Each category with its own icon, leading further.
        const QStringList icons { "italia", "world2", "mare", "snow", "autostrada", "webcam" };
        // tableData keeps the categories in the order of their types, 1 to 6, and the icons above
        // are listed in that order. The table itself is sorted by name, so each cell has to be
        // found through pathOf.
        const QVariantList data = root->tableData();
        for (int i = 0; i < data.size(); ++i) {
            const QVariantMap row = data[i].toMap();
            QCOMPARE(row.value("type").toInt(), i + 1);
            UITableViewCell *cell = held(root->tableViewCellForRowAtIndexPath(
                table, pathOf(root.get(), row.value("nome").toString())));
            QVERIFY2(showsImage(cell, icons[i]), qPrintable(icons[i]));
            QCOMPARE(cell->accessoryType(), UITableViewCellAccessoryDisclosureIndicator);
            QCOMPARE(cell->selectionStyle(), UITableViewCellSelectionStyleGray);
            QCOMPARE(cell->textLabel()->font().pointSize(), 16.0);
        }
    }

    // Sections from the initials of a level read from a database of the
    // test's own: case-insensitive order with case-different keys apart,
    // headers and index from 10 rows on; a missing table gives no rows.
    void sectioning_data()
    {
        QTest::addColumn<bool>("table"); // false: the database has no regions table
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("firstSection");
        QTest::addColumn<bool>("headers");

        // Nine rows with nine different initials, one row short of the ten from which headers and
        // index appear.
        const QStringList nine { "Bari", "Asti", "Como", "Lecce", "Enna", "Fermo", "Genova",
            "Imola", "Hvar" };
        QTest::newRow("nine rows")
            << true << nine << QStringList { "A", "B", "C", "E", "F", "G", "H", "I", "L" }
            << QStringList { "Asti" } << false;
        // Ancona brings the rows to ten while the keys stay at nine, so it is the number of rows
        // that decides on headers, not the number of sections. It is inserted last but must come
        // before Asti.
        QTest::newRow("ten rows") << true << (QStringList(nine) << "Ancona")
                                  << QStringList { "A", "B", "C", "E", "F", "G", "H", "I", "L" }
                                  << QStringList { "Ancona", "Asti" } << true;
        // A and a are two sections, placed next to each other with the capital first. É comes
        // after Z and not beside E. Asti is alone under A, as alba and azzano go under the small
        // a.
        QTest::newRow("keys differing in case")
            << true << QStringList { "bosa", "Bari", "alba", "Asti", "Zug", "Éze", "azzano" }
            << QStringList { "A", "a", "B", "b", "Z", "É" } << QStringList { "Asti" } << false;
        QTest::newRow("one row") << true << QStringList { "Roma" } << QStringList { "R" }
                                 << QStringList { "Roma" } << false;
        QTest::newRow("empty table")
            << true << QStringList {} << QStringList {} << QStringList {} << false;
        QTest::newRow("no table") << false << QStringList {} << QStringList {} << QStringList {}
                                  << false;
    }

    void sectioning()
    {
        QFETCH(bool, table);
        QFETCH(QStringList, names);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, firstSection);
        QFETCH(bool, headers);

        QStringList statements;
        if (table) {
            statements << "CREATE TABLE regioni (rid TEXT, nome TEXT)";
            // The code is the index padded to two digits, so 0 becomes 00 and 9 becomes 09. Names
            // are placed between the quotes as they are, so a name in the table above must not
            // contain an apostrophe.
            for (int i = 0; i < names.size(); ++i)
                statements << QStringLiteral("INSERT INTO regioni VALUES ('%1', '%2')")
                                  .arg(i, 2, 10, QLatin1Char('0'))
                                  .arg(names[i]);
        } else {
            // The database must exist and open, so that only the missing regions table is put to
            // the test.
            statements << "CREATE TABLE other (x)";
        }
        makeDatabase(statements);

        // Category 1 with no code set reads the list of regions, the table filled above.
        auto regions = level(1);
        QCOMPARE(regions->tableData().size(), names.size());
        QCOMPARE(regions->sectionKeys(), keys);
        UITableView *view = regions->tableView();
        QCOMPARE(regions->numberOfSectionsInTableView(view), keys.size());
        int total = 0;
        for (int s = 0; s < keys.size(); ++s)
            total += regions->tableViewNumberOfRowsInSection(view, s);
        // The sections together hold as many rows as were inserted, so grouping by initial neither
        // drops nor doubles one.
        QCOMPARE(total, names.size());
        // An empty level has no first key to look at.
        if (!keys.isEmpty()) {
            QStringList first;
            for (const QVariant &row : regions->lettersDictionary().value(keys.first()).toList())
                first << row.toMap().value("nome").toString();
            QCOMPARE(first, firstSection);
        }

        QCOMPARE(regions->sectionIndexTitlesForTableView(view), headers ? keys : QStringList());
        for (int s = 0; s < keys.size(); ++s) {
            QCOMPARE(regions->tableViewHeightForHeaderInSection(view, s), 20.0);
            // The header is made for the caller and is not in any table here, so the test owns it;
            // its label goes with it.
            std::unique_ptr<UIView> header(regions->tableViewViewForHeaderInSection(view, s));
            QCOMPARE(bool(header), headers);
            if (!header)
                continue;
            QCOMPARE(header->frame(), QRectF(0, 0, 320, 20));
            QCOMPARE(header->backgroundColor().alpha(), 0.5);
            QCOMPARE(header->subviews().size(), 1);
            auto *label = qobject_cast<UILabel *>(header->subviews().first());
            QVERIFY(label);
            // Inset by 10 on both sides of the 320 wide header: 10 + 300 + 10.
            QCOMPARE(label->frame(), QRectF(10, 0, 300, 20));
            QCOMPARE(label->text(), keys[s]);
            QCOMPARE(label->font().pointSize(), 16.0);
            QVERIFY(label->font().isBold());
        }
    }

    // Walking the browser from the first level by row names, as taps do.
    void browse_data()
    {
        // The path holds the row names to select one after the other, in the language of the row.
        // Entries of present and absent name only the fields that matter, and the probe is one row
        // whose cell is checked for text, icon and indicator.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<int>("rows"); // -1: not checked
        QTest::addColumn<Rows>("present");
        QTest::addColumn<Rows>("absent");
        QTest::addColumn<QString>("probe"); // a row whose cell is looked at
        QTest::addColumn<QString>("probeIcon"); // empty: no image
        QTest::addColumn<bool>("probeLeads"); // disclosure indicator

        const QString world = "Località nel Mondo";
        const QString sea = "Mari, spiagge e spot surf";
        const QString snow = "Neve e impianti sciistici";
        const QString webcams = "Webcam e segnalazioni meteo";

        QTest::newRow("continents")
            << "it" << QStringList { world } << 7
            << Rows { r({ { "zid", "EU" }, { "nome", "Europa" } }) } << Rows {} << "Europa"
            << "" << true;
        // Nations carry a flag whose image name is the nation code in small letters: IT shows the
        // image it.
        QTest::newRow("nations with flags")
            << "it" << QStringList { world, "Europa" } << -1
            << Rows { r({ { "nid", "IT" }, { "zid", "EU" } }), r({ { "nome", "Germania" } }) }
            << Rows {} << "Italia"
            << "it" << true;
        // Italy is a special case among the nations. It opens its 20 regions, then provinces, then
        // localities, while Germany below opens its localities directly.
        QTest::newRow("Italy leads to the regions")
            << "it" << QStringList { world, "Europa", "Italia" } << 20
            << Rows { r({ { "rid", "12" }, { "nome", "Lazio" } }) } << Rows {} << "Lazio"
            << "" << true;
        QTest::newRow("a province's localities")
            << "it" << QStringList { world, "Europa", "Italia", "Lazio", "Roma" } << 121
            << Rows { r({ { "lid", 58091 }, { "nome", "Roma" }, { "type", 0 } }) } << Rows {}
            << "Fiumicino"
            << "citta" << false;
        QTest::newRow("another nation's localities")
            << "it" << QStringList { world, "Europa", "Germania" } << -1
            << Rows { r({ { "lid", 3867714 }, { "nome", "Monaco di Baviera" }, { "type", 0 } }) }
            << Rows {} << "Monaco di Baviera"
            << "citta" << false;
        // The same locality as in the row before, under the same lid; only its shown name depends
        // on the language.
        QTest::newRow("another nation in English")
            << "en" << QStringList { "Places in the world", "Europe", "Germany" } << -1
            << Rows { r({ { "lid", 3867714 }, { "nome", "Munich" } }) } << Rows {} << "Munich"
            << "citta" << false;
        QTest::newRow("Italy's provinces")
            << "it" << QStringList { "Località in Italia", "Lazio" } << 5
            << Rows { r({ { "pid", "RM" }, { "nome", "Roma" } }) } << Rows {} << "Latina"
            << "" << true;
        QTest::newRow("Italy's province in English")
            << "en" << QStringList { "Places in Italy", "Lazio", "Roma" } << 121
            << Rows { r({ { "lid", 58091 }, { "nome", "Rome" } }) } << Rows {} << "Rome"
            << "citta" << false;
        QTest::newRow("sea: nations")
            << "it" << QStringList { sea } << -1
            << Rows { r({ { "nid", "IT" } }), r({ { "nid", "HR" }, { "nome", "Croazia" } }) }
            << Rows {} << "Croazia"
            << "hr" << true;
        // Two kinds of rows share this level: regions, which have no lid and lead further, and sea
        // sectors of type 2, which are locations themselves and show no indicator. Region 01 must
        // not be listed in this category.
        QTest::newRow("sea: Italy's regions and sea sectors")
            << "it" << QStringList { sea, "Italia" } << -1
            << Rows { r({ { "lid", QVariant() }, { "rid", "12" }, { "nome", "Lazio" } }),
                   r({ { "nome", "Mar Ligure" }, { "type", 2 } }) }
            << Rows { r({ { "rid", "01" } }) } << "Mar Ligure"
            << "mare" << false;
        QTest::newRow("sea: a region's provinces")
            << "it" << QStringList { sea, "Italia", "Lazio" } << -1
            << Rows { r({ { "pid", "RM" } }), r({ { "pid", "LT" } }) } << Rows {} << "Latina"
            << "" << true;
        QTest::newRow("sea: a province's beaches, sectors and spots")
            << "it" << QStringList { sea, "Italia", "Lazio", "Roma" } << -1
            << Rows { r({ { "nome", "Santa Marinella" }, { "type", 1 } }),
                   r({ { "nome", "Fregene" }, { "type", 3 } }) }
            << Rows {} << "Santa Marinella"
            << "ombrellone" << false;
        // No probe, so no cell is looked at. What counts is that the province lists resorts of
        // type 4 and none of its plain localities of type 0.
        QTest::newRow("snow: a province's resorts")
            << "it" << QStringList { snow, "Italia", "Trentino-Alto Adige", "Bolzano" } << -1
            << Rows { r({ { "type", 4 } }) } << Rows { r({ { "type", 0 } }) } << ""
            << "" << false;
        QTest::newRow("snow: another nation's resorts")
            << "it" << QStringList { snow, "Austria" } << -1
            << Rows { r({ { "nome", "Nordkette" }, { "type", 4 } }) } << Rows {} << "Nordkette"
            << "snow" << false;
        QTest::newRow("roads") << "it" << QStringList { "Strade e Autostrade" } << -1
                               << Rows { r({ { "nome", "A1 Autostrada del Sole (Milano-Napoli)" },
                                      { "type", 5 } }) }
                               << Rows {} << "SS1 Via Aurelia"
                               << "autostrada" << false;
        QTest::newRow("webcams: nations by code")
            << "it" << QStringList { webcams } << -1
            << Rows { r({ { "nid", "AT" }, { "nome", "Austria" } }) } << Rows {} << "Austria"
            << "at" << true;
        // Roma stands here twice under one lid, as webcam (type 8) and as reports (type 9), while
        // Fiumicino has reports only. The total of 122 is one more than the province's 121
        // localities.
        QTest::newRow("webcams and reports of a province")
            << "it" << QStringList { webcams, "Italia", "Lazio", "Roma" } << 122
            << Rows { r({ { "lid", 58091 }, { "type", 8 } }),
                   r({ { "lid", 58091 }, { "type", 9 } }),
                   r({ { "nome", "Fiumicino" }, { "type", 9 } }) }
            << Rows { r({ { "nome", "Fiumicino" }, { "type", 8 } }) } << "Fiumicino"
            << "realtime" << false;
        QTest::newRow("webcams of another nation")
            << "it" << QStringList { webcams, "Francia" } << -1
            << Rows { r({ { "nome", "Nizza" }, { "type", 8 } }) } << Rows { r({ { "type", 9 } }) }
            << "Nizza"
            << "webcam" << false;
    }

    void browse()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, path);
        QFETCH(int, rows);
        QFETCH(Rows, present);
        QFETCH(Rows, absent);
        QFETCH(QString, probe);
        QFETCH(QString, probeIcon);
        QFETCH(bool, probeLeads);

        NSBundle::setLanguage(language);
        // The home is empty at this point, so the shipped database has to be put in place before
        // the first level reads from it.
        LocationDatabaseInstaller().dataBaseInstall();
        auto *root = new SearchTableViewController(UITableViewStylePlain);
        root->loadTableData();
        UINavigationController nav(root);

        for (const QString &name : path) {
            auto *current = qobject_cast<SearchTableViewController *>(nav.topViewController());
            // Stops with the name of the missing row before an invalid path could reach the
            // selection method.
            const NSIndexPath at = pathOf(current, name);
            QVERIFY2(at.isValid(), qPrintable(name));
            current->tableViewDidSelectRowAtIndexPath(current->tableView(), at);
            // Gives the push time to finish; only then is the new level on top and can serve as
            // the start of the next step.
            VirtualTime::advance(1);
            QVERIFY(nav.topViewController() != current);
            QCOMPARE(nav.topViewController()->title(), name);
        }
        // The first level plus one for each name: every selection must have pushed exactly one
        // screen.
        QCOMPARE(nav.viewControllers().size(), path.size() + 1);

        auto *shown = qobject_cast<SearchTableViewController *>(nav.topViewController());
        QVERIFY(shown);
        // The level keeps the category it was reached through.
        int category = 0;
        // The expected category is the type of the first row tapped. A path that starts with Neve
        // e impianti sciistici must end in a level of scope type 4, however deep it goes.
        for (const QVariant &row : root->tableData()) {
            if (row.toMap().value("nome").toString() == path.first())
                category = row.toMap().value("type").toInt();
        }
        QCOMPARE(shown->scopeType(), category);
        const QVariantList data = shown->tableData();
        if (rows >= 0)
            QCOMPARE(data.size(), rows);
        QVERIFY(!data.isEmpty());
        for (const QVariant &want : present)
            QVERIFY2(count(data, want.toMap()) > 0, qPrintable(showRow(want.toMap())));
        for (const QVariant &unwanted : absent)
            QCOMPARE(count(data, unwanted.toMap()), 0);

        // pathOf stops at the first row with this name, so if several rows share it, the icon
        // expected here is that of the first.
        if (!probe.isEmpty()) {
            UITableViewCell *cell = held(
                shown->tableViewCellForRowAtIndexPath(shown->tableView(), pathOf(shown, probe)));
            QCOMPARE(cell->textLabel()->text(), probe);
            QVERIFY2(showsImage(cell, probeIcon), qPrintable(probeIcon));
            QCOMPARE(cell->accessoryType(),
                probeLeads ? UITableViewCellAccessoryDisclosureIndicator
                           : UITableViewCellAccessoryNone);
        }
    }

    // A level's code is a value for its statement, never part of its text;
    // the Italian nation is told by its exact code.
    void codes_data()
    {
        QTest::addColumn<int>("scopeType");
        QTest::addColumn<QVariantMap>("codes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<Rows>("present");
        QTest::newRow("province code") << 1 << r({ { "pid", "RM" } }) << 121 << Rows {};
        // As a bound value this text equals no province code, so nothing is found. Pasted into the
        // statement, the quote would end the value early and the added condition would be true for
        // every row.
        QTest::newRow("code with a quote")
            << 1 << r({ { "pid", "RM' OR 'a' = 'a" } }) << 0 << Rows {};
        // The statement of the sea category uses the code in three places, and each of them has to
        // be bound.
        QTest::newRow("code with a quote, three uses")
            << 3 << r({ { "pid", "RM' OR 'a' = 'a" } }) << 0 << Rows {};
        QTest::newRow("region code as text") << 1 << r({ { "rid", "12" } }) << 5 << Rows {};
        // Codes may come as text or as a number, and both forms must find the same five provinces.
        QTest::newRow("region code as a number") << 1 << r({ { "rid", 12 } }) << 5 << Rows {};
        QTest::newRow("Italy") << 6 << r({ { "nid", "IT" } }) << 20 << Rows {};
        // Only the exact code IT leads to Italy's 20 regions. Here it is looked up like that of
        // another nation and finds no rows.
        QTest::newRow("lower-case it is a nation code")
            << 6 << r({ { "nid", "it" } }) << 0 << Rows {};
        // With both codes set, the 121 localities of RM come back instead of a list for region 20.
        // In the sea category below, the nation is asked before the province.
        QTest::newRow("the province wins over the region")
            << 1 << r({ { "rid", "20" }, { "pid", "RM" } }) << 121 << Rows {};
        QTest::newRow("the nation wins over the province in the sea category")
            << 3 << r({ { "nid", "FR" }, { "pid", "RM" } }) << -1
            << Rows { r({ { "nome", "Nizza" } }) };
        // A null marker counts as a code that is set, so the level does not fall back to the
        // continent, and as null equals nothing in SQL, the result is empty.
        QTest::newRow("a null code selects nothing")
            << 2 << r({ { "pid", Sqlite::nullMarker() }, { "zid", "EU" } }) << 0 << Rows {};
        QTest::newRow("an unknown category has no rows") << 7 << QVariantMap {} << 0 << Rows {};
    }

    void codes()
    {
        QFETCH(int, scopeType);
        QFETCH(QVariantMap, codes);
        QFETCH(int, rows);
        QFETCH(Rows, present);
        LocationDatabaseInstaller().dataBaseInstall();
        auto shown = level(scopeType, codes);
        if (rows >= 0)
            QCOMPARE(shown->tableData().size(), rows);
        for (const QVariant &want : present)
            QVERIFY2(
                count(shown->tableData(), want.toMap()) > 0, qPrintable(showRow(want.toMap())));
    }

    // ------------------------------------------------------------ name search

    void nameSearch_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows"); // -1: not checked
        QTest::addColumn<QString>("nome"); // the row looked at: its name...
        QTest::addColumn<int>("type"); // ... and type
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("icon");

        // Italian places show nation and province in the detail line, places abroad only their
        // nation.
        QTest::newRow("city with province and nation")
            << "it" << 0 << "Roma" << -1 << "Roma" << 0 << "Italia - Roma"
            << "citta";
        QTest::newRow("city abroad shows its nation")
            << "it" << 0 << "Monaco di" << -1 << "Monaco di Baviera" << 0 << "Germania"
            << "citta";
        // Small letters find the name too. The nation in the detail is translated, while the
        // province keeps its Italian name.
        QTest::newRow("city in English")
            << "en" << 0 << "rom" << -1 << "Rome" << 0 << "Italy - Roma"
            << "citta";
        // The apostrophe must reach the query as part of the text and not end a quoted value
        // there.
        QTest::newRow("city with an apostrophe")
            << "it" << 0 << "Sauze d'" << 1 << "Sauze d'Oulx" << 0 << "Italia - Torino"
            << "citta";
        // A common beginning matches more cities than are kept, so this row pins the limit of 100
        // and looks at no single result.
        QTest::newRow("cities keep 100") << "it" << 0 << "San" << 100 << "" << 0 << ""
                                         << "";
        QTest::newRow("sea sector anywhere in its name")
            << "it" << 1 << "Tirreno" << 3 << "Mar Tirreno centrale" << 2 << "Italia"
            << "mare";
        // Rimini finds two rows with one name, a beach of type 1 and a surf spot of type 3. This
        // row and the next look at one each, which is why the test searches by name and type.
        QTest::newRow("beach") << "it" << 1 << "Rimini" << 2 << "Rimini" << 1 << "Italia - Rimini"
                               << "ombrellone";
        QTest::newRow("surf spot has no nation")
            << "it" << 1 << "Rimini" << 2 << "Rimini" << 3 << "Rimini"
            << "surf";
        QTest::newRow("ski resort")
            << "it" << 2 << "Cortina" << 1 << "Cortina d'Ampezzo" << 4 << "Italia - Belluno"
            << "snow";
        QTest::newRow("road by its code")
            << "it" << 3 << "A1" << 1 << "A1 Autostrada del Sole (Milano-Napoli)" << 5 << ""
            << "autostrada";
        QTest::newRow("road code in small letters")
            << "it" << 3 << "ss106" << 1 << "SS106 Jonica" << 5 << ""
            << "autostrada";
        // For toll booths and road sections the detail names the road they belong to, with Casello
        // or Tratto in front of it.
        QTest::newRow("toll booth") << "it" << 3 << "Bolzano" << -1 << "Bolzano Nord" << 7
                                    << "Casello della A22 Autostrada del Brennero (Brennero-Modena)"
                                    << "casello";
        QTest::newRow("road section")
            << "it" << 3 << "Bolzano" << -1 << "Bolzano - Trento" << 6
            << "Tratto della A22 Autostrada del Brennero (Brennero-Modena)"
            << "tratto";
        QTest::newRow("webcam") << "it" << 4 << "Cortina" << -1 << "Cortina d'Ampezzo" << 8
                                << "Italia - Belluno"
                                << "webcam";
        QTest::newRow("user reports")
            << "it" << 4 << "Cortina" << -1 << "Cortina d'Ampezzo" << 9 << "Italia - Belluno"
            << "realtime";
        QTest::newRow("nothing found") << "it" << 0 << "Qqq" << 0 << "" << 0 << ""
                                       << "";
        // The scopes run from 0 to 4. One beyond them yields no rows instead of an error.
        QTest::newRow("unknown scope") << "it" << 5 << "Roma" << 0 << "" << 0 << ""
                                       << "";
    }

    void nameSearch()
    {
        QFETCH(QString, language);
        QFETCH(int, scope);
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QString, nome);
        QFETCH(int, type);
        QFETCH(QString, detail);
        QFETCH(QString, icon);
        NSBundle::setLanguage(language);
        LocationDatabaseInstaller().dataBaseInstall();
        SearchTableViewController screen;
        screen.loadTableData();
        // Called directly, this searches at once; the pause after typing is left to
        // typingAndScopes.
        screen.getTableDataForScopeAndText(scope, text);
        const QVariantList data = screen.searchData();
        if (rows >= 0)
            QCOMPARE(data.size(), rows);
        // Results of each scope have the same five fields, which lets one cell method draw them
        // all. QVariantMap returns its keys sorted, so the expected list is alphabetical.
        for (const QVariant &row : data)
            QCOMPARE(
                row.toMap().keys(), (QStringList { "id", "nazione", "nome", "provincia", "type" }));
        if (nome.isEmpty())
            return;

        int at = -1;
        for (int i = 0; i < data.size() && at < 0; ++i) {
            const QVariantMap row = data[i].toMap();
            if (row.value("nome").toString() == nome && row.value("type").toInt() == type)
                at = i;
        }
        QVERIFY2(at >= 0, qPrintable(nome));
        // The same screen answers for this table too, but with a single section, no headers and no
        // index, whatever the number of results.
        UITableView *results = screen.searchDisplayController()->searchResultsTableView();
        QCOMPARE(screen.numberOfSectionsInTableView(results), 1);
        QCOMPARE(screen.tableViewNumberOfRowsInSection(results, 0), data.size());
        QVERIFY(!screen.tableViewViewForHeaderInSection(results, 0));
        QVERIFY(screen.sectionIndexTitlesForTableView(results).isEmpty());
        UITableViewCell *cell = held(screen.tableViewCellForRowAtIndexPath(
            results, NSIndexPath::indexPathForRowInSection(at, 0)));
        QCOMPARE(cell->style(), UITableViewCellStyleSubtitle);
        QCOMPARE(cell->textLabel()->text(), nome);
        QCOMPARE(cell->detailTextLabel()->text(), detail);
        QVERIFY2(showsImage(cell, icon), qPrintable(icon));
        QCOMPARE(cell->accessoryType(), UITableViewCellAccessoryNone);
    }

    // Typing waits for a pause of half a second; a scope tap searches at
    // once; one character starts nothing and leaves the results.
    void typingAndScopes()
    {
        LocationDatabaseInstaller().dataBaseInstall();
        auto *root = new SearchTableViewController(UITableViewStylePlain);
        root->loadTableData();
        Shown s(root);
        s.beginSearch();
        QVERIFY(root->searchDisplayController()->isActive());

        // The clock from here: Co is typed at 0 and r at 0.4. At 0.8 nothing may have been
        // searched, although a pause counted from Co would have ended at 0.5. The timer started
        // again by r ends at 0.9.
        s.type("Co");
        QVERIFY(root->timer());
        VirtualTime::advance(0.4);
        QVERIFY(root->searchData().isEmpty());
        s.type("r");
        VirtualTime::advance(0.4);
        QVERIFY2(root->searchData().isEmpty(), "the first pause was cut short by the third letter");
        VirtualTime::advance(0.1);
        // The timer is dropped once it has fired, so a null timer means that no search is waiting.
        QVERIFY(!root->timer());
        const QVariantList cities = root->searchData();
        QVERIFY(!cities.isEmpty());
        for (const QVariant &row : cities)
            QVERIFY(row.toMap().value("nome").toString().startsWith("Cor", Qt::CaseInsensitive));
        QVERIFY(root->searchDisplayController()->isShowingResults());
        QCOMPARE(
            root->searchDisplayController()->searchResultsTableView()->numberOfRowsInSection(0),
            cities.size());

        // A scope tap searches the new scope at once.
        s.tapScope(2);
        QCOMPARE(root->searchBar()->selectedScopeButtonIndex(), 2);
        QCOMPARE(root->searchBar()->placeholder(), QStringLiteral("località sciistiche"));
        // No time has passed since the tap, so these results can only come from a search made
        // within it.
        const QVariantList resorts = root->searchData();
        QVERIFY(!resorts.isEmpty());
        for (const QVariant &row : resorts)
            QCOMPARE(row.toMap().value("type").toInt(), 4);

        // Back to one character: nothing new is searched.
        s.backspace();
        // The text goes from Cor over Co to C. The step at Co may start a pause, and the second
        // advanced below is long enough for it to end.
        s.backspace();
        QCOMPARE(root->searchBar()->text(), QStringLiteral("C"));
        VirtualTime::advance(1);
        QCOMPARE(root->searchData(), resorts);
        s.tapScope(0);
        // With one character the scope tap still changes button and placeholder, but the ski
        // resorts found before stay, though the scope is now cities.
        QCOMPARE(root->searchData(), resorts);
        QCOMPARE(root->searchBar()->placeholder(), QStringLiteral("città italiane o estere"));

        // A pause begun at two characters that ends at one finds the text too
        // short and leaves the results.
        s.type("o");
        s.backspace();
        VirtualTime::advance(1);
        QCOMPARE(root->searchData(), resorts);

        root->searchDisplayController()->setActive(false);
        QCOMPARE(root->searchBar()->placeholder(), QStringLiteral("Cerca"));
    }

    // The search starts in the scope of the level's category.
    void searchStartsInTheLevelsScope_data()
    {
        // Scope types 0 to 2 start in the city scope. From 3 on the scope is the type less 2: sea
        // 3 gives 1 and webcams 6 gives 4.
        QTest::addColumn<int>("scopeType");
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("placeholder");
        QTest::newRow("first level") << 0 << 0 << "città italiane o estere";
        QTest::newRow("Italy") << 1 << 0 << "città italiane o estere";
        QTest::newRow("world") << 2 << 0 << "città italiane o estere";
        QTest::newRow("sea") << 3 << 1 << "spiagge, mari e surf";
        QTest::newRow("snow") << 4 << 2 << "località sciistiche";
        QTest::newRow("roads") << 5 << 3 << "strade, tratti e caselli";
        QTest::newRow("webcams") << 6 << 4 << "webcam e segnalazioni realtime";
    }

    void searchStartsInTheLevelsScope()
    {
        QFETCH(int, scopeType);
        QFETCH(int, scope);
        QFETCH(QString, placeholder);
        // No database is installed and no rows are loaded, as the starting scope depends on the
        // scope type alone.
        auto *screen = new SearchTableViewController(UITableViewStylePlain);
        screen->setScopeType(scopeType);
        Shown s(screen);
        s.beginSearch();
        QCOMPARE(screen->searchBar()->selectedScopeButtonIndex(), scope);
        QCOMPARE(screen->searchBar()->placeholder(), placeholder);
    }

    // ------------------------------------------------------------ in the application

    void rowsOpenTheLocation_data()
    {
        QTest::addColumn<bool>("fromResults");
        QTest::addColumn<int>("type");
        QTest::newRow("a road of the browser") << false << 5;
        QTest::newRow("a search result") << true << 4;
    }

    void rowsOpenTheLocation()
    {
        QFETCH(bool, fromResults);
        QFETCH(int, type);

        AppHarness app(kStart);
        QVERIFY(app.launch());

        TabBarController *tabs = app.app()->tabBarController();
        // Tab 2 holds the search screen, whose first level is the top of its navigation stack.
        tabs->setSelectedIndex(2);
        auto *nav = qobject_cast<UINavigationController *>(tabs->selectedViewController());
        auto *root = qobject_cast<SearchTableViewController *>(nav->topViewController());
        QVERIFY(root);
        // Puts the Home screen and the first tab into a state that the selection has to undo.
        // Without this, the checks for page -1 and an enabled tab could pass on what launching
        // left behind.
        app.home()->setPrevisioniPage(3);
        tabs->tabBar()->items().first()->setEnabled(false);

        QVariantMap expected;
        if (fromResults) {
            root->getTableDataForScopeAndText(2, QStringLiteral("Cortina"));
            QCOMPARE(root->searchData().size(), 1);
            expected = root->searchData().first().toMap();
            root->tableViewDidSelectRowAtIndexPath(
                root->searchDisplayController()->searchResultsTableView(),
                NSIndexPath::indexPathForRowInSection(0, 0));
            // Search results carry the location code as id, rows of the browser as lid. Copied
            // over, both cases can share the checks at the end.
            expected.insert("lid", expected.value("id"));
        } else {
            root->tableViewDidSelectRowAtIndexPath(
                root->tableView(), pathOf(root, QStringLiteral("Strade e Autostrade")));
            VirtualTime::advance(1);
            auto *roads = qobject_cast<SearchTableViewController *>(nav->topViewController());
            QVERIFY(roads && roads != root);
            const QString a1 = QStringLiteral("A1 Autostrada del Sole (Milano-Napoli)");
            // The row number from pathOf counts within its section, and this road is in section A.
            // value() returns an empty result where something is missing, so a wrong lookup fails
            // at the name check below.
            expected = roads->lettersDictionary()
                           .value("A")
                           .toList()
                           .value(pathOf(roads, a1).row())
                           .toMap();
            QCOMPARE(expected.value("nome").toString(), a1);
            roads->tableViewDidSelectRowAtIndexPath(roads->tableView(), pathOf(roads, a1));
        }
        // Lets work queued by the selection finish before the tabs and the Home screen are looked
        // at.
        VirtualTime::runDue();

        QCOMPARE(tabs->selectedIndex(), 0);
        QVERIFY(tabs->tabBar()->items().first()->isEnabled());
        QCOMPARE(app.home()->previsioniPage(), -1);
        QCOMPARE(app.home()->currentLid(), expected.value("lid").toInt());
        QCOMPARE(app.home()->currentType(), type);
        // A missing lid converts to 0 on the expected side, and a Home screen without a location
        // might report 0 as well. This makes sure that a real code was compared.
        QVERIFY(expected.value("lid").toInt() > 0);
    }

    // The tab in the application window: Italy's regions with headers and
    // index, and the search results over a level.
    void screenshots()
    {
        AppHarness app(kStart);
        QVERIFY(app.launch());
        // An alert opened at launch would cover the pictures written below.
        QCOMPARE(UIAlertView::visibleAlerts().size(), 0);

        TabBarController *tabs = app.app()->tabBarController();
        tabs->setSelectedIndex(2);
        VirtualTime::advance(1);
        auto *nav = qobject_cast<UINavigationController *>(tabs->selectedViewController());
        auto *root = qobject_cast<SearchTableViewController *>(nav->topViewController());
        QVERIFY(root);
        UIWindow *window = app.window();
        QVERIFY(app.writePicture(QStringLiteral("search"), QStringLiteral("categories.png")));

        root->tableViewDidSelectRowAtIndexPath(
            root->tableView(), pathOf(root, QStringLiteral("Località in Italia")));
        VirtualTime::advance(1);
        auto *regions = qobject_cast<SearchTableViewController *>(nav->topViewController());
        QVERIFY(regions && regions != root);
        QCOMPARE(regions->tableData().size(), 20);
        // Twenty regions are past the ten rows from which a level has an index, so the view for it
        // must exist.
        QVERIFY(regions->tableView()->sectionIndexView());
        QVERIFY(app.writePicture(QStringLiteral("search"), QStringLiteral("regions.png")));

        window->tapAtPoint(centerOf(regions->searchBar()->textField()));
        QTest::keyClicks(regions->searchBar()->textField()->lineEdit(), QStringLiteral("Ven"));
        // Longer than the half second that typing waits for, so the search for Ven has run by now.
        VirtualTime::advance(1);
        QVERIFY(regions->searchDisplayController()->isShowingResults());
        QVERIFY(!regions->searchData().isEmpty());
        QVERIFY(app.writePicture(QStringLiteral("search"), QStringLiteral("results.png")));

        // Takes the focus off the field while the application that owns it is still there; the
        // harness is destroyed when this test returns.
        UIKeyboard::endEditing();
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
