// The favourites tab inside the launched application: the list as the
// database holds it, the check mark of the location on the Home screen, the
// tap that opens a favourite and the two ways of deleting one.

#include "AppHarness.h"

#include "FavTableViewController.h"
#include "PlatformLocale.h"
#include "SearchCell.h"
#include "Sqlite.h"
#include "UIBarButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UITableView.h"

#include <QImage>

namespace {

// The favourites table is read as one section throughout these tests, so the section is fixed at 0
// and a plain row number is enough to name a cell.
NSIndexPath row(int index)
{
    return NSIndexPath::indexPathForRowInSection(index, 0);
}

// Writes straight into the database over a connection of its own, which closes when the pointer
// goes out of scope. The controller learns nothing of it, so a test calls showTab() afterwards to
// have the list read again. A database that does not open and a statement that fails both give
// false, which the callers check with QVERIFY.
bool addFavourite(int id, int type, const QString &nome, const QVariant &pid, const QVariant &nid)
{
    std::unique_ptr<Sqlite> db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
    // Rows added here share one lastView value, so the order the tests expect among them cannot
    // come from that column.
    return db
        && db->executeNonQuery(
            QStringLiteral("INSERT OR REPLACE INTO preferiti (id, type, "
                           "lastView, nome, pid, nid) VALUES (?, ?, ?, ?, ?, ?)"),
            { id, type, 1'700'000'000, nome, pid, nid });
}

// Counts over a fresh connection, apart from what the controller holds in memory. A database that
// does not open, a query that fails and a result without rows give -1, so that a failure cannot
// pass for an empty table.
int favouriteCount()
{
    std::unique_ptr<Sqlite> db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
    const auto rows = db ? db->executeQuery(QStringLiteral("SELECT count(*) as tot FROM preferiti"))
                         : std::nullopt;
    return rows && !rows->isEmpty() ? rows->first().value(QStringLiteral("tot")).toInt() : -1;
}

} // namespace

// Runs the launched application against its real database and looks at the favourites tab from
// outside. The harness in m_h is the one shared piece of state: init() builds and launches it
// before each test and data row, cleanup() destroys it, and the helpers look the controller up
// through it at each call. A test puts rows into the database, directly or by showing a location
// on Home, calls showTab() so that the tab reads them, and then compares cells, controller data
// and database.
class TestFavourites : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_h;

    FavTableViewController *favourites() const
    {
        // Goes from the second tab to the root of its navigation stack. QList::value() gives null
        // for an index out of range and qobject_cast hands null on, so a tab of another kind ends
        // in nullptr.
        auto *nav = qobject_cast<UINavigationController *>(
            m_h->app()->tabBarController()->viewControllers().value(1));
        return nav ? qobject_cast<FavTableViewController *>(nav->viewControllers().value(0))
                   : nullptr;
    }

    // Brings the favourites tab into view, as a tap on its tab item does.
    FavTableViewController *showTab()
    {
        // The step over tab 0 takes the favourites tab out of view first. Without it, a call made
        // while the tab is already selected would be no new appearance, and the list would not be
        // read again.
        m_h->app()->tabBarController()->setSelectedIndex(0);
        m_h->app()->tabBarController()->setSelectedIndex(1);
        VirtualTime::advance(1);
        return favourites();
    }

    // Null when the table has no cell for the row or the cell is of another class, so tests check
    // the result before they look inside it.
    SearchCell *cell(int index) const
    {
        return qobject_cast<SearchCell *>(
            favourites()->tableView()->cellForRowAtIndexPath(row(index)));
    }

    // The window's tap and drag calls take window coordinates, while the table gives a row's
    // rectangle in its own, hence the conversion.
    QPointF rowCentre(int index) const
    {
        UITableView *table = favourites()->tableView();
        return table->convertPointToView(
            table->rectForRowAtIndexPath(row(index)).center(), m_h->window());
    }

    // Sends the touch through the window, so that hit testing takes part, then moves the virtual
    // clock on to let what the touch started proceed before the caller checks.
    void tap(UIView *view) const
    {
        m_h->window()->tapAtPoint(view->convertPointToView(view->bounds().center(), m_h->window()));
        VirtualTime::advance(1);
    }

    // The names of the rows, top to bottom, as the table shows them.
    QStringList shownNames() const
    {
        QStringList names;
        UITableView *table = favourites()->tableView();
        // A row without a SearchCell becomes "?" instead of being left out, so the names after it
        // keep their places and a failed comparison points at the right row.
        for (int i = 0; i < table->numberOfRowsInSection(0); ++i)
            names << (cell(i) ? cell(i)->nome()->text() : QStringLiteral("?"));
        return names;
    }

private slots:
    // Locale and time zone belong to the whole process and are set once for the class, which keeps
    // the results independent of the machine. cleanupTestCase() undoes them.
    void initTestCase()
    {
        PlatformLocale::setCurrent(QLocale(QStringLiteral("it_IT")));
        PlatformLocale::setTimeZone(QTimeZone("Europe/Rome"));
    }

    void cleanupTestCase() { PlatformLocale::reset(); }

    // The language is set before the launch, so each test starts from an Italian application
    // whatever the one before it chose. The clock starts at a fixed moment for the same reason.
    void init()
    {
        NSBundle::setLanguage(QStringLiteral("it"));
        m_h = std::make_unique<AppHarness>(
            VirtualTime::secondsOf(QDate(2024, 3, 14), QTime(11, 50)));
        QVERIFY(m_h->launch());
    }

    // QtTest calls this after a failed test too, so the English data row needs no restoring of its
    // own. The application goes first, while its language is still the one it ran with.
    void cleanup()
    {
        m_h.reset();
        NSBundle::setLanguage(QStringLiteral("it"));
    }

    // ------------------------------------------------------------ the list

    void emptyListKeepsTheEditButton()
    {
        // The built-in default location is shown, and it is no favourite.
        QVERIFY(m_h->home()->usingDefaultLocation());
        FavTableViewController *fav = showTab();
        QCOMPARE(fav->title(), QStringLiteral("Preferiti"));
        QCOMPARE(fav->tableView()->numberOfRowsInSection(0), 0);
        QCOMPARE(fav->navigationItem()->rightBarButtonItem(), fav->editButtonItem());
        // An item on the navigation item is not yet something to tap: the bar must also have built
        // a button for it, the one deleteFavourite() uses to enter edit mode.
        auto *nav = qobject_cast<UINavigationController *>(fav->navigationController());
        QVERIFY(nav && nav->navigationBar()->rightButton());
    }

    void listByNameThenTypeWithProvinceOrNation_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("subtitles");
        // Rows: "Monaco di Baviera" (no province, DE), "Nowhere" (codes
        // without a match), "Roma" as a city, "Roma" as a webcam (province
        // known beside its nation), "Zurigo" (unknown type), "aosta" (small
        // letters sort after capitals).
        QTest::newRow("italian") << "it"
                                 << QStringList { "Germania", "", "Roma", "Roma", "Svizzera",
                                        "Aosta" };
        // Just the subtitles taken from the nation change with the language, Germania to Germany
        // and Svizzera to Switzerland. Names of provinces read the same in both rows.
        QTest::newRow("english") << "en"
                                 << QStringList { "Germany", "", "Roma", "Roma", "Switzerland",
                                        "Aosta" };
    }

