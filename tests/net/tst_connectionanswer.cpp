// A screen's whole-answer load through ConnectionAnswer: the bytes and the
// status of the answer, the activity mark, callbacks of other connections
// passed over, and the screen kept alive by its connection while it runs.

#include "ConnectionAnswer.h"
#include "LoopbackServer.h"
#include "NSURLConnection.h"
#include "NSURLConnectionDelegate.h"
#include "NetworkActivity.h"
#include "ObjectLifetime.h"
#include "TestHome.h"
#include "VirtualTime.h"

#include <QtTest>

#include <memory>

using Answer = LoopbackServer::Answer;

namespace {

constexpr int waitMs = 10000;

// A screen as the application's are: the connection's delegate, handing the
// callbacks on to its ConnectionAnswer.
class Screen : public QObject, public NSURLConnectionDelegate
{
public:
    ConnectionAnswer feed { this };
    QStringList ends; // "finish" or "fail", for this screen's load only

    void connectionDidReceiveResponse(NSURLConnection *c, const NSURLResponse &r) override
    {
        feed.receiveResponse(c, r);
    }
    void connectionDidReceiveData(NSURLConnection *c, const QByteArray &data) override
    {
        feed.receiveData(c, data);
    }
    void connectionDidFinishLoading(NSURLConnection *c) override
    {
        if (feed.end(c))
            ends << QStringLiteral("finish");
    }
    void connectionDidFailWithError(NSURLConnection *c, const NSError &) override
    {
        if (feed.end(c))
            ends << QStringLiteral("fail");
    }
};

NSURLRequest get(const QString &url)
{
    return NSURLRequest(
        NSURL::URLWithString(url), NSURLRequestCachePolicy::UseProtocolCachePolicy, 60);
}

} // namespace

class TestConnectionAnswer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<VirtualTime> time;
    std::unique_ptr<LoopbackServer> server;

private slots:
    void init()
    {
        home = std::make_unique<TestHome>();
        time = std::make_unique<VirtualTime>(QDate(2024, 3, 10), QTime(12, 0));
        server = std::make_unique<LoopbackServer>();
        QVERIFY(server->isListening());
        NetworkActivity::reset();
    }

    void cleanup()
    {
        server.reset();
        time.reset();
        home.reset();
    }

    void wholeAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("success");
        QTest::newRow("answer") << 200 << QByteArray("<righe/>") << qint64(-1) << "finish" << true;
        QTest::newRow("error page")
            << 500 << QByteArray("guasto") << qint64(-1) << "finish" << false;
        QTest::newRow("over the cap") << 200 << QByteArray(64, 'x') << qint64(16) << "fail" << true;
    }

    void wholeAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, cap);
        QFETCH(QString, end);
        QFETCH(bool, success);
        server->setAnswer(QStringLiteral("/a"), Answer::withStatus(status, body));
        Screen screen;
        QVERIFY(screen.feed.start(get(server->url(QStringLiteral("/a"))), &screen, cap));
        QPointer<NSURLConnection> connection = screen.feed.connection();
        QVERIFY(connection);
        QCOMPARE(connection->delegate(), &screen);
        QCOMPARE(connection->maximumResponseSize(), cap);
        QVERIFY(NetworkActivity::isActive(&screen));

        QTRY_VERIFY_WITH_TIMEOUT(!screen.ends.isEmpty(), waitMs);
        QCOMPARE(screen.ends, QStringList { end });
        QVERIFY(!screen.feed.connection());
        QVERIFY(!NetworkActivity::isActive(&screen));
        if (end == u"finish") {
            QCOMPARE(screen.feed.data(), body);
            QCOMPARE(screen.feed.hasSuccessStatus(), success);
            QCOMPARE(screen.feed.takeData(), body);
            QVERIFY(screen.feed.data().isEmpty());
        }
        // The ended connection goes on the next turn.
        QTRY_VERIFY_WITH_TIMEOUT(!connection, waitMs);
    }

    void unloadableRequestStartsNothing()
    {
        Screen screen;
        QVERIFY(!screen.feed.start(get(QStringLiteral("mailto:someone")), &screen));
        QVERIFY(!screen.feed.connection());
        QVERIFY(!NetworkActivity::isActive(&screen));
    }

    // A callback of a connection the answer does not run changes nothing.
    void otherConnectionsArePassedOver()
    {
        server->setAnswer(QStringLiteral("/a"), Answer::ok("notizie"));
        Screen screen;
        NSURLConnection other(get(server->url(QStringLiteral("/a"))), nullptr, false);
        QVERIFY(!screen.feed.receiveData(&other, "x"));
        QVERIFY(!screen.feed.end(&other));
        QVERIFY(!screen.feed.end(nullptr));
        QVERIFY(screen.feed.start(get(server->url(QStringLiteral("/a"))), &screen));
        QVERIFY(!screen.feed.receiveData(&other, "x"));
        QVERIFY(!screen.feed.end(&other));
        QVERIFY(screen.feed.connection());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.ends.isEmpty(), waitMs);
        QCOMPARE(screen.feed.data(), QByteArray("notizie"));
    }

    // A screen released while its load runs still gets the answer, and goes
    // on the turn after.
    void releasedScreenGetsItsAnswer()
    {
        server->setAnswer(QStringLiteral("/a"), Answer::ok("notizie"));
        QPointer<Screen> screen = new Screen;
        QVERIFY(screen->feed.start(get(server->url(QStringLiteral("/a"))), screen.data()));
        // Released before anything has come back.
        ObjectLifetime::destroyWhenFree(screen);
        VirtualTime::runDue();
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(screen && !screen->ends.isEmpty(), waitMs);
        QCOMPARE(screen->ends, QStringList { QStringLiteral("finish") });
        QCOMPARE(screen->feed.data(), QByteArray("notizie"));
        VirtualTime::runDue();
        QVERIFY(!screen);
    }

    // A screen deleted outright stops its load and drops its mark.
    void deletedScreenStopsItsLoad()
    {
        server->setAnswer(QStringLiteral("/a"), Answer::ok("notizie"));
        auto *screen = new Screen;
        QVERIFY(screen->feed.start(get(server->url(QStringLiteral("/a"))), screen));
        QPointer<NSURLConnection> connection = screen->feed.connection();
        delete screen;
        QVERIFY(!connection);
        QVERIFY(!NetworkActivity::isVisible());
    }
};

QTEST_MAIN(TestConnectionAnswer)
#include "tst_connectionanswer.moc"
