// The Home screen's road, road-section and user reports panels in the real
// application: what their rows and buttons show and what a tap opens.

#include "FrontCell.h"
#include "AppHarness.h"
#include "NSLocalizedString.h"
#include "NSUserDefaults.h"
#include "PrevisioniViewController.h"
#include "SegnalazioniCell.h"
#include "SegnalazioniTableViewController.h"
#include "StradeTableViewController.h"
#include "TrattiTableViewController.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UIStringDrawing.h"
#include "UITableView.h"

namespace {

// The header names UTF-8 because the bodies here are UTF-8 bytes with non-ASCII text in some of
// them, such as the degree sign in a temperature.
LoopbackServer::Answer xmlAnswer(const QByteArray &body)
{
    return LoopbackServer::Answer::ok(body, "text/xml; charset=utf-8");
}

// The road-section fixture with its day symbols replaced by `days`.
QByteArray sectionWithDays(const QStringList &days)
{
    // The fixture's own day elements go first, together with the white space before them, so that
    // the report ends up with exactly the days passed in. An empty list therefore gives a section
    // without days.
    QString body = QString::fromUtf8(fixture(QStringLiteral("report_type6.xml")));
    static const QRegularExpression existing(QStringLiteral("\\s*<giornaliero [^>]*/>"));
    body.remove(existing);
    QString rows;
    for (const QString &symbol : days)
        rows += QStringLiteral("<giornaliero simbolo=\"%1\"/>").arg(symbol);
    // The new rows go in just before the closing tag, after whatever the section already holds, in
    // the order of the list. That order is what dayButtons() later expects of the buttons.
    body.replace(QStringLiteral("</tratto_dati>"), rows + QStringLiteral("</tratto_dati>"));
    return body.toUtf8();
}

// Wraps report rows in a complete answer for location 1300 of type 9, so a test has to register
// the result under "1300_9". The rows must have their own placeholders filled before they come in,
// because the single arg() here fills nothing but the wrapper's %1.
QByteArray reportsWith(const QString &rows)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Tavrelo refresh=\"10\">"
                          "<localita lid=\"1300\" type=\"9\" nome=\"Abbiategrasso\" pid=\"MI\" "
                          "nid=\"IT\" capoluogo=\"0\" isNeve=\"0\" hasWebcam=\"0\" source=\"0\"/>"
                          "<situazione simbolo=\"3\" flag=\"\" temperatura=\"12°C\" "
                          "temperaturaF=\"54°F\"/><segnalazioni>%1</segnalazioni></Tavrelo>")
        .arg(rows)
        .toUtf8();
}

// The panels tested here keep their rows in section 0, so a row number is enough to name a cell.
NSIndexPath row(int i)
{
    return NSIndexPath::indexPathForRowInSection(i, 0);
}

// Returns the text of the first label in the header of section 0. The two bracketed texts stand
// for a table without a header and a header without a label, so a failed comparison shows which of
// them happened instead of an empty string.
QString headerText(UITableView *table)
{
    UIView *header = table->headerViewForSection(0);
    if (!header)
        return QStringLiteral("<none>");
    for (UIView *v : header->subviews()) {
        if (auto *label = qobject_cast<UILabel *>(v))
            return label->text();
    }
    return QStringLiteral("<no label>");
}

// Finds the day symbol by its exact frame, since the button may hold other image views. A changed
// symbol position gives nullptr here and fails the check in dayButtons(), even if the picture is
// still shown.
UIImageView *symbolOf(UIButton *button)
{
    for (UIView *v : button->subviews()) {
        if (auto *image = qobject_cast<UIImageView *>(v);
            image && image->frame() == QRectF(9, 45, 25, 25))
            return image;
    }
    return nullptr;
}

const UIColor kBlue = UIColor::colorWithRedGreenBlueAlpha(0.329, 0.571, 0.811, 1.0);

} // namespace

// Drives the whole application through AppHarness: a test registers answers, shows a location by
// id and type, then inspects the panel that the Home screen has opened. Qt Test runs init() and
// cleanup() around every test function and every data row, so settings, answers and the current
// location don't carry over in m_h. Answers have to be registered before the show() or tap that
// requests them.
class TestRoads : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppHarness> m_h;
    // Valid between init() and cleanup() only, because the harness owns the application it comes
    // from.
    MainViewController *home() const { return m_h->home(); }

    // Taps the middle of a row through the window, so the touch finds its view as a user's would.
    // The row's rectangle is in table coordinates and must be converted first. The clock step and
    // the wait let the tap take effect and a load it starts finish, so callers can check the Home
    // screen at once.
    void tap(UITableView *table, int index)
    {
        table->layoutIfNeeded();
        const QRectF rect = table->rectForRowAtIndexPath(row(index));
        m_h->window()->tapAtPoint(table->convertRectToView(rect, m_h->window()).center());
        VirtualTime::advance(1);
        m_h->waitForLoad();
    }

