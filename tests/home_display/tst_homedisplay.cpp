/*
 * Drives the launched application with XML reports and compares what the Home screen then holds:
 * header, central panel, favourites, analytics events, alerts and refresh timer. A case puts an
 * answer under the key lid_type, calls show() with the same pair and reads the result through
 * home(); pairs without an answer of their own rely on the harness's reports. The clock is virtual
 * and moves when it is advanced, which is why times can be compared for equality. init() launches
 * a new harness for each data row, with an empty favourites table and the first-use hints marked
 * as seen, so the rows do not build on each other. Cases about cached reports write a file of a
 * given age and make the server fail.
 */
#include "AppHarness.h"

#include "FrontCell.h"
#include "MainTableViewController.h"
#include "NSLocalizedString.h"
#include "NSTimer.h"
#include "NSUserDefaults.h"
#include "PlatformLocale.h"
#include "SeaView.h"
#include "SegnalazioniTableViewController.h"
#include "SnowView.h"
#include "Sqlite.h"
#include "StradeTableViewController.h"
#include "TrattiTableViewController.h"
#include "UIActionSheet.h"
#include "UIActivityIndicatorView.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UITabBarItem.h"
#include "UITableView.h"
#include "WebcamTableViewController.h"

namespace {

// Thursday 14 March 2024, 10:00 in Rome.
const QDate kToday(2024, 3, 14);
// The hour matters to the cache file cases, which subtract an age from it: 3 hours back is 07:00
// of the same day, while 15 and 20 hours back are 19:00 and 14:00 of Wednesday the 13th.
const QTime kMorning(10, 0);

// A one-location report: `localita` with the given attributes and whatever
// else follows.
QByteArray report(const QString &localita, const QString &rest = QString())
{
    // Both places are filled by one arg() call, which does not look for markers in the text it has
    // just inserted. `rest` lands beside the location element, not inside it, so situazione,
    // giorni and the like are its siblings.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tavrelo refresh=\"15\">"
                          "<localita %1/>%2</Tavrelo>")
        .arg(localita, rest)
        .toUtf8();
}

// Answers with success whatever the body is. notFound() depends on that: its HTML page and its
// empty body arrive as good downloads, so the parsing of the report has to notice that there is no
// location, not the handling of a failed request.
LoopbackServer::Answer xml(const QByteArray &body)
{
    return LoopbackServer::Answer::ok(body, "text/xml; charset=utf-8");
}

// The favourites as the database holds them.
QueryResult favourites()
{
    // Reads the table through a connection of its own, so it sees what the application has stored
    // and not what it remembers. A database that does not open and a query that fails both come
    // back as an empty result; callers therefore compare the size before they index a row.
    std::unique_ptr<Sqlite> db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
    if (!db)
        return {};
    return db->executeQuery(QStringLiteral("SELECT * FROM preferiti ORDER BY id;"))
        .value_or(QueryResult());
}

// The null check comes first so that a picture that was never set cannot match a name for which no
// image is found either.
bool sameImage(const UIImage &shown, const QString &name)
{
    return !shown.isNull() && shown.isSameAs(UIImage::imageNamed(name));
}

} // namespace

// QtTest runs the private slots as tests and calls a slot once for each row of the slot with the
// same name plus _data. init() and cleanup() run around each of those rows, not once per slot.
class TestHomeDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_h;

    // Asked of the harness on each call instead of being kept, because some tests launch again or
    // replace the harness, after which a stored controller would belong to the earlier run.
    MainViewController *home() const { return m_h->home(); }

    // The cells of the day list, top to bottom, after a layout.
    QList<FrontCell *> dayCells() const
    {
        // Without a day list the result is empty, so a caller's size check fails instead of the
        // test crashing. An entry is null when the table gives no cell for the row or one of
        // another class, which is why dayList() checks the pointers before using them.
        QList<FrontCell *> cells;
        MainTableViewController *list = home()->tableviewController();
        if (!list)
            return cells;
        UITableView *table = list->tableView();
        // The cells are asked for right after a load or a reload, so the table must first lay
        // itself out for the new data.
        table->layoutIfNeeded();
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            cells << qobject_cast<FrontCell *>(
                table->cellForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(row, 0)));
        return cells;
    }

    // Which central panel is up: its name, or "none"; "several" when more
    // than one is.
    QString panelShown() const
    {
        // A panel counts as up as soon as its object exists, whatever its alpha. That lets
        // resetBuildsTheEmptyPanel() name a panel that is still transparent, and turns a panel
        // left over from the previous location into "several".
        MainViewController *h = home();
        QStringList up;
        if (h->tableviewController())
            up << QStringLiteral("days");
        if (h->simpleView())
            up << QStringLiteral("sea");
        if (h->snowView())
            up << QStringLiteral("snow");
        if (h->stradeController())
            up << QStringLiteral("roads");
        if (h->trattiController())
            up << QStringLiteral("sections");
        if (h->segnalazioniController())
            up << QStringLiteral("reports");
        if (h->webcamController())
            up << QStringLiteral("webcams");
        if (h->noResultView())
            up << QStringLiteral("noReports");
        if (up.isEmpty())
            return QStringLiteral("none");
        return up.size() == 1 ? up.first() : QStringLiteral("several");
    }

    // The view of the panel that is up.
    UIView *panelView() const
    {
        // Takes the first panel that exists, in the order panelShown() uses, so the two agree
        // whenever exactly one is up. With none up the last return gives null, which is the case
        // after a reset for the webcam type.
        MainViewController *h = home();
        if (h->tableviewController())
            return h->tableviewController()->tableView();
        if (h->simpleView())
            return h->simpleView();
        if (h->snowView())
            return h->snowView();
        if (h->stradeController())
            return h->stradeController()->tableView();
        if (h->trattiController())
            return h->trattiController()->view();
        if (h->segnalazioniController())
            return h->segnalazioniController()->tableView();
        if (h->webcamController())
            return h->webcamController()->view();
        return h->noResultView();
    }

    // Starts at 1 because index 0 is the Home tab itself, whose state is not asked about.
    bool otherTabsEnabled() const
    {
        const QList<UIViewController *> tabs = m_h->app()->tabBarController()->viewControllers();
        for (int i = 1; i < tabs.size(); ++i) {
            if (!tabs[i]->tabBarItem()->isEnabled())
                return false;
        }
        // The count is part of the answer: with an empty or short tab bar the loop finds nothing
        // disabled and would otherwise report success.
        return tabs.size() == 5;
    }

