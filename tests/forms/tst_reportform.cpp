// The weather report form in the running application: its rows from the
// more tab and from the Home screen's hand-off, the editing chain, the
// checks, the exact post, the answers, the value pickers and the locality
// picker over the shipped location database.

#include "FormEncoding.h"
#include "FormSuite.h"
#include "LogCapture.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NSUserDefaults.h"
#include "NuovaSegnalazioneCell.h"
#include "NuovaSegnalazioneTableViewController.h"
#include "SearchLocalitaTableViewController2.h"
#include "TempoTableViewController.h"
#include "UIBarButtonItem.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"
#include "UITableView.h"
#include "UITextField.h"
#include "VentoDirezioneTableViewController.h"
#include "VisibilitaTableViewController.h"

#include <QLineEdit>

using namespace forms;
using Form = NuovaSegnalazioneTableViewController;

namespace {

// The form, the option pickers and the search results are addressed in section 0, so a row number
// is enough. The locality levels spread over several sections, and localityLevels builds its own
// paths for them.
NSIndexPath rowPath(int row)
{
    return NSIndexPath::indexPathForRowInSection(row, 0);
}

// The cell of a row, scrolled on screen.
NuovaSegnalazioneCell *cellOf(Form *form, int row)
{
    // cellForRowAtIndexPath gives null for a row that is off screen, as editingChain shows for row
    // 12. So the row is first scrolled in without animation and the table laid out at once.
    // Calling this helper therefore moves the table and can hand a cell to another row: fetch
    // cells again after it, and scroll back before taking a picture.
    form->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated(
        rowPath(row), UITableViewScrollPositionNone, false);
    form->tableView()->layoutSubviews();
    return qobject_cast<NuovaSegnalazioneCell *>(
        form->tableView()->cellForRowAtIndexPath(rowPath(row)));
}

// Changes one row by reading the whole list, editing the copy and setting it back. A null
// descrizione, the default, leaves the words shown in the row alone, while an empty but non-null
// string would clear them. The pictures of a filled form call reloadData after this.
void setRow(Form *form, int row, const QString &valore, const QString &descrizione = QString())
{
    ReportFormRows rows = form->tableData();
    rows[row].valore = valore;
    if (!descrizione.isNull())
        rows[row].descrizione = descrizione;
    form->setTableData(rows);
}

// A report that passes the checks.
void fillValid(Form *form)
{
    // The four rows set here are the ones the checks look at: a locality id, a weather code, a
    // name of two words and an e-mail. Tests that need one of them different overwrite that row
    // afterwards.
    setRow(form, Form::RowLocalita, QStringLiteral("1234"), QStringLiteral("Abbiategrasso"));
    setRow(form, Form::RowTempo, QStringLiteral("3"),
        NSLocalizedString(QStringLiteral("PocoNuvoloso")));
    setRow(form, Form::RowNome, QStringLiteral("Anna Rossi"));
    setRow(form, Form::RowEmail, QStringLiteral("anna@example.it"));
}

// Builds one field of the expected body with its leading ampersand, since the body always begins
// with the method field. For example zona with the value centro&x=1 becomes &zona=centro%26x%3D1.
QString encodedField(const char *name, const QString &value)
{
    return QStringLiteral("&") + QLatin1String(name) + QLatin1Char('=')
        + FormEncoding::encode(value);
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name, which then runs once for
// each row. Tests that need the application build their own AppHarness on the stack, so the
// screens and the server requests of one test are not carried by a member into the next.
class TestReportForm : public FormSuite
{
    Q_OBJECT
public:
    // Segnala is the entry of the more tab that leads to the report form, the same one
    // handOffFromTheHomeScreen passes to openFromMoreTab when it opens a second form by hand.
    TestReportForm()
        : FormSuite(AltroViewController::Segnala)
    { }

private slots:
    // ------------------------------------------------------------ rows

    void freshFormFromTheMoreTab()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        // The two screens are the root of the more tab and the form on top of it.
        QCOMPARE(h.moreTab()->viewControllers().size(), 2);
        QCOMPARE(form->title(), NSLocalizedString(QStringLiteral("SegnalaMeteo")));
        QCOMPARE(form->sendButton()->title(), NSLocalizedString(QStringLiteral("Invia")));
        QCOMPARE(form->sendButton()->style(), UIBarButtonItemStyleDone);

        const ReportFormRows rows = form->tableData();
        QCOMPARE(rows.size(), 15);
        // The position in this list is the row number used in all the tests below: 1 is the
        // locality, 2 the weather, 3 to 5 typed values, 6 and 8 pickers, 12 the name and 13 the
        // e-mail. Rows 0 and 11 are headers and 14 is the note. Some captions hold accents, hence
        // the UTF-8 conversion in the loop.
        const char *captions[] = { "SituazioneMeteo", "Località", "Tempo", "Temperatura", "Umidità",
            "Pressione", "Vento-direzione", "Vento-intensità", "Visibilità", "ZonaCittà",
            "Altitudine", "I tuoi dati", "Nome", "Email", "infoUsoEmail" };
        for (int row = 0; row < 15; ++row) {
            QCOMPARE(rows[row].titolo, NSLocalizedString(QString::fromUtf8(captions[row])));
            QVERIFY(rows[row].valore.isEmpty());
            QVERIFY(rows[row].descrizione.isEmpty());
        }
        // Headers and the note have no field; pickers take no typing.
        QVERIFY(cellOf(form, 0)->detailTextField()->isHidden());
        QCOMPARE(cellOf(form, 0)->textLabel()->textAlignment(), UITextAlignmentCenter);
        QVERIFY(!cellOf(form, 1)->detailTextField()->isUserInteractionEnabled());
        QCOMPARE(cellOf(form, 1)->accessoryType(), UITableViewCellAccessoryDisclosureIndicator);
        QCOMPARE(cellOf(form, 12)->detailTextField()->autocapitalizationType(),
            UITextAutocapitalizationTypeWords);
        QCOMPARE(cellOf(form, 13)->detailTextField()->keyboardType(), UIKeyboardTypeEmailAddress);
        QCOMPARE(cellOf(form, 13)->detailTextField()->returnKeyType(), UIReturnKeyDone);
        QVERIFY(cellOf(form, 14)->detailTextField()->isHidden());
        QCOMPARE(cellOf(form, 14)->textLabel()->numberOfLines(), 2);
        // The cell checks above left the table scrolled down to the note in row 14, so it goes
        // back to the top for the picture.
        form->tableView()->scrollToTopAnimated(false);
        picture(h, QStringLiteral("report_form_empty"));

        // Every check fails at once: only the first one speaks.
        send(form);
        // Locality, weather, name and e-mail are all empty here, so this also pins the order: the
        // locality is checked before the others.
        expectRefused(h, form, QString::fromUtf8("IndicareLocalità"));
        dismissAlerts();
    }

    void handOffFromTheHomeScreen()
    {
        AppHarness h(kStart);
        NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
        QVERIFY(h.launch());
        // The remembered place differs on purpose from the one shown on the Home screen, so the
        // test can tell which of the two filled the form: 5555 has to give way to 1234. The
        // remembered name has no rival and has to come through.
        defaults->setObjectForKey(QStringLiteral("5555"), Form::lidKey());
        defaults->setObjectForKey(QStringLiteral("Altrove"), Form::localitaKey());
        defaults->setObjectForKey(QStringLiteral("Ugo Neri"), Form::nomeKey());
        QVERIFY(h.show(1234, 9));

        // The screen's own entry, as its options and its empty reports do.
        h.home()->addSegnalazione(nullptr);
        VirtualTime::advance(0.1);
        // The hand-off is not immediate. After 0.1 seconds the more tab still holds only its root,
        // and after a further second the form has been pushed and the more tab, index 4, is
        // selected.
        QCOMPARE(h.moreTab()->viewControllers().size(), 1);
        VirtualTime::advance(1);
        QCOMPARE(h.app()->tabBarController()->selectedIndex(), 4);
        auto *form = qobject_cast<Form *>(h.moreTab()->topViewController());
        QVERIFY(form);
        QCOMPARE(h.moreTab()->viewControllers().size(), 2);
        QCOMPARE(form->title(), NSLocalizedString(QStringLiteral("SegnalaMeteo")));
        // The handed-over place wins; the rest is remembered.
        QCOMPARE(form->tableData()[1].valore, QStringLiteral("1234"));
        QCOMPARE(form->tableData()[1].descrizione, QStringLiteral("Abbiategrasso"));
        QCOMPARE(cellOf(form, 1)->detailTextField()->text(), QStringLiteral("Abbiategrasso"));
        QCOMPARE(form->tableData()[12].valore, QStringLiteral("Ugo Neri"));

        setRow(form, Form::RowTempo, QStringLiteral("1"), QStringLiteral("Sereno"));
        setRow(form, Form::RowEmail, QStringLiteral("ugo@example.it"));
        // This answer does not contain the word that marks a success, so the application stays on
        // the more tab and the next form can be opened from there. The details are remembered all
        // the same.
        h.postAnswer = LoopbackServer::Answer::ok("Errore: riprova.");
        send(form);
        QVERIFY(VirtualTime::waitFor([&] { return !Alerts::titlesAndMessages().isEmpty(); }));
        // value(0) gives an empty request when nothing was posted, so the next check fails with a
        // readable message instead of reading past the end of the list.
        const QString body = QString::fromUtf8(posts(h).value(0).body);
        QVERIFY2(body.startsWith(
                     QStringLiteral("method=sendSegnalazione&lid=1234&citta=Abbiategrasso&")),
            qPrintable(body));
        dismissAlerts();

        // A later form from the more tab starts from the report just sent.
        h.moreTab()->popToRootViewControllerAnimated(false);
        VirtualTime::advance(1);
        Form *later = h.openFromMoreTab<Form>(AltroViewController::Segnala);
        QVERIFY(later);
        // Sending replaced the remembered 5555 and Altrove, so the new form shows 1234 although
        // nothing was handed over this time.
        QCOMPARE(later->tableData()[1].valore, QStringLiteral("1234"));
        QCOMPARE(later->tableData()[1].descrizione, QStringLiteral("Abbiategrasso"));
        QCOMPARE(later->tableData()[13].valore, QStringLiteral("ugo@example.it"));
    }

    // ------------------------------------------------------------ checks

    void checks_data()
    {
        // Each refused row spoils a single field and leaves the other three valid, so the warning
        // can only come from the check under test. The last two rows are valid throughout and have
        // to be posted.
        QTest::addColumn<QString>("lid");
        QTest::addColumn<QString>("simbolo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("warning"); // empty: the report is sent
        const QString ok = QStringLiteral("a@b.it");
        QTest::newRow("no locality") << ""
                                     << "1"
                                     << "Anna Rossi" << ok << "IndicareLocalità";
        // Blanks and line ends are trimmed before the check, so a field that holds nothing else
        // counts as empty.
        QTest::newRow("locality of blanks") << "  \n"
                                            << "1"
                                            << "Anna Rossi" << ok << "IndicareLocalità";
        QTest::newRow("no weather") << "12"
                                    << ""
                                    << "Anna Rossi" << ok << "IndicareMeteo";
        QTest::newRow("one word") << "12"
                                  << "1"
                                  << "Anna" << ok << "IndicareNomeECognome";
        // A test that merely looked for a blank in the name would accept this one. After trimming,
        // only the single word Anna is left, so it is refused.
        QTest::newRow("one word between blanks") << "12"
                                                 << "1"
                                                 << "  Anna  " << ok << "IndicareNomeECognome";
        QTest::newRow("no name") << "12"
                                 << "1"
                                 << "" << ok << "IndicareNomeECognome";
        QTest::newRow("no e-mail") << "12"
                                   << "1"
                                   << "Anna Rossi"
                                   << " "
                                   << "IndicareEmail";
        QTest::newRow("two words") << "12"
                                   << "1"
                                   << "Anna Rossi" << ok << "";
        // Splitting this name at each blank gives three parts, the middle one empty, and it still
        // has to count as two words. The inner blanks are kept: the name remembered afterwards is
        // only trimmed at its ends.
        QTest::newRow("two blanks between") << "12"
                                            << "1"
                                            << "Anna  Rossi" << ok << "";
    }

    void checks()
    {
        QFETCH(QString, lid);
        QFETCH(QString, simbolo);
        QFETCH(QString, nome);
        QFETCH(QString, email);
        QFETCH(QString, warning);
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        // The place has a name in every row, even where the id is empty. The two locality refusals
        // therefore show that the check reads the id in valore and not the words on screen.
        setRow(form, Form::RowLocalita, lid, QStringLiteral("Somewhere"));
        // No descrizione is given, so a weather row passes on its code alone.
        setRow(form, Form::RowTempo, simbolo);
        setRow(form, Form::RowNome, nome);
        setRow(form, Form::RowEmail, email);
        send(form);
        NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
        if (!warning.isEmpty()) {
            // A refused report must leave nothing behind. The key does not exist at all, which is
            // stricter than holding an empty name.
            QVERIFY(defaults->objectForKey(Form::nomeKey()).isNull());
            expectRefused(h, form, warning);
            dismissAlerts();
            return;
        }
        // The order matters here: the post is under way first, then the remembered name is read
        // before the answer is awaited. This shows that the details are stored at the send and do
        // not depend on what the server says.
        expectPosting(form);
        QCOMPARE(defaults->stringForKey(Form::nomeKey()), nome.trimmed());
        expectAnswered(h);
        dismissAlerts();
    }

    // ------------------------------------------------------------ the post

    void exactBody_data() { languageRows(); }

    void exactBody()
    {
        QFETCH(QString, language);
        // The language is set before the harness and the form exist, so that the captions and the
        // language field of the post both follow it.
        NSBundle::setLanguage(language);
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        // The contents expected after trimming, in the order of the posted fields. They hold the
        // characters that have a meaning in a form body, such as the ampersand, equals sign,
        // percent and plus, along with accented letters. Entries 0 and 1 both belong to row 1, its
        // id and its name. The null string at index 10 stands for the altitude left blank.
        const QString values[] = { QStringLiteral("1234"), QString::fromUtf8("Forlì & Cesena"),
            QStringLiteral("18"), QStringLiteral("-2,5"), QStringLiteral("80%"),
            QStringLiteral("1013=hPa"), QStringLiteral("var"), QStringLiteral("12+3"),
            QStringLiteral("0"), QStringLiteral("centro&x=1"), QString(),
            QString::fromUtf8("Anna Maria Rossì"), QStringLiteral("anna@example.it") };
        // Row 1 supplies two fields, lid from valore and citta from descrizione, and both are
        // trimmed on the way out.
        setRow(form, Form::RowLocalita, QStringLiteral(" 1234 "),
            QString::fromUtf8(" Forlì & Cesena\n"));
        // The other rows that are posted, in field order; the headers 0 and 11 and the note 14
        // have no value. Entry i takes values[i + 2], so i = 0 puts 18 into row 2 and i = 9 puts
        // the name into row 12.
        const int rows[] = { 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13 };
        for (int i = 0; i < 11; ++i)
            setRow(form, rows[i], QStringLiteral("\t") + values[i + 2] + QStringLiteral("  "));
        // An altitude of blanks alone has to be posted as a field with an empty value, not left
        // out of the body.
        setRow(form, 10, QStringLiteral("   "));
        if (language == QLatin1String("en")) {
            // The rows were changed through the data only, so the cells are refilled before the
            // picture is taken.
            form->tableView()->reloadData();
            picture(h, QStringLiteral("report_form_english"));
        }
        send(form);
        // These run parallel to values, and their order is part of what is tested because the
        // whole body is compared as one string.
        const char *names[] = { "lid", "citta", "simbolo", "temperatura", "umidita", "pressione",
            "ventodir", "ventoint", "visibilita", "zona", "altitudine", "nome", "email" };
        QString expected = QStringLiteral("method=sendSegnalazione");
        for (int i = 0; i < 13; ++i)
            expected += encodedField(names[i], values[i]);
        // Only the English run adds the language field, and it comes last.
        if (language == QLatin1String("en"))
            expected += QStringLiteral("&lang=eng");
        expectPost(h, expected);
        // The values stay in their own fields for a receiver.
        QVERIFY(posts(h).value(0).body.contains("&zona=centro%26x%3D1&altitudine=&nome="));

        NSUserDefaults *defaults = NSUserDefaults::standardUserDefaults();
        // What is remembered is the trimmed text as typed, before any encoding: the zone comes
        // back as centro&x=1 and not with percent signs.
        QCOMPARE(defaults->stringForKey(Form::lidKey()), QStringLiteral("1234"));
        QCOMPARE(defaults->stringForKey(Form::localitaKey()), QString::fromUtf8("Forlì & Cesena"));
        QCOMPARE(defaults->stringForKey(Form::zonaCittaKey()), QStringLiteral("centro&x=1"));
        QCOMPARE(defaults->stringForKey(Form::emailKey()), QStringLiteral("anna@example.it"));
        // The alert marks the end of the post, so waiting for it keeps the answer from arriving
        // after the test has finished.
        QVERIFY(VirtualTime::waitFor([&] { return !Alerts::titlesAndMessages().isEmpty(); }));
        dismissAlerts();
    }

    void answers_data()
    {
        // A success is recognised by the word successo in the answer, in small letters and
        // standing as a word of its own. The text is shown to the user in either case; the last
        // column says whether the Home tab then opens.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("success");
        QTest::newRow("success") << QByteArray("Segnalazione inviata con successo. Grazie!") << 200
                                 << false << "Segnalazione inviata con successo. Grazie!" << true;
        QTest::newRow("success after a colon")
            << QByteArray("successo: thanks") << 200 << false << "successo: thanks" << true;
        // The word insuccesso ends in successo, so a plain search for the text would take this
        // failure for a success.
        QTest::newRow("failure inside a word")
            << QByteArray("Invio: insuccesso.") << 200 << false << "Invio: insuccesso." << false;
        QTest::newRow("another case")
            << QByteArray("SUCCESSO") << 200 << false << "SUCCESSO" << false;
        // The server's words are shown even with an error status, rather than replaced by a
        // general message.
        QTest::newRow("refused with a status") << QByteArray("Errore: indicare il tempo.") << 400
                                               << false << "Errore: indicare il tempo." << false;
        // The byte 0xE0 opens a UTF-8 sequence that is never completed, so the whole answer cannot
        // be decoded. Nothing of it is shown, and the success word in front of that byte does not
        // count.
        QTest::newRow("not UTF-8")
            << QByteArray("con successo \xe0") << 200 << false << "" << false;
        // With the server down there is no answer at all, so the status is not used and the text
        // shown is the application's own.
        QTest::newRow("no service")
            << QByteArray() << 0 << true << "ConnessioneNonDisponibile" << false;
    }

    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, serverDown);
        QFETCH(QString, shown);
        QFETCH(bool, success);
        AppHarness h(kStart);
        h.postAnswer = LoopbackServer::Answer::withStatus(status, answer);
        Form *form = open<Form>(h);
        QVERIFY(form);
        // A fresh copy of the municipality's reports that a success drops.
        QByteArray stale = reportOfType(9);
        // The changed name marks the cached copy. If the Home screen were filled from this file
        // after a success, its first reporter would be Vecchia and not Giulia. The file is stamped
        // with the current virtual time, so its age alone gives no reason to fetch again.
        stale.replace("Giulia", "Vecchia");
        QVERIFY(AppHarness::writeCacheFile(1234, 9, stale, VirtualTime::now()));
        fillValid(form);
        // Requests made while the form was opened are dropped, so the ones looked at later belong
        // to this send.
        h.server().clearRequests();
        LogCapture log;
        sendAndExpectAnswer(h, form, serverDown, shown);
        // The details were remembered whatever came back.
        QCOMPARE(NSUserDefaults::standardUserDefaults()->stringForKey(Form::lidKey()),
            QStringLiteral("1234"));
        if (success) {
            // The Home tab shows the municipality's reports, fetched afresh;
            // the form stays on the more tab.
            QVERIFY(h.waitForLoad());
            QCOMPARE(h.app()->tabBarController()->selectedIndex(), 0);
            QCOMPARE(h.home()->currentLid(), 1234);
            QCOMPARE(h.home()->currentType(), 9);
            // The last request asks for the reports of municipality 1234, which shows that the
            // data on the Home screen came from the server.
            QVERIFY(h.server().lastRequest().query.contains(QStringLiteral("id=1234&type=9")));
            QVERIFY(!h.home()->tableData().isEmpty());
            QCOMPARE(h.home()->tableData().first().toMap().value("reporter").toString(),
                QStringLiteral("Giulia"));
            QCOMPARE(h.moreTab()->topViewController(), form);
        } else {
            // A failure leaves the user where he was and keeps the cached reports, since nothing
            // new was added to them.
            QCOMPARE(h.app()->tabBarController()->selectedIndex(), 4);
            QVERIFY(QFile::exists(AppHarness::cachePath(1234, 9)));
        }
        // On a success the file written above was there to be removed, and on a failure no removal
        // is tried, so neither way logs this message. The case where it does appear is in
        // successWithoutCacheFileLogsTheRemoval.
        QVERIFY(!log.contains(QStringLiteral("CACHE: File removal failed!")));
        dismissAlerts();
    }

