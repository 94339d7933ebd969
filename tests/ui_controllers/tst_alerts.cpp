/*
 * Tests alerts, action sheets and the rating prompt in a bare window, with virtual time in place
 * of the clock. The alert and sheet tests tap buttons, by point or by index, and compare what a
 * Recorder delegate noted. The rating tests write an information file, count uses through launch
 * and foreground calls, move the time on and look at which alerts are up. Each test gets a fresh
 * home, clock and window. The lists of visible alerts and sheets are reached through static calls,
 * so they are emptied before those three go.
 */
#include "NSBundle.h"
#include "NSUserDefaults.h"
#include "PlatformClock.h"
#include "RatingPrompt.h"
#include "TestHome.h"
#include "UIActionSheet.h"
#include "UIActionSheetDelegate.h"
#include "UIAlertView.h"
#include "UIAlertViewDelegate.h"
#include "UIApplication.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QtTest>

namespace {
// In seconds, the unit VirtualTime::advance() is given.
constexpr double kDay = 86400;
} // namespace

// Delegate for alerts and sheets alike. All callbacks go into one list, so a test can check their
// order as well as their content.
class Recorder : public QObject, public UIAlertViewDelegate, public UIActionSheetDelegate
{
    Q_OBJECT
public:
    QStringList calls;
    // Runs inside the click callback, before the alert reports its dismissal, so a test can act
    // from that point.
    std::function<void()> onClick;
    void alertViewClickedButtonAtIndex(UIAlertView *a, int i) override
    {
        calls << QStringLiteral("alert %1 clicked %2").arg(a->title()).arg(i);
        // Calling an empty std::function throws, and most tests leave this one unset.
        if (onClick)
            onClick();
    }
    void alertViewDidDismissWithButtonIndex(UIAlertView *a, int i) override
    {
        calls << QStringLiteral("alert %1 dismissed %2").arg(a->title()).arg(i);
    }
    void actionSheetClickedButtonAtIndex(UIActionSheet *s, int i) override
    {
        // The title is looked up by the reported index, so the entry also shows that index and
        // title belong together.
        calls << QStringLiteral("sheet clicked %1 %2").arg(i).arg(s->buttonTitleAtIndex(i));
    }
};

class TestAlerts : public QObject
{
    Q_OBJECT

