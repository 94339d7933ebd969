#pragma once

// The base of the form suites: every test starts on the Italian phone with no
// network activity marks, launches the application at kStart and opens its
// form from the more tab, posts it with the send button and looks at the
// post and at its answer the same way.

#include "FormHarness.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NetworkActivity.h"
#include "UIBarButtonItem.h"

#include <QObject>
#include <QtTest>

class FormSuite : public QObject
{
    Q_OBJECT
public:
    static inline const double kStart = VirtualTime::secondsOf(QDate(2024, 3, 14), QTime(11, 50));

    explicit FormSuite(AltroViewController::Service service)
        : m_service(service)
    { }

protected:
    // Launches the application of `h` and opens the suite's form; null when
    // either fails.
    template <typename Form> Form *open(AppHarness &h) const
    {
        if (!h.launch())
            return nullptr;
        return h.openFromMoreTab<Form>(m_service);
    }

    // Taps the send button and runs what falls due.
    template <typename Form> static void send(Form *form)
    {
        QVERIFY(form->sendButton()->trigger());
        VirtualTime::runDue();
    }

    // The post under way: the send button disabled, the connection running,
    // the form's activity mark on.
    template <typename Form> static void expectPosting(Form *form)
    {
        QVERIFY(!form->sendButton()->isEnabled());
        QVERIFY(form->postConnection());
        QVERIFY(NetworkActivity::isActive(form));
    }

    // The post ended with `shown` in an untitled alert: the send button
    // enabled again, the connection and the form's activity mark gone.
    template <typename Form> static void expectAnswer(Form *form, const QString &shown)
    {
        QVERIFY(VirtualTime::waitFor([] { return !Alerts::titlesAndMessages().isEmpty(); }));
        QCOMPARE(Alerts::titlesAndMessages(), QStringList { QLatin1Char('|') + shown });
        QVERIFY(form->sendButton()->isEnabled());
        QVERIFY(!form->postConnection());
        QVERIFY(!NetworkActivity::isActive(form));
    }

    // Sends the filled form and waits for the end of its post: the answer
    // `shown` of the service, or with the service down the failure message
    // of the localized key `shown` (the service is back afterwards).
    template <typename Form>
    static void sendAndExpectAnswer(
        AppHarness &h, Form *form, bool serverDown, const QString &shown)
    {
        if (serverDown)
            h.server().stop();
        send(form);
        expectPosting(form);
        expectAnswer(form, serverDown ? NSLocalizedString(shown) : shown);
        if (serverDown)
            QVERIFY(h.server().listen());
    }

    // A check refused the post: the one alert titled "Attenzione" with the
    // localized `messageKey`, the send button enabled and nothing posted.
    template <typename Form>
    static void expectRefused(AppHarness &h, Form *form, const QString &messageKey)
    {
        QCOMPARE(Alerts::titlesAndMessages(),
            QStringList { NSLocalizedString(QStringLiteral("Attenzione")) + QLatin1Char('|')
                + NSLocalizedString(messageKey) });
        QVERIFY(form->sendButton()->isEnabled());
        VirtualTime::advance(1);
        QVERIFY(forms::posts(h).isEmpty());
    }

    // One post went out and its answer has shown.
    static void expectAnswered(AppHarness &h)
    {
        QVERIFY(VirtualTime::waitFor([] { return !Alerts::titlesAndMessages().isEmpty(); }));
        QCOMPARE(forms::posts(h).size(), 1);
    }

    // The rows of a test run in Italian and in English: a column "language"
    // with "it" and "en".
    static void languageRows()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Italian") << "it";
        QTest::newRow("English") << "en";
    }

    // The one form post of the data service, once it has come: to
    // "/ajax_app.php" without a query, form-encoded, with exactly `body`.
    static void expectPost(AppHarness &h, const QString &body)
    {
        QVERIFY(VirtualTime::waitFor([&] { return !forms::posts(h).isEmpty(); }));
        QCOMPARE(forms::posts(h).size(), 1);
        const LoopbackServer::Request post = forms::posts(h).first();
        QCOMPARE(post.path, QStringLiteral("/ajax_app.php"));
        QVERIFY(post.query.isEmpty());
        QCOMPARE(post.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(QString::fromUtf8(post.body), body);
        QVERIFY(!post.body.endsWith('\0'));
    }

private slots:
    void init()
    {
        NSBundle::setLanguage(QStringLiteral("it"));
        NetworkActivity::reset();
    }

    // The data rows of the next function are made in Italian too.
    void cleanup() { NSBundle::setLanguage(QStringLiteral("it")); }

private:
    AltroViewController::Service m_service;
};
