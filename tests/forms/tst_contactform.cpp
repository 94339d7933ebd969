// The contact form in the running application: its captions in the fields,
// the keyboard and the scroll view, the checks, the exact post and the
// answers.

#include "ContattaciViewController.h"
#include "FormEncoding.h"
#include "FormSuite.h"
#include "NSLocalizedString.h"
#include "UILabel.h"
#include "UINavigationItem.h"
#include "UIScrollView.h"
#include "UITextField.h"
#include "UITextView.h"

using namespace forms;
using Form = ContattaciViewController;

namespace {

// Looks the key up in the bundle's language at the moment of the call, so the same key gives
// Italian or English text depending on the last NSBundle::setLanguage().
QString L(const char *key)
{
    return NSLocalizedString(QString::fromUtf8(key));
}

} // namespace

// Drives the real form against the loopback server. The form keeps its captions as the text of the
// fields, so the tests compare text() with a localized caption to tell an untouched field from a
// filled one. Each test function builds its own AppHarness, hence a fresh launch and an empty list
// of posts for every data row.
class TestContactForm : public FormSuite
{
    Q_OBJECT
public:
    TestContactForm()
        : FormSuite(AltroViewController::Contattaci)
    { }

private slots:
    // Walks the focus from name to e-mail to message in one launch; each step starts from the
    // state the one before left, so the order matters.
    void captionsAndKeyboard()
    {
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        QCOMPARE(form->title(), L("Contattaci"));
        const QList<AnalyticsEvent> events = AppHarness::sectionEvents();
        // last() needs a non-empty list, so this check has to come first.
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.last().path(), QStringLiteral("/application/Sezioni/Contattaci"));
        QCOMPARE(events.last().description(), QStringLiteral("Sezione Contattaci"));
        QCOMPARE(events.last().parameter(6), QStringLiteral("SezioneContattaci"));
        QCOMPARE(form->nome()->text(), L("Nome"));
        QCOMPARE(form->email()->text(), L("Email"));
        QCOMPARE(form->testo()->text(), L("Testo"));
        QCOMPARE(form->lblnome()->text(), L("Nome") + QLatin1Char(':'));
        QCOMPARE(form->lbltesto()->text(), L("Testo") + QLatin1Char(':'));
        QCOMPARE(form->sendButton()->title(), L("Invia"));
        QCOMPARE(form->nome()->tag(), 0);
        QCOMPARE(form->email()->tag(), 1);
        // The form fits the screen it was given, above the advertising strip.
        const qreal height = form->view()->bounds().height();
        QVERIFY(height <= 367);
        QCOMPARE(form->scrollView()->frame().height(), height);
        QVERIFY(form->testo()->frame().bottom() <= height);
        picture(h, QStringLiteral("contact_form"));

