/*
 * Plays movies through MPMoviePlayerController on Qt's ffmpeg media backend and checks which
 * notifications come out, in which order and with which finish reason. One sample service process
 * is started for the whole run and serves the clips, while a new VirtualTime is made for each
 * test. A test attaches a Recorder to its player before calling play, waits with
 * VirtualTime::waitFor until the record holds what it needs, then calls runDue so that notices
 * still pending are counted too.
 */
#include "MPMoviePlayerController.h"
#include "NSNotificationCenter.h"
#include "SampleServiceProcess.h"
#include "UIApplication.h"
#include "UIWindow.h"
#include "VirtualTime.h"

#include <QGraphicsVideoItem>
#include <QMediaPlayer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Turns the three known notification names into short words for the order checks. Any other name
// comes back unchanged, so an unexpected notice still shows up in the record.
QString shortName(const QString &name)
{
    if (name == MPMoviePlayerLoadStateDidChangeNotification)
        return QStringLiteral("load");
    if (name == MPMoviePlayerWillEnterFullscreenNotification)
        return QStringLiteral("fullscreen");
    if (name == MPMoviePlayerPlaybackDidFinishNotification)
        return QStringLiteral("finish");
    return name;
}

} // namespace

// Every notification of the player's, in order, with the reason of a finish.
class Recorder : public QObject
{
    Q_OBJECT
public:
    QStringList seen;
    // Grows only on a finish, as loadStates grows only on a load change, so each of the two lists
    // runs parallel to its own word in seen, not to seen as a whole.
    QList<int> reasons;
    QList<unsigned> loadStates;

    explicit Recorder(MPMoviePlayerController *player)
    {
        // No name is given, so the sender is the only filter: notices of another player don't get
        // into this record.
        NSNotificationCenter::defaultCenter()->addObserverForName(
            this, QString(), player, [this, player](const NSNotification &n) {
                seen << shortName(n.name());
                if (n.name() == MPMoviePlayerPlaybackDidFinishNotification)
                    reasons << n.userInfo()
                                   .value(MPMoviePlayerPlaybackDidFinishReasonUserInfoKey)
                                   .toInt();
                // The load state is read while the notice is being delivered, so the list keeps
                // the state of that moment, not the one the player has when the test looks.
                if (n.name() == MPMoviePlayerLoadStateDidChangeNotification)
                    loadStates << player->loadState();
            });
    }
    bool finished() const { return seen.contains(QStringLiteral("finish")); }
};

class TestMoviePlayer : public QObject
{
    Q_OBJECT

    std::unique_ptr<SampleServiceProcess> m_service;
    std::unique_ptr<VirtualTime> m_time;