    // Leaving the form does not stop its post: the answer still shows and a
    // success still opens the reports on the Home screen; the form goes
    // once the post has ended.
    void formPoppedWhilePostRuns()
    {
        AppHarness h(kStart);
        h.postAnswer = LoopbackServer::Answer::ok("Segnalazione inviata con successo.");
        // The body is held back so that the post is still running when the form is popped.
        h.postAnswer.bodyDelayMs = 300;
        // A QPointer turns null when the form is deleted, which is what the end of the test waits
        // for. A plain pointer would dangle there.
        QPointer<Form> form = open<Form>(h);
        QVERIFY(form);
        fillValid(form);
        send(form.data());
        QVERIFY(form->postConnection());
        h.moreTab()->popViewControllerAnimated(true);
        VirtualTime::advance(1);
        QCOMPARE(h.moreTab()->viewControllers().size(), 1);
        // The form has left the navigation stack but is still alive, because the running post
        // needs it to receive the answer.
        QVERIFY(form);
        QVERIFY(VirtualTime::waitFor([&] { return !Alerts::titlesAndMessages().isEmpty(); }));
        // An entry is the title and the message joined by a bar. This alert has no title, so the
        // bar comes first.
        QCOMPARE(Alerts::titlesAndMessages(),
            QStringList { QStringLiteral("|Segnalazione inviata con successo.") });
        QVERIFY(h.waitForLoad());
        QCOMPARE(h.app()->tabBarController()->selectedIndex(), 0);
        QCOMPARE(h.home()->currentLid(), 1234);
        QCOMPARE(h.home()->currentType(), 9);
        // The deletion may come a little after the alert, so it is waited for rather than checked
        // at once.
        QVERIFY(VirtualTime::waitFor([&] { return form.isNull(); }));
        QVERIFY(!NetworkActivity::isVisible());
        dismissAlerts();
    }

