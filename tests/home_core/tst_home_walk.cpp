// The walk of the Home report over small documents: runs, start marks, the
// working row, containers of any name, the code tables, the header fields
// and the sea and snow panels; and documents that are broken on purpose.

#include "Fixtures.h"
#include "MainViewController.h"
#include "NSBundle.h"
#include "ReportRow.h"
#include "SeaView.h"
#include "SnowView.h"
#include "TavreloAppDelegate.h"
#include "TestHome.h"
#include "TrattiTableViewController.h"
#include "UIApplication.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "VirtualTime.h"

#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// A row as its values in the order of their keys: "1" for <giorno n="1"/>.
QString rowValues(const QVariant &row)
{
    // The row is normally a ReportRow inside a variant, so toMap() goes through its conversion to
    // a dictionary. QVariantMap iterates in ascending key order, so the text does not depend on
    // the attribute order in the document.
    const QVariantMap map = row.toMap();
    QStringList values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values << it.value().toString();
    return values.join(QLatin1Char(','));
}

// Rows are joined with a bar and the values inside a row with a comma, so two rows of one
// attribute read "1|2". An empty list gives an empty string, which is why field() answers "none"
// when there is no list.
QString rows(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &row : list)
        out << rowValues(row);
    return out.join(QLatin1Char('|'));
}

// The brackets keep a page without rows visible: an empty page followed by one holding a reads
// "[][a]". No pages at all give an empty string.
QString pages(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &page : list) {
        QStringList inPage;
        for (const QVariant &row : page.toList())
            inPage << rowValues(row);
        out << QLatin1Char('[') + inPage.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return out.join(QString());
}

// Pairs come out sorted by key as text, not in document order. An empty map gives an empty string,
// so a missing record and an empty one read alike.
QString pairs(const QVariantMap &map)
{
    QStringList out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out << it.key() + QLatin1Char('=') + it.value().toString();
    return out.join(QLatin1Char(','));
}

// Puts a body under the root element. Documents that test the root's own attributes, such as
// refresh, write the root out themselves.
QByteArray report(const QByteArray &body)
{
    return "<Tavrelo>" + body + "</Tavrelo>";
}

} // namespace