        // Editing the name: caption out, Done in, the form shrinks above
        // the keyboard.
        QVERIFY(form->nome()->becomeFirstResponder());
        QVERIFY(form->nome()->text().isEmpty());
        QVERIFY(form->keyboardIsShowing());
        QVERIFY(form->navigationItem()->leftBarButtonItem());
        // The keyboard state and the Done button are checked at once, but the new height only
        // after a second of virtual time has run.
        VirtualTime::advance(1);
        QCOMPARE(form->scrollView()->frame().height(), Form::kKeyboardShownHeight);
        // Moving on to the e-mail: the empty name gets its caption back.
        QVERIFY(form->email()->becomeFirstResponder());
        QCOMPARE(form->nome()->text(), L("Nome"));
        QVERIFY(form->email()->text().isEmpty());
        QVERIFY(form->keyboardIsShowing());
        // Done ends the editing of the e-mail, still empty: its caption returns, the keyboard and
        // the button go, and the scroll view gets back the height measured at the start.
        form->navigationItem()->leftBarButtonItem()->trigger();
        VirtualTime::advance(1);
        QCOMPARE(form->email()->text(), L("Email"));
        QVERIFY(!form->keyboardIsShowing());
        QVERIFY(!form->navigationItem()->leftBarButtonItem());
        QCOMPARE(form->scrollView()->frame().height(), height);
        // The message likewise, scrolled into the space above the keyboard.
        QVERIFY(form->testo()->becomeFirstResponder());
        QVERIFY(form->testo()->text().isEmpty());
        VirtualTime::advance(1);
        // The bounds of a scroll view start at its content offset, so they are the visible part of
        // the content, in the same coordinates as the message's frame.
        const QRectF shown = form->scrollView()->bounds();
        QVERIFY(shown.contains(form->testo()->frame()));
        form->cancel();
        QCOMPARE(form->testo()->text(), L("Testo"));
    }

    // Each row fills the three fields, then names the warning key and the field that gets the
    // focus. The captions are taken in Italian, the language the form is later opened in; in
    // another language they would pass for typed text.
    void checks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning"); // empty: posted
        QTest::addColumn<int>("field"); // made first responder: 0 name, 1 e-mail, 2 message
        const QString n = L("Nome"), e = L("Email"), t = L("Testo");
        // All three fields would fail here; the name's warning is expected because the name is
        // examined first.
        QTest::newRow("untouched") << n << e << t << "errInserireNome" << 0;
        QTest::newRow("blank name") << " \t "
                                    << "a@b.it"
                                    << "Ciao"
                                    << "errInserireNome" << 0;
        QTest::newRow("name is the caption") << n << "a@b.it"
                                             << "Ciao"
                                             << "errInserireNome" << 0;
        QTest::newRow("e-mail is the caption") << "Anna" << e << "Ciao"
                                               << "errInserireEmail" << 1;
        QTest::newRow("no e-mail") << "Anna"
                                   << "\n"
                                   << "Ciao"
                                   << "errInserireEmail" << 1;
        QTest::newRow("message is the caption") << "Anna"
                                                << "a@b.it" << t << "errScrivereQualcosa" << 2;
        QTest::newRow("message of blanks") << "Anna"
                                           << "a@b.it"
                                           << "  \t"
                                           << "errScrivereQualcosa" << 2;
        // For the message only spaces and tabs count as blank, so "\n\n" is posted, while the
        // e-mail "\n" above is refused. The -1 is never used as an index, as rows without a
        // warning return early.
        QTest::newRow("message of line breaks") << "Anna"
                                                << "a@b.it"
                                                << "\n\n"
                                                << "" << -1;
        QTest::newRow("e-mail not examined") << "Anna"
                                             << "not an address"
                                             << "Ciao"
                                             << "" << -1;
    }

    void checks()
    {
        QFETCH(QString, name);
        QFETCH(QString, from);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QFETCH(int, field);
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        form->nome()->setText(name);
        form->email()->setText(from);
        form->testo()->setText(text);
        send(form);
        if (warning.isEmpty()) {
            // Has to follow send() directly: once the answer has come, the button is enabled again
            // and the connection is gone.
            expectPosting(form);
            expectAnswered(h);
            dismissAlerts();
            return;
        }
        // Same order as the codes of the "field" column: 0 name, 1 e-mail, 2 message.
        UIView *fields[] = { form->nome(), form->email(), form->testo() };
        QVERIFY(fields[field]->isFirstResponder());
        // A caption in the field goes as it starts editing.
        if (field == 0 && name == L("Nome"))
            QVERIFY(form->nome()->text().isEmpty());
        expectRefused(h, form, warning);
        // The alerts are reached through static calls, not through the harness, so they are
        // cleared before the next row compares the list.
        dismissAlerts();
    }

    void exactBody_data() { languageRows(); }

    void exactBody()
    {
        QFETCH(QString, language);
        // Set before the launch so that the form opens in the row's language; init() has just
        // chosen Italian.
        NSBundle::setLanguage(language);
        AppHarness h(kStart);
        Form *form = open<Form>(h);
        QVERIFY(form);
        // Name and e-mail lose blanks and line breaks at both ends: "  Anna & Co \n" goes out as
        // "Anna & Co". The message loses only spaces and tabs: its closing "\n\t " is cut back to
        // "\n". The characters &, =, % and + have a meaning of their own in a form body and must
        // arrive escaped.
        form->nome()->setText(QStringLiteral("  Anna & Co \n"));
        form->email()->setText(QStringLiteral("\tanna+x@example.it "));
        form->testo()->setText(QString::fromUtf8(" \tPrezzo=10% & più\nciao\n\t "));
        send(form);
        // Line breaks inside and at the end of the message stay.
        QString expected = QStringLiteral("method=sendMail&name=")
            + FormEncoding::encode("Anna & Co") + QStringLiteral("&from=")
            + FormEncoding::encode("anna+x@example.it") + QStringLiteral("&text=")
            + FormEncoding::encode(QString::fromUtf8("Prezzo=10% & più\nciao\n"));
        // The Italian post carries no language parameter at all.
        if (language == QLatin1String("en"))
            expected += QStringLiteral("&lang=eng");
        expectPost(h, expected);
        // Lets the post finish and its alert appear while the harness still exists, so that the
        // alert can be dismissed here.
        QVERIFY(VirtualTime::waitFor([&] { return !Alerts::titlesAndMessages().isEmpty(); }));
        dismissAlerts();
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("success") << QByteArray("Messaggio inviato con successo.") << false
                                 << "Messaggio inviato con successo." << true;
        // "insuccesso" contains "successo", so a plain search for that word would take this
        // failure for a success and empty the fields.
        QTest::newRow("insuccesso") << QByteArray("insuccesso") << false << "insuccesso" << false;
        // The byte 0xff never occurs in UTF-8: the alert shows an empty message, and the fields
        // stay although the answer begins with "successo".
        QTest::newRow("not UTF-8") << QByteArray("successo \xff") << false << "" << false;
        // Here "shown" is a localization key, translated by sendAndExpectAnswer(); the answer is
        // not used because the server is stopped.
        QTest::newRow("no service") << QByteArray() << true << "errComunicazione" << false;
    }

    void answers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, serverDown);
        QFETCH(QString, shown);
        QFETCH(bool, emptied);
        AppHarness h(kStart);
        // The answer must be in place before the form is sent.
        h.postAnswer = LoopbackServer::Answer::ok(answer);
        Form *form = open<Form>(h);
        QVERIFY(form);
        form->nome()->setText(QStringLiteral("Anna"));
        form->email()->setText(QStringLiteral("anna@example.it"));
        form->testo()->setText(QStringLiteral("Ciao"));
        sendAndExpectAnswer(h, form, serverDown, shown);
        // Wider than the check of the form's own mark in expectAnswer(): no activity may be
        // showing at all.
        QVERIFY(!NetworkActivity::isVisible());
        // After a success the fields are really empty, without captions; after a failure the typed
        // text is kept for another try.
        QCOMPARE(form->nome()->text(), emptied ? QString() : QStringLiteral("Anna"));
        QCOMPARE(form->email()->text(), emptied ? QString() : QStringLiteral("anna@example.it"));
        QCOMPARE(form->testo()->text(), emptied ? QString() : QStringLiteral("Ciao"));
        dismissAlerts();
        if (emptied) {
            // The captions come back only as a field's editing ends empty.
            QVERIFY(form->nome()->becomeFirstResponder());
            form->cancel();
            QCOMPARE(form->nome()->text(), L("Nome"));
            // The message was not edited after the success, so it stays empty while the name has
            // its caption again.
            QCOMPARE(form->testo()->text(), QString());
        }
    }
};

// Supplies main() and runs the private slots as tests; the moc file included below is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestContactForm)
#include "tst_contactform.moc"