    NSURL clip(const QString &date) const
    {
        return NSURL::URLWithString(m_service->baseUrl() + "/video/iphone/" + date + ".m4v");
    }
    // Takes the date from the service, not from the virtual clock, because the service decides
    // which day's clip exists.
    NSURL today() const { return clip(m_service->date().toString(Qt::ISODate)); }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps Qt Test from running the test functions, so nothing here
        // runs on another media backend.
        QCOMPARE(qgetenv("QT_MEDIA_BACKEND"), QByteArray("ffmpeg"));
        m_service = std::make_unique<SampleServiceProcess>();
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
    }
    void cleanupTestCase() { m_service.reset(); }
    void init() { m_time = std::make_unique<VirtualTime>(1'300'000'000.0); }
    void cleanup() { m_time.reset(); }

    void clipPlaysToItsEnd()
    {
        UIWindow window;
        MPMoviePlayerController player(today());
        MPMoviePlayerView *view = player.view();
        window.addSubview(view);
        view->setFrame(QRectF(0, 0, 320, 480));
        player.setScalingMode(MPMovieScalingModeAspectFit);
        Recorder recorder(&player);

        player.play();
        QVERIFY(player.isPlaying());
        QVERIFY(!player.isFullscreen()); // laid out by the application
        QVERIFY(VirtualTime::waitFor([&] { return recorder.finished(); }));
        // waitFor returns at the first finish. Running what is still due gives a second finish the
        // chance to appear before the count below.
        VirtualTime::runDue();

        QCOMPARE(recorder.seen.last(), QStringLiteral("finish"));
        QCOMPARE(recorder.seen.count(QStringLiteral("finish")), 1);
        QVERIFY(recorder.seen.first() == QStringLiteral("load"));
        QVERIFY(!recorder.seen.contains(QStringLiteral("fullscreen")));
        QCOMPARE(recorder.reasons, QList<int>({ MPMovieFinishReasonPlaybackEnded }));
        QVERIFY(recorder.loadStates.first() & MPMovieLoadStatePlayable);
        // The clip is 480 x 320: fitted into a 320-wide view, 213 high, centred.
        QCOMPARE(view->videoItem()->nativeSize(), QSizeF(480, 320));
        const QRectF picture = view->pictureRect();
        QCOMPARE(picture.width(), 320.0);
        QVERIFY(qAbs(picture.height() - 213.33) < 0.01);
        QCOMPARE(picture.center(), QPointF(160, 240));
        view->setScalingMode(MPMovieScalingModeFill);
        // Fill gives up the clip's proportions and takes the whole frame.
        QCOMPARE(view->pictureRect(), QRectF(0, 0, 320, 480));
        view->setScalingMode(MPMovieScalingModeNone);
        // None keeps the native size and centres it: x is (320 - 480) / 2 = -80 and y is (480 -
        // 320) / 2 = 80, so the picture overhangs the view by 80 on each side.
        QCOMPARE(view->pictureRect(), QRectF(-80, 80, 480, 320));
        view->removeFromSuperview();
        // The view is deleted while its player still lives; view() must then give null and not the
        // old address.
        delete view;
        QVERIFY(!player.view());
    }

    void unloadableMoviesEndInAnError_data()
    {
        // "%1": the service's base address, "%2" its date.
        QTest::addColumn<QString>("address");
        QTest::newRow("404: no video that day") << "%1/video/iphone/1999-01-01.m4v";
        // The date is a valid one here, so the extra path segment alone makes the address fail.
        QTest::newRow("404: another path") << "%1/video/video/iphone/%2.m4v";
        QTest::newRow("no connection") << "http://127.0.0.1:1/video/iphone/2024-03-15.m4v";
        QTest::newRow("no address") << "";
    }
    void unloadableMoviesEndInAnError()
    {
        QFETCH(QString, address);
        // Plain replacement, not QString::arg, so rows without a placeholder pass through
        // unchanged.
        address.replace(QStringLiteral("%1"), m_service->baseUrl());
        address.replace(QStringLiteral("%2"), m_service->date().toString(Qt::ISODate));
        MPMoviePlayerController player(NSURL::URLWithString(address));
        UIWindow window;
        window.addSubview(player.view());
        Recorder recorder(&player);
        player.play();
        QVERIFY(recorder.seen.isEmpty()); // never inside the call
        QVERIFY(VirtualTime::waitFor([&] { return recorder.finished(); }));
        // What the backend reports after its error counts for nothing.
        for (int i = 0; i < 20; ++i) {
            // Real time passes here, 20 x 10 ms, so late signals of the backend can arrive; runDue
            // then delivers any notice they led to.
            QTest::qWait(10);
            VirtualTime::runDue();
        }
        QCOMPARE(recorder.seen.last(), QStringLiteral("finish"));
        QCOMPARE(recorder.seen.count(QStringLiteral("finish")), 1);
        QCOMPARE(recorder.reasons, QList<int>({ MPMovieFinishReasonPlaybackError }));
        QVERIFY(!player.isPlaying());
        player.stop(); // after the end: nothing more
        VirtualTime::runDue();
        QCOMPARE(recorder.seen.count(QStringLiteral("finish")), 1);
    }

    void stopDuringPlaybackFinishesOnALaterTurn()
    {
        UIWindow window;
        MPMoviePlayerController player(today());
        window.addSubview(player.view());
        Recorder recorder(&player);
        player.play();
        QVERIFY(VirtualTime::waitFor([&] { return !recorder.loadStates.isEmpty(); }));
        // A load notice can come before playback has begun, so the test also waits for Qt's own
        // player to be playing. Otherwise the stop below might not interrupt anything.
        QVERIFY(VirtualTime::waitFor(
            [&] { return player.mediaPlayer()->playbackState() == QMediaPlayer::PlayingState; }));
        const qsizetype before = recorder.seen.size();
        player.stop();
        QCOMPARE(recorder.seen.size(), before); // Qt's synchronous stop is not passed on
        VirtualTime::runDue();
        QCOMPARE(recorder.seen.last(), QStringLiteral("finish"));
        QCOMPARE(recorder.reasons, QList<int>({ MPMovieFinishReasonUserExited }));
        const qsizetype stopped = recorder.seen.size();
        player.stop();
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(10);
            VirtualTime::runDue();
        }
        // The second stop, made after the finish, adds no notice of any kind.
        QCOMPARE(recorder.seen.size(), stopped);

        // Played again: a new round of notices.
        player.play();
        // Waits for a notice of the second round before stopping, so that the stop again ends a
        // movie under way.
        QVERIFY(VirtualTime::waitFor([&] { return recorder.seen.size() > stopped; }));
        player.stop();
        VirtualTime::runDue();
        QCOMPARE(recorder.seen.count(QStringLiteral("finish")), 2);
    }

    void aViewInNoWindowIsShownFullScreen()
    {
        UIWindow window;
        // The player needs a key window to put its view into, since the test doesn't add the view
        // to one itself.
        window.makeKeyAndVisible();
        // Held by pointer so that the player can be destroyed before the test ends and the fate of
        // its view observed through the QPointer.
        auto player = std::make_unique<MPMoviePlayerController>(today());
        Recorder recorder(player.get());
        QPointer<MPMoviePlayerView> view = player->view();
        player->play();
        QVERIFY(player->isFullscreen());
        QCOMPARE(view->superview(), &window);
        QCOMPARE(view->frame(), window.bounds());
        player->stop();
        QVERIFY(VirtualTime::waitFor([&] { return recorder.finished(); }));
        QCOMPARE(recorder.seen.first(), QStringLiteral("fullscreen"));
        QVERIFY(!view->superview()); // taken away at the end
        player.reset();
        QVERIFY(!view); // and gone with the player
    }
};

// The test class is declared in this .cpp file, so the moc output has to be included below;
// without it the meta-object would be missing at link time.
QTEST_MAIN(TestMoviePlayer)
#include "tst_movieplayer.moc"