// QtTest calls init() and cleanup() around each data row, so a row starts with a new home, clock
// and delegate, and builds its own screen through screen(). The only state carried between walks
// is what one test function makes by walking twice on the same screen.
class TestHomeWalk : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    // The members are declared in the order they are created, so implicit destruction also runs
    // from the screen back to the home, the same order cleanup() uses.
    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<TavreloAppDelegate> m_app;
    std::unique_ptr<MainViewController> m_screen;

    // The screen with its view and every panel the walk writes into. Its
    // first load waits for a position that never comes (no position source,
    // and virtual time stands still), so nothing else touches the screen.
    MainViewController *screen()
    {
        // The test object owns the screen. Callers get a plain pointer that is valid until
        // cleanup() resets this member.
        m_screen = std::make_unique<MainViewController>();
        // Called for its effect alone, with the result dropped: the view has to be there before
        // the panels are added to it and before field() reads its labels.
        m_screen->view();
        // Sea and snow panels are both put on the screen, so a small document that names no
        // location type can still fill either one.
        auto *sea = new SeaView(QRectF(0, 100, 320, 263));
        auto *snow = new SnowView(QRectF(0, 95, 320, 268));
        auto *section = new TrattiTableViewController(m_screen.get());
        m_screen->mainView()->addSubview(sea);
        m_screen->mainView()->addSubview(snow);
        m_screen->setSimpleView(sea);
        m_screen->setSnowView(snow);
        // This controller receives the day rows of a document whose main row list is taken by
        // something else, such as toll booths. The "giorni" field reads them back through it.
        m_screen->setTrattiController(section);
        return m_screen.get();
    }

    // Turns one part of the screen into text, so that a single test function can check any of them
    // from a data row. The name must be one of those compared below; any other comes back as an
    // "unknown field" text, so a mistyped name shows up in the failure message.
    QString field(MainViewController *s, const QString &name)
    {
        // hasTableData() separates "no list was found" from "the list is empty": the first reads
        // "none", the second an empty string.
        if (name == "table")
            return s->hasTableData() ? rows(s->tableData()) : QStringLiteral("none");
        if (name == "pages")
            return pages(s->previsioniArray());
        // The controller is tested before it is asked for its days, because fixture walks may
        // leave the screen in a state where it has none.
        if (name == "giorni")
            return s->trattiController() && s->trattiController()->hasGiorni()
                ? rows(s->trattiController()->giorni())
                : QStringLiteral("none");
        if (name == "localita")
            return pairs(s->localita());
        if (name == "simboli")
            return pairs(s->simboli());
        if (name == "flags")
            return pairs(s->flags());
        if (name == "soleLuna")
            return pairs(s->soleLunaData());
        if (name == "refresh")
            return QString::number(s->refreshTime());
        if (name == "description")
            return s->labelDescription()->text();
        if (name == "lastUpdate")
            return s->labelLastUpdate()->text();
        if (name == "temperature")
            return s->labelTemperatura()->text();
        if (name == "info")
            return s->infoString().isNull() ? QStringLiteral("none") : s->infoString();
        // A null code means no flag and reads "none". The test is isNull() and not isEmpty(), so
        // an empty but non-null code would show up as a difference.
        if (name == "flagMeteo")
            return s->flagMeteo().isNull() ? QStringLiteral("none") : s->flagMeteo();
        // The expected text follows this order: wind description, wind value, sea description,
        // wave height, water temperature, wave period. A blank label leaves nothing between two
        // slashes, so a value that lands in the wrong label changes the result.
        if (name == "sea")
            return QStringList { s->simpleView()->ventoDescription()->text(),
                s->simpleView()->ventoValue()->text(), s->simpleView()->mareDescription()->text(),
                s->simpleView()->mareValue()->text(), s->simpleView()->acquaValue()->text(),
                s->simpleView()->periodoValue()->text() }
                .join(QLatin1Char('/'));
        if (name == "snow")
            return QStringList { s->snowView()->neveValue()->text(),
                s->snowView()->aggiornamentoValue()->text(),
                s->snowView()->impiantiValue()->text() }
                .join(QLatin1Char('/'));
        return QStringLiteral("unknown field ") + name;
    }

