// The Home screen's options menu in the running application (entries by
// location type and report facts, the type switches, the favourite entries,
// the reload without the cache) and the two overlays it opens.

#include "AppHarness.h"
#include "InfoView.h"
#include "NSLocalizedString.h"
#include "NSUserDefaults.h"
#include "SunMoonInfoView.h"
#include "UIActionSheet.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITabBarController.h"
#include "UITextView.h"

namespace {
// Translates in the language set at the time of the call and keeps the order, so the result can be
// compared with a sheet's titles entry by entry.
QStringList localized(const QStringList &keys)
{
    QStringList out;
    for (const QString &key : keys)
        out << NSLocalizedString(key);
    return out;
}

// Replaces each occurrence of `from` in the stock report of that type. Text that does not match
// exactly, spaces and attribute order included, leaves the report unaltered without any error.
QByteArray reportWith(int type, const QByteArray &from, const QByteArray &to)
{
    QByteArray body = reportOfType(type);
    body.replace(from, to);
    return body;
}

// Wraps a report body as a successful XML answer, ready to be stored in the harness's `answers`.
LoopbackServer::Answer xml(const QByteArray &body)
{
    return LoopbackServer::Answer::ok(body, "text/xml; charset=utf-8");
}

// The one action sheet on screen, or null.
UIActionSheet *sheet()
{
    // Two sheets at once give null just as none does, so a non-null result also proves that no
    // second menu is stacked on the first.
    const QList<UIActionSheet *> sheets = UIActionSheet::visibleActionSheets();
    return sheets.size() == 1 ? sheets.first() : nullptr;
}

// The position in the list equals the button index, which lets callers pass an indexOf() result
// straight to tapButtonAtIndex().
QStringList titles(const UIActionSheet *s)
{
    QStringList out;
    for (int i = 0; i < s->numberOfButtons(); ++i)
        out << s->buttonTitleAtIndex(i);
    return out;
}

// Opens the menu the way a user does, with a touch on the header, then runs the work already due,
// so the sheet can be looked up at once. Null means that no menu came up.
UIActionSheet *openOptions(AppHarness &h)
{
    h.home()->headerView()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    VirtualTime::runDue();
    return sheet();
}

// Taps the entry of `key` in the open sheet.
bool choose(AppHarness &h, const QString &key)
{
    // False means either that no menu opened or that the menu lacks the entry, so wrapping the
    // call in QVERIFY also checks that the entry is offered.
    UIActionSheet *s = openOptions(h);
    if (!s)
        return false;
    const int index = titles(s).indexOf(NSLocalizedString(key));
    if (index < 0) {
        // The sheet is closed even on failure; left open, it would make the next sheet() call see
        // two and return null.
        s->dismissWithClickedButtonIndexAnimated(s->cancelButtonIndex(), false);
        return false;
    }
    s->tapButtonAtIndex(index);
    VirtualTime::runDue();
    return true;
}

// Looks at direct children only, so the caller must pass the view that holds the overlay: the Home
// view for the sun and moon, the window for the information text. T must be a QObject class with
// its own meta-object for the cast to tell it apart.
template <typename T> QList<T *> overlays(UIView *in)
{
    QList<T *> found;
    if (!in)
        return found;
    for (UIView *v : in->subviews()) {
        if (auto *o = qobject_cast<T *>(v))
            found << o;
    }
    return found;
}

// Seconds for 14 March 2024, 11:50, given to each harness as its start, so times such as a cache
// file's age are reckoned from a fixed moment and not from the real clock.
const double kStart = VirtualTime::secondsOf(QDate(2024, 3, 14), QTime(11, 50));
} // namespace