    static QPointF centerInWindow(UIView *v, const QRectF &r, UIWindow *w)
    {
        // Button rectangles are in the view's own coordinates, while tapAtPoint() takes a point of
        // the window.
        return v->convertPointToView(r.center(), w);
    }

private slots:
    void init()
    {
        m_home.reset(new TestHome);
        // A fixed start keeps the day counts of the rating tests independent of the real date.
        m_time.reset(new VirtualTime(1'300'000'000));
        m_window.reset(new UIWindow);
        m_window->makeKeyWindow();
        // Requests are recorded and not handed to a browser. The record is static, so entries of
        // an earlier test are dropped before the rating tests compare it whole.
        UIApplication::setRecordsOpenURLRequests(true);
        UIApplication::clearRecordedOpenURLRequests();
    }
    void cleanup()
    {
        // A failed test can leave alerts or sheets up. They are dismissed without animation while
        // the window and virtual time still exist.
        for (UIAlertView *a : UIAlertView::visibleAlerts())
            a->dismissWithClickedButtonIndexAnimated(0, false);
        for (UIActionSheet *s : UIActionSheet::visibleActionSheets())
            s->dismissWithClickedButtonIndexAnimated(0, false);
        // Due work needs virtual time, so it runs before m_time goes. The first test finds a
        // dismissed alert released after such a call.
        VirtualTime::runDue();
        m_window.reset();
        m_time.reset();
        // The path may point into the temporary home, so it is reset before that folder goes.
        NSBundle::resetInfoFilePath();
        m_home.reset();
    }

    void alertShowsOverEverythingAndReportsTheTappedButton()
    {
        Recorder r;
        // This view covers the point (5, 5), so the hit test below would find it if the alert let
        // touches through.
        auto *cover = new UIView(QRectF(0, 0, 320, 480));
        m_window->addSubview(cover);
        auto *alert = new UIAlertView(QStringLiteral("Attenzione"), QStringLiteral("Manca il nome"), &r,
                                      QStringLiteral("OK"), {QStringLiteral("Riprova"), QStringLiteral("Altro")});
        // The cancel title takes index 0 and the others follow: "Riprova" is 1 and "Altro" is 2,
        // the button tapped below.
        QCOMPARE(alert->numberOfButtons(), 3);
        QCOMPARE(alert->cancelButtonIndex(), 0);
        QCOMPARE(alert->firstOtherButtonIndex(), 1);
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());
        alert->show(); // returns at once
        QCOMPARE(UIAlertView::visibleAlerts(), QList<UIAlertView *>{alert});
        QCOMPARE(m_window->subviews().last(), alert);
        QCOMPARE(m_window->hitTestWithEvent(QPointF(5, 5)), alert); // nothing below takes touches
        QString dir = qEnvironmentVariable("TAVRELO_TEST_OUTPUT");
        if (dir.isEmpty())
            dir = QDir::tempPath();
        QDir().mkpath(dir);
        QVERIFY(m_window->grabPng(dir + "/controllers-alert.png", 1));

        // A real tap on the second button.
        QPointer<UIAlertView> guard(alert);
        m_window->tapAtPoint(centerInWindow(alert, alert->rectForButtonAtIndex(2), m_window.get()));
        // The click must be reported before the dismissal, both with the same index.
        QCOMPARE(r.calls, (QStringList{"alert Attenzione clicked 2", "alert Attenzione dismissed 2"}));
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());
        // The alert is still read here, ahead of the due work. After runDue() only the guard may
        // be asked, since a QPointer turns null when its object is deleted.
        QVERIFY(!alert->superview());
        VirtualTime::runDue();
        QVERIFY(!guard); // released after its dismissal
    }

    void alertsWithoutWindowOrDelegateAndChainedAlerts()
    {
        m_window.reset(); // no key window: the alert is still up for the program
        auto *plain = new UIAlertView(QString(), QStringLiteral("Connessione non disponibile"), nullptr,
                                      QStringLiteral("OK"));
        plain->show();
        QCOMPARE(UIAlertView::visibleAlerts().size(), 1);
        plain->tapButtonAtIndex(5); // no such button
        // The one button has index 0, so 5 must be ignored and not be taken as a cancel.
        QCOMPARE(UIAlertView::visibleAlerts().size(), 1);
        plain->tapButtonAtIndex(0);
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());

        // A delegate may show the next alert from its callback.
        Recorder r;
        // This runs within the click on the first alert, so the second comes up before the first
        // has reported its dismissal.
        r.onClick = [&r] {
            (new UIAlertView(QStringLiteral("second"), QString(), &r, QStringLiteral("OK")))->show();
        };
        auto *first = new UIAlertView(QStringLiteral("first"), QString(), &r, QStringLiteral("OK"));
        first->show();
        first->tapButtonAtIndex(0);
        QCOMPARE(UIAlertView::visibleAlerts().size(), 1);
        QCOMPARE(UIAlertView::visibleAlerts().first()->title(), QStringLiteral("second"));
        // Without this, the click on the second alert would show a third.
        r.onClick = nullptr;
        UIAlertView::visibleAlerts().first()->tapButtonAtIndex(0);
        // Two alerts with one click and one dismissal each make 4 entries.
        QCOMPARE(r.calls.size(), 4);