private slots:
    void initTestCase()
    {
        // Several expected texts are Italian, such as "ore 11:45" and "Aperti 12 su 30", so the
        // language is fixed instead of taken from the machine.
        NSBundle::setLanguage(QStringLiteral("it"));
        // The factory answers nullptr whoever asks, so no position source is made during this
        // class. It is set once, before the first screen exists.
        CLLocationManager::setSourceFactory([](QObject *) { return nullptr; });
    }

    // An empty factory replaces the one set in initTestCase(), so the setting does not outlast
    // this class.
    void cleanupTestCase() { CLLocationManager::setSourceFactory({}); }

    void init()
    {
        // The home and the clock are in place before the delegate is built, and the delegate is
        // registered before a test builds its screen, so nothing made later starts from the real
        // home or the real time.
        m_home = std::make_unique<TestHome>();
        m_time = std::make_unique<VirtualTime>(QDate(2024, 3, 7), QTime(12, 0));
        m_app = std::make_unique<TavreloAppDelegate>();
        UIApplication::sharedApplication()->setDelegate(m_app.get());
    }

    void cleanup()
    {
        // The screen goes first, while the delegate and the clock it may still use exist. The
        // shared application then lets go of the delegate before the delegate is deleted, so it
        // never holds a dangling pointer.
        m_screen.reset();
        UIApplication::sharedApplication()->setDelegate(nullptr);
        m_app.reset();
        // seaPanelUnits() may have switched to English. Resetting here also covers a failed check,
        // which returns from the test function early but still leads to cleanup().
        NSBundle::setLanguage(QStringLiteral("it"));
        m_time.reset();
        m_home.reset();
    }

    // One document, one field of what the walk made of it.
    void walk_data()
    {
        // Values are streamed in the order of these columns: the whole document, a name that
        // field() knows, and the text expected in the notation of the helpers above.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");

        // Forecast pages.
        const QByteArray twoPages = report("<c><previsione g='0'><riga n='a'/><riga n='b'/>"
                                           "<riga n='c'/></previsione><previsione g='1'>"
                                           "<riga n='d'/><riga n='e'/></previsione></c>");
        // The split follows the parent element and not a fixed page size: three rows under the
        // first previsione and two under the second give "[a,b,c][d,e]".
        QTest::newRow("pages of three and two rows") << twoPages << "pages"
                                                     << "[a,b,c][d,e]";
        // Attributes open a page, but two of them on one element must not open two: the result is
        // "[a]" and not "[a][a]" or "[][a]".
        QTest::newRow("page with two attributes is one page")
            << report("<c><previsione a='1' b='2'><riga n='a'/></previsione></c>") << "pages"
            << "[a]";
        QTest::newRow("page without rows still counts")
            << report("<c><previsione g='0'/><previsione g='1'><riga n='a'/></previsione></c>")
            << "pages"
            << "[][a]";
        // The page opened by the first previsione stays the current one, so x and y land in it.
        // The expected page is a, x, y: there is no second page, and b is no longer there.
        QTest::newRow("previsione without attributes opens no page")
            << report("<c><previsione g='0'><riga n='a'/><riga n='b'/></previsione>"
                      "<previsione><riga n='x'/><riga n='y'/></previsione></c>")
            << "pages"
            << "[a,x,y]";
        // The counterpart of the case above: no earlier page is open, so the row x has nowhere to
        // go and the page list stays empty.
        QTest::newRow("rows without any page are discarded")
            << report("<c><previsione><riga n='x'/></previsione></c>") << "pages"
            << "";
        // Here the pages are direct children of the root with nothing after them, which shows that
        // the last page is kept when the list of children simply ends.
        QTest::newRow("pages standing last among the root's children") << report(
            "<localita lid='1'/><previsione g='0'><riga n='a'/></previsione>"
            "<previsione g='1'><riga n='b'/></previsione>") << "pages"
                                                                       << "[a][b]";

        // The row list.
        QTest::newRow("days in a container, the last one included")
            << report("<giorni><giorno n='1'/><giorno n='2'/><giorno n='3'/></giorni>") << "table"
            << "1|2|3";
        // An element without attributes yields no row, and it does not end the list either: the
        // day after it still follows as "1|2".
        QTest::newRow("a day without attributes is passed over")
            << report("<giorni><giorno n='1'/><giorno/><giorno n='2'/></giorni>") << "table"
            << "1|2";
        // The foreign element x parts the days into two runs, but both have the same parent, so
        // the second run is added to the first. A new parent, as in the next case, starts the list
        // afresh.
        QTest::newRow("two runs of one kind in one list count as one")
            << report("<g><giorno n='1'/><x/><giorno n='2'/></g>") << "table"
            << "1|2";
        QTest::newRow("a new list replaces the row list")
            << report("<a><tratto n='1'/></a><b><tratto n='2'/><tratto n='3'/></b>") << "table"
            << "2|3";
        QTest::newRow("only toll booths, the last one included")
            << report("<c><casello n='1'/><casello n='2'/><casello n='3'/></c>") << "table"
            << "1|2|3";
        // Booths and days share one parent. The booths must stay in the main list while the days
        // go to the section controller; if the days replaced the list, "table" would read "3|4"
        // instead of "1|2".
        const QByteArray boothsThenDays = report(
            "<c><casello n='1'/><casello n='2'/><giornaliero s='3'/><giornaliero s='4'/></c>");
        QTest::newRow("toll booths then days: booths") << boothsThenDays << "table"
                                                       << "1|2";
        QTest::newRow("toll booths then days: days") << boothsThenDays << "giorni"
                                                     << "3|4";
        // The element z ends the run of days without bringing a row. The days collected so far
        // must still be delivered, with nothing added.
        QTest::newRow("a sibling without attributes after the days")
            << report("<c><giornaliero s='1'/><giornaliero s='2'/><z/></c>") << "giorni"
            << "1|2";
        QTest::newRow("user reports")
            << report("<s><segnalazione r='a'/><segnalazione r='b'/></s>") << "table"
            << "a|b";
        QTest::newRow("webcams keep entities as written")
            << report("<w><webcam nome='Naviglio &amp; ponte'/></w>") << "table"
            << "Naviglio &amp; ponte";
        // Strict XML forbids a repeated attribute, but the walk accepts the document and the later
        // value wins: n='1' n='2' gives 2.
        QTest::newRow("a repeated attribute reads as its last value")
            << report("<giorni><giorno n='1' n='2'/></giorni>") << "table"
            << "2";
        // A document with a location but no list must leave the screen without a row list, which
        // reads "none" and not as an empty list.
        QTest::newRow("no list element: no row list") << report("<localita lid='1'/>") << "table"
                                                      << "none";

        // The location record.
        QTest::newRow("second localita alone forms the record")
            << report("<localita lid='1' nome='A' nid='IT'/><localita lid='2' nome='B'/>")
            << "localita"
            << "lid=2,nome=B";
        // The record is found two unknown containers down, so its position in the tree does not
        // matter.
        QTest::newRow("localita at any depth")
            << report("<x><y><localita lid='7'/></y></x>") << "localita"
            << "lid=7";
        QTest::newRow("entities stay as written")
            << report("<localita nome='Caff&#232; &gt; Bar'/>") << "localita"
            << "nome=Caff&#232; &gt; Bar";
        QTest::newRow("no localita: no record") << report("<situazione simbolo='1'/>") << "localita"
                                                << "";

        // Code tables.
        QTest::newRow("one symbol with two codes")
            << report("<testi><simbolo a='1' b='101'>Sereno</simbolo></testi>") << "simboli"
            << "1=Sereno,101=Sereno";
        // Tables are replaced and not merged: code 1 from the first testi is gone and only 2=Due
        // is left.
        QTest::newRow("a second testi starts new tables") << report(
            "<testi><simbolo a='1'>Uno</simbolo></testi>"
            "<testi><simbolo a='2'>Due</simbolo></testi>") << "simboli"
                                                          << "2=Due";
        // Flags have a table of their own beside the symbols, keyed in the same way by attribute
        // value with the element text as the entry.
        QTest::newRow("flags follow testi")
            << report("<testi><flag a='flag_vento'>vento forte</flag></testi>") << "flags"
            << "flag_vento=vento forte";
        // On a new screen no testi has opened a table, so the symbol is dropped.
        // stateAcrossWalks() shows the other case, where an earlier walk has left its mark.
        QTest::newRow("symbols without testi are discarded")
            << report("<simbolo a='1'>Uno</simbolo>") << "simboli"
            << "";
        QTest::newRow("sun and moon")
            << report("<effemeridi sole_sorge='06:32' fase='piena'/>") << "soleLuna"
            << "fase=piena,sole_sorge=06:32";

        // The refresh period (300 s before the walk).
        QTest::newRow("refresh 15 is 900 s") << QByteArray("<Tavrelo refresh='15'/>") << "refresh"
                                             << "900";
        QTest::newRow("no refresh keeps the period") << QByteArray("<Tavrelo/>") << "refresh"
                                                     << "300";
        // The attribute is in minutes, and 0 would give a period of 0 s. The value is refused and
        // the 300 s stay.
        QTest::newRow("refresh 0 keeps the period")
            << QByteArray("<Tavrelo refresh='0'/>") << "refresh"
            << "300";
        QTest::newRow("negative refresh keeps the period")
            << QByteArray("<Tavrelo refresh='-5'/>") << "refresh"
            << "300";
        // One minute past the limit: 1441 minutes would be 86460 s, so the old period stays.
        QTest::newRow("refresh beyond a day keeps the period")
            << QByteArray("<Tavrelo refresh='1441'/>") << "refresh"
            << "300";
        // The limit itself is accepted: 1440 x 60 = 86400 s.
        QTest::newRow("refresh of a whole day")
            << QByteArray("<Tavrelo refresh='1440'/>") << "refresh"
            << "86400";
        QTest::newRow("refresh that is no number keeps the period")
            << QByteArray("<Tavrelo refresh='abc'/>") << "refresh"
            << "300";

        // Header fields.
        QTest::newRow("description text")
            << report("<descrizione>Sereno &gt; ovunque</descrizione>") << "description"
            << "Sereno &gt; ovunque";
        // Inside CDATA the characters <b> are plain text, so they reach the label unchanged and
        // open no element.
        QTest::newRow("CDATA counts as text")
            << report("<descrizione><![CDATA[a <b> c]]></descrizione>") << "description"
            << "a <b> c";
        QTest::newRow("last update") << report("<lastUpdate>11:45</lastUpdate>") << "lastUpdate"
                                     << "ore 11:45";
        // The document carries both units and this row sets none, so the choice of Celsius comes
        // from the newly built delegate.
        QTest::newRow("temperature in Celsius")
            << report("<situazione temperatura='12°C' temperaturaF='54°F'/>") << "temperature"
            << "12°C";
        QTest::newRow("surf text")
            << report("<descrizioneSpotSurf>Reef</descrizioneSpotSurf>") << "info"
            << "Reef";
        QTest::newRow("flag code") << report("<situazione flag='flag_vento'/>") << "flagMeteo"
                                   << "flag_vento";
        // An attribute that is present but empty counts as no flag: the code becomes null, which
        // field() shows as "none".
        QTest::newRow("empty flag clears the code")
            << report("<situazione flag=''/>") << "flagMeteo"
            << "none";

        // Panels: each display from its own element.
        QTest::newRow("wind, sea and water in one list")
            << report("<vento descrizione='Brezza' direzione='SW' velocita='8 nodi' "
                      "velocitaKM='15 km/h'/><mare descrizione='Calmo' altezzaOnda='0.3 m' "
                      "periodo_onda='4 s'/><acqua temperatura='21°C'/>")
            << "sea"
            << "Brezza/SW 8 nodi/Calmo/0.3 m/21°C/4 s";
        // The vento element stands between two day containers. It goes to the sea panel and leaves
        // the row list alone, so the list holds just the day of the second container.
        QTest::newRow("sea rows between day rows")
            << report("<g><giorno n='1'/></g><vento descrizione='Brezza'/><g><giorno n='2'/></g>")
            << "table"
            << "2";
        QTest::newRow("snow report")
            << report("<neve neveAlSuolo='120 cm' update='oggi' impianti_status='1' "
                      "impianti_tot='30' impianti_aperti='12'/>")
            << "snow"
            << "120 cm/oggi/Aperti 12 su 30";
        // Status 0 gives the "not available" text instead of lift counts. The missing update
        // attribute leaves its label blank, hence the two slashes in a row.
        QTest::newRow("snow without lift data")
            << report("<neve neveAlSuolo='5 cm' impianti_status='0'/>") << "snow"
            << "5 cm//Non disponibile";
    }

    void walk()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        MainViewController *s = screen();
        s->parseAndWalk(xml);
        // The local variable fetched from the data row hides the member function of the same name,
        // so the call needs this->.
        QCOMPARE(this->field(s, field), expected);
    }

    // A row reads its element when asked, after the walk has let the
    // document go: by key, or as the dictionary that the panels read.
    void rowsReadTheirElement()
    {
        MainViewController *s = screen();
        s->parseAndWalk(report("<giorni><giorno numero='0' max='14°C' flag=''/></giorni>"));
        // value(0) gives an invalid variant if the list is empty, so the type check below fails
        // cleanly where indexing would be out of range.
        const QVariant held = s->tableData().value(0);
        QCOMPARE(held.metaType(), QMetaType::fromType<ReportRow>());
        const ReportRow row = held.value<ReportRow>();
        QCOMPARE(row.value(u"max"), QStringLiteral("14°C"));
        // value() returns an empty string both for an attribute written as '' and for one that is
        // absent. Only contains() tells flag, which is there, from min, which is not.
        QVERIFY(row.contains(u"flag"));
        QVERIFY(!row.contains(u"min"));
        QVERIFY(row.value(u"min").isEmpty());
        const QVariantMap map { { "numero", "0" }, { "max", "14°C" }, { "flag", "" } };
        QCOMPARE(held.toMap(), map);
        // The keys come sorted, as in a QVariantMap: flag, max, numero, although the document
        // writes numero first.
        QCOMPARE(row.keys(), map.keys());
        QVERIFY(!row.isEmpty());
        QVERIFY(ReportRow().isEmpty());
    }

    // The start marks and the flag code outlive a walk; a report without a
    // flag does not keep the previous location's.
    void stateAcrossWalks()
    {
        MainViewController *s = screen();
        // The empty testi fills no table but leaves its start mark, which the second walk below
        // depends on.
        s->parseAndWalk(report("<testi/><situazione flag='flag_vento' simbolo='3'/>"));
        QCOMPARE(s->flagMeteo(), QStringLiteral("flag_vento"));
        QVERIFY(!s->flagIcon()->image().isNull());
        QVERIFY(!s->simboloGrande()->image().isNull());

        // The start marks set by the first walk open the tables of this one.
        s->parseAndWalk(report("<situazione simbolo='3'/><simbolo a='4'>Nuvoloso</simbolo>"));
        // In a first walk this symbol would be dropped for want of testi; here the kept mark lets
        // it in.
        QCOMPARE(s->simboli(), (QVariantMap { { "4", "Nuvoloso" } }));
        // This situazione has no flag attribute at all. Both the code and the icon from the first
        // walk must go, or the flag would appear on another location's report.
        QVERIFY(s->flagMeteo().isNull());
        QVERIFY(s->flagIcon()->image().isNull());
    }

    void seaPanelUnits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("seaWind");
        QTest::addColumn<int>("temperature");
        QTest::addColumn<QByteArray>("acqua");
        QTest::addColumn<QString>("wind");
        QTest::addColumn<QString>("water");

        // Both units are given with different values, so the text on the label shows which
        // attribute was read.
        const QByteArray water = "<acqua temperatura='21°C' temperaturaF='70°F'/>";
        // Wind setting 2 reads velocita and 1 reads velocitaKM; temperature setting 1 reads
        // temperatura and 2 reads temperaturaF.
        QTest::newRow("knots, Italian") << "it" << 2 << 1 << water << "SW 12 nodi"
                                        << "21°C";
        // The unit word is translated for display: "12 nodi" in the report becomes "12 knots" in
        // English, while the number stays the same.
        QTest::newRow("knots, English") << "en" << 2 << 1 << water << "SW 12 knots"
                                        << "21°C";
        QTest::newRow("km/h") << "en" << 1 << 2 << water << "SW 22 km/h"
                              << "70°F";
        // The Celsius value is empty while the Fahrenheit one is not. The panel shows "n/d" and
        // does not fall back to 70°F, a unit the user did not choose.
        QTest::newRow("no water temperature")
            << "it" << 2 << 1 << QByteArray("<acqua temperatura='' temperaturaF='70°F'/>")
            << "SW 12 nodi"
            << "n/d";
    }

    void seaPanelUnits()
    {
        QFETCH(QString, language);
        QFETCH(int, seaWind);
        QFETCH(int, temperature);
        QFETCH(QByteArray, acqua);
        QFETCH(QString, wind);
        QFETCH(QString, water);
        // Language and units are set before the screen is built and the document walked, because
        // the labels get their text during the walk and are not read again after a change here.
        NSBundle::setLanguage(language);
        m_app->setVelocitaVentoMare(seaWind);
        m_app->setTemperatura(temperature);
        MainViewController *s = screen();
        s->parseAndWalk(report("<vento direzione='SW' velocita='12 nodi' velocitaKM='22 km/h' "
                               "rotazione='90' icona='vento_debole'/>"
            + acqua));
        QCOMPARE(s->simpleView()->ventoValue()->text(), wind);
        QCOMPARE(s->simpleView()->acquaValue()->text(), water);
        // A quarter turn clockwise, from the bundle's arrow.
        const QPointF tip = s->simpleView()->ventoSymbol()->transform().map(QPointF(0, -1));
        // With y growing downwards, the point (0, -1) is the tip of an upward arrow. Rotated by 90
        // degrees it must land on (1, 0), pointing right. The tolerance absorbs the rounding of
        // sine and cosine.
        QVERIFY(qAbs(tip.x() - 1) < 1e-9 && qAbs(tip.y()) < 1e-9);
        QVERIFY(!s->simpleView()->ventoSymbol()->image().isNull());
    }

    // Picture names made of report values reach only the bundle's images.
    void reportImageNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("symbol") << "w3-big" << true;
        QTest::newRow("flag") << "flag_ventoBig" << true;
        QTest::newRow("unknown") << "w999" << false;
        // The path leads towards a picture folder, but a name with dots and slashes is refused, so
        // a report value cannot select a file by path.
        QTest::newRow("parent folder") << "../resources/images/w3" << false;
        // The extension is not part of a name: w3.png is refused even though names such as w3-big
        // are found without one.
        QTest::newRow("with extension") << "w3.png" << false;
        QTest::newRow("blank") << "w 3" << false;
        QTest::newRow("empty") << "" << false;
    }

    void reportImageNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        QCOMPARE(!MainViewController::reportImageNamed(name).isNull(), found);
    }

    // The fixture report of each type reads as its type, with its lists, and
    // fills the panel of its own type (built when the walk meets the
    // location record: the screen had none of that type).
    void fixtureReports_data()
    {
        // For rows and giorni, -1 stands for "no list" and differs from a list of 0 rows. Days is
        // a plain count of forecast pages, so there 0 means none.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("giorni");
        QTest::addColumn<QString>("panel"); // the first label the walk fills
        QTest::newRow("city") << 0 << 3 << 2 << -1 << "";
        QTest::newRow("beach") << 1 << -1 << 3 << -1 << "Brezza";
        QTest::newRow("sea sector") << 2 << -1 << 2 << -1 << "Moderato";
        QTest::newRow("surf spot") << 3 << -1 << 1 << -1 << "Forte";
        QTest::newRow("ski resort") << 4 << -1 << 2 << -1 << "120 cm";
        QTest::newRow("road") << 5 << 3 << 0 << -1 << "";
        // The one type here with a second list: three rows in the main list and three days in the
        // section controller.
        QTest::newRow("road section") << 6 << 3 << 3 << 3 << "";
        QTest::newRow("toll booth") << 7 << 2 << 2 << -1 << "";
        QTest::newRow("webcams") << 8 << 2 << 0 << -1 << "";
        QTest::newRow("user reports") << 9 << 2 << 0 << -1 << "";
    }

    void fixtureReports()
    {
        QFETCH(int, type);
        QFETCH(int, rows);
        QFETCH(int, days);
        QFETCH(int, giorni);
        QFETCH(QString, panel);
        MainViewController *s = screen();
        const QByteArray xml = reportOfType(type);
        // Stops at a missing or empty fixture, which would otherwise surface as a confusing
        // mismatch in the checks below.
        QVERIFY(!xml.isEmpty());
        s->parseAndWalk(xml);
        QCOMPARE(s->localita().value("type").toString(), QString::number(type));
        QCOMPARE(s->hasTableData() ? int(s->tableData().size()) : -1, rows);
        QCOMPARE(s->previsioniArray().size(), days);
        // The "none" answer of field() is tested first, so the controller is dereferenced only
        // when it exists and holds days.
        QCOMPARE(field(s, "giorni") == "none" ? -1 : int(s->trattiController()->giorni().size()),
            giorni);
        // Sea is asked before snow. When the screen has neither panel, this stays a null string,
        // which compares equal to the empty text expected for types such as city or road.
        QString filled;
        if (s->simpleView())
            filled = s->simpleView()->ventoDescription()->text();
        else if (s->snowView())
            filled = s->snowView()->neveValue()->text();
        QCOMPARE(filled, panel);
        QVERIFY(s->refreshTime() > 0);
    }

    // Broken or hostile answers: no crash, and no location named.
    void hostileDocuments_data()
    {
        // The second column tells whether the location record has entries after the walk: broken
        // input must leave it empty, while odd but readable input must still fill it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("named");

        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("not XML") << fixture("edge_error_page.html") << false;
        QTest::newRow("truncated") << fixture("edge_truncated.xml") << false;
        // The length is given because the first byte is zero: without it the array would end there
        // and this would repeat the empty case.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01>", 6) << false;
        QTest::newRow("no localita") << fixture("edge_no_localita.xml") << false;
        QTest::newRow("empty localita") << fixture("edge_empty_localita.xml") << false;
        QTest::newRow("unknown elements") << fixture("edge_unknown_elements.xml") << true;
        // Declared entities are not expanded: the value stays as written.
        QTest::newRow("entity declarations")
            << QByteArray("<!DOCTYPE t [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;'>]>"
                          "<Tavrelo><localita nome='&b;&b;&b;&b;'/></Tavrelo>")
            << true;
        // A walk or a parser that called itself once per level could run out of stack at this
        // depth. The localita sits at the very bottom, so a filled record proves that the walk got
        // there.
        const int depth = 200000;
        QTest::newRow("nested 200000 deep") << QByteArray("<a>").repeated(depth)
                + "<localita lid='1'/>" + QByteArray("</a>").repeated(depth)
                                            << true;
        // The two kinds alternate, so 20000 booths make 20000 runs of one among 40000 siblings. A
        // walk that went back to the first sibling for each run would take some 400 million steps.
        // The localita after the container shows that the walk reached the end.
        QByteArray many = "<Tavrelo><c>";
        for (int i = 0; i < 20000; ++i)
            many += "<casello cid='" + QByteArray::number(i) + "'/><giornaliero/>";
        many += "</c><localita lid='1'/></Tavrelo>";
        QTest::newRow("alternating runs") << many << true;
    }

    void hostileDocuments()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, named);
        MainViewController *s = screen();
        s->parseAndWalk(bytes);
        QCOMPARE(!s->localita().isEmpty(), named);
        // None of these documents may alter the refresh period, so it still has the 300 s it had
        // before the walk.
        QCOMPARE(s->refreshTime(), 300);
    }
};

// Supplies main(), which runs the private slots above. The class is defined in a source file, so
// its generated meta-object code has to be included after it.
QTEST_MAIN(TestHomeWalk)
#include "tst_home_walk.moc"