// QtTest runs the private slots in order of declaration, those with a `_data` twin once per row.
// Tests that need the application build a harness of their own, usually queue special answers
// before showing a location, and drive it through the menu; the others call static functions or
// build a single view.
class TestOptions : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and each data row. The language is global and
    // sheetOfTheScreen() ends in English, so without this the tests after it would inherit that.
    void init() { NSBundle::setLanguage(QStringLiteral("it")); }

    void entriesByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("neve");
        QTest::addColumn<bool>("italy");
        QTest::addColumn<bool>("webcam");
        QTest::addColumn<QStringList>("keys");
        // These Italian texts are the localization keys themselves. The expected lists hold keys,
        // not translations, so the result does not depend on the language.
        const QString sun = QStringLiteral("Sole e Luna"), snow = QStringLiteral("Previsioni Neve"),
                      reports = QStringLiteral("Segnalazioni Meteo"),
                      cams = QStringLiteral("Webcam"), full = QStringLiteral("Previsioni complete");
        // A city starts with the sun and moon entry; each of the three facts then adds one entry,
        // in this fixed order.
        QTest::newRow("city in Italy, snow, webcams")
            << 0 << true << true << true << QStringList { sun, snow, reports, cams };
        QTest::newRow("city abroad, nothing")
            << 0 << false << false << false << QStringList { sun };
        // A type outside the known ones follows the rules of type 0: with only `italy` set, the
        // reports entry joins the sun and moon entry.
        QTest::newRow("unknown type as a city")
            << 42 << false << true << false << QStringList { sun, reports };
        // All three facts are true here and still add nothing, which shows that a beach ignores
        // them.
        QTest::newRow("beach") << 1 << true << true << true << QStringList { full };
        QTest::newRow("sea sector") << 2 << true << true << true << QStringList {};
        QTest::newRow("surf spot") << 3 << false << true << false
                                   << QStringList { QStringLiteral("Ulteriori informazioni") };
        // The current view is left out of its own menu: type 4 is the snow view, so "Previsioni
        // Neve" is missing although `neve` is true. Types 8 and 9 drop the webcam and reports
        // entries in the same way.
        QTest::newRow("ski resort, no snow entry")
            << 4 << true << true << true << QStringList { full, reports, cams };
        QTest::newRow("road") << 5 << true << true << true << QStringList {};
        QTest::newRow("road section")
            << 6 << false << false << false << QStringList { QStringLiteral("Indietro") };
        QTest::newRow("toll booth")
            << 7 << true << true << true << QStringList { QStringLiteral("Indietro") };
        QTest::newRow("webcams, no webcam entry")
            << 8 << true << true << true << QStringList { full, snow, reports };
        QTest::newRow("user reports, no reports entry")
            << 9 << true << true << true
            << QStringList { QStringLiteral("Aggiorna"), QStringLiteral("SegnalaMeteo"), full, snow,
                   cams };
        // The refresh, report and full forecast entries do not hang on the facts; only the snow
        // and webcam entries go when these are false.
        QTest::newRow("user reports abroad")
            << 9 << false << false << false
            << QStringList { QStringLiteral("Aggiorna"), QStringLiteral("SegnalaMeteo"), full };
    }

    void entriesByType()
    {
        QFETCH(int, type);
        QFETCH(bool, neve);
        QFETCH(bool, italy);
        QFETCH(bool, webcam);
        QFETCH(QStringList, keys);
        // Called on the class without a screen, so this checks the pure choice of entries;
        // sheetOfTheScreen() covers the favourite and cancel entries that the screen puts around
        // them.
        QCOMPARE(MainViewController::optionKeysForType(type, neve, italy, webcam), keys);
    }

    // The sheet of the real screen: the favourite entry first, the cancel
    // entry last with its index, localized titles, the hint balloon gone.
    void sheetOfTheScreen_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("city in Italy with snow and webcams")
            << 0 << QByteArray("isNeve=\"0\"") << QByteArray("isNeve=\"1\"")
            << QStringList { QStringLiteral("Aggiungi ai preferiti"), QStringLiteral("Sole e Luna"),
                   QStringLiteral("Previsioni Neve"), QStringLiteral("Segnalazioni Meteo"),
                   QStringLiteral("Webcam"), QStringLiteral("Annulla") };
        // Country and webcam flag change in one replacement, so the search text has to repeat the
        // whole run of attributes exactly as the stock report writes it.
        QTest::newRow("city abroad without snow or webcams")
            << 0 << QByteArray("nid=\"IT\" capoluogo=\"0\" isNeve=\"0\" hasWebcam=\"1\"")
            << QByteArray("nid=\"CH\" capoluogo=\"0\" isNeve=\"0\" hasWebcam=\"0\"")
            << QStringList { QStringLiteral("Aggiungi ai preferiti"), QStringLiteral("Sole e Luna"),
                   QStringLiteral("Annulla") };
        // An empty `from` leaves the stock report in place, with no answer of its own queued.
        QTest::newRow("sea sector")
            << 2 << QByteArray() << QByteArray()
            << QStringList { QStringLiteral("Aggiungi ai preferiti"), QStringLiteral("Annulla") };
        QTest::newRow("road") << 5 << QByteArray() << QByteArray()
                              << QStringList { QStringLiteral("Aggiungi ai preferiti"),
                                     QStringLiteral("Annulla") };
    }

    void sheetOfTheScreen()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QStringList, keys);
        // Each row runs in both languages with a fresh harness, and the language is set before
        // launch so that the screen is built in it.
        for (const QString &lang : { QStringLiteral("it"), QStringLiteral("en") }) {
            NSBundle::setLanguage(lang);
            AppHarness h(kStart);
            // Answers are keyed by id and type, so type 2 would be stored as "77_2", the pair that
            // show(77, type) asks for.
            if (!from.isEmpty())
                h.answers.insert(
                    QStringLiteral("77_%1").arg(type), xml(reportWith(type, from, to)));
            QVERIFY(h.launch());
            QVERIFY(h.show(77, type));
            // Puts the hint balloon up first; otherwise the check that opening the menu removes it
            // would have nothing to remove.
            h.home()->showFumetto();
            UIActionSheet *s = openOptions(h);
            QVERIFY(s);
            QCOMPARE(s->actionSheetStyle(), UIActionSheetStyleBlackTranslucent);
            // The first location shown becomes a favourite of its own.
            keys.first() = h.home()->isFav() ? QStringLiteral("Rimuovi dai preferiti")
                                             : QStringLiteral("Aggiungi ai preferiti");
            QCOMPARE(titles(s), localized(keys));
            // The cancel entry is the last one: six keys put it at index 5, two keys at index 1.
            QCOMPARE(s->cancelButtonIndex(), keys.size() - 1);
            // Any of four states counts as gone: no balloon object, hidden, faded below 0.01, or
            // taken out of its parent view.
            QVERIFY(!h.home()->fumetto() || h.home()->fumetto()->isHidden()
                || h.home()->fumetto()->alpha() < 0.01 || !h.home()->fumetto()->superview());
            s->tapButtonAtIndex(s->cancelButtonIndex());
            VirtualTime::runDue();
            QVERIFY(!sheet());
            // Cancelling only closes the menu; the type on display must not change.
            QCOMPARE(h.home()->currentType(), type);
        }
    }

    // A tap on the header of a cleared screen opens nothing.
    void nothingWithoutARecord()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        // The state a load starts from.
        h.home()->resetCentralView();
        QVERIFY(!openOptions(h));
    }

    // The switches keep the id and change the type; the next display takes
    // the report's reference.
    void typeSwitches_data()
    {
        QTest::addColumn<int>("fromType");
        QTest::addColumn<QByteArray>("fact"); // a fact the shown report gets, if any
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("requestedId");
        QTest::addColumn<int>("requestedType");
        QTest::addColumn<QString>("section");
        // Location 77 is shown but 1234 is requested, because the id of a switch comes from the
        // loaded report and not from the number first asked for.
        QTest::newRow("city to user reports")
            << 0 << QByteArray() << "Segnalazioni Meteo" << 1234 << 9 << "Segnalazioni-Comune";
        QTest::newRow("city to webcams") << 0 << QByteArray() << "Webcam" << 1234 << 8 << "Webcam";
        // The stock report has no snow, so the menu would lack this entry; the `fact` column turns
        // isNeve from "0" to "1" in the report shown.
        QTest::newRow("city to snow")
            << 0 << QByteArray("isNeve") << "Previsioni Neve" << 1234 << 4 << "Neve";
        QTest::newRow("webcams to snow")
            << 8 << QByteArray("isNeve") << "Previsioni Neve" << 1234 << 4 << "Neve";
        QTest::newRow("beach to full forecast")
            << 1 << QByteArray() << "Previsioni complete" << 2001 << 0 << "Citta-trioraria";
        QTest::newRow("user reports to webcams")
            << 9 << QByteArray() << "Webcam" << 1234 << 8 << "Webcam";
        // Going back changes the id as well as the type: the booth's record names its section,
        // 7001, and the type drops from 7 to 6. The next row climbs from section to road in the
        // same way.
        QTest::newRow("toll booth up to its road section")
            << 7 << QByteArray() << "Indietro" << 7001 << 6 << "Tratti";
        QTest::newRow("road section up to its road")
            << 6 << QByteArray() << "Indietro" << 6001 << 5 << "Strade";
    }

    // Each switch loads the other view of the location and sends that
    // view's section event once.
    void typeSwitches()
    {
        QFETCH(int, fromType);
        QFETCH(QByteArray, fact);
        QFETCH(QString, key);
        QFETCH(int, requestedId);
        QFETCH(int, requestedType);
        QFETCH(QString, section);
        AppHarness h(kStart);
        QVERIFY(h.launch());
        if (!fact.isEmpty())
            h.answers.insert(QStringLiteral("77_%1").arg(fromType),
                xml(reportWith(fromType, fact + "=\"0\"", fact + "=\"1\"")));
        QVERIFY(h.show(77, fromType));
        const int lid = h.home()->currentLid();
        // For the beach the current id is already the report's 2001 before the switch, which shows
        // that the screen takes over the reference on loading.
        if (fromType == 1)
            QCOMPARE(lid, requestedId);
        // Launching and showing the location have already caused traffic, so the request log is
        // emptied and the event count noted; what follows then belongs to the switch alone.
        h.server().clearRequests();
        const int eventsBefore = int(AppHarness::sectionEvents().size());
        QVERIFY(choose(h, key));
        QVERIFY(h.waitForLoad());
        // Checked before lastRequest() is used, so a switch that loads nothing fails here with a
        // clear cause.
        QVERIFY(!h.server().requests().isEmpty());
        const QUrlQuery query(h.server().lastRequest().query);
        QCOMPARE(query.queryItemValue(QStringLiteral("id")).toInt(), requestedId);
        QCOMPARE(query.queryItemValue(QStringLiteral("type")).toInt(), requestedType);
        QCOMPARE(h.home()->currentType(), requestedType);
        const QList<AnalyticsEvent> events = AppHarness::sectionEvents();
        // Exactly one more event: a switch that reported its section twice would fail here just
        // like one that reported none.
        QCOMPARE(events.size(), eventsBefore + 1);
        QCOMPARE(events.last().path(), QStringLiteral("/application/Sezioni/") + section);
    }

    // The report entry hands the location to the weather report form on the
    // more tab, which opens a moment later.
    void reportEntryOpensTheForm()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        QVERIFY(h.show(1234, 9));
        QVERIFY(choose(h, QStringLiteral("SegnalaMeteo")));
        // The form opens after a short delay, so virtual time has to move on before the tabs are
        // examined.
        VirtualTime::advance(1);
        UITabBarController *tabs = h.app()->tabBarController();
        QCOMPARE(tabs->selectedIndex(), 4);
        auto *more = qobject_cast<UINavigationController *>(tabs->viewControllers().value(4));
        QVERIFY(more);
        // Two controllers on the stack: the tab's own root and the form pushed on top of it.
        QCOMPARE(more->viewControllers().size(), 2);
        QCOMPARE(
            more->topViewController()->title(), NSLocalizedString(QStringLiteral("SegnalaMeteo")));
        QCOMPARE(h.app()->currentLid(), 1234);
        // The Home screen still shows the user reports.
        QCOMPARE(h.home()->currentType(), 9);
    }

    // A toll booth whose record names road section 812.
    void tollBoothBackToItsSection()
    {
        AppHarness h(kStart);
        // The stock record names section 7001. With 812 in its place, a request for 812 can only
        // come from the record, not from a fixed number or from the booth's own id, 8002.
        h.answers.insert(QStringLiteral("8002_7"),
            xml(reportWith(7, QByteArray("tid=\"7001\""), QByteArray("tid=\"812\""))));
        QVERIFY(h.launch());
        QVERIFY(h.show(8002, 7));
        h.server().clearRequests();
        QVERIFY(choose(h, QStringLiteral("Indietro")));
        QVERIFY(h.waitForLoad());
        const QUrlQuery query(h.server().lastRequest().query);
        QCOMPARE(query.queryItemValue(QStringLiteral("id")), QStringLiteral("812"));
        QCOMPARE(query.queryItemValue(QStringLiteral("type")), QStringLiteral("6"));
    }

    // A record without its parent id stays where it is rather than fall
    // back to another location.
    void backWithoutParentStays()
    {
        AppHarness h(kStart);
        // The search text includes the blank after the attribute, so the whole attribute
        // disappears and the rest of the record stays well-formed.
        h.answers.insert(QStringLiteral("8002_7"),
            xml(reportWith(7, QByteArray("tid=\"7001\" "), QByteArray())));
        QVERIFY(h.launch());
        QVERIFY(h.show(8002, 7));
        h.server().clearRequests();
        QVERIFY(choose(h, QStringLiteral("Indietro")));
        // waitForLoad() has to succeed here although nothing is requested; the empty request log
        // on the next line is what proves that the entry did not start a load.
        QVERIFY(h.waitForLoad());
        QVERIFY(h.server().requests().isEmpty());
        QCOMPARE(h.home()->currentLid(), 8002);
        QCOMPARE(h.home()->currentType(), 7);
    }

    // "Aggiorna" on user reports shown from a fresh cache file deletes it,
    // so the reload asks the data service.
    void refreshBypassesTheCache()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        // Dated 30 seconds before the start time, so the file still counts as fresh. It must be
        // written before the location is shown, or the display would go to the server.
        QVERIFY(AppHarness::writeCacheFile(1234, 9, reportOfType(9), kStart - 30));
        h.server().clearRequests();
        QVERIFY(h.show(1234, 9));
        // Proves that the cache supplied the first display; without this, the single request
        // counted later would not show that the refresh made it.
        QVERIFY(h.server().requests().isEmpty());
        QVERIFY(QFile::exists(AppHarness::cachePath(1234, 9)));

        QVERIFY(choose(h, QStringLiteral("Aggiorna")));
        QVERIFY(h.waitForLoad());
        QCOMPARE(h.server().requests().size(), 1);
        const QUrlQuery query(h.server().lastRequest().query);
        QCOMPARE(query.queryItemValue(QStringLiteral("id")), QStringLiteral("1234"));
        QCOMPARE(query.queryItemValue(QStringLiteral("type")), QStringLiteral("9"));
        QCOMPARE(h.home()->currentType(), 9);
    }

    // Removing then adding the favourite: the star, the entry's title and
    // the favourites table follow.
    void favouriteEntries()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        MainViewController *home = h.home();
        // Opens the menu, reads its first entry and closes it through cancel, so that nothing is
        // chosen and no sheet is left for the next call. A null string means that no menu opened.
        const auto firstTitle = [&h] {
            UIActionSheet *s = openOptions(h);
            if (!s)
                return QString();
            const QString title = s->buttonTitleAtIndex(0);
            s->dismissWithClickedButtonIndexAnimated(s->cancelButtonIndex(), false);
            VirtualTime::runDue();
            return title;
        };
        // The first location the user opens is saved as a favourite.
        QVERIFY(!home->isFav());
        QVERIFY(h.show(1234, 0));
        QVERIFY(home->isFav());
        // choose() finds the entry by its title, so this passes only if the menu already offers
        // removal for the current favourite.
        QVERIFY(choose(h, QStringLiteral("Rimuovi dai preferiti")));
        QVERIFY(!home->isFav());
        QVERIFY(home->favMark()->isHidden());
        QCOMPARE(firstTitle(), NSLocalizedString(QStringLiteral("Aggiungi ai preferiti")));
        // Gone from the table too: after another location (now the first
        // favourite), this one shown again is none.
        QVERIFY(h.show(2001, 1));
        // Leaving and coming back makes the screen work out the star afresh, so a flag changed
        // only in memory would be caught.
        QVERIFY(h.show(1234, 0));
        QVERIFY(!home->isFav());

        QVERIFY(choose(h, QStringLiteral("Aggiungi ai preferiti")));
        QVERIFY(home->isFav());
        QVERIFY(!home->favMark()->isHidden());
        QCOMPARE(firstTitle(), NSLocalizedString(QStringLiteral("Rimuovi dai preferiti")));
        // The same round trip after adding: the star must survive a visit to another location.
        QVERIFY(h.show(2001, 1));
        QVERIFY(h.show(1234, 0));
        QVERIFY(home->isFav());
    }

    // "Sole e Luna" zooms the overlay in and changes nothing else; its
    // back button zooms it away and removes it 0.3 s later.
    void sunAndMoonFromTheMenu()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        MainViewController *home = h.home();
        // Noted before the overlay opens, so the checks below can show that it changes neither
        // location nor type and starts no load.
        const int lid = home->currentLid(), type = home->currentType();
        h.server().clearRequests();
        QVERIFY(choose(h, QStringLiteral("Sole e Luna")));
        QList<SunMoonInfoView *> shown = overlays<SunMoonInfoView>(home->view());
        QCOMPARE(shown.size(), 1);
        SunMoonInfoView *overlay = shown.first();
        QVERIFY(!overlay->isHidden());
        // The identity transform means that the zoom has ended at full size; the frame check then
        // shows that the overlay covers the Home view from its top left corner.
        QCOMPARE(overlay->transform(), QTransform());
        QCOMPARE(overlay->frame(), QRectF(QPointF(0, 0), home->view()->bounds().size()));
        QCOMPARE(home->currentLid(), lid);
        QCOMPARE(home->currentType(), type);
        QVERIFY(!home->updateInCorso());
        QVERIFY(h.server().requests().isEmpty());

        // With instant animations the removal could not be observed halfway, so they are switched
        // off for the closing part.
        UIView::setAnimationsInstant(false);
        overlay->backButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        // The end values, a tenth of the size and fully transparent, are set as soon as the button
        // is touched, while the view itself stays in the tree until the animation is over.
        QCOMPARE(overlay->transform(), QTransform::fromScale(0.1, 0.1));
        QCOMPARE(overlay->alpha(), 0.0);
        // At 0.25 s the overlay must still be there; the further 0.1 s makes 0.35 s, past the 0.3
        // s at which it is removed.
        VirtualTime::advance(0.25);
        QCOMPARE(overlays<SunMoonInfoView>(home->view()).size(), 1);
        VirtualTime::advance(0.1);
        VirtualTime::runDue();
        QCOMPARE(overlays<SunMoonInfoView>(home->view()).size(), 0);
        // The setting is static and shared by the tests that follow, so it is put back.
        UIView::setAnimationsInstant(true);
    }

    // The surf spot's text in the full-screen overlay; the close button
    // fades it out in 0.5 s.
    void surfSpotInformation()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        QVERIFY(h.show(4001, 3));
        MainViewController *home = h.home();
        QVERIFY(!home->infoString().isEmpty());
        QVERIFY(choose(h, QStringLiteral("Ulteriori informazioni")));
        // This overlay lies on the window and not on the Home view, which is why the search starts
        // there.
        QList<InfoView *> shown = overlays<InfoView>(h.window());
        QCOMPARE(shown.size(), 1);
        InfoView *info = shown.first();
        QCOMPARE(info->title()->text(), QStringLiteral("Capo Mannu"));
        QCOMPARE(info->textView()->text(), home->infoString());
        QVERIFY(!info->textView()->isEditable());

        UIView::setAnimationsInstant(false);
        // The pointer turns null if the view is deleted, so the checks below can accept either a
        // deleted or a hidden overlay.
        QPointer<InfoView> guard(info);
        info->closeButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        VirtualTime::advance(0.25);
        QVERIFY(guard && !guard->isHidden());
        // Halfway through the 0.5 s the visible alpha must lie strictly between 0 and 0.9, the
        // opaque end of this view; a jump to either end would fail.
        QVERIFY(guard->presentationAlpha() > 0 && guard->presentationAlpha() < 0.9);
        // Brings the total to 0.55 s, just past the end of the fade.
        VirtualTime::advance(0.3);
        VirtualTime::runDue();
        QVERIFY(!guard || guard->isHidden());
        QCOMPARE(overlays<InfoView>(h.window()).size(), 0);
        UIView::setAnimationsInstant(true);
    }

    void infoViewLayout()
    {
        // The small rectangle passed in is deliberately unlike the result: the view takes the full
        // 320 by 480 whatever it is given.
        InfoView view(QRectF(40, 40, 10, 10));
        QCOMPARE(view.frame(), QRectF(0, 0, 320, 480));
        QCOMPARE(view.alpha(), 0.9);
        // The parts stack without overlap: the title ends at 30 + 30 = 60, where the text begins;
        // the text ends at 60 + 360 = 420, and the button starts 10 below that.
        QCOMPARE(view.title()->frame(), QRectF(10, 30, 300, 30));
        QCOMPARE(view.textView()->frame(), QRectF(3, 60, 314, 360));
        QCOMPARE(view.closeButton()->frame(), QRectF(230, 430, 80, 40));
        QCOMPARE(view.closeButton()->titleForState(UIControlStateNormal),
            NSLocalizedString(QStringLiteral("Chiudi")));
    }

    void backButtonHeight_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<qreal>("height");
        // Only the iPod4 and iPhone3 models get the extra point; the older phone and the desktop
        // share the value 28.
        QTest::newRow("iPod4") << "iPod4,1" << qreal(29);
        QTest::newRow("iPhone3") << "iPhone3,1" << qreal(29);
        QTest::newRow("iPhone2") << "iPhone2,1" << qreal(28);
        QTest::newRow("desktop") << "Desktop" << qreal(28);
    }

    void backButtonHeight()
    {
        QFETCH(QString, model);
        QFETCH(qreal, height);
        QCOMPARE(SunMoonInfoView::backButtonHeightForModel(model), height);
    }

    // Captions of the sun rows at x 90 of the overlay, of the moon rows at
    // x 80; a missing phase leaves its value empty under its caption.
    void sunMoonRows()
    {
        SunMoonInfoView view(QRectF(0, 0, 320, 411));
        // The key "fase_lunare" is left out on purpose, to exercise a row without a value.
        QVariantMap data { { QStringLiteral("sole_sorge"), QStringLiteral("06:32") },
            { QStringLiteral("sole_tramonta"), QStringLiteral("18:10") },
            { QStringLiteral("luna_leva"), QStringLiteral("20:01") },
            { QStringLiteral("luna_cala"), QStringLiteral("08:15") } };
        view.createRowsWithData(data);
        QList<UILabel *> labels;
        for (UIView *child : view.subviews()) {
            // The container of the rows has no accessor here, so it is recognised by its exact
            // frame; if that frame changes, no labels are found and the count below fails.
            if (child->frame() != QRectF(50, 105, 320, 200))
                continue;
            for (UIView *row : child->subviews()) {
                if (auto *label = qobject_cast<UILabel *>(row))
                    labels << label;
            }
        }
        // Five rows with a caption and a value each. Row i has its caption at 2 * i and its value
        // right after, so the order in which the labels are added matters.
        QCOMPARE(labels.size(), 10);
        const QStringList keys { QStringLiteral("sole_sorge"), QStringLiteral("sole_tramonta"),
            QStringLiteral("luna_leva"), QStringLiteral("luna_cala"),
            QStringLiteral("fase_lunare") };
        const QList<qreal> tops { 10, 38, 94, 121, 146 };
        const QList<qreal> heights { 40, 28, 42, 37, 34 };
        for (int i = 0; i < 5; ++i) {
            UILabel *caption = labels.at(2 * i), *value = labels.at(2 * i + 1);
            const bool sun = i < 2;
            // The container starts at x 50, so a sun caption at 40 inside it lies at 90 in the
            // overlay, and a moon caption at 30 lies at 80.
            QCOMPARE(caption->convertRectToView(caption->bounds(), &view).x(), sun ? 90.0 : 80.0);
            QCOMPARE(caption->frame(), QRectF(sun ? 40 : 30, tops.at(i), 110, heights.at(i)));
            // The value column starts 115 to the right of the caption: 40 gives 155 and 30 gives
            // 145, which leaves 5 free after the 110-wide caption.
            QCOMPARE(value->frame(), QRectF(sun ? 155 : 145, tops.at(i), 110, heights.at(i)));
            QCOMPARE(caption->text(), NSLocalizedString(keys.at(i)) + QLatin1Char(':'));
            // For the phase the map has no entry; its default value turns into an empty string, so
            // the same comparison serves all five rows.
            QCOMPARE(value->text(), data.value(keys.at(i)).toString());
        }
        QVERIFY(labels.last()->text().isEmpty());
    }

    // A menu left open while the refresh timer reloads goes with the report
    // it was opened for: no choice of it acts on the next one.
    void menuLeftOpenAcrossARefresh()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        QVERIFY(h.show(4001, 3));
        // Guarded, because the reload may delete the sheet while the test still holds it.
        QPointer<UIActionSheet> open = openOptions(h);
        QVERIFY(open);
        const int info
            = titles(open).indexOf(NSLocalizedString(QStringLiteral("Ulteriori informazioni")));
        // Index 0 belongs to the favourite entry, so the information entry must come later; -1,
        // for not found, fails as well.
        QVERIFY(info > 0);

        // Moves the clock by exactly one refresh interval, which sets off the reload while the
        // menu is open.
        VirtualTime::advance(h.home()->refreshTime());
        QVERIFY(!open || !open->isVisible());
        QVERIFY(!sheet());
        // If the sheet object outlives its dismissal, a late tap on it must have no effect; the
        // overlay count after the reload shows whether it had one.
        if (open)
            open->tapButtonAtIndex(info);
        // The reload is not finished by virtual time alone, so this keeps processing events until
        // it ends or the time limit is reached.
        QTRY_VERIFY(!h.home()->updateInCorso());
        VirtualTime::runDue();
        QCOMPARE(overlays<InfoView>(h.window()).size(), 0);
        // The menu of the new report works as ever.
        QVERIFY(choose(h, QStringLiteral("Ulteriori informazioni")));
        QCOMPARE(overlays<InfoView>(h.window()).size(), 1);
    }

    void screenshots()
    {
        // The pictures are only written for viewing and compared with nothing, so the test is
        // skipped unless an output folder is named.
        const QString out = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (out.isEmpty())
            QSKIP("TAVRELO_TEST_OUTPUT is not set");
        QVERIFY(QDir().mkpath(out));
        AppHarness h(kStart);
        QVERIFY(h.launch());
        NSUserDefaults::standardUserDefaults()->setBoolForKey(
            true, QStringLiteral("fumettoVisto_0"));
        QVERIFY(h.show(1234, 0));
        VirtualTime::advance(1);
        QVERIFY(openOptions(h));
        QVERIFY(h.window()->grabPng(QDir(out).filePath(QStringLiteral("options_menu.png")), 2));
        // The menu is already open for the first picture, so the entry is tapped directly;
        // choose() would touch the header again.
        sheet()->tapButtonAtIndex(
            titles(sheet()).indexOf(NSLocalizedString(QStringLiteral("Sole e Luna"))));
        VirtualTime::advance(1);
        QVERIFY(h.window()->grabPng(QDir(out).filePath(QStringLiteral("options_sunmoon.png")), 2));
        // overlays() returns a list of its own, so back() may change the view's children without
        // disturbing the loop. The second that follows covers the 0.3 s until removal.
        for (SunMoonInfoView *overlay : overlays<SunMoonInfoView>(h.home()->view()))
            overlay->back();
        VirtualTime::advance(1);
        QVERIFY(h.show(4001, 3));
        VirtualTime::advance(1);
        QVERIFY(choose(h, QStringLiteral("Ulteriori informazioni")));
        VirtualTime::advance(1);
        QVERIFY(h.window()->grabPng(QDir(out).filePath(QStringLiteral("options_info.png")), 2));
    }
};

// Unlike a GUI-less main, this creates an application object with GUI support, which views,
// windows and the saved pictures need.
QTEST_MAIN(TestOptions)
#include "tst_options.moc"