    // The counterpart of answers(): no cached file is written, so the removal after a success
    // finds nothing and logs it, yet the reports still load on the Home screen. No postAnswer is
    // set, so the test relies on the harness answering with a success by default.
    void successWithoutCacheFileLogsTheRemoval()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        fillValid(form);
        LogCapture log;
        send(form);
        QVERIFY(VirtualTime::waitFor([&] { return !Alerts::titlesAndMessages().isEmpty(); }));
        QVERIFY(log.contains(QStringLiteral("CACHE: File removal failed!")));
        QVERIFY(h.waitForLoad());
        QCOMPARE(h.home()->currentType(), 9);
        dismissAlerts();
    }

    // The remembered id is joined into a file name only as a number.
    void rememberedIdNamesOnlyItsOwnFile()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        // The cached file of municipality 7, type 0, is the one that must survive the send below.
        QVERIFY(AppHarness::writeCacheFile(7, 0, reportOfType(0), VirtualTime::now()));
        fillValid(form);
        // This id is not blank, so it passes the checks and the report is posted. Pasted as text
        // into a cache file name, it would lead to the file of municipality 7 written above.
        setRow(form, Form::RowLocalita, QStringLiteral("../cachedData_7_0#"), QStringLiteral("X"));
        send(form);
        QVERIFY(VirtualTime::waitFor([&] { return !Alerts::titlesAndMessages().isEmpty(); }));
        QVERIFY(QFile::exists(AppHarness::cachePath(7, 0)));
        // The answer is the same default success that opens the Home tab in the test before, but
        // an id that is not a number names no municipality to show there.
        QCOMPARE(h.app()->tabBarController()->selectedIndex(), 4);
        dismissAlerts();
    }

    void postWithoutConnectionTakesTheFailurePath()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        fillValid(form);
        // A base address no connection can load.
        QTemporaryDir dir;
        // The form is opened before the address is changed, so only the post is affected. The file
        // has to be closed before the bundle is pointed at it, or the line might still be in the
        // write buffer.
        const QString info = dir.filePath(QStringLiteral("Info.ini"));
        QFile file(info);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DataServiceBaseURL=mailto:someone\n");
        file.close();
        NSBundle::setInfoFilePath(info);
        send(form);
        // There is no waiting here: the failure is reported within the send itself, as no
        // connection is started that could answer later.
        QCOMPARE(Alerts::titlesAndMessages(),
            QStringList { QLatin1Char('|')
                + NSLocalizedString(QStringLiteral("ConnessioneNonDisponibile")) });
        // The failure has to undo what the start of a post does, so the button can be pressed
        // again and the network indicator is off.
        QVERIFY(form->sendButton()->isEnabled());
        QVERIFY(!NetworkActivity::isVisible());
        dismissAlerts();
    }

    // ------------------------------------------------------------ editing

    void editingChain()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        UITextField *temperature = cellOf(form, 3)->detailTextField();
        QVERIFY(temperature->becomeFirstResponder());
        // The form keeps track of the field being edited. The Return handling and the send button
        // both depend on it.
        QCOMPARE(form->currentTextField(), temperature);
        // While a field is edited, a Done button takes the left place of the navigation bar. It
        // goes away again when the editing ends.
        UIBarButtonItem *done = form->navigationItem()->leftBarButtonItem();
        QVERIFY(done);
        QVERIFY(done->isSystemItem());
        QCOMPARE(done->systemItem(), UIBarButtonSystemItemDone);
        // The keys go to the QLineEdit inside the field, the way real typing arrives. The row's
        // data already holds 21 while the field is still being edited, so nothing waits for the
        // end of the editing.
        QTest::keyClicks(temperature->lineEdit(), QStringLiteral("21"));
        QCOMPARE(form->tableData()[3].valore, QStringLiteral("21"));

        // Return walks 3, 4, 5, 7: the pickers between are skipped.
        const int order[] = { 4, 5, 7 };
        for (int next : order) {
            // The delegate is asked directly, in place of a press of the Return key. A field's tag
            // is its row number, so the tag read afterwards tells which row has the focus.
            QVERIFY(form->currentTextField()->delegate()->textFieldShouldReturn(
                form->currentTextField()));
            QVERIFY(form->currentTextField());
            QCOMPARE(form->currentTextField()->tag(), next);
        }
        // Row 10 moves to row 12 only when its cell is on screen.
        UITableView *table = form->tableView();
        // With row 10 at the lower edge, rows 11 and 12 lie below the visible part and have no
        // cells. The check after the layout makes sure of that, as the step would prove nothing
        // otherwise.
        table->scrollToRowAtIndexPathAtScrollPositionAnimated(
            rowPath(10), UITableViewScrollPositionBottom, false);
        table->layoutSubviews();
        QVERIFY(!table->cellForRowAtIndexPath(rowPath(12)));
        QVERIFY(cellOf(form, 10)->detailTextField()->becomeFirstResponder());
        form->textFieldShouldReturn(form->currentTextField());
        QVERIFY(form->currentTextField());
        // With no cell to move to, the focus stays in row 10 instead of being lost.
        QCOMPARE(form->currentTextField()->tag(), 10);
        // Row 10 now goes to the upper edge, which brings row 12 into view. The scroll must not
        // end the editing, so the field in row 10 still has the focus before Return is tried
        // again.
        table->scrollToRowAtIndexPathAtScrollPositionAnimated(
            rowPath(10), UITableViewScrollPositionTop, false);
        table->layoutSubviews();
        QVERIFY(table->cellForRowAtIndexPath(rowPath(12)));
        QCOMPARE(form->currentTextField()->tag(), 10);
        form->textFieldShouldReturn(form->currentTextField());
        QVERIFY(form->currentTextField());
        // Row 11 is a header without a field and is passed over.
        QCOMPARE(form->currentTextField()->tag(), 12);
        form->textFieldShouldReturn(form->currentTextField());
        QCOMPARE(form->currentTextField()->tag(), 13);
        // The last field ends the editing and takes the Done button away.
        form->textFieldShouldReturn(form->currentTextField());
        QVERIFY(!form->currentTextField());
        QVERIFY(!form->navigationItem()->leftBarButtonItem());
    }

    // Text typed into a row stays in that row, however the table reuses
    // the cell while the form scrolls, and the field being edited at the
    // send button goes out with its current text.
    void typedTextSurvivesScrollingAndSending()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        fillValid(form);
        // This pointer is good only until the table scrolls. Afterwards its cell may show another
        // row, which is why row 3 is looked up again further down.
        UITextField *field = cellOf(form, 3)->detailTextField();
        QVERIFY(field->becomeFirstResponder());
        QTest::keyClicks(field->lineEdit(), QStringLiteral("18"));
        // Down to the end and back: the cell of row 3 serves other rows.
        cellOf(form, 14);
        // The text is kept in the form's data and not just in the cell, so it outlives the reuse
        // of the cell.
        QCOMPARE(form->tableData()[3].valore, QStringLiteral("18"));
        // These are the other typed rows that fillValid leaves empty. If a reused cell wrote its
        // old text into its new row, 18 would turn up in one of them.
        for (int row : { 4, 5, 7, 9, 10 })
            QVERIFY2(form->tableData()[row].valore.isEmpty(), qPrintable(QString::number(row)));
        QCOMPARE(cellOf(form, 3)->detailTextField()->text(), QStringLiteral("18"));

        // This field is neither left nor confirmed before the send. The send has to end its
        // editing and still post 350.
        UITextField *altitude = cellOf(form, 10)->detailTextField();
        QVERIFY(altitude->becomeFirstResponder());
        QTest::keyClicks(altitude->lineEdit(), QStringLiteral("350"));
        send(form);
        QVERIFY(!form->currentTextField());
        // The request reaches the server some time after the send, so its arrival is waited for
        // before the body is read.
        QVERIFY(VirtualTime::waitFor([&] { return !posts(h).isEmpty(); }));
        const QString body = QString::fromUtf8(posts(h).first().body);
        QVERIFY2(body.contains(QStringLiteral("&temperatura=18&")), qPrintable(body));
        QVERIFY2(body.contains(QStringLiteral("&altitudine=350&")), qPrintable(body));
        QVERIFY(VirtualTime::waitFor([&] { return !Alerts::titlesAndMessages().isEmpty(); }));
        dismissAlerts();
    }

    // ------------------------------------------------------------ pickers

    void pickers_data()
    {
        // The keys and codes run in parallel: option i shows the translation of keys[i] and stores
        // codes[i]. For the weather, first = 5 chooses NeveDebole with code 18, and second = 10
        // replaces it with Grandine and code 17.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("first"); // the option chosen first
        QTest::addColumn<int>("second"); // then this one, replacing it
        QTest::newRow("weather") << 2 << "Tempo"
                                 << QStringList { "Sereno", "PocoNuvoloso", "Coperto",
                                        "PioggiaDebole", "Pioggia", "NeveDebole",
                                        "NeveModerataForte", "PioggiaNeve", "Temporale", "Nebbia",
                                        "Grandine" }
                                 << QStringList { "1", "3", "8", "9", "10", "18", "11", "12", "13",
                                        "14", "17" }
                                 << 5 << 10;
        // The first two options share the code var. Only the words in descrizione tell them apart
        // in the form, so a choice cannot be worked back from its code.
        QTest::newRow("wind direction")
            << 6 << "DirezioneVento"
            << QStringList { "NonSpecificato", "Variabile", "Nord", "Nord Est", "Est", "Sud Est",
                   "Sud", "Sud Ovest", "Ovest", "Nord Ovest" }
            << QStringList { "var", "var", "N", "NE", "E", "SE", "S", "SW", "W", "NW" } << 0 << 7;
        QTest::newRow("visibility")
            << 8 << "visibilita"
            << QStringList { "NonSpecificata", "pessima", "scarsa", "foschia", "discreta", "buona" }
            << QStringList { "0", "1", "2", "3", "4", "5" } << 0 << 5;
    }

    void pickers()
    {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, codes);
        QFETCH(int, first);
        QFETCH(int, second);
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        UINavigationController *nav = h.moreTab();
        // The weather row has no picture until a code is chosen.
        QVERIFY(cellOf(form, 2)->imageView()->image().isNull());

        // The second round opens the picker again with a value already in the row, which shows
        // that a new choice replaces the old one in both valore and descrizione.
        for (int round = 0; round < 2; ++round) {
            form->tableViewDidSelectRowAtIndexPath(form->tableView(), rowPath(row));
            VirtualTime::advance(1);
            // The three pickers share this base class, so one test can drive them all.
            auto *picker
                = qobject_cast<ReportOptionsTableViewController *>(nav->topViewController());
            QVERIFY(picker);
            QCOMPARE(picker->title(), NSLocalizedString(title));
            QCOMPARE(picker->tableView()->style(), UITableViewStyleGrouped);
            // The back button of a pushed screen takes its title from the screen beneath it, so it
            // is the form's own item that is asked.
            QCOMPARE(form->navigationItem()->backBarButtonItem()->title(),
                NSLocalizedString(QStringLiteral("Indietro")));
            const ReportOptions options = picker->tableData();
            QCOMPARE(options.size(), keys.size());
            for (int i = 0; i < keys.size(); ++i) {
                QCOMPARE(options[i].descrizione, NSLocalizedString(keys[i]));
                QCOMPARE(options[i].codice, codes[i]);
            }
            UITableViewCell *cell = picker->tableView()->cellForRowAtIndexPath(rowPath(0));
            QVERIFY(cell);
            QCOMPARE(cell->accessoryType(), UITableViewCellAccessoryNone);
            // Only the weather options carry a picture; the wind and visibility options are words
            // alone.
            QCOMPARE(!cell->imageView()->image().isNull(), row == 2);
            if (round == 0)
                picture(h, QStringLiteral("picker_%1").arg(row));
            const int chosen = round == 0 ? first : second;
            picker->tableViewDidSelectRowAtIndexPath(picker->tableView(), rowPath(chosen));
            VirtualTime::advance(1);
            // Choosing an option closes the picker by itself, with no further tap.
            QCOMPARE(nav->topViewController(), form);
            QCOMPARE(form->tableData()[row].valore, codes[chosen]);
            QCOMPARE(form->tableData()[row].descrizione, NSLocalizedString(keys[chosen]));
            QCOMPARE(cellOf(form, row)->detailTextField()->text(), NSLocalizedString(keys[chosen]));
            if (row == 2)
                QVERIFY(!cellOf(form, 2)->imageView()->image().isNull());
        }
        // Going back changes nothing.
        const ReportFormRows before = form->tableData();
        // The picker is opened once more and left through the navigation stack without a choice,
        // so the value of the second round has to stay.
        form->tableViewDidSelectRowAtIndexPath(form->tableView(), rowPath(row));
        VirtualTime::advance(1);
        nav->popViewControllerAnimated(true);
        VirtualTime::advance(1);
        QCOMPARE(form->tableData()[row].valore, before[row].valore);
    }

    // Each weather option shows, and posts, the code whose picture is the
    // weather it names: the bundle's table gives the code the option's words
    // and says which picture the code is drawn from. A report sent with that
    // code shows the same picture in the municipality's user reports.
    void weatherOptionsShowTheirWeather_data()
    {
        // The keys and codes are those of the weather row in pickers_data, in the same order. The
        // third column is the picture name expected in the last cell of the code's line in the
        // table.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("art");
        QTest::newRow("clear") << "Sereno"
                               << "1"
                               << "clear-day";
        QTest::newRow("partly cloudy") << "PocoNuvoloso"
                                       << "3"
                                       << "partly-cloudy-day";
        QTest::newRow("overcast") << "Coperto"
                                  << "8"
                                  << "overcast";
        QTest::newRow("light rain") << "PioggiaDebole"
                                    << "9"
                                    << "drizzle";
        QTest::newRow("rain") << "Pioggia"
                              << "10"
                              << "rain";
        QTest::newRow("light snow") << "NeveDebole"
                                    << "18"
                                    << "snow";
        QTest::newRow("heavy snow") << "NeveModerataForte"
                                    << "11"
                                    << "snow+dark";
        QTest::newRow("sleet") << "PioggiaNeve"
                               << "12"
                               << "sleet";
        QTest::newRow("thunderstorm") << "Temporale"
                                      << "13"
                                      << "thunderstorms-rain";
        QTest::newRow("fog") << "Nebbia"
                             << "14"
                             << "fog";
        QTest::newRow("hail") << "Grandine"
                              << "17"
                              << "hail";
    }

    void weatherOptionsShowTheirWeather()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        QFETCH(QString, art);
        QFile table(NSBundle::mainBundle()->pathForResourceOfType(
            QStringLiteral("weather-codes"), QStringLiteral("tsv")));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QStringList row;
        // The whole table is read through and the line whose first cell equals the code is kept.
        // An empty last line does no harm: splitting it still gives one empty cell, which equals
        // no code.
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QStringList cells = QString::fromUtf8(line).split(QLatin1Char('\t'));
            if (cells.first() == code)
                row = cells;
        }
        // Six cells also means that the code was found, because the list stays empty otherwise.
        // For the code 18 the cells used below are the words of NeveDebole in row[1], the image
        // name w18 in row[3] and snow in row[5].
        QCOMPARE(row.size(), 6);
        QCOMPARE(row[1], NSLocalizedString(key));
        QCOMPARE(row[3], QStringLiteral("w") + code);
        QCOMPARE(row[5], art);

        TempoTableViewController picker(UITableViewStyleGrouped);
        QVERIFY(picker.view()); // loads the options
        const ReportOptions options = picker.tableData();
        // The option is looked up by its words, not by its position, so the test holds if the
        // options are put in another order. The value -1 means that no option has these words.
        int at = -1;
        for (int i = 0; i < options.size(); ++i) {
            if (options[i].descrizione == NSLocalizedString(key))
                at = i;
        }
        QVERIFY(at >= 0);
        QCOMPARE(options[at].codice, code);
        // The cell is asked for directly and no table takes it over, so the test has to delete it.
        const std::unique_ptr<UITableViewCell> cell(
            picker.tableViewCellForRowAtIndexPath(picker.tableView(), rowPath(at)));
        QVERIFY(cell);
        // The option's picture is compared with the image the table names for the code, which ties
        // words, code and picture together.
        QVERIFY(cell->imageView()->image().isSameAs(UIImage::imageNamed(row[3])));
    }

    void filledForm()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        fillValid(form);
        // This replaces the weather that fillValid set, so the picture shows light snow with a
        // matching temperature of -1.
        setRow(form, Form::RowTempo, QStringLiteral("18"),
            NSLocalizedString(QStringLiteral("NeveDebole")));
        setRow(form, Form::RowTemperatura, QStringLiteral("-1"));
        setRow(form, Form::RowUmidita, QStringLiteral("90"));
        setRow(form, Form::RowVentoDirezione, QStringLiteral("NE"),
            NSLocalizedString(QStringLiteral("Nord Est")));
        form->tableView()->reloadData();
        form->tableView()->scrollToTopAnimated(false);
        // The picture is taken before the cell is looked up below, because that lookup may scroll
        // the table.
        picture(h, QStringLiteral("report_form_filled"));
        QVERIFY(!cellOf(form, 2)->imageView()->image().isNull());
    }

    // ------------------------------------------------------------ locality

    void localityLevels()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        UINavigationController *nav = h.moreTab();
        form->tableViewDidSelectRowAtIndexPath(form->tableView(), rowPath(1));
        VirtualTime::advance(1);
        auto *regions
            = qobject_cast<SearchLocalitaTableViewController2 *>(nav->topViewController());
        QVERIFY(regions);
        QCOMPARE(regions->title(), NSLocalizedString(QStringLiteral("Ricerca")));
        QCOMPARE(regions->searchBar()->placeholder(),
            NSLocalizedString(QStringLiteral("RicercaLibera")));
        // Twenty regions: sections with headers and the index.
        QCOMPARE(regions->tableData().size(), 20);
        QVERIFY(regions->sectionIndexTitlesForTableView(regions->tableView()).size() > 1);
        // Asked here rather than by the table, the header is ours.
        const std::unique_ptr<UIView> header(
            regions->tableViewViewForHeaderInSection(regions->tableView(), 0));
        QVERIFY(header);
        picture(h, QStringLiteral("locality_regions"));

        // Opens the entry with the given name on a level: it goes through all sections and rows,
        // compares the words in each cell and selects the first match. It returns false when no
        // cell has the name, so the caller's check fails there. Within this test the name hides
        // the suite's own open.
        const auto open = [&](SearchLocalitaTableViewController2 *level, const QString &name) {
            for (int s = 0; s < level->numberOfSectionsInTableView(level->tableView()); ++s) {
                for (int r = 0; r < level->tableViewNumberOfRowsInSection(level->tableView(), s);
                     ++r) {
                    const NSIndexPath path = NSIndexPath::indexPathForRowInSection(r, s);
                    // Asked here rather than by the table, the cell is ours.
                    QPointer<UITableViewCell> cell
                        = level->tableViewCellForRowAtIndexPath(level->tableView(), path);
                    // The text is compared before the cell may be deleted, and the result is kept
                    // for the decision after that.
                    const bool named = cell->textLabel()->text() == name;
                    // A cell that already sits in a view belongs to that view and must not be
                    // deleted here.
                    if (cell && !cell->superview())
                        delete cell.data();
                    if (named) {
                        level->tableViewDidSelectRowAtIndexPath(level->tableView(), path);
                        VirtualTime::advance(1);
                        return true;
                    }
                }
            }
            return false;
        };
        QVERIFY(open(regions, QStringLiteral("Piemonte")));
        auto *provinces
            = qobject_cast<SearchLocalitaTableViewController2 *>(nav->topViewController());
        // All levels are of the same class, so the cast alone would also succeed if no new screen
        // had opened. The comparison rules that out.
        QVERIFY(provinces && provinces != regions);
        QCOMPARE(provinces->title(), QStringLiteral("Piemonte"));
        // The region code is text, and its leading zero belongs to it.
        QCOMPARE(provinces->rid(), QStringLiteral("01"));
        // Eight provinces: no headers, no index, every header still 20 high.
        QCOMPARE(provinces->tableData().size(), 8);
        QVERIFY(provinces->sectionIndexTitlesForTableView(provinces->tableView()).isEmpty());
        QVERIFY(!provinces->tableViewViewForHeaderInSection(provinces->tableView(), 0));
        QCOMPARE(provinces->tableViewHeightForHeaderInSection(provinces->tableView(), 0), 20.0);

        QVERIFY(open(provinces, QStringLiteral("Torino")));
        auto *towns = qobject_cast<SearchLocalitaTableViewController2 *>(nav->topViewController());
        QVERIFY(towns && towns != provinces);
        QCOMPARE(towns->pid(), QStringLiteral("TO"));
        QVERIFY(towns->tableData().size() > 9);
        // The five screens are the root of the more tab, the form, the regions, the provinces and
        // the towns.
        QCOMPARE(nav->viewControllers().size(), 5);
        QVERIFY(open(towns, QString::fromUtf8("Agliè")));
        // Straight back to the form, all three levels at once.
        QCOMPARE(nav->topViewController(), form);
        QCOMPARE(nav->viewControllers().size(), 2);
        QCOMPARE(form->tableData()[1].descrizione, QString::fromUtf8("Agliè"));
        // The row stores the town's id from the database as text, next to the name it shows.
        QCOMPARE(form->tableData()[1].valore, QStringLiteral("1001"));
    }

    void levelCodesAreBound()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        SearchLocalitaTableViewController2 level;
        // If the code were pasted into the statement, its quote would close the literal and the
        // part after OR would be true for every row. As a bound value it is just a province code
        // that no town has, so the list is empty.
        level.setPid(QStringLiteral("TO' OR '1'='1"));
        level.loadTableData();
        QVERIFY(level.tableData().isEmpty());
        // The province is cleared first, so that the second load depends on the region alone.
        level.setPid(QString());
        // Pasted as text, this would read rid = '01' OR rid <> '' and match every region with a
        // code.
        level.setRid(QStringLiteral("01' OR rid <> '"));
        level.loadTableData();
        QVERIFY(level.tableData().isEmpty());
    }

    void nameSearch_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstName"); // empty: no row
        // Names with an apostrophe are ordinary here, so the search text has to reach the database
        // with its quote intact.
        QTest::newRow("apostrophe") << "it"
                                    << "Sant'"
                                    << "Sant'Ambrogio di Torino";
        // The search ignores case and needs only the beginning: agli finds Agliè.
        QTest::newRow("lower case") << "it"
                                    << "agli" << QString::fromUtf8("Agliè");
        QTest::newRow("quote that would end a literal") << "it"
                                                        << "x' OR 1=1 --"
                                                        << "";
        // The text is the name of a sea, and the search must not offer it as a locality.
        QTest::newRow("no sea host rows") << "it"
                                          << "Mar Ligure"
                                          << "";
        // Turi is the beginning of the English name but not of Torino, so this row is found only
        // if the search goes by the English names.
        QTest::newRow("English name") << "en"
                                      << "Turi"
                                      << "Turin";
    }

    void nameSearch()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, firstName);
        NSBundle::setLanguage(language);
        AppHarness h(kStart);
        QVERIFY(h.launch());
        const QVariantList rows = SearchLocalitaTableViewController2::searchLocalities(
            text, language == QLatin1String("en"));
        // A search gives at most 50 rows, however many names begin with the text.
        QVERIFY(rows.size() <= 50);
        if (firstName.isEmpty()) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QVERIFY(!rows.isEmpty());
        QStringList names;
        for (const QVariant &row : rows)
            names << row.toMap().value("nome").toString();
        // The expected name may stand anywhere among the results, whatever the column is called.
        // The order is checked separately below.
        QVERIFY2(names.contains(firstName), qPrintable(names.join(", ")));
        for (const QString &name : names)
            QVERIFY(name.startsWith(text, Qt::CaseInsensitive));
        // In the order of the names.
        QStringList sorted = names;
        // QString compares by character code here and not by the rules of a language, so an
        // accented letter sorts after z. The search has to return the same order.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
    }

    // The search runs once, half a second after the last keystroke, with
    // the text as it then stands; a text cut below two characters keeps the
    // results on screen.
    void searchPause()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        form->tableViewDidSelectRowAtIndexPath(form->tableView(), rowPath(1));
        VirtualTime::advance(1);
        auto *picker
            = qobject_cast<SearchLocalitaTableViewController2 *>(h.moreTab()->topViewController());
        QVERIFY(picker);
        UISearchDisplayController *display = picker->searchDisplayController();
        // Typing into the inner line edit sends the text changes through the search bar as a
        // user's keys would, which is what starts the timer.
        QLineEdit *bar = picker->searchBar()->textField()->lineEdit();
        QVERIFY(picker->searchBar()->becomeFirstResponder());
        QVERIFY(display->isActive());
        QTest::keyClicks(bar, QStringLiteral("S"));
        // One character is too short for a search, so no timer is started; the second one starts
        // it.
        QVERIFY(!picker->timer());
        QTest::keyClicks(bar, QStringLiteral("a"));
        // Counted from the letter a at 0 seconds, n follows at 0.3 and the rest at 0.6. A timer
        // that was not restarted would run out at 0.5 or 0.8. At 1.0 there is still no result, and
        // at 1.2 the half second after the last key has passed and the search has run.
        VirtualTime::advance(0.3);
        QTest::keyClicks(bar, QStringLiteral("n"));
        VirtualTime::advance(0.3);
        QTest::keyClicks(bar, QStringLiteral("t'A"));
        VirtualTime::advance(0.4);
        QVERIFY(picker->searchData().isEmpty());
        VirtualTime::advance(0.2);
        QVERIFY(!picker->timer());
        // These results are kept to be compared after the text has been shortened.
        const QVariantList found = picker->searchData();
        QVERIFY(!found.isEmpty());
        for (const QVariant &row : found)
            QVERIFY(row.toMap().value("nome").toString().startsWith(QStringLiteral("Sant'A")));
        QVERIFY(display->isShowingResults());
        QCOMPARE(display->searchResultsTableView()->numberOfRowsInSection(0), int(found.size()));
        picture(h, QStringLiteral("locality_search"));

        // Down to "Sa" (a search pending), then to "S" before it runs: it
        // runs, finds the bar too short and the results stay.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(bar, Qt::Key_Backspace);
        // The bar held the six characters of Sant'A, and four backspaces leave two, which is still
        // long enough to start a search.
        QCOMPARE(picker->searchBar()->text(), QStringLiteral("Sa"));
        QVERIFY(picker->timer());
        QTest::keyClick(bar, Qt::Key_Backspace);
        // Cutting the text to one character does not cancel the search that is already pending.
        QVERIFY(picker->timer());
        VirtualTime::advance(1);
        QVERIFY(!picker->timer());
        QCOMPARE(picker->searchData(), found);

        // A result is a locality like any other.
        picker->tableViewDidSelectRowAtIndexPath(display->searchResultsTableView(), rowPath(0));
        VirtualTime::advance(1);
        QCOMPARE(h.moreTab()->topViewController(), form);
        QCOMPARE(form->tableData()[1].descrizione, found.first().toMap().value("nome").toString());
    }

    // The picker returns to the screen that opened it, wherever that
    // stands on the navigation stack.
    void pickerReturnsToItsOpener()
    {
        AppHarness h(kStart);
        QVERIFY(h.launch());
        h.app()->tabBarController()->setSelectedIndex(4);
        UINavigationController *nav = h.moreTab();
        // The extra screen moves the form one place up the stack. A return to a fixed depth, right
        // when the form stands directly on the root, would end on this screen instead.
        nav->pushViewControllerAnimated(new UIViewController, false);
        auto *form = new Form;
        nav->pushViewControllerAnimated(form, false);
        VirtualTime::advance(1);
        form->tableViewDidSelectRowAtIndexPath(form->tableView(), rowPath(1));
        VirtualTime::advance(1);
        auto *picker = qobject_cast<SearchLocalitaTableViewController2 *>(nav->topViewController());
        QVERIFY(picker);
        // The text is set and the search started directly, which leaves out the typing and its
        // half-second pause.
        picker->searchBar()->setText(QStringLiteral("Agli"));
        picker->startSearch();
        QVERIFY(!picker->searchData().isEmpty());
        // The id is read before the choice, because the choice takes the picker off the stack.
        const QString lid = picker->searchData().first().toMap().value("lid").toString();
        picker->tableViewDidSelectRowAtIndexPath(
            picker->searchDisplayController()->searchResultsTableView(), rowPath(0));
        VirtualTime::advance(1);
        QCOMPARE(nav->topViewController(), form);
        // The root, the extra screen and the form are left; only the picker was removed.
        QCOMPARE(nav->viewControllers().size(), 3);
        QCOMPARE(form->tableData()[1].valore, lid);
    }
};

// The macro supplies main() and runs the private slots as tests. The moc output is included after
// it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestReportForm)
#include "tst_reportform.moc"