private slots:
    void init()
    {
        // Thursday 14 March 2024, late morning.
        m_h = std::make_unique<AppHarness>(
            VirtualTime::secondsOf(QDate(2024, 3, 14), QTime(11, 50)));
        // A failed check in init() makes Qt Test leave out the test function, so no test runs on
        // an application that did not launch.
        QVERIFY(m_h->launch());
        // No hint balloon over the panels.
        for (int type : { 5, 6, 9 }) {
            // The types are those of the three panels: 5 for a road, 6 for a section, 9 for user
            // reports. The flag for a road is thus "fumettoVisto_5". It has to be set before a
            // test calls show().
            NSUserDefaults::standardUserDefaults()->setBoolForKey(
                true, QStringLiteral("fumettoVisto_%1").arg(type));
        }
    }

    void cleanup() { m_h.reset(); }

    // ------------------------------------------------------------- road

    void roadListsItsSections_data()
    {
        QTest::addColumn<int>("unit");
        QTest::newRow("celsius") << 1;
        QTest::newRow("fahrenheit") << 2;
    }

    // Runs once per temperature unit with the same expected texts: the rows show what the report
    // says, so the setting must not change them.
    void roadListsItsSections()
    {
        QFETCH(int, unit);
        // The unit is set before the location is shown, so the panel is built under it.
        m_h->app()->setTemperatura(unit);
        QVERIFY(m_h->show(6001, 5));
        StradeTableViewController *roads = home()->stradeController();
        QVERIFY(roads);
        UITableView *table = roads->tableView();
        QCOMPARE(table->frame(), QRectF(0, 60, 320, 303));
        QCOMPARE(table->separatorColor(), kBlue);
        // Layout comes before the header and the cells are asked for, since a table creates its
        // visible views while laying out.
        table->layoutIfNeeded();

        // The header is a translated prefix followed by the road's short code, not by its name.
        QCOMPARE(headerText(table), NSLocalizedString(QStringLiteral("Tratti della")) + " A1");
        QCOMPARE(table->headerViewForSection(0)->frame().height(), 20.0);
        QCOMPARE(table->numberOfRowsInSection(0), 3);

        auto *second = qobject_cast<FrontCell *>(table->cellForRowAtIndexPath(row(1)));
        QVERIFY(second);
        QCOMPARE(second->day()->text(), QStringLiteral("Bologna - Firenze"));
        QVERIFY(second->day()->adjustsFontSizeToFitWidth());
        // The report's texts, minimum first, whatever the unit.
        QCOMPARE(second->temperature()->text(), QStringLiteral("3°C / 11°C"));
        QVERIFY(!second->symbol()->image().isNull());
        QVERIFY(second->flag()->image().isNull());
        QCOMPARE(second->accessoryType(), UITableViewCellAccessoryNone);
    }

    void tappedSectionOpensIt()
    {
        // The fixture describes section 7001. With its lid rewritten it can answer for 7002, the
        // id behind the second row. Answers are keyed "lid_type", so this one is used if the tap
        // asks for 7002 with type 6.
        m_h->answers.insert(QStringLiteral("7002_6"),
            xmlAnswer(fixture(QStringLiteral("report_type6.xml"))
                          .replace("lid=\"7001\"", "lid=\"7002\"")));
        QVERIFY(m_h->show(6001, 5));
        tap(home()->stradeController()->tableView(), 1);
        QCOMPARE(home()->currentLid(), 7002);
        QCOMPARE(home()->currentType(), 6);
        QVERIFY(home()->trattiController());
        // Opening the section takes the road panel away, so a controller pointer obtained before
        // the tap must not be used after it.
        QVERIFY(!home()->stradeController());
    }

    // Symbol codes of the road list are numbers: "03" and "3" both name w3.
    void sectionSymbolIsANumber()
    {
        // Row B has neither an id nor a numeric symbol. Nothing checks its cell, but it must not
        // keep the list from loading and laying out.
        m_h->answers.insert(QStringLiteral("6002_5"),
            xmlAnswer(QStringLiteral(
                "<?xml version=\"1.0\"?><Tavrelo refresh=\"20\"><localita lid=\"6002\" "
                "type=\"5\" nome=\"Tangenziale\" sigla=\"T1\" nid=\"IT\"/><tratti>"
                "<tratto id=\"1\" nome=\"A\" minima=\"1\" massima=\"2\" simbolo=\"03\"/>"
                "<tratto nome=\"B\" minima=\"1\" massima=\"2\" simbolo=\"x\"/></tratti></Tavrelo>")
                          .toUtf8()));
        QVERIFY(m_h->show(6002, 5));
        UITableView *table = home()->stradeController()->tableView();
        table->layoutIfNeeded();
        auto *first = qobject_cast<FrontCell *>(table->cellForRowAtIndexPath(row(0)));
        QVERIFY(first);
        QCOMPARE(first->symbol()->image().toQImage(), UIImage::imageNamed("w3").toQImage());
        // "T1" comes from the sigla attribute; the name "Tangenziale" must not appear in the
        // header.
        QCOMPARE(headerText(table), NSLocalizedString(QStringLiteral("Tratti della")) + " T1");
    }

    // --------------------------------------------------------- section

    void dayButtons_data()
    {
        QTest::addColumn<QStringList>("days");
        QTest::newRow("none") << QStringList();
        QTest::newRow("three, as many as the pages") << QStringList { "3", "10", "1" };
        QTest::newRow("four, more than the pages") << QStringList { "1", "3", "10", "3" };
        QTest::newRow("unknown symbol") << QStringList { "nope", "3" };
    }

    // Checks the row of day buttons for several numbers of days, then opens the last one. With no
    // days the list is empty, and both the loop and the final tap are passed over.
    void dayButtons()
    {
        QFETCH(QStringList, days);
        m_h->answers.insert(QStringLiteral("7001_6"), xmlAnswer(sectionWithDays(days)));
        QVERIFY(m_h->show(7001, 6));
        TrattiTableViewController *section = home()->trattiController();
        QVERIFY(section);
        QCOMPARE(section->view()->frame(), QRectF(0, 60, 320, 303));

        const QList<UIButton *> buttons = section->dayButtons();
        QCOMPARE(buttons.size(), days.size());
        for (int i = 0; i < buttons.size(); ++i) {
            UIButton *b = buttons.at(i);
            // Buttons stand 60 points apart and are 44 wide. The fourth one (i = 3) starts at 198
            // and ends at 242, still inside the 320-point view.
            QCOMPARE(b->frame(), QRectF(18 + 60 * i, 218, 44, 70));
            QCOMPARE(b->tag(), i);
            QCOMPARE(b->superview(), section->view());
            const QStringList lines = b->titleForState(UIControlStateNormal).split('\n');
            QCOMPARE(lines.size(), 4);
            // Days count on from the harness date, 14 March 2024, so the buttons read 14, 15, 16
            // and 17. They do not depend on the symbols in the report.
            QCOMPARE(lines.at(1), QString::number(QDate(2024, 3, 14).addDays(i).day()));
            QCOMPARE(lines.at(0).left(1), lines.at(0).left(1).toUpper());
            // Weekday and day of the month on lines of their own.
            b->layoutIfNeeded();
            QVERIFY2(b->titleLabel()->frame().height()
                    >= 2 * UIStringDrawing::lineHeight(b->titleLabel()->font()),
                qPrintable(QString::number(b->titleLabel()->frame().height())));
            UIImageView *symbol = symbolOf(b);
            QVERIFY(symbol);
            // For "nope" there is no image "wnope", so the button must still exist with an empty
            // symbol view.
            const UIImage expected = UIImage::imageNamed("w" + days.at(i));
            QCOMPARE(symbol->image().isNull(), expected.isNull());
            if (!expected.isNull())
                QCOMPARE(symbol->image().toQImage(), expected.toQImage());
        }

        // The last button opens its day's page; a day beyond the report's
        // forecast pages opens the last page, never an empty one.
        if (!buttons.isEmpty()) {
            buttons.last()->sendActionsForControlEvents(UIControlEventTouchUpInside);
            VirtualTime::advance(1);
            const int pages = int(home()->previsioniArray().size());
            // With three forecast pages, four buttons give min(4, 3) - 1 = 2, the last page, while
            // two buttons give page 1. Page numbers start at 0.
            QCOMPARE(home()->previsioniPage(), qMin(int(buttons.size()), pages) - 1);
            auto *shown = qobject_cast<PrevisioniViewController *>(
                home()->navigationController()->topViewController());
            QVERIFY(shown);
            QCOMPARE(shown->currentPage(), home()->previsioniPage());
            QVERIFY(shown->panelViewAtPage(shown->currentPage()));
        }
    }

    void boothList()
    {
        QVERIFY(m_h->show(7001, 6));
        TrattiTableViewController *section = home()->trattiController();
        UITableView *table = section->tableview();
        QCOMPARE(table->superview(), section->view());
        // The table ends at 210 and the day buttons start at 218 in the same view, so a taller
        // table would run into them.
        QCOMPARE(table->frame(), QRectF(0, 0, 320, 210));
        QCOMPARE(table->separatorColor(), kBlue);
        table->layoutIfNeeded();
        QCOMPARE(headerText(table), NSLocalizedString(QStringLiteral("Caselli di questo tratto")));
        QCOMPARE(table->numberOfRowsInSection(0), 3);
        UITableViewCell *cell = table->cellForRowAtIndexPath(row(2));
        QVERIFY(cell);
        QCOMPARE(cell->textLabel()->text(), QStringLiteral("Piacenza Nord"));
        QCOMPARE(cell->textLabel()->textColor(), UIColor::whiteColor());
        QCOMPARE(cell->textLabel()->highlightedTextColor(), UIColor::blackColor());
        QCOMPARE(cell->selectionStyle(), UITableViewCellSelectionStyleGray);
    }

    void tappedBoothOpensIt()
    {
        QVERIFY(m_h->show(7001, 6));
        // The second booth has id 8002 and type 7. That type is shown by another controller, which
        // is why the section's accessor must be null afterwards.
        tap(home()->trattiController()->tableview(), 1);
        QCOMPARE(home()->currentLid(), 8002);
        QCOMPARE(home()->currentType(), 7);
        QVERIFY(!home()->trattiController());
        QVERIFY(home()->tableviewController());
    }

    // A row without its id asks for no location: the Home screen goes back
    // to its own choice, never asks the service for id 0.
    void rowWithoutIdOpensNoLocation_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("report");
        QTest::newRow("section") << 5
                                 << "<tratti><tratto nome=\"A\" minima=\"1\" massima=\"2\" "
                                    "simbolo=\"3\"/></tratti>";
        QTest::newRow("booth") << 6 << "<tratto_dati><casello nome=\"Lodi\"/></tratto_dati>";
    }

    void rowWithoutIdOpensNoLocation()
    {
        QFETCH(int, type);
        QFETCH(QString, report);
        m_h->answers.insert(QStringLiteral("6100_%1").arg(type),
            xmlAnswer(QStringLiteral("<?xml version=\"1.0\"?><Tavrelo refresh=\"20\"><localita "
                                     "lid=\"6100\" type=\"%1\" nome=\"Strada\" sigla=\"S1\" "
                                     "nid=\"IT\"/>%2</Tavrelo>")
                          .arg(type)
                          .arg(report)
                          .toUtf8()));
        QVERIFY(m_h->show(6100, type));
        UITableView *table = type == 5 ? home()->stradeController()->tableView()
                                       : home()->trattiController()->tableview();
        // The requests made while showing the location are counted first, so the loop below looks
        // only at those that the tap caused.
        const qsizetype before = m_h->server().requests().size();
        QSignalSpy loads(home(), &MainViewController::loadRequested);
        tap(table, 0);
        const QList<LoopbackServer::Request> requests = m_h->server().requests();
        for (qsizetype i = before; i < requests.size(); ++i)
            QVERIFY(QUrlQuery(requests.at(i).query).queryItemValue("id") != "0");
        // The tap still leads to exactly one load, for the location that the Home screen picks
        // itself.
        QCOMPARE(loads.size(), 1);
        // The Home screen's own choice (the last location shown).
        QVERIFY(home()->currentLid() != 0);
    }

    // ---------------------------------------------------------- reports

    void reportRows_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("hasImage");
        QTest::newRow("celsius") << 1 << "3" << true;
        QTest::newRow("fahrenheit setting") << 2 << "4" << true;
        // The code is used as written: "03" names w03, which the bundle lacks.
        QTest::newRow("leading zero") << 1 << "03" << false;
        QTest::newRow("not a name") << 1 << "../w3" << false;
    }

    void reportRows()
    {
        QFETCH(int, unit);
        QFETCH(QString, symbol);
        QFETCH(bool, hasImage);
        m_h->app()->setTemperatura(unit);
        // The symbol is put into the rows before reportsWith() wraps them. Only the first row
        // carries the tested symbol; the second is there to give the list a length of two.
        m_h->answers.insert(QStringLiteral("1300_9"),
            xmlAnswer(reportsWith(QStringLiteral("<segnalazione ora=\"10:15\" reporter=\"Giulia\" "
                                                 "temperatura=\"11°C\" simbolo=\"%1\"/>"
                                                 "<segnalazione ora=\"09:40\" reporter=\"Marco\" "
                                                 "temperatura=\"10°C\" simbolo=\"1\"/>")
                                      .arg(symbol))));
        QVERIFY(m_h->show(1300, 9));
        SegnalazioniTableViewController *reports = home()->segnalazioniController();
        QVERIFY(reports);
        UITableView *table = reports->tableView();
        QCOMPARE(table->frame(), QRectF(0, 95, 320, 267));
        QCOMPARE(table->separatorColor(), kBlue);
        table->layoutIfNeeded();
        QCOMPARE(table->numberOfRowsInSection(0), 2);
        auto *cell = qobject_cast<SegnalazioniCell *>(table->cellForRowAtIndexPath(row(0)));
        QVERIFY(cell);
        QCOMPARE(cell->ora()->text(), QStringLiteral("10:15"));
        QCOMPARE(cell->reporter()->text(), QStringLiteral("Giulia"));
        // The text stays in Celsius for the Fahrenheit row as well, since it is taken from the
        // report as it stands.
        QCOMPARE(cell->temperatura()->text(), QStringLiteral("11°C"));
        // "../w3" must give no image although w3 exists: the code is a name and not a path.
        QCOMPARE(cell->simbolo()->image().isNull(), !hasImage);
        // The columns run from 10 to 60, 70 to 220, 221 to 271 and 282 to 307, so they do not
        // overlap and fit the 320-point width.
        QCOMPARE(cell->ora()->frame(), QRectF(10, 0, 50, 44));
        QCOMPARE(cell->reporter()->frame(), QRectF(70, 0, 150, 44));
        QCOMPARE(cell->temperatura()->frame(), QRectF(221, 0, 50, 44));
        QCOMPARE(cell->simbolo()->frame(), QRectF(282, 10, 25, 25));
    }

    void tappedReportDoesNothing()
    {
        QVERIFY(m_h->show(1234, 9));
        SegnalazioniTableViewController *reports = home()->segnalazioniController();
        QVERIFY(reports);
        UITableView *table = reports->tableView();
        tap(table, 1);
        QCOMPARE(home()->currentLid(), 1234);
        QCOMPARE(home()->currentType(), 9);
        // The same controller object must still be there, which shows that the tap did not rebuild
        // the panel.
        QCOMPARE(home()->segnalazioniController(), reports);
        UITableViewCell *cell = table->cellForRowAtIndexPath(row(1));
        QVERIFY(cell);
        QCOMPARE(cell->selectionStyle(), UITableViewCellSelectionStyleNone);
    }

    // ------------------------------------------------------ screenshots

    void screenshot_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("lid");
        QTest::addColumn<int>("type");
        QTest::newRow("road") << "roads-road" << 6001 << 5;
        QTest::newRow("section") << "roads-section" << 7001 << 6;
        QTest::newRow("reports") << "roads-reports" << 1234 << 9;
    }

    void screenshot()
    {
        QFETCH(QString, file);
        QFETCH(int, lid);
        QFETCH(int, type);
        // Pictures are written only when this variable names a folder; a normal run skips these
        // rows.
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            QSKIP("TAVRELO_TEST_OUTPUT is not set");
        QVERIFY(m_h->show(lid, type));
        VirtualTime::advance(1);
        QVERIFY(QDir().mkpath(out));
        const QString path = QDir(out).filePath(file + QStringLiteral(".png"));
        QVERIFY(m_h->window()->grabPng(path, 2));
        // The window is 320 by 480 points and is drawn at scale 2, which gives 640 by 960 pixels.
        QCOMPARE(QImage(path).size(), QSize(640, 960));
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included here, after
// the class.
QTEST_MAIN(TestRoads)
#include "tst_roads.moc"