private slots:
    // Done once and before the first harness exists, because the expected weekday names and texts
    // are Italian.
    void initTestCase() { AppHarness::useItalianDevice(); }

    // The locale is process-wide state that outlives the harnesses, so it is put back here and not
    // in cleanup().
    void cleanupTestCase() { PlatformLocale::reset(); }

    // When a check in here fails, QtTest skips the test function for that row. The hint flags run
    // from 0 to 12 to cover the types shown below, including 12, the unknown one;
    // hintShownOncePerType() takes one of them back.
    void init()
    {
        m_h = std::make_unique<AppHarness>(VirtualTime::secondsOf(kToday, kMorning));
        QVERIFY(m_h->launch());
        // The first-use hint is not what these tests look at.
        for (int type = 0; type <= 12; ++type)
            NSUserDefaults::standardUserDefaults()->setBoolForKey(
                true, QStringLiteral("fumettoVisto_%1").arg(type));
    }

    // Destroys the harness before the next init(). Left to the assignment there, make_unique would
    // build the new harness first and release the old one afterwards, so two would exist at the
    // same time.
    void cleanup() { m_h.reset(); }

    // ------------------------------------------------- display by type

    void displayByType_data()
    {
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type");
        // Chooses between the two city reports, which share lid 1234 and type 0. They can be told
        // apart by their update time, 11:45 for three-hourly and 11:50 for hourly, and by the
        // section named in the event.
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<QString>("name");
        // 121 or 67. The test also derives the artwork from it: a height below 100 expects the
        // header images with the _small suffix.
        QTest::addColumn<qreal>("headerHeight");
        QTest::addColumn<QString>("roadCode"); // empty: hidden
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("description");
        // An empty value also means that the label is hidden.
        QTest::addColumn<QString>("lastUpdate");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("section");

        // Used in the lastUpdate column: for user reports the label that otherwise holds the
        // update time carries this title.
        const QString today = QStringLiteral("Segnalazioni realtime per la giornata di oggi");
        // The description joins the weather text and the text of the flag with a comma and no
        // space after it.
        QTest::newRow("city, three-hourly")
            << 1234 << 0 << false << "Abbiategrasso (MI)" << 121.0 << ""
            << "w3-big"
            << "Nuvoloso con schiarite,vento forte"
            << "ore 11:45"
            << "12°C"
            << "days"
            << "Citta-trioraria";
        QTest::newRow("city, hourly") << 1234 << 0 << true << "Abbiategrasso (MI)" << 121.0 << ""
                                      << "w3-big"
                                      << "Nuvoloso con schiarite,vento forte"
                                      << "ore 11:50"
                                      << "12°C"
                                      << "days"
                                      << "Citta-oraria";
        QTest::newRow("beach") << 2001 << 1 << false << "Alassio (SV)" << 121.0 << ""
                               << "w1-big"
                               << "Sereno"
                               << "ore 10:30"
                               << "24°C"
                               << "sea"
                               << "Spiaggia";
        // Without a province the name stands alone, with no empty brackets behind it.
        QTest::newRow("sea sector, no province")
            << 3001 << 2 << false << "Mar Ligure" << 121.0 << ""
            << "w2-big"
            << "Poco nuvoloso"
            << "ore 09:00"
            << "19°C"
            << "sea"
            << "Mare";
        QTest::newRow("surf spot") << 4001 << 3 << false << "Capo Mannu (OR)" << 121.0 << ""
                                   << "w21-big"
                                   << "Ventoso,vento forte"
                                   << "ore 08:15"
                                   << "22°C"
                                   << "sea"
                                   << "SpotSurf";
        QTest::newRow("ski resort") << 5001 << 4 << false << "Cervinia (AO)" << 121.0 << ""
                                    << "w18-big"
                                    << "Neve,gelate"
                                    << "ore 07:50"
                                    << "-4°C"
                                    << "snow"
                                    << "Neve";
        // Roads, road sections and webcams get the small header, and their description, time and
        // temperature are empty. The symbol is then a fixed picture and not one built from a
        // weather code.
        QTest::newRow("road") << 6001 << 5 << false << "Autostrada del Sole" << 67.0 << "A1"
                              << "cartelloAutostrada"
                              << ""
                              << ""
                              << ""
                              << "roads"
                              << "Strade";
        QTest::newRow("road section") << 7001 << 6 << false << "Milano - Bologna" << 67.0 << "A1"
                                      << "cartelloAutostrada"
                                      << ""
                                      << ""
                                      << ""
                                      << "sections"
                                      << "Tratti";
        // A mixture of the two kinds: it has a road code and the motorway sign like a road, but
        // the full header, the weather texts and the day list of a city.
        QTest::newRow("toll booth") << 8002 << 7 << false << "Lodi (LO)" << 121.0 << "A1"
                                    << "cartelloAutostrada"
                                    << "Nuvoloso"
                                    << "ore 11:10"
                                    << "8°C"
                                    << "days"
                                    << "Caselli";
        QTest::newRow("webcams") << 1234 << 8 << false << "Abbiategrasso (MI)" << 67.0 << ""
                                 << "webcamBig"
                                 << ""
                                 << ""
                                 << ""
                                 << "webcams"
                                 << "Webcam";
        QTest::newRow("user reports") << 1234 << 9 << false << "Abbiategrasso (MI)" << 121.0 << ""
                                      << "realtimeBig"
                                      << "" << today << ""
                                      << "reports"
                                      << "Segnalazioni-Comune";
        // A type the application does not know is treated as a three-hourly city, in the panel as
        // well as in the event. The nation XX is not Italy, so it follows the name in square
        // brackets.
        QTest::newRow("unknown type") << 9001 << 12 << false << "Atlantide [XX]" << 121.0 << ""
                                      << "w4-big"
                                      << "Nuvoloso"
                                      << "ore 12:00"
                                      << "9°C"
                                      << "days"
                                      << "Citta-trioraria";
    }

    void displayByType()
    {
        QFETCH(int, lid);
        QFETCH(int, type);
        QFETCH(bool, hourly);
        QFETCH(QString, name);
        QFETCH(qreal, headerHeight);
        QFETCH(QString, roadCode);
        QFETCH(QString, symbol);
        QFETCH(QString, description);
        QFETCH(QString, lastUpdate);
        QFETCH(QString, temperature);
        QFETCH(QString, panel);
        QFETCH(QString, section);

        // Added for each row, although only the unknown type asks for this key; the other rows are
        // answered by the harness's own reports.
        m_h->answers.insert(QStringLiteral("9001_12"),
            xml(report(QStringLiteral("lid=\"9001\" type=\"12\" nome=\"Atlantide\" nid=\"XX\""),
                QStringLiteral("<situazione simbolo=\"4\" temperatura=\"9°C\"/>"
                               "<descrizione>Nuvoloso</descrizione>"
                               "<lastUpdate>12:00</lastUpdate><giorni>"
                               "<giorno numero=\"0\" min=\"1°C\" max=\"9°C\" simbolo=\"4\"/>"
                               "</giorni>"))));
        // Counted before the load, since events may already have been recorded by then. The check
        // below is on the difference of one, not on a total.
        const int eventsBefore = int(AppHarness::sectionEvents().size());
        // Set before show(), because the granularity decides which report is requested: 1 is
        // hourly, 2 three-hourly.
        home()->setPrevisione(hourly ? 1 : 2);
        QVERIFY(m_h->show(lid, type));

        MainViewController *h = home();
        QCOMPARE(h->currentLid(), lid);
        QCOMPARE(h->currentType(), type);
        QCOMPARE(m_h->app()->currentLid(), lid);
        QCOMPARE(m_h->app()->currentType(), type);
        QVERIFY(!h->loadingIndicator()->isAnimating());

        QCOMPARE(h->headerView()->frame(), QRectF(5, 5, 310, headerHeight));
        // A height of 67 gives headerNormal_small and headerSelected_small, a height of 121 the
        // plain names.
        const QString suffix = headerHeight < 100 ? QStringLiteral("_small") : QString();
        QVERIFY(h->headerView()
                    ->backgroundImageForState(UIControlStateNormal)
                    .isSameAs(UIImage::imageNamed(QStringLiteral("headerNormal") + suffix)));
        QVERIFY(h->headerView()
                    ->backgroundImageForState(UIControlStateHighlighted)
                    .isSameAs(UIImage::imageNamed(QStringLiteral("headerSelected") + suffix)));
        QVERIFY(!h->labelLocalita()->isHidden());
        QCOMPARE(h->labelLocalita()->text(), name);
        // Compared in both directions: a code must be visible when the row has one, and the label
        // must be hidden when it has none, so that no code remains from another location.
        QCOMPARE(h->sigla()->isHidden(), roadCode.isEmpty());
        if (!roadCode.isEmpty())
            QCOMPARE(h->sigla()->text(), roadCode);
        QVERIFY(!h->simboloGrande()->isHidden());
        QVERIFY2(sameImage(h->simboloGrande()->image(), symbol), qPrintable(symbol));
        QCOMPARE(h->labelDescription()->text(), description);
        QCOMPARE(h->labelLastUpdate()->text(), lastUpdate);
        QCOMPARE(h->labelTemperatura()->text(), temperature);
        QCOMPARE(h->labelLastUpdate()->isHidden(), lastUpdate.isEmpty());

        // Checked before panelView() is used, as it proves that exactly one panel is up and that
        // the view returned is that one.
        QCOMPARE(panelShown(), panel);
        UIView *shown = panelView();
        QCOMPARE(shown->superview(), h->mainView());
        QCOMPARE(shown->alpha(), 1.0);
        // The panel lies above the header, whose frame reaches into it.
        QCOMPARE(h->mainView()->subviews().first(), static_cast<UIView *>(h->headerView()));

        // Exactly one event for one load by the user: a missing event and a doubled one both fail.
        // Its path ends in the section name, which for type 0 depends on the granularity too.
        const QList<AnalyticsEvent> events = AppHarness::sectionEvents();
        QCOMPARE(events.size(), eventsBefore + 1);
        QCOMPARE(events.last().path(), QStringLiteral("/application/Sezioni/") + section);
        QCOMPARE(events.last().parameter(6), QStringLiteral("screenCount"));

        // The end of the load.
        QVERIFY(!h->updateInCorso());
        // These flags are what a finished load leaves behind; notFound() expects the same three
        // values after a load that found no location.
        QVERIFY(h->getSituation());
        QVERIFY(otherTabsEnabled());
        QCOMPARE(m_h->app()->lastUpdate(), NSDate::date());
    }

    void seaRowsByType_data()
    {
        QTest::addColumn<int>("type");
        // The number of centres is also the number of rows that must be visible; the rows after
        // them must be hidden.
        QTest::addColumn<QList<qreal>>("centres"); // y of the rows shown
        QTest::newRow("beach") << 1 << QList<qreal> { 37, 92, 147 };
        QTest::newRow("sea sector") << 2 << QList<qreal> { 37, 92, 147 };
        QTest::newRow("surf spot") << 3 << QList<qreal> { 20, 70, 120, 170 };
    }

    void seaRowsByType()
    {
        QFETCH(int, type);
        QFETCH(QList<qreal>, centres);
        // Yields the lids of the harness's reports: type 1 gives 2001, type 2 gives 3001 and type
        // 3 gives 4001.
        QVERIFY(m_h->show(1000 * (type + 1) + 1, type));
        SeaView *sea = home()->simpleView();
        QVERIFY(sea);
        QCOMPARE(sea->frame(), QRectF(0, 100, 320, 263));
        const QList<UIView *> rows
            = { sea->firstRow(), sea->secondRow(), sea->thirdRow(), sea->fourthRow() };
        for (int i = 0; i < 4; ++i) {
            // With three centres the index 3 is not below the size, so the fourth row must be
            // hidden. With four centres, as for the surf spot, no index reaches the size and each
            // row must be visible.
            QCOMPARE(rows[i]->isHidden(), i >= centres.size());
            if (i < centres.size())
                QCOMPARE(rows[i]->center(), QPointF(160, centres[i]));
        }
        // One day button per forecast day.
        QCOMPARE(sea->dayButtons().size(), int(home()->previsioniArray().size()));
    }

    void headerName_data()
    {
        // The rows spell out the naming rule. In Italy the province follows in round brackets,
        // unless the town is the province's capital or the province is empty or missing. Elsewhere
        // the nation follows in square brackets, unless it is empty or missing, and a province
        // such as 75 for Paris is ignored.
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("name");
        QTest::newRow("province capital") << "nome=\"Milano\" pid=\"MI\" nid=\"IT\" capoluogo=\"1\""
                                          << "Milano";
        QTest::newRow("town") << "nome=\"Abbiategrasso\" pid=\"MI\" nid=\"IT\" capoluogo=\"0\""
                              << "Abbiategrasso (MI)";
        QTest::newRow("town, empty province") << "nome=\"Ronco\" pid=\"\" nid=\"IT\""
                                              << "Ronco";
        QTest::newRow("town, no province") << "nome=\"Ronco\" nid=\"IT\""
                                           << "Ronco";
        QTest::newRow("abroad") << "nome=\"Paris\" pid=\"75\" nid=\"FR\""
                                << "Paris [FR]";
        QTest::newRow("abroad, empty nation") << "nome=\"Paris\" nid=\"\""
                                              << "Paris";
        QTest::newRow("no nation") << "nome=\"Paris\""
                                   << "Paris";
    }

    void headerName()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, name);
        m_h->answers.insert(QStringLiteral("42_0"),
            xml(report(QStringLiteral("lid=\"42\" type=\"0\" ") + attributes)));
        QVERIFY(m_h->show(42, 0));
        QCOMPARE(home()->labelLocalita()->text(), name);
        // The expectation is read from the row's own attributes. A report without a nation
        // therefore counts as not Italian, though it may still be shown by its bare name.
        QCOMPARE(home()->isItaly(), attributes.contains(QLatin1String("nid=\"IT\"")));
    }

    // The header's name, long ones too, is drawn clear of the flag badge
    // beside the weather symbol and of the favourite star, shadow included,
    // in a font shrunk no further than the label allows and without a cut;
    // the description under it clears the badge as well.
    void headerNameClearsTheBadgeAndTheStar_data()
    {
        // The types are chosen for their headers: 0, 1, 4 and 9 use the tall one, 8 the small one.
        // For 8 and 9 the description line is empty.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("name");
        const QString town = QStringLiteral("nome=\"%1\" pid=\"%2\" nid=\"IT\" capoluogo=\"0\"");
        QTest::newRow("city, wind") << 0 << town.arg("Abbiategrasso", "MI") << "flag_vento"
                                    << "Abbiategrasso (MI)";
        QTest::newRow("ski resort, frost") << 4 << town.arg("Cervinia", "AO") << "flag_gelo"
                                           << "Cervinia (AO)";
        QTest::newRow("beach, warning") << 1 << town.arg("Alassio", "SV") << "flag_allerta"
                                        << "Alassio (SV)";
        // Thirty characters with the province, the longest name here and so the one most likely to
        // need a smaller font.
        QTest::newRow("long name, wind")
            << 0 << town.arg("Castelnuovo di Garfagnana", "LU") << "flag_vento"
            << "Castelnuovo di Garfagnana (LU)";
        QTest::newRow("abroad, fog") << 0 << "nome=\"Wolfsburg\" nid=\"DE\""
                                     << "flag_nebbia"
                                     << "Wolfsburg [DE]";
        QTest::newRow("user reports, wind") << 9 << town.arg("Abbiategrasso", "MI") << "flag_vento"
                                            << "Abbiategrasso (MI)";
        QTest::newRow("webcams, heat") << 8 << town.arg("Abbiategrasso", "MI") << "flag_caldo"
                                       << "Abbiategrasso (MI)";
    }

    void headerNameClearsTheBadgeAndTheStar()
    {
        QFETCH(int, type);
        QFETCH(QString, attributes);
        QFETCH(QString, flag);
        QFETCH(QString, name);
        // The type appears twice, in the key and in the body, and must agree; a report of another
        // type than the one asked for would switch the panel and the header.
        m_h->answers.insert(QStringLiteral("46_%1").arg(type),
            xml(report(QStringLiteral("lid=\"46\" type=\"%1\" ").arg(type) + attributes,
                QStringLiteral("<situazione simbolo=\"3\" flag=\"%1\" temperatura=\"12°C\"/>"
                               "<descrizione>Nuvoloso</descrizione>")
                    .arg(flag))));
        QVERIFY(m_h->show(46, type));
        UILabel *label = home()->labelLocalita();
        UIImageView *badge = home()->flagIcon();
        UIImageView *star = home()->favMark();
        QCOMPARE(label->text(), name);
        // The first location shown becomes a favourite: the star is up too.
        QVERIFY(!label->isHidden() && !badge->isHidden() && !star->isHidden());
        // The header uses the large version of the picture, flag_vento becoming flag_ventoBig; the
        // day list shows the same code without the suffix.
        QVERIFY(sameImage(badge->image(), flag + QStringLiteral("Big")));
        // The frames compared below are given in the coordinates of each view's parent, so the
        // comparison means something only while the three share one.
        QCOMPARE(label->superview(), badge->superview());
        QCOMPARE(label->superview(), star->superview());

        // The rectangle of the text itself, limited to one line. The label's frame would not do,
        // since it may be wider than the name drawn in it.
        const QRectF text = label->textRectForBoundsLimitedToNumberOfLines(label->bounds(), 1);
        const QRectF inHeader = label->convertRectToView(text, label->superview());
        const QSizeF shadow = label->shadowOffset();
        // The union of the text's rectangle and the same rectangle moved by the shadow's offset,
        // so that the shadow counts as part of what is drawn.
        const QRectF drawn = inHeader | inHeader.translated(shadow.width(), shadow.height());
        const auto where = [&](const QRectF &other) {
            return qPrintable(QStringLiteral("text %1,%2 %3x%4 against %5,%6 %7x%8")
                                  .arg(drawn.x())
                                  .arg(drawn.y())
                                  .arg(drawn.width())
                                  .arg(drawn.height())
                                  .arg(other.x())
                                  .arg(other.y())
                                  .arg(other.width())
                                  .arg(other.height()));
        };
        QVERIFY2(!drawn.intersects(badge->frame()), where(badge->frame()));
        QVERIFY2(!drawn.intersects(star->frame()), where(star->frame()));
        QVERIFY2(!drawn.intersects(home()->simboloGrande()->frame()),
            where(home()->simboloGrande()->frame()));
        QVERIFY(label->actualFontSize() >= label->minimumFontSize());
        // A name cut for want of room would have a first line different from the whole name.
        // value(0) gives an empty line when there is none, so that case fails the comparison
        // instead of reading past the list.
        QCOMPARE(label->visibleLines().value(0).text, name);
        // The description line under the name keeps clear of the badge too.
        UILabel *description = home()->labelDescription();
        const QRectF line = description->convertRectToView(
            description->textRectForBoundsLimitedToNumberOfLines(description->bounds(), 1),
            description->superview());
        // Webcams and user reports leave the description empty although this answer contains one.
        // The rectangle is then empty and intersects nothing, so the last check passes for them
        // without testing a position.
        QCOMPARE(line.isEmpty(), type == 8 || type == 9);
        QVERIFY(
            !(line | line.translated(shadow.width(), shadow.height())).intersects(badge->frame()));
    }

    void optionFacts()
    {
        // Cervinia: snow report and webcams, in Italy.
        QVERIFY(m_h->show(5001, 4));
        QVERIFY(home()->isNeve());
        QVERIFY(home()->hasWebcam());
        QVERIFY(home()->isItaly());
        // Alassio: neither.
        QVERIFY(m_h->show(2001, 1));
        // Alassio is shown after Cervinia so that the facts have to go back to false; a value
        // carried over from the previous report would be caught here.
        QVERIFY(!home()->isNeve());
        QVERIFY(!home()->hasWebcam());
    }

    // ------------------------------------------------------- favourites

    void favouriteRules()
    {
        // The launch showed the built-in default location: no favourite.
        QVERIFY(home()->usingDefaultLocation());
        // The launch has shown a location, but the built-in one is never written to the table,
        // which leaves the place of the first favourite to what the user opens.
        QVERIFY(favourites().isEmpty());
        QVERIFY(!home()->isFav());
        QVERIFY(home()->favMark()->isHidden());

        // The first location the user opens becomes the first favourite.
        QVERIFY(m_h->show(2001, 1));
        QueryResult saved = favourites();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].value(QStringLiteral("id")).toInt(), 2001);
        QCOMPARE(saved[0].value(QStringLiteral("type")).toInt(), 1);
        QCOMPARE(saved[0].value(QStringLiteral("nome")).toString(), QStringLiteral("Alassio"));
        QCOMPARE(saved[0].value(QStringLiteral("pid")).toString(), QStringLiteral("SV"));
        QCOMPARE(saved[0].value(QStringLiteral("nid")).toString(), QStringLiteral("IT"));
        // Seconds since 1970 as an integer, as the most recent favourite is
        // chosen by them.
        QCOMPARE(saved[0].value(QStringLiteral("lastView")).typeId(), int(QMetaType::LongLong));
        // Kept for the strict comparison further down. The stored time is the clock cut to whole
        // seconds, hence the cast of the current time in the next check.
        const qlonglong firstView = saved[0].value(QStringLiteral("lastView")).toLongLong();
        QCOMPARE(firstView, qlonglong(NSDate::date().timeIntervalSince1970()));
        QVERIFY(home()->isFav());
        QVERIFY(!home()->favMark()->isHidden());

        // A second location is not made a favourite, and hides the star.
        VirtualTime::advance(60);
        // The star is hidden because this location is not a favourite, while Alassio's row remains
        // in the table.
        QVERIFY(m_h->show(3001, 2));
        QCOMPARE(favourites().size(), 1);
        QVERIFY(!home()->isFav());
        QVERIFY(home()->favMark()->isHidden());

        // The favourite shown again: its lastView is now.
        VirtualTime::advance(600);
        // By now 660 seconds have been advanced since the first view, so an update that did not
        // happen leaves a value that is clearly too small. The size of 1 shows that the row was
        // updated and not added again.
        QVERIFY(m_h->show(2001, 1));
        saved = favourites();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].value(QStringLiteral("lastView")).toLongLong(),
            qlonglong(NSDate::date().timeIntervalSince1970()));
        QVERIFY(saved[0].value(QStringLiteral("lastView")).toLongLong() > firstView);
        QVERIFY(home()->isFav());
        QVERIFY(!home()->favMark()->isHidden());

        // Removing a location that is no favourite deletes nothing and
        // hides the star.
        QVERIFY(m_h->show(3001, 2));
        // Shown by hand, because the load has already hidden the star. Otherwise the last check
        // would pass even if deleteFromFav() did not touch it.
        home()->favMark()->setHidden(false);
        home()->deleteFromFav();
        QCOMPARE(favourites().size(), 1);
        QCOMPARE(favourites()[0].value(QStringLiteral("id")).toInt(), 2001);
        QVERIFY(!home()->isFav());
        QVERIFY(home()->favMark()->isHidden());
    }

    void favouriteNameOfARoadSection()
    {
        QVERIFY(m_h->show(7001, 6));
        const QueryResult saved = favourites();
        QCOMPARE(saved.size(), 1);
        // The road code is put in front of the section's name, A1 and Milano - Bologna here,
        // whereas the header shows them in two separate labels.
        QCOMPARE(saved[0].value(QStringLiteral("nome")).toString(),
            QStringLiteral("A1 Milano - Bologna"));
        // An empty province is stored as it came; a missing one as NULL.
        QCOMPARE(saved[0].value(QStringLiteral("pid")).toString(), QString());
    }

    // ------------------------------------------------------- not found

    void notFound_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no location element") << fixture(QStringLiteral("edge_no_localita.xml"));
        QTest::newRow("location without attributes")
            << fixture(QStringLiteral("edge_empty_localita.xml"));
        QTest::newRow("an HTML page") << fixture(QStringLiteral("edge_error_page.html"));
        QTest::newRow("empty answer") << QByteArray();
    }

    void notFound()
    {
        QFETCH(QByteArray, body);
        m_h->answers.insert(QStringLiteral("77_0"), xml(body));
        const int eventsBefore = int(AppHarness::sectionEvents().size());
        // Remembered so that the check at the end can show that a failed search does not count as
        // an update. Five seconds are advanced before the load, otherwise a wrongly renewed time
        // could equal the old one.
        const NSDate shownBefore = m_h->app()->lastUpdate();
        // A page waiting to reopen after this load.
        home()->setUpdatePage(true);
        VirtualTime::advance(5);
        QVERIFY(m_h->show(77, 0));

        const QList<UIAlertView *> alerts = UIAlertView::visibleAlerts();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0]->title(), QString());
        QCOMPARE(alerts[0]->message(),
            QStringLiteral("Località non trovata.\nTi invitiamo a riprovare più tardi."));
        QCOMPARE(alerts[0]->numberOfButtons(), 1);
        QCOMPARE(alerts[0]->buttonTitleAtIndex(0), QStringLiteral("OK"));

        MainViewController *h = home();
        QVERIFY(!h->loadingIndicator()->isAnimating());
        QVERIFY(h->labelLocalita()->isHidden());
        // The reset has built the panel for the requested type, but it stays transparent because
        // there is no report to fill it.
        QCOMPARE(panelView()->alpha(), 0.0);
        QVERIFY(!h->updateInCorso());
        QVERIFY(h->getSituation());
        QVERIFY(!h->updatePage());
        QVERIFY(otherTabsEnabled());
        // The timer is tested before its date is read, as it may be null. Its date lies one full
        // refresh period ahead, so a location that was not found is tried again like any other.
        QVERIFY(h->timer() && h->timer()->isValid());
        QCOMPARE(h->timer()->fireDate(), NSDate::dateWithTimeIntervalSinceNow(h->refreshTime()));
        QCOMPARE(AppHarness::sectionEvents().size(), eventsBefore);
        QCOMPARE(m_h->app()->lastUpdate(), shownBefore);
        // The location that was asked for stays the current one, even though the search for it
        // found nothing.
        QCOMPARE(h->currentLid(), 77);
    }

    // -------------------------------------------------------- analytics

    void noSectionEventForATimedRefresh()
    {
        QVERIFY(m_h->show(1234, 0));
        const int events = int(AppHarness::sectionEvents().size());
        // Forgets the request of the load above, so that the count of 1 further down belongs to
        // the refresh alone.
        m_h->server().clearRequests();
        // The report's refresh period: 15 minutes.
        QCOMPARE(home()->refreshTime(), 900);
        // Advancing by exactly the period of 15 times 60 seconds makes the refresh timer fire;
        // waitForLoad() then follows the reload to its end. The update time is renewed, but no
        // section event is added.
        VirtualTime::advance(900);
        QVERIFY(m_h->waitForLoad());
        QCOMPARE(m_h->server().requestCount(), 1);
        QVERIFY(!home()->refreshInCorso());
        QCOMPARE(AppHarness::sectionEvents().size(), events);
        QCOMPARE(m_h->app()->lastUpdate(), NSDate::date());

        // The user's next load sends one again.
        VirtualTime::advance(300);
        // The same location again, this time opened through show(): what matters for the event is
        // who started the load, not whether the location changed.
        QVERIFY(m_h->show(1234, 0));
        QCOMPARE(AppHarness::sectionEvents().size(), events + 1);
    }

    // --------------------------------------------------------- day list

    void dayList_data()
    {
        QTest::addColumn<bool>("fromYesterdaysFile");
        // 1 is Celsius, 2 Fahrenheit.
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QStringList>("temperatures");
        QTest::newRow("downloaded, Celsius")
            << false << 1 << QStringList { "Giovedì 14", "Venerdì 15", "Sabato 16" }
            << QStringList { "5°C / 14°C", "6°C / 15°C", "4°C / 10°C" };
        // The temperatures are rounded to whole degrees after conversion: 14°C is 57.2°F and shown
        // as 57, 6°C is 42.8°F and shown as 43.
        QTest::newRow("downloaded, Fahrenheit")
            << false << 2 << QStringList { "Giovedì 14", "Venerdì 15", "Sabato 16" }
            << QStringList { "41°F / 57°F", "43°F / 59°F", "39°F / 50°F" };
        // The days are counted from the file's date and not from today. Written 15 hours before
        // 10:00, at 19:00 on the 13th, it starts with Wednesday 13, while the temperatures stay
        // those of the same report.
        QTest::newRow("yesterday's cache file, Celsius")
            << true << 1 << QStringList { "Mercoledì 13", "Giovedì 14", "Venerdì 15" }
            << QStringList { "5°C / 14°C", "6°C / 15°C", "4°C / 10°C" };
    }

    void dayList()
    {
        QFETCH(bool, fromYesterdaysFile);
        QFETCH(int, unit);
        QFETCH(QStringList, days);
        QFETCH(QStringList, temperatures);
        if (fromYesterdaysFile) {
            // The service fails; the file of yesterday evening is shown.
            QVERIFY(AppHarness::writeCacheFile(
                1234, 0, reportOfType(0), VirtualTime::now() - 15 * 3600));
            // The server has to fail for the file to be used; the harness would otherwise answer
            // this pair with a good report.
            m_h->answers.insert(QStringLiteral("1234_0"), LoopbackServer::Answer::withStatus(503));
        }
        m_h->app()->setTemperatura(unit);
        QVERIFY(m_h->show(1234, 0));
        // The creation date tells the two sources apart: null after a download, set when the
        // report comes from a file.
        QCOMPARE(home()->creationDate().isNull(), !fromYesterdaysFile);

        MainTableViewController *list = home()->tableviewController();
        QVERIFY(list);
        QCOMPARE(list->tableView()->frame(), QRectF(0, 95, 320, 267));
        QCOMPARE(list->tableView()->separatorColor(),
            UIColor::colorWithRedGreenBlueAlpha(0.329, 0.571, 0.811, 1.0));
        const QList<FrontCell *> cells = dayCells();
        QCOMPARE(cells.size(), 3);
        const QStringList symbols { "w3", "w1", "w10" };
        const QStringList flags { "flag_vento", "", "flag_gelo" };
        for (int i = 0; i < 3; ++i) {
            QVERIFY(cells[i]);
            QCOMPARE(cells[i]->day()->text(), days[i]);
            QCOMPARE(cells[i]->temperature()->text(), temperatures[i]);
            QVERIFY(sameImage(cells[i]->symbol()->image(), symbols[i]));
            // The second day has no flag, so its cell must hold no picture at all. The comparison
            // with a named image is made only for days that have one.
            QCOMPARE(cells[i]->flag()->image().isNull(), flags[i].isEmpty());
            if (!flags[i].isEmpty())
                QVERIFY(sameImage(cells[i]->flag()->image(), flags[i]));
            QCOMPARE(cells[i]->accessoryType(), UITableViewCellAccessoryDisclosureIndicator);
            QCOMPARE(cells[i]->selectionStyle(), UITableViewCellSelectionStyleGray);
        }
    }

    void dayLabel_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("base");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("label");
        const QTimeZone rome("Europe/Rome");
        // Half an hour before midnight plus two days is still the 16th; rounding the time up to
        // the next day would give Sunday 17.
        QTest::newRow("late evening, two days on")
            << "it_IT" << QDateTime(QDate(2024, 3, 14), QTime(23, 30), rome) << 2 << "Sabato 16";
        QTest::newRow("just after midnight")
            << "it_IT" << QDateTime(QDate(2024, 3, 14), QTime(0, 5), rome) << 0 << "Giovedì 14";
        // The Sunday in between has only 23 hours. Adding 48 hours to 23:50 on the 30th would end
        // at 00:50 on Tuesday the 2nd, so the label must count calendar days.
        QTest::newRow("over the spring change")
            << "it_IT" << QDateTime(QDate(2024, 3, 30), QTime(23, 50), rome) << 2 << "Lunedì 1";
        QTest::newRow("over the autumn change")
            << "it_IT" << QDateTime(QDate(2024, 10, 26), QTime(0, 10), rome) << 1 << "Domenica 27";
        // 2024 is a leap year, so the day after 28 February is the 29th and not 1 March.
        QTest::newRow("month end")
            << "it_IT" << QDateTime(QDate(2024, 2, 28), QTime(12, 0), rome) << 1 << "Giovedì 29";
        QTest::newRow("English") << "en_GB" << QDateTime(QDate(2024, 3, 14), QTime(9, 0), rome) << 1
                                 << "Friday 15";
        // An invalid QDateTime is turned into a null NSDate by the test, and dayLabel() then
        // counts from the current virtual time, 14 March.
        QTest::newRow("no base: now") << "it_IT" << QDateTime() << 0 << "Giovedì 14";
    }

    void dayLabel()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, base);
        QFETCH(int, offset);
        QFETCH(QString, label);
        PlatformLocale::setCurrent(QLocale(locale));
        const NSDate date = base.isValid()
            ? NSDate::dateWithTimeIntervalSince1970(base.toSecsSinceEpoch())
            : NSDate();
        const QString shown = MainTableViewController::dayLabel(date, offset);
        // Put back before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave a row's English locale to the tests that follow.
        PlatformLocale::setCurrent(QLocale(QStringLiteral("it_IT")));
        QCOMPARE(shown, label);
    }

    void reusedCellDropsItsFlag()
    {
        QVERIFY(m_h->show(1234, 0));
        MainTableViewController *list = home()->tableviewController();
        QVariantList rows = list->tableData();
        // Makes sure that the first cell has a flag to lose; without one the final check would
        // prove nothing.
        QVERIFY(!dayCells().value(0)->flag()->image().isNull());
        QVariantMap first = rows[0].toMap();
        first.insert(QStringLiteral("flag"), QString());
        // toMap() and tableData() hand over copies, so the changed map has to go back into the
        // list and the list back into the controller before the table is reloaded.
        rows[0] = first;
        list->setTableData(rows);
        list->tableView()->reloadData();
        QVERIFY(dayCells().value(0)->flag()->image().isNull());
    }

    // A tap anywhere on a row opens that row's index, the first row's top
    // too, where it lies under the header's frame; the header's own art still
    // opens the options.
    void tappedRowOpensItsIndex_data()
    {
        // The row is also the page expected afterwards. -1 stands for a tap on the header, after
        // which no page may be open.
        QTest::addColumn<int>("row");
        QTest::addColumn<qreal>("fromTop"); // points below the row's top
        QTest::newRow("third row") << 2 << 22.0;
        QTest::newRow("first row, centre") << 0 << 22.0;
        QTest::newRow("first row, top edge") << 0 << 2.0;
        // The list starts at y 95 and the header ends at 5 + 121 = 126, so their frames overlap by
        // 31 points. A tap 25 points below the row's top falls in that strip and must still reach
        // the row.
        QTest::newRow("first row, under the header's frame") << 0 << 25.0;
        QTest::newRow("header, above the list") << -1 << -20.0;
    }

    void tappedRowOpensItsIndex()
    {
        QFETCH(int, row);
        QFETCH(qreal, fromTop);
        // Day offsets that are not the row indexes.
        m_h->answers.insert(QStringLiteral("43_0"),
            xml(report(QStringLiteral("lid=\"43\" type=\"0\" nome=\"Ronco\" nid=\"IT\""),
                QStringLiteral(
                    "<giorni><giorno numero=\"5\" simbolo=\"1\"/>"
                    "<giorno numero=\"6\" simbolo=\"1\"/>"
                    "<giorno numero=\"9\" simbolo=\"1\"/></giorni>"
                    "<previsioni><previsione giorno=\"0\"><riga ora=\"12\"/></previsione>"
                    "<previsione giorno=\"1\"><riga ora=\"12\"/></previsione>"
                    "<previsione giorno=\"2\"><riga ora=\"12\"/></previsione>"
                    "</previsioni>"))));
        QVERIFY(m_h->show(43, 0));
        UITableView *table = home()->tableviewController()->tableView();
        table->layoutIfNeeded();
        // The header case has no row of its own, so it is measured from the first one: 20 points
        // above that row's top.
        const QRectF rect
            = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRowInSection(qMax(row, 0), 0));
        const QRectF inWindow = table->convertRectToView(rect, m_h->window());
        // The tap goes through the window and not straight to the table, so the hit test has to
        // decide between the header and the row lying over it.
        m_h->window()->tapAtPoint(QPointF(inWindow.center().x(), inWindow.top() + fromTop));
        VirtualTime::advance(1);
        // The report numbers its days 5, 6 and 9. The third row must open page 2; using the day
        // number instead of the row index would give 9.
        QCOMPARE(home()->previsioniPage(), row);
        QCOMPARE(UIActionSheet::visibleActionSheets().size(), row < 0 ? 1 : 0);
        // The row must not stay selected once its page has been opened.
        QVERIFY(!table->indexPathForSelectedRow().isValid());
        for (UIActionSheet *sheet : UIActionSheet::visibleActionSheets())
            sheet->dismissWithClickedButtonIndexAnimated(sheet->cancelButtonIndex(), false);
    }

    // ---------------------------------------------------------- reports

    void userReportsTitle_data()
    {
        QTest::addColumn<double>("fileAge"); // seconds; negative: a download
        QTest::addColumn<QString>("title");
        const QString today = QStringLiteral("Segnalazioni realtime per la giornata di oggi");
        QTest::newRow("downloaded") << -1.0 << today;
        // Ages count back from 10:00. Three hours lead to 07:00 of the same day, which is still
        // called today; twenty lead to 14:00 on the 13th, for which the title gives the date as
        // day, month and year.
        QTest::newRow("cache file of this morning") << 3 * 3600.0 << today;
        QTest::newRow("cache file of yesterday")
            << 20 * 3600.0 << "Segnalazioni realtime per la giornata di 13/03/2024";
    }

    void userReportsTitle()
    {
        QFETCH(double, fileAge);
        QFETCH(QString, title);
        if (fileAge >= 0) {
            QVERIFY(AppHarness::writeCacheFile(
                1234, 9, reportOfType(9), VirtualTime::now() - fileAge));
            // Makes the download fail so that the file written just above is shown. The downloaded
            // case skips this block and keeps the harness's report.
            m_h->answers.insert(QStringLiteral("1234_9"), LoopbackServer::Answer::withStatus(500));
        }
        QVERIFY(m_h->show(1234, 9));
        QCOMPARE(home()->labelLastUpdate()->text(), title);
        QVERIFY(!home()->labelLastUpdate()->isHidden());
    }

    void noReportsView()
    {
        m_h->answers.insert(
            QStringLiteral("1234_9"), xml(fixture(QStringLiteral("report_type9_empty.xml"))));
        QVERIFY(m_h->show(1234, 9));
        QCOMPARE(panelShown(), QStringLiteral("noReports"));
        UIView *empty = home()->noResultView();
        QCOMPARE(empty->frame(), QRectF(0, 100, 320, 311));
        QCOMPARE(empty->superview(), home()->mainView());
        // Found by position: the message is the first subview and the button the second. value()
        // returns null when there is none, which the check after it reports instead of crashing.
        const auto *message = qobject_cast<UILabel *>(empty->subviews().value(0));
        QVERIFY(message);
        QCOMPARE(message->text(),
            QStringLiteral("Non ci sono segnalazioni meteo recenti.\n Segnala tu il tempo!"));
        QCOMPARE(message->numberOfLines(), 2);
        auto *button = qobject_cast<UIButton *>(empty->subviews().value(1));
        QVERIFY(button);
        QCOMPARE(button->frame(), QRectF(90, 120, 140, 44));
        QCOMPARE(button->titleForState(UIControlStateNormal),
            NSLocalizedString(QStringLiteral("SegnalaMeteo")));

        // The button opens the report form on the more tab.
        m_h->window()->tapAtPoint(
            button->convertRectToView(button->bounds(), m_h->window()).center());
        // The last of the five tabs. The form receives the location with the tap: its lid and its
        // bare name, without the province that the header adds.
        QCOMPARE(m_h->app()->tabBarController()->selectedIndex(), 4);
        QCOMPARE(m_h->app()->currentLid(), 1234);
        QCOMPARE(m_h->app()->localitaSegnalazione(), QStringLiteral("Abbiategrasso"));

        // The next reset takes the view away.
        m_h->app()->tabBarController()->setSelectedIndex(0);
        // Needs the Home tab selected again first. The answer "sea", and not "several", shows that
        // the notice was removed and not merely covered.
        QVERIFY(m_h->show(2001, 1));
        QCOMPARE(panelShown(), QStringLiteral("sea"));
    }

    // ------------------------------------------------------------ reset

    void resetClearsThePreviousLocation()
    {
        // Starts from a report that fills the flag and the texts, so that finding them empty later
        // means they were cleared.
        QVERIFY(m_h->show(1234, 0));
        QVERIFY(!home()->flagIcon()->image().isNull());
        QVERIFY(!home()->flagMeteo().isEmpty());

        // A report without a flag, a description or a temperature.
        m_h->answers.insert(QStringLiteral("44_0"),
            xml(report(QStringLiteral("lid=\"44\" type=\"0\" nome=\"Ronco\" nid=\"IT\""),
                QStringLiteral("<situazione simbolo=\"1\"/>"))));
        QVERIFY(m_h->show(44, 0));
        QVERIFY(home()->flagMeteo().isEmpty());
        QVERIFY(home()->flagIcon()->image().isNull());
        QCOMPARE(home()->labelDescription()->text(), QString());
        QCOMPARE(home()->labelLastUpdate()->text(), QString());
        QCOMPARE(home()->labelTemperatura()->text(), QString());
        // The symbol is the one thing the bare report does give, code 1, and so the only weather
        // picture expected in the header.
        QVERIFY(sameImage(home()->simboloGrande()->image(), QStringLiteral("w1-big")));
        QVERIFY(home()->simboli().isEmpty());
        QVERIFY(home()->flags().isEmpty());
        QVERIFY(home()->soleLunaData().isEmpty());

        // A report without any current conditions shows no symbol either.
        m_h->answers.insert(QStringLiteral("45_0"),
            xml(report(QStringLiteral("lid=\"45\" type=\"0\" nome=\"Ronco\""))));
        QVERIFY(m_h->show(45, 0));
        QVERIFY(home()->simboloGrande()->image().isNull());
    }

    void descriptionWithTheFlagsText_data()
    {
        // The flag code comes with the conditions, while its wording comes from the table under
        // testi, looked up by the same id. Without a matching entry only the weather text remains,
        // with no trailing comma.
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("description");
        QTest::newRow("text for the code") << "<flag id=\"flag_gelo\">gelate</flag>"
                                           << "Sereno,gelate";
        QTest::newRow("no text for the code") << "<flag id=\"flag_vento\">vento forte</flag>"
                                              << "Sereno";
        QTest::newRow("no code table") << ""
                                       << "Sereno";
    }

    void descriptionWithTheFlagsText()
    {
        QFETCH(QString, codes);
        QFETCH(QString, description);
        m_h->answers.insert(QStringLiteral("48_0"),
            xml(report(QStringLiteral("lid=\"48\" type=\"0\" nome=\"Ronco\" nid=\"IT\""),
                QStringLiteral("<situazione simbolo=\"1\" flag=\"flag_gelo\"/>"
                               "<descrizione>Sereno</descrizione><testi>%1</testi>")
                    .arg(codes))));
        QVERIFY(m_h->show(48, 0));
        QCOMPARE(home()->labelDescription()->text(), description);
        // The picture depends on the code alone and must appear even in the rows where the text is
        // missing.
        QVERIFY(sameImage(home()->flagIcon()->image(), QStringLiteral("flag_geloBig")));
    }

    void resetBuildsTheEmptyPanel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<qreal>("headerHeight");
        QTest::newRow("city") << 0 << "days" << 121.0;
        QTest::newRow("sea") << 2 << "sea" << 121.0;
        QTest::newRow("snow") << 4 << "snow" << 121.0;
        QTest::newRow("road") << 5 << "roads" << 67.0;
        QTest::newRow("section") << 6 << "sections" << 67.0;
        QTest::newRow("toll booth") << 7 << "days" << 121.0;
        // No panel exists yet for webcams after a reset, unlike the other types here; a loaded
        // report does give one, as displayByType() shows.
        QTest::newRow("webcams") << 8 << "none" << 67.0;
        QTest::newRow("reports") << 9 << "reports" << 121.0;
    }

    void resetBuildsTheEmptyPanel()
    {
        QFETCH(int, type);
        QFETCH(QString, panel);
        QFETCH(qreal, headerHeight);
        QVERIFY(m_h->show(1234, 0));
        // Changes the type and resets without starting a load, which leaves the screen in the
        // state between a request and its answer. The city shown before gives the reset an old
        // panel to replace.
        home()->setCurrentType(type);
        home()->resetCentralView();
        QCOMPARE(panelShown(), panel);
        if (UIView *shown = panelView()) {
            // The new panel is already in place but transparent; after a finished load
            // displayByType() finds it at alpha 1.
            QCOMPARE(shown->alpha(), 0.0);
            QCOMPARE(shown->superview(), home()->mainView());
        }
        QCOMPARE(home()->headerView()->frame().height(), headerHeight);
        QVERIFY(home()->loadingIndicator()->isAnimating());
        QVERIFY(home()->labelLocalita()->isHidden());
        QVERIFY(home()->favMark()->isHidden());
        QVERIFY(home()->localita().isEmpty());
        // The reset re-arms the refresh timer.
        QCOMPARE(home()->timer()->fireDate(),
            NSDate::dateWithTimeIntervalSinceNow(home()->refreshTime()));
    }

    // A report of another type than the one asked for gets its own panel
    // before the panel is filled.
    void panelOfTheReportsType_data()
    {
        QTest::addColumn<int>("askedType");
        QTest::addColumn<int>("reportType");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<qreal>("headerHeight");
        QTest::newRow("city answered by a beach") << 0 << 1 << "sea" << 121.0;
        // Both types use the same kind of panel, so its class alone does not reveal a mistake. The
        // fourth row does, being visible only for type 3.
        QTest::newRow("beach answered by a surf spot") << 1 << 3 << "sea" << 121.0;
        QTest::newRow("road answered by a city") << 5 << 0 << "days" << 121.0;
        QTest::newRow("city answered by a ski resort") << 0 << 4 << "snow" << 121.0;
        QTest::newRow("city answered by a road section") << 0 << 6 << "sections" << 67.0;
        QTest::newRow("city answered by webcams") << 0 << 8 << "webcams" << 67.0;
    }

    void panelOfTheReportsType()
    {
        QFETCH(int, askedType);
        QFETCH(int, reportType);
        QFETCH(QString, panel);
        QFETCH(qreal, headerHeight);
        // The key carries the type that was asked for, the body a report of the other type. That
        // mismatch is the case under test.
        m_h->answers.insert(QStringLiteral("46_%1").arg(askedType), xml(reportOfType(reportType)));
        QVERIFY(m_h->show(46, askedType));
        // The type of the report wins over the one requested and is the current type from here on.
        QCOMPARE(home()->currentType(), reportType);
        QCOMPARE(panelShown(), panel);
        QCOMPARE(panelView()->alpha(), 1.0);
        QCOMPARE(home()->headerView()->frame().height(), headerHeight);
        if (SeaView *sea = home()->simpleView()) {
            QCOMPARE(sea->dayButtons().size(), int(home()->previsioniArray().size()));
            QCOMPARE(sea->fourthRow()->isHidden(), reportType != 3);
            // The walk wrote into the panel of the report's type.
            QVERIFY(!sea->ventoDescription()->text().isEmpty());
        }
        if (SnowView *snow = home()->snowView()) {
            QCOMPARE(snow->dayButtons().size(), int(home()->previsioniArray().size()));
            QCOMPARE(snow->neveValue()->text(), QStringLiteral("120 cm"));
        }
        if (TrattiTableViewController *sections = home()->trattiController())
            QCOMPARE(sections->giorni().size(), 3);
    }

    // ------------------------------------------------------ day buttons

    // The day buttons of the sea, snow and road-section panels name the
    // report's days: the report's date at noon plus whole days, whatever the
    // hour they are made at, across a change to summer time, and from
    // yesterday's cache file as the pages they open are titled.
    void dayButtonsNameTheReportsDays_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QDateTime>("madeAt");
        QTest::addColumn<double>("fileAge"); // hours; 0: downloaded
        QTest::addColumn<QDate>("firstDay");
        QTest::addColumn<QRectF>("firstFrame");
        QTest::addColumn<qreal>("stride");
        const QTimeZone rome("Europe/Rome");
        // Frames of the first button of each panel. The button at index i lies i strides further
        // right, so the third beach button starts at 14 + 2 * 60 = 134.
        const QRectF sea(14, 198, 50, 50), snow(5, 203, 44, 50), section(18, 218, 44, 70);
        // Half an hour after and half an hour before midnight: an error of a few hours in
        // computing the day would show as a wrong date at one end or the other.
        for (const QTime &t : { QTime(0, 30), QTime(23, 30) }) {
            const QString at = t.toString("hh:mm");
            QTest::newRow(qPrintable("beach at " + at))
                << 1 << QDateTime(kToday, t, rome) << 0.0 << kToday << sea << 60.0;
            QTest::newRow(qPrintable("ski resort at " + at))
                << 4 << QDateTime(kToday, t, rome) << 0.0 << kToday << snow << 53.0;
            QTest::newRow(qPrintable("road section at " + at))
                << 6 << QDateTime(kToday, t, rome) << 0.0 << kToday << section << 60.0;
        }
        // Summer time starts in the night to Sunday 31 March 2024.
        const QDate saturday(2024, 3, 30);
        // The Sunday has 23 hours. Adding 24 hours to 23:30 on Saturday gives 00:30 on Monday 1
        // April, so a second button made that way would skip Sunday 31.
        QTest::newRow("beach, the night before summer time")
            << 1 << QDateTime(saturday, QTime(23, 30), rome) << 0.0 << saturday << sea << 60.0;
        QTest::newRow("road section, the night before summer time")
            << 6 << QDateTime(saturday, QTime(23, 30), rome) << 0.0 << saturday << section << 60.0;
        // Fifteen hours before 10:00 is 19:00 of the day before, so the first button is expected
        // to name the 13th.
        QTest::newRow("beach from yesterday's file")
            << 1 << QDateTime(kToday, kMorning, rome) << 15.0 << kToday.addDays(-1) << sea << 60.0;
        QTest::newRow("ski resort from yesterday's file")
            << 4 << QDateTime(kToday, kMorning, rome) << 15.0 << kToday.addDays(-1) << snow << 53.0;
    }

    void dayButtonsNameTheReportsDays()
    {
        QFETCH(int, type);
        QFETCH(QDateTime, madeAt);
        QFETCH(double, fileAge);
        QFETCH(QDate, firstDay);
        QFETCH(QRectF, firstFrame);
        QFETCH(qreal, stride);
        // The harness made by init() stands at 10:00 and cannot serve here. It is released first,
        // so that it does not coexist with the one built for the row's own time.
        m_h.reset();
        m_h = std::make_unique<AppHarness>(madeAt.toMSecsSinceEpoch() / 1000.0);
        QVERIFY(m_h->launch());
        // This harness has not gone through the loop in init(), so the hint is marked as seen
        // again, for the one type this row shows.
        NSUserDefaults::standardUserDefaults()->setBoolForKey(
            true, QStringLiteral("fumettoVisto_%1").arg(type));
        if (fileAge > 0) {
            QVERIFY(AppHarness::writeCacheFile(
                1234, type, reportOfType(type), VirtualTime::now() - fileAge * 3600));
            m_h->answers.insert(
                QStringLiteral("1234_%1").arg(type), LoopbackServer::Answer::withStatus(503));
        }
        QVERIFY(m_h->show(1234, type));

        QList<UIButton *> buttons;
        if (type == 4)
            buttons = home()->snowView()->dayButtons();
        else if (type == 6)
            buttons = home()->trattiController()->dayButtons();
        else
            buttons = home()->simpleView()->dayButtons();
        // At least two, since with a single button neither the stride nor the step from one day to
        // the next would be tested.
        QVERIFY(buttons.size() >= 2);
        const QLocale italian(QStringLiteral("it_IT"));
        for (int i = 0; i < buttons.size(); ++i) {
            const QDate day = firstDay.addDays(i);
            QString weekday = italian.toString(day, QStringLiteral("ddd"));
            // The locale writes Italian weekdays in lower case, the buttons with a capital: 14
            // March becomes "Gio" above "14".
            weekday[0] = weekday[0].toUpper();
            QString title = weekday + '\n' + QString::number(day.day());
            // Titles of road sections end in two more line breaks; their buttons are 70 points
            // high instead of 50.
            if (type == 6)
                title += QStringLiteral("\n\n");
            QCOMPARE(buttons[i]->titleForState(UIControlStateNormal), title);
            QCOMPARE(buttons[i]->frame(), firstFrame.translated(stride * i, 0));
            // The tag equals the day's index in the report, not its date.
            QCOMPARE(buttons[i]->tag(), i);
        }
    }

    // ---------------------------------------------------------- images

    void imagesNamedByTheReport_data()
    {
        QTest::addColumn<QString>("flag");
        // The two picture columns differ because the day list uses the name as it is, while the
        // header needs a picture with Big at its end.
        QTest::addColumn<bool>("dayImage");
        QTest::addColumn<bool>("headerImage");
        QTest::newRow("weather flag") << "flag_vento" << true << true;
        // A name with a small picture but no large one: it appears in the day list and leaves the
        // header's badge empty.
        QTest::newRow("country flag") << "it" << true << false;
        QTest::newRow("unknown") << "flag_nessuno" << false << false;
        // From here on the names come from the report but are not plain picture names: a path, an
        // extension, a blank, another file's name, an accented letter. Each must give no picture
        // at all, in the list and in the header.
        QTest::newRow("path") << "../images/it" << false << false;
        QTest::newRow("extension") << "it.png" << false << false;
        QTest::newRow("blank") << "flag vento" << false << false;
        QTest::newRow("bundle file") << "Info" << false << false;
        QTest::newRow("accent") << "flagè" << false << false;
    }

    void imagesNamedByTheReport()
    {
        QFETCH(QString, flag);
        QFETCH(bool, dayImage);
        QFETCH(bool, headerImage);
        m_h->answers.insert(QStringLiteral("47_0"),
            xml(report(QStringLiteral("lid=\"47\" type=\"0\" nome=\"Ronco\" nid=\"IT\""),
                QStringLiteral("<situazione simbolo=\"x1\" flag=\"%1\"/><giorni>"
                               "<giorno numero=\"0\" simbolo=\"../w1\" flag=\"%1\"/>"
                               "</giorni>")
                    .arg(flag.toHtmlEscaped()))));
        QVERIFY(m_h->show(47, 0));
        const QList<FrontCell *> cells = dayCells();
        // Checked first because cells[0] is read right after it.
        QCOMPARE(cells.size(), 1);
        QCOMPARE(!cells[0]->flag()->image().isNull(), dayImage);
        QCOMPARE(!home()->flagIcon()->image().isNull(), headerImage);
        // Symbol codes are integers: "../w1" reads as 0, "x1" as 0; w0 is no picture.
        QVERIFY(cells[0]->symbol()->image().isNull());
        QVERIFY(home()->simboloGrande()->image().isNull());
    }

    // ------------------------------------------------------ granularity

    void granularityToggleReopensThePage()
    {
        QVERIFY(m_h->show(1234, 0));
        const int events = int(AppHarness::sectionEvents().size());
        // The first load has already made a request; clearing it lets the check below demand
        // exactly one for the toggle.
        m_h->server().clearRequests();
        // A page the reloaded report still has (a page past its last day
        // reopens on the last day).
        home()->setPrevisioniPage(1);
        home()->setPrevisione(1); // as the toggle does before
        // Starts the reload itself, which is why waitForLoad() follows and not show().
        home()->impostaDatoOrario();
        QVERIFY(m_h->waitForLoad());
        QCOMPARE(m_h->server().requestCount(), 1);
        // On the wire the hourly report of a city is asked for as type 10, although the screen
        // goes on treating it as type 0.
        QCOMPARE(
            QUrlQuery(m_h->server().lastRequest().query).queryItemValue(QStringLiteral("type")),
            QStringLiteral("10"));
        QCOMPARE(home()->labelLastUpdate()->text(), QStringLiteral("ore 11:50"));
        // The page set before the reload is open again afterwards, and the mark that requested the
        // reopening has been cleared.
        QCOMPARE(home()->previsioniPage(), 1);
        QVERIFY(!home()->updatePage());
        const QList<AnalyticsEvent> sent = AppHarness::sectionEvents();
        // Unlike a timed refresh, the toggle counts as an act of the user and sends one event, now
        // with the hourly section.
        QCOMPARE(sent.size(), events + 1);
        QCOMPARE(sent.last().path(), QStringLiteral("/application/Sezioni/Citta-oraria"));
    }

    // ------------------------------------------------------------- hint

    void hintShownOncePerType_data()
    {
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type");
        // The balloon sits higher under the small header: 50 against 90.
        QTest::addColumn<qreal>("y");
        QTest::newRow("full header") << 1234 << 0 << 90.0;
        QTest::newRow("small header") << 6001 << 5 << 50.0;
    }

    void hintShownOncePerType()
    {
        QFETCH(int, lid);
        QFETCH(int, type);
        QFETCH(qreal, y);
        // Takes back what init() marked, for this type only, so that the hint is due again.
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(
            QStringLiteral("fumettoVisto_%1").arg(type));
        QVERIFY(m_h->show(lid, type));
        UIView *balloon = home()->fumetto();
        QVERIFY(balloon);
        QCOMPARE(balloon->frame(), QRectF(35, y, 250, 50));
        QCOMPARE(balloon->alpha(), 1.0);
        QCOMPARE(balloon->superview(), home()->view());

        home()->hideFumetto();
        // Hiding the hint is what records it as seen. The flag is kept per type, so the other
        // types still show theirs.
        QVERIFY(NSUserDefaults::standardUserDefaults()->boolForKey(
            QStringLiteral("fumettoVisto_%1").arg(type)));
        QCOMPARE(balloon->alpha(), 0.0);
        VirtualTime::advance(200);
        QVERIFY(m_h->show(lid, type));
        QVERIFY(!home()->fumetto());

        // Seen stays seen in the next run: the defaults are read again from
        // the disk.
        NSUserDefaults::resetStandardUserDefaults();
        // Launches the same harness a second time instead of making a new one, so that the
        // defaults written before are there to be read. With the flag found on disk no hint may be
        // created.
        QVERIFY(m_h->launch());
        QVERIFY(m_h->show(lid, type));
        QVERIFY(!home()->fumetto());
    }
};

QTEST_MAIN(TestHomeDisplay)
#include "tst_homedisplay.moc"