    void listByNameThenTypeWithProvinceOrNation()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, subtitles);
        NSBundle::setLanguage(language);
        // The rows go in unsorted, the webcam (type 8) before the city (type 0) of the same id, so
        // the expected order has to come from the sorting. Both must survive the INSERT OR
        // REPLACE, which shows that id alone is not the key.
        QVERIFY(addFavourite(58091, 8, "Roma", "RM", "IT"));
        QVERIFY(addFavourite(58091, 0, "Roma", "RM", "IT"));
        QVERIFY(addFavourite(3867714, 0, "Monaco di Baviera", Sqlite::nullMarker(), "DE"));
        QVERIFY(addFavourite(77, 12, "Zurigo", Sqlite::nullMarker(), "CH"));
        QVERIFY(addFavourite(12, 0, "aosta", "AO", "IT"));
        QVERIFY(addFavourite(99, 5, "Nowhere", "XX", "QQ"));

        FavTableViewController *fav = showTab();
        QCOMPARE(fav->tableData().size(), 6);
        QCOMPARE(shownNames(),
            (QStringList { "Monaco di Baviera", "Nowhere", "Roma", "Roma", "Zurigo", "aosta" }));
        // Both lists follow the sorted order, not the order of insertion. Type 12 has no icon of
        // its own and takes the one of type 0, "citta".
        const QList<int> types { 0, 5, 0, 8, 12, 0 };
        const QStringList icons { "citta", "autostrada", "citta", "webcam", "citta", "citta" };
        for (int i = 0; i < 6; ++i) {
            SearchCell *c = cell(i);
            QVERIFY(c);
            QCOMPARE(fav->tableData().at(i).value("type").toInt(), types[i]);
            QCOMPARE(c->sottotitolo()->text(), subtitles[i]);
            QVERIFY2(c->imageView()->image().isSameAs(UIImage::imageNamed(icons[i])),
                qPrintable(icons[i]));
            // None of them is the location on the Home screen.
            QCOMPARE(c->accessoryType(), UITableViewCellAccessoryNone);
        }
        // Row 1 is "Nowhere": its codes match no province and no nation, yet the row has to stay
        // in the list, with null names and an empty subtitle.
        QVERIFY(Sqlite::isNull(fav->tableData().at(1).value("provincia")));
        QVERIFY(Sqlite::isNull(fav->tableData().at(1).value("nazione")));
    }

    void cellLooks()
    {
        QVERIFY(addFavourite(58091, 0, "Roma", "RM", "IT"));
        showTab();
        SearchCell *c = cell(0);
        QVERIFY(c);
        QCOMPARE(c->reuseIdentifier(), QStringLiteral("Cell"));
        QCOMPARE(c->selectionStyle(), UITableViewCellSelectionStyleGray);
        // The two labels overlap by five points: the name covers y 0 to 30 and the subtitle starts
        // at 25.
        QCOMPARE(c->nome()->frame(), QRectF(40, 0, 240, 30));
        QCOMPARE(c->sottotitolo()->frame(), QRectF(40, 25, 250, 14));
        QCOMPARE(c->nome()->superview(), c->contentView());
        QCOMPARE(c->sottotitolo()->superview(), c->contentView());
        QCOMPARE(c->nome()->font().pointSize(), 16);
        QVERIFY(c->nome()->font().isBold());
        QCOMPARE(c->sottotitolo()->font().pointSize(), 12);
        QVERIFY(!c->sottotitolo()->font().isBold());
        QCOMPARE(c->sottotitolo()->textColor(), UIColor::darkGrayColor());
        for (UILabel *label : { c->nome(), c->sottotitolo() }) {
            QCOMPARE(label->highlightedTextColor(), UIColor::blackColor());
            QVERIFY(label->backgroundColor().isClear());
            QVERIFY(label->adjustsFontSizeToFitWidth());
        }
    }

    // A favourite the Home screen adds is in the list at the next
    // appearance, with the check mark while it is the location shown.
    void homeFavouriteShowsUpWithTheCheckMark()
    {
        FavTableViewController *fav = showTab();
        QCOMPARE(fav->tableView()->numberOfRowsInSection(0), 0);
        // The first location shown after the default one becomes a favourite.
        QVERIFY(m_h->show(1234, 0));
        QVERIFY(m_h->home()->isFav());
        // Roma is written to the database without being shown on Home, so it is the row that must
        // stay without a mark.
        QVERIFY(addFavourite(58091, 0, "Roma", "RM", "IT"));
        fav = showTab();
        QCOMPARE(shownNames(), (QStringList { "Abbiategrasso", "Roma" }));
        QCOMPARE(cell(0)->sottotitolo()->text(), QStringLiteral("Milano"));
        QCOMPARE(cell(0)->accessoryType(), UITableViewCellAccessoryCheckmark);
        QCOMPARE(cell(1)->accessoryType(), UITableViewCellAccessoryNone);
    }

    // ------------------------------------------------------------- the tap

    void tapOpensTheFavouriteOnHome()
    {
        QVERIFY(addFavourite(2001, 1, "Alassio", "SV", "IT"));
        QVERIFY(addFavourite(1234, 0, "Abbiategrasso", "MI", "IT"));
        FavTableViewController *fav = showTab();
        // Page 3 and the disabled tab item are planted beforehand, so that the reset to -1 and the
        // enabling checked below can only come from the tap.
        m_h->home()->setPrevisioniPage(3);
        UITabBarItem *homeItem = m_h->app()->tabBarController()->tabBar()->items().first();
        homeItem->setEnabled(false);

        // Tapped without moving the clock: tab, page and selection are checked at once, before the
        // report is waited for. Alassio, inserted first, sorts second and so is row 1.
        m_h->window()->tapAtPoint(rowCentre(1));
        QCOMPARE(m_h->app()->tabBarController()->selectedIndex(), 0);
        QCOMPARE(m_h->home()->previsioniPage(), -1);
        QVERIFY(homeItem->isEnabled());
        QCOMPARE(fav->tableView()->indexPathForSelectedRow(), row(1));
        QVERIFY(m_h->waitForLoad());
        QCOMPARE(m_h->home()->currentLid(), 2001);
        QCOMPARE(m_h->home()->currentType(), 1);
        QCOMPARE(m_h->app()->currentLid(), 2001);

        // Back on the tab: the selection is gone and the mark has moved.
        showTab();
        QVERIFY(!fav->tableView()->indexPathForSelectedRow().isValid());
        QCOMPARE(shownNames(), (QStringList { "Abbiategrasso", "Alassio" }));
        QCOMPARE(cell(0)->accessoryType(), UITableViewCellAccessoryNone);
        QCOMPARE(cell(1)->accessoryType(), UITableViewCellAccessoryCheckmark);
    }

    // ----------------------------------------------------------- deletion

    void deleteFavourite_data()
    {
        QTest::addColumn<bool>("fromEditMode");
        QTest::addColumn<bool>("current");
        QTest::newRow("swipe, the location on Home") << false << true;
        QTest::newRow("swipe, another one") << false << false;
        QTest::newRow("edit mode, the location on Home") << true << true;
        QTest::newRow("edit mode, another one") << true << false;
    }

    void deleteFavourite()
    {
        QFETCH(bool, fromEditMode);
        QFETCH(bool, current);
        QVERIFY(m_h->show(1234, 0)); // Abbiategrasso, the first favourite
        // Same id and name as the location on Home, but type 8. A deletion going by id alone would
        // take both rows and leave one instead of two, or clear the star for the wrong one.
        QVERIFY(addFavourite(1234, 8, "Abbiategrasso", "MI", "IT"));
        QVERIFY(addFavourite(58091, 0, "Roma", "RM", "IT"));
        FavTableViewController *fav = showTab();
        QCOMPARE(shownNames(), (QStringList { "Abbiategrasso", "Abbiategrasso", "Roma" }));
        // Equal names sort by type, so row 0 is the city shown on Home (type 0) and row 1 the
        // webcam (type 8).
        const int victim = current ? 0 : 1;

        if (fromEditMode) {
            auto *nav = qobject_cast<UINavigationController *>(fav->navigationController());
            tap(nav->navigationBar()->rightButton());
            QVERIFY(fav->isEditing());
            QVERIFY(fav->tableView()->isEditing());
            QVERIFY(cell(victim)->editingControl());
            tap(cell(victim)->editingControl());
        } else {
            // A level drag of 120 points to the left across the middle of the row, which opens the
            // confirmation without edit mode.
            const QPointF c = rowCentre(victim);
            m_h->window()->dragFromPointToPoint(c + QPointF(60, 0), c - QPointF(60, 0), 6);
        }
        // Both ways meet here, with a confirmation pending on the row; the deletion follows from
        // the tap on its button.
        QCOMPARE(fav->tableView()->indexPathForDeleteConfirmation(), row(victim));
        UIButton *confirm = cell(victim)->deleteConfirmationButton();
        QVERIFY(confirm);
        tap(confirm);

        // The controller's data, the table and the database are counted separately, since each
        // could fall out of step with the others.
        QCOMPARE(fav->tableData().size(), 2);
        QCOMPARE(fav->tableView()->numberOfRowsInSection(0), 2);
        QCOMPARE(favouriteCount(), 2);
        QCOMPARE(fav->tableData().first().value("type").toInt(), current ? 8 : 0);
        // The Home screen's star goes with the location it shows, only.
        QCOMPARE(m_h->home()->isFav(), !current);
        QCOMPARE(m_h->home()->favMark()->isHidden(), current);

        showTab();
        QCOMPARE(fav->tableView()->numberOfRowsInSection(0), 2);
    }

    // A delete that the database refuses takes the row from the list only:
    // the Home screen keeps its star, and the row is back at the next
    // appearance. While the database answers nothing the list is empty.
    void refusedDeleteComesBack()
    {
        QVERIFY(m_h->show(1234, 0));
        FavTableViewController *fav = showTab();
        QCOMPARE(fav->tableView()->numberOfRowsInSection(0), 1);

        // A second connection holds an exclusive transaction, during which SQLite refuses the
        // controller's delete and, in the appearance that follows, its read.
        std::unique_ptr<Sqlite> blocker = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        QVERIFY(blocker);
        QVERIFY(blocker->executeNonQuery(QStringLiteral("BEGIN EXCLUSIVE")));
        fav->tableViewCommitEditingStyleForRowAtIndexPath(
            fav->tableView(), UITableViewCellEditingStyleDelete, row(0));
        QCOMPARE(fav->tableView()->numberOfRowsInSection(0), 0);
        QVERIFY(m_h->home()->isFav());
        QVERIFY(!m_h->home()->favMark()->isHidden());
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());

        showTab();
        QCOMPARE(fav->tableView()->numberOfRowsInSection(0), 0);
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());

        // Nothing was written in the transaction, so the commit merely releases the lock and the
        // next appearance can read the untouched row.
        QVERIFY(blocker->executeNonQuery(QStringLiteral("COMMIT")));
        blocker.reset();
        showTab();
        QCOMPARE(shownNames(), QStringList { "Abbiategrasso" });
        QCOMPARE(cell(0)->accessoryType(), UITableViewCellAccessoryCheckmark);
    }

    // Calls the commit method directly with the two styles that are not a deletion; list and
    // database must both keep the row.
    void otherEditingStylesDeleteNothing()
    {
        QVERIFY(addFavourite(58091, 0, "Roma", "RM", "IT"));
        FavTableViewController *fav = showTab();
        for (UITableViewCellEditingStyle style :
            { UITableViewCellEditingStyleNone, UITableViewCellEditingStyleInsert })
            fav->tableViewCommitEditingStyleForRowAtIndexPath(fav->tableView(), style, row(0));
        QCOMPARE(fav->tableView()->numberOfRowsInSection(0), 1);
        QCOMPARE(favouriteCount(), 1);
    }

    // ------------------------------------------------------------ picture

    void screenshot()
    {
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            QSKIP("TAVRELO_TEST_OUTPUT is not set");
        QVERIFY(m_h->show(1234, 0));
        QVERIFY(addFavourite(58091, 0, "Roma", "RM", "IT"));
        QVERIFY(addFavourite(58091, 8, "Roma", "RM", "IT"));
        QVERIFY(addFavourite(3867714, 0, "Monaco di Baviera", Sqlite::nullMarker(), "DE"));
        QVERIFY(addFavourite(2001, 1, "Alassio", "SV", "IT"));
        QVERIFY(addFavourite(400001, 5, "A1 Autostrada del Sole", "", ""));
        showTab();
        QVERIFY(QDir().mkpath(out));
        const QString path = QDir(out).filePath(QStringLiteral("favourites.png"));
        // Drawn at twice the size: a window of 320 by 480 points gives the 640 by 960 pixels
        // checked next.
        QVERIFY(m_h->window()->grabPng(path, 2));
        QCOMPARE(QImage(path).size(), QSize(640, 960));
    }
};

// Supplies main(). The moc output is included after it because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