        // A delegate gone meanwhile is not called.
        auto *gone = new Recorder;
        auto *orphan = new UIAlertView(QStringLiteral("x"), QString(), gone, QStringLiteral("OK"));
        orphan->show();
        delete gone;
        // The delegate was deleted while the alert was up. The tap must still take the alert down,
        // without a call through the old pointer.
        orphan->tapButtonAtIndex(0);
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());
        VirtualTime::runDue();
    }

    void actionSheetIndexesAndTaps()
    {
        Recorder r;
        auto *screen = new UIView(QRectF(0, 20, 320, 460));
        m_window->addSubview(screen);
        // Built as the options menu is: entries, then the cancel entry last.
        auto *sheet = new UIActionSheet(QString(), &r);
        sheet->setActionSheetStyle(UIActionSheetStyleBlackTranslucent);
        sheet->addButtonWithTitle(QStringLiteral("Aggiungi ai preferiti"));
        sheet->addButtonWithTitle(QStringLiteral("Sole e Luna"));
        // The new button's index is returned, here 2 after the entries 0 and 1, and becomes the
        // cancel index.
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle(QStringLiteral("Annulla")));
        QCOMPARE(sheet->cancelButtonIndex(), 2);
        sheet->showInView(screen);
        // The sheet is placed on the window and not in the view it was asked to show in.
        QCOMPARE(sheet->superview(), m_window.get());
        QCOMPARE(UIActionSheet::visibleActionSheets(), QList<UIActionSheet *>{sheet});
        // The cancel button stands lowest.
        QVERIFY(sheet->rectForButtonAtIndex(2).top() > sheet->rectForButtonAtIndex(1).bottom());
        m_window->tapAtPoint(centerInWindow(sheet, sheet->rectForButtonAtIndex(1), m_window.get()));
        QCOMPARE(r.calls, QStringList{"sheet clicked 1 Sole e Luna"});
        QVERIFY(UIActionSheet::visibleActionSheets().isEmpty());

        // Made with titles: destructive first, the others, cancel last.
        auto *titled = new UIActionSheet(QStringLiteral("Preferito"), &r, QStringLiteral("Annulla"),
                                         QStringLiteral("Elimina"), {QStringLiteral("Sposta")});
        // Button order differs from argument order: "Annulla" is passed first but gets the last
        // index, after "Elimina" and "Sposta".
        QCOMPARE(titled->destructiveButtonIndex(), 0);
        QCOMPARE(titled->firstOtherButtonIndex(), 1);
        QCOMPARE(titled->cancelButtonIndex(), 2);
        titled->showInView(screen);
        titled->tapButtonAtIndex(titled->cancelButtonIndex());
        QCOMPARE(r.calls.last(), QStringLiteral("sheet clicked 2 Annulla"));
        VirtualTime::runDue();
    }

    void ratingPromptThresholds_data()
    {
        // The rows stand on both sides of each limit: 30 days with 16 uses asks, while 15 uses or
        // a minute less does not. The last two rows are past both limits and fail on one other
        // condition each.
        QTest::addColumn<double>("days");
        QTest::addColumn<int>("uses");
        QTest::addColumn<bool>("canPrompt");
        QTest::addColumn<bool>("reviewAddress");
        QTest::addColumn<bool>("asks");
        QTest::newRow("both reached") << 30.0 << 16 << true << true << true;
        QTest::newRow("well past") << 90.0 << 200 << true << true << true;
        QTest::newRow("one use short") << 60.0 << 15 << true << true << false;
        // A day has 1440 minutes, so this is 29 days, 23 hours and 59 minutes.
        QTest::newRow("a minute short of 30 days") << 30.0 - 1.0 / 1440 << 50 << true << true << false;
        QTest::newRow("not allowed by the caller") << 60.0 << 50 << false << true << false;
        QTest::newRow("no review address") << 60.0 << 50 << true << false << false;
    }
    void ratingPromptThresholds()
    {
        QFETCH(double, days);
        QFETCH(int, uses);
        QFETCH(bool, canPrompt);
        QFETCH(bool, reviewAddress);
        writeInfo(reviewAddress);
        RatingPrompt *prompt = RatingPrompt::sharedPrompt();
        RatingPrompt::appLaunched(true); // the first use
        // Makes the uses between the first and the last: for 16 uses, i runs from 2 to 15, which
        // is 14 calls. Odd values launch and even values return to the foreground, so both kinds
        // must count.
        for (int i = 2; i < uses; ++i)
            (i % 2 ? RatingPrompt::appLaunched(true) : RatingPrompt::appEnteredForeground(true));
        QVERIFY(UIAlertView::visibleAlerts().isEmpty()); // too early whatever the uses
        VirtualTime::advance(days * kDay);
        // The time has moved by now, so this one use decides. It is the only call that gets the
        // row's canPrompt.
        RatingPrompt::appEnteredForeground(canPrompt); // the last use
        // The use is counted even when the prompt is not allowed or has no address.
        QCOMPARE(prompt->useCount(), uses);
        QFETCH(bool, asks);
        QCOMPARE(UIAlertView::visibleAlerts().size(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(prompt->alert(), UIAlertView::visibleAlerts().first());
    }

    void ratingPromptAnswers_data()
    {
        // The answer is a button index: the enum value goes straight to tapButtonAtIndex().
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opensReview");
        QTest::addColumn<bool>("asksAfterADay");
        QTest::newRow("rate") << int(RatingPrompt::Rate) << true << false;
        QTest::newRow("remind me later") << int(RatingPrompt::RemindLater) << false << true;
        QTest::newRow("no, thanks") << int(RatingPrompt::NoThanks) << false << false;
    }
    void ratingPromptAnswers()
    {
        QFETCH(int, answer);
        writeInfo(true);
        RatingPrompt::appLaunched(true);
        // One day past the 30, so only the number of uses is still lacking.
        VirtualTime::advance(31 * kDay);
        // With the launch as the first use, 15 returns reach 16. The limit of 20 ends the loop if
        // no alert ever comes.
        for (int i = 0; i < 20 && UIAlertView::visibleAlerts().isEmpty(); ++i)
            RatingPrompt::appEnteredForeground(true);
        QCOMPARE(UIAlertView::visibleAlerts().size(), 1);
        UIAlertView *alert = UIAlertView::visibleAlerts().first();
        QCOMPARE(alert->numberOfButtons(), 3);
        // While the alert is up, further uses do not stack a second one.
        RatingPrompt::appEnteredForeground(true);
        QCOMPARE(UIAlertView::visibleAlerts().size(), 1);
        alert->tapButtonAtIndex(answer);
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());

        QFETCH(bool, opensReview);
        // Only "rate" opens an address, and it must be exactly the one writeInfo() wrote.
        QCOMPARE(UIApplication::recordedOpenURLRequests(),
                 opensReview ? QList<QUrl>{QUrl("https://store.example.com/review?id=1")} : QList<QUrl>{});

        // Not again before a day has passed, whatever the answer.
        VirtualTime::advance(kDay - 60);
        RatingPrompt::appEnteredForeground(true);
        QVERIFY(UIAlertView::visibleAlerts().isEmpty());
        // Completes the day: 86340 and 60 seconds make 86400. Only "remind me later" brings the
        // question back now.
        VirtualTime::advance(60);
        RatingPrompt::appLaunched(true);
        QFETCH(bool, asksAfterADay);
        QCOMPARE(UIAlertView::visibleAlerts().size(), asksAfterADay ? 1 : 0);
        // The counts survive a restart: they are in the defaults.
        NSUserDefaults::resetStandardUserDefaults();
        // The alert came at the 16th use and more uses followed, so a count that was kept is above
        // 16.
        QVERIFY(RatingPrompt::sharedPrompt()->useCount() > 16);
    }

private:
    // Without a review address the key is left out of the file altogether, not written empty.
    void writeInfo(bool withReview)
    {
        QFile f(m_home->filePath("Info.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("CFBundleDisplayName=Tavrelo\n");
        if (withReview)
            f.write("ReviewURL=https://store.example.com/review?id=1\n");
        f.close();
        // The path is set after close(), when the content has been written out.
        NSBundle::setInfoFilePath(f.fileName());
    }

    // Members are destroyed in reverse order: window, time, home, the same order as in cleanup().
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<VirtualTime> m_time;
    std::unique_ptr<UIWindow> m_window;
};

QTEST_MAIN(TestAlerts)
#include "tst_alerts.moc"
