/*
 * Runs NSURLConnection against a local LoopbackServer and checks what the delegate hears, what the
 * cache keeps and how ConnectionAnswer runs a load for a screen. A typical test sets the answer
 * for a path, starts a load, lets the event loop turn until it has ended and then reads the
 * ConnectionRecorder. Traffic runs in real time but time-outs run on VirtualTime, so a test waits
 * for the traffic first and then moves the clock by hand. The home folder, clock and server are
 * made anew for each run, so cache entries and request counts do not carry over.
 */
#include "ConnectionAnswer.h"
#include "ConnectionRecorder.h"
#include "LoopbackServer.h"
#include "NSMutableURLRequest.h"
#include "NSURLCache.h"
#include "NSURLConnection.h"
#include "NSURLError.h"
#include "NetworkActivity.h"
#include "ObjectLifetime.h"
#include "TestHome.h"
#include "VirtualTime.h"

#include <QtTest>

#include <memory>

using Answer = LoopbackServer::Answer;
using Policy = NSURLRequestCachePolicy;

// QTest::addColumn() and QFETCH need the type known to Qt's meta-type system before an Answer can
// be a table column.
Q_DECLARE_METATYPE(LoopbackServer::Answer)

namespace {

// An upper bound in real milliseconds; a wait ends as soon as its condition holds.
constexpr int waitMs = 10000;

// The 60 is the idle time-out in seconds that the time-out tests below count on.
NSURLRequest get(const QString &url, Policy policy = Policy::UseProtocolCachePolicy)
{
    return NSURLRequest(NSURL::URLWithString(url), policy, 60);
}

// The running numbers make every stretch differ, so a lost, doubled or swapped piece shows in a
// comparison. The same size gives the same text, so tests call this again for the expected value.
QByteArray sampleText(int size)
{
    QByteArray text;
    int i = 0;
    while (text.size() < size)
        text += "riga " + QByteArray::number(i++) + " del bollettino; ";
    text.truncate(size);
    return text;
}

// A screen as the application's are: the connection's delegate, handing the
// callbacks on to its ConnectionAnswer.
class Screen : public QObject, public NSURLConnectionDelegate
{
public:
    // As a member it is destroyed before the QObject base of the screen, and so before the
    // screen's children are deleted.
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
        // end() answers true only for the connection the feed is running, so a stranger's callback
        // leaves no entry in ends.
        if (feed.end(c))
            ends << QStringLiteral("finish");
    }
    void connectionDidFailWithError(NSURLConnection *c, const NSError &) override
    {
        if (feed.end(c))
            ends << QStringLiteral("fail");
    }
};

} // namespace

// Qt Test runs init() and cleanup() around every row of a table, and a slot ending in _data fills
// the table for the slot it is named after. The _data slot runs before init(), so it cannot use
// the server.
class TestURLConnection : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> home;
    std::unique_ptr<VirtualTime> time;
    std::unique_ptr<LoopbackServer> server;

    // Runs one load to its end and answers the recorder.
    std::unique_ptr<ConnectionRecorder> load(const NSURLRequest &request, qint64 cap = -1)
    {
        // The recorder is the delegate and, as no parent is given, also the parent of the
        // connection. Dropping the returned recorder therefore takes the connection with it.
        auto rec = std::make_unique<ConnectionRecorder>();
        // A request that cannot be loaded gives null. The recorder then comes back without events,
        // neither finished nor failed.
        NSURLConnection *c = NSURLConnection::connectionWithRequestDelegate(request, rec.get());
        if (!c)
            return rec;
        // Set before the event loop turns again, so the cap is in place before any of the answer
        // is handled; -1 means no cap.
        c->setMaximumResponseSize(cap);
        // Turns the event loop until finish or fail. QVERIFY cannot stand here, as it returns
        // without a value, so a load that hangs gives a warning and is left to the caller's
        // checks.
        if (!QTest::qWaitFor([&] { return rec->ended(); }, waitMs))
            qWarning("load did not end in time");
        return rec;
    }

private slots:
    void init()
    {
        // The cache lives in the home folder, so a new folder is what starts each run with an
        // empty cache.
        home = std::make_unique<TestHome>();
        // Only time-outs use the clock; in virtual time none fires by itself.
        time = std::make_unique<VirtualTime>(QDate(2024, 3, 10), QTime(12, 0));
        server = std::make_unique<LoopbackServer>();
        QVERIFY(server->isListening());
    }

    void cleanup()
    {
        // The reverse of init(): the server goes while the clock and the home folder still exist.
        server.reset();
        time.reset();
        home.reset();
    }

    void answerIsDeliveredWhateverItsStatus_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("expected");

        QTest::newRow("200") << Answer::ok("<ok/>", "text/xml") << 200 << QByteArray("<ok/>")
                             << qint64(5);
        QTest::newRow("404 is an answer")
            << Answer::withStatus(404, "missing") << 404 << QByteArray("missing") << qint64(7);
        QTest::newRow("500 is an answer")
            << Answer::withStatus(500, "boom") << 500 << QByteArray("boom") << qint64(4);
        // A chunked answer carries no Content-Length, so the response can only report -1.
        Answer chunked = Answer::ok("unknown length");
        chunked.chunked = true;
        QTest::newRow("no announced length")
            << chunked << 200 << QByteArray("unknown length") << qint64(-1);
        // HTTP allows a 204 neither a body nor a Content-Length, and the 0 in this row is not
        // compared below.
        QTest::newRow("empty") << Answer::withStatus(204) << 204 << QByteArray() << qint64(0);
    }

    void answerIsDeliveredWhateverItsStatus()
    {
        QFETCH(Answer, answer);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, expected);
        server->setAnswer(QStringLiteral("/a"), answer);

        auto rec = load(get(server->url(QStringLiteral("/a"))));
        // shape() folds the pieces together, so one "data" stands for however many came. An empty
        // body must bring no data callback at all.
        QStringList shape = { QStringLiteral("response"), QStringLiteral("finish") };
        if (!body.isEmpty())
            shape.insert(1, QStringLiteral("data"));
        QCOMPARE(rec->shape(), shape);
        QCOMPARE(rec->statusCode, status);
        QCOMPARE(rec->body, body);
        if (status != 204)
            QCOMPARE(rec->expectedLength, expected);
        QCOMPARE(rec->responseURL.absoluteString(), server->url(QStringLiteral("/a")));
    }

    void bodyArrivesInPiecesBetweenResponseAndFinish()
    {
        // 600 bytes leave the server 100 at a time, 5 ms apart.
        Answer a = Answer::ok(sampleText(600));
        a.trickleBytes = 100;
        a.trickleIntervalMs = 5;
        server->setAnswer(QStringLiteral("/slow"), a);

        auto rec = load(get(server->url(QStringLiteral("/slow"))));
        QCOMPARE(rec->shape(),
            (QStringList {
                QStringLiteral("response"), QStringLiteral("data"), QStringLiteral("finish") }));
        // The exact count is left open because the network may join neighbouring pieces; two are
        // enough to show the body was not held back until the end.
        QVERIFY2(rec->pieces > 1, qPrintable(QString::number(rec->pieces)));
        QCOMPARE(rec->body, sampleText(600));
    }

    void requestCarriesMethodHeadersAndBody()
    {
        server->setAnswer(QStringLiteral("/ajax_app.php"), Answer::ok("ok"));
        NSMutableURLRequest request(
            NSURL::URLWithString(server->url(QStringLiteral("/ajax_app.php"))));
        request.setHTTPMethod(QStringLiteral("POST"));
        // Set in lower case and looked up as "Content-Type" below, since header names have no
        // case.
        request.setValueForHTTPHeaderField(
            QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("content-type"));
        // %26 and %3D are an escaped & and =. The body has to arrive byte for byte, neither
        // decoded nor escaped a second time.
        const QByteArray body = "method=sendMail&text=a%26b%3Dc";
        request.setHTTPBody(body);

        auto rec = load(request);
        QVERIFY(rec->finished());
        QCOMPARE(server->requestCount(), 1);
        const LoopbackServer::Request got = server->lastRequest();
        QCOMPARE(got.method, QByteArray("POST"));
        QCOMPARE(got.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The test sets no length itself, so the connection has to derive it from the body.
        QCOMPARE(got.header("Content-Length"), QByteArray::number(body.size()));
        QCOMPARE(got.body, body);
    }

    void codedAnswerReachesTheDelegatePlain_data()
    {
        QTest::addColumn<bool>("callerAsksGzip");
        QTest::addColumn<bool>("serverGzips");
        QTest::addColumn<int>("size");

        QTest::newRow("caller's gzip header, gzip answer") << true << true << 200000;
        QTest::newRow("caller's gzip header, plain answer") << true << false << 5000;
        // The caller says nothing about codings here, and the delegate must get plain bytes all
        // the same.
        QTest::newRow("no header of the caller, gzip answer") << false << true << 200000;
    }

    void codedAnswerReachesTheDelegatePlain()
    {
        QFETCH(bool, callerAsksGzip);
        QFETCH(bool, serverGzips);
        QFETCH(int, size);
        Answer a = Answer::ok(sampleText(size), "text/xml");
        a.gzip = serverGzips;
        a.trickleBytes = 4096; // the coded body arrives in many pieces
        a.trickleIntervalMs = 1;
        server->setAnswer(QStringLiteral("/report"), a);
        // This policy makes the answer come over the wire rather than from the cache.
        NSMutableURLRequest request(NSURL::URLWithString(server->url(QStringLiteral("/report"))),
            Policy::ReloadIgnoringLocalCacheData, 60);
        if (callerAsksGzip)
            request.setValueForHTTPHeaderField(
                QStringLiteral("gzip"), QStringLiteral("Accept-Encoding"));

        auto rec = load(request);
        QVERIFY2(rec->finished(), qPrintable(rec->error.localizedDescription()));
        QCOMPARE(rec->body.size(), size);
        QCOMPARE(rec->body, sampleText(size));
        // The caller's own header has to go out just as set, without other codings added to it.
        if (callerAsksGzip)
            QCOMPARE(server->lastRequest().header("Accept-Encoding"), QByteArray("gzip"));
        // The announced length is that of the bytes handed over, or unknown.
        QCOMPARE(rec->expectedLength, serverGzips ? qint64(-1) : qint64(size));
    }

    void damagedCodedAnswerFails_data()
    {
        QTest::addColumn<QByteArray>("coded");

        // All rows are sent as complete HTTP answers, so the transfer itself succeeds and only the
        // decoding can find the damage.
        const QByteArray good = LoopbackServer::gzip(sampleText(3000));
        QByteArray flipped = good;
        // XOR with a nonzero value is sure to change the byte, whatever it was. The middle lies in
        // the compressed data, past the header and before the trailer.
        flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
        QTest::newRow("not gzip at all") << QByteArray("\x1f\x8b\x08\x00 this is no deflate data");
        QTest::newRow("damaged in the middle") << flipped;
        // 12 bytes are the 8-byte trailer and the last 4 of the compressed data, so the stream
        // never reaches its end.
        QTest::newRow("stream cut short") << good.left(good.size() - 12);
        QTest::newRow("garbage after the stream") << good + "trailing";
    }

    void damagedCodedAnswerFails()
    {
        QFETCH(QByteArray, coded);
        Answer a = Answer::ok(coded);
        // The header is set by hand because the bytes are coded already; the gzip flag of the
        // answer would code them once more.
        a.header("Content-Encoding", "gzip");
        server->setAnswer(QStringLiteral("/bad"), a);
        NSMutableURLRequest request(NSURL::URLWithString(server->url(QStringLiteral("/bad"))));
        request.setValueForHTTPHeaderField(
            QStringLiteral("gzip"), QStringLiteral("Accept-Encoding"));

        auto rec = load(request);
        QVERIFY(rec->failed());
        // Pieces decoded ahead of the damage may have been handed over already. What matters is
        // that such a load never reports a finish.
        QVERIFY(!rec->finished());
        QCOMPARE(rec->error.domain(), NSURLErrorDomain);
        QCOMPARE(rec->error.code(), int(NSURLErrorCannotDecodeContentData));
    }

    void answerCutOffFails_data()
    {
        QTest::addColumn<bool>("gzip");
        QTest::addColumn<bool>("chunked");
        QTest::newRow("plain, announced length") << false << false;
        QTest::newRow("gzip, announced length") << true << false;
        QTest::newRow("chunked") << false << true;
    }

    void answerCutOffFails()
    {
        QFETCH(bool, gzip);
        QFETCH(bool, chunked);
        Answer a = Answer::ok(sampleText(20000));
        a.gzip = gzip;
        a.chunked = chunked;
        // The cut must fall inside the body as it is sent. The text shrinks a great deal under
        // gzip, so 200 bytes are used there instead of 5000 of the 20000.
        a.cutAfter = gzip ? 200 : 5000;
        server->setAnswer(QStringLiteral("/cut"), a);
        NSMutableURLRequest request(NSURL::URLWithString(server->url(QStringLiteral("/cut"))));
        if (gzip)
            request.setValueForHTTPHeaderField(
                QStringLiteral("gzip"), QStringLiteral("Accept-Encoding"));

        auto rec = load(request);
        QVERIFY(rec->failed());
        QVERIFY(!rec->finished());
        // Only the domain is compared, as a short length, an unfinished gzip stream and a missing
        // last chunk need not give the same code.
        QCOMPARE(rec->error.domain(), NSURLErrorDomain);
    }

    void silentServerTimesOutInVirtualTime_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<double>("timeout");
        Answer silent;
        silent.silent = true;
        // The head arrives and the body never does, so the time-out has to keep running after the
        // response.
        Answer stalled = Answer::ok("never sent");
        stalled.stallBody = true;
        QTest::newRow("no answer at all") << silent << 60.0;
        QTest::newRow("head, then nothing") << stalled << 60.0;
        QTest::newRow("own time-out") << silent << 15.0;
    }

    void silentServerTimesOutInVirtualTime()
    {
        QFETCH(Answer, answer);
        QFETCH(double, timeout);
        server->setAnswer(QStringLiteral("/stall"), answer);
        ConnectionRecorder rec;
        NSMutableURLRequest request(NSURL::URLWithString(server->url(QStringLiteral("/stall"))));
        request.setTimeoutInterval(timeout);
        NSURLConnection *c = NSURLConnection::connectionWithRequestDelegate(request, &rec);
        QVERIFY(c);
        // Waits in real time for the request to arrive. Moving the clock earlier would time out
        // the connecting instead of the silence of the server.
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(), 1, waitMs);
        // The head counts as progress and restarts the idle time, so it must be in before the
        // clock moves or the seconds below would not add up.
        if (answer.stallBody)
            QTRY_VERIFY_WITH_TIMEOUT(rec.events.contains(QStringLiteral("response")), waitMs);

        // With 60 s, the load is still running after 59 and has failed after one more. The failure
        // is there when advance() returns, without a further wait.
        VirtualTime::advance(timeout - 1);
        QVERIFY(!rec.ended());
        VirtualTime::advance(1);
        QVERIFY(rec.failed());
        QCOMPARE(rec.error.code(), int(NSURLErrorTimedOut));
        QCOMPARE(c->state(), NSURLConnection::State::Failed);
    }

    // Progress restarts the idle time-out, within the request's deadline
    // only: a body dripping a byte every 30 s never lets the 60 s of
    // idleness pass, so the deadline (here 180 s) is what ends it.
    void progressRestartsTheTimeout()
    {
        Answer a = Answer::ok("late but whole");
        // A real delay of 50 ms, which leaves room to move the virtual clock between the head and
        // the body.
        a.bodyDelayMs = 50;
        server->setAnswer(QStringLiteral("/late"), a);
        ConnectionRecorder rec;
        QVERIFY(NSURLConnection::connectionWithRequestDelegate(
            get(server->url(QStringLiteral("/late"))), &rec));
        QTRY_VERIFY_WITH_TIMEOUT(rec.events.contains(QStringLiteral("response")), waitMs);
        VirtualTime::advance(50); // idle, but under the 60 s
        QTRY_VERIFY_WITH_TIMEOUT(rec.ended(), waitMs);
        QVERIFY(rec.finished());
        // 50 and 100 s together go well past 60 s, so a time-out left armed after the finish would
        // show up as a "fail".
        VirtualTime::advance(100);
        QCOMPARE(rec.events.count(QStringLiteral("fail")), 0);

        Answer drip = Answer::ok(sampleText(100));
        drip.trickleBytes = 1;
        // One byte per 30 virtual seconds, so it moves only when the test advances the clock.
        drip.trickleSeconds = 30;
        server->setAnswer(QStringLiteral("/drip"), drip);
        NSMutableURLRequest bounded(get(server->url(QStringLiteral("/drip"))));
        bounded.setDeadlineInterval(180);
        // Two loads of the same dripping answer run side by side and differ only in the deadline,
        // so the difference in their ends comes from it.
        ConnectionRecorder withDeadline, without;
        QPointer<NSURLConnection> c
            = NSURLConnection::connectionWithRequestDelegate(bounded, &withDeadline);
        QPointer<NSURLConnection> endless = NSURLConnection::connectionWithRequestDelegate(
            get(server->url(QStringLiteral("/drip"))), &without);
        QTRY_VERIFY_WITH_TIMEOUT(withDeadline.events.contains(QStringLiteral("response"))
                && without.events.contains(QStringLiteral("response")),
            waitMs);
        // After 30, 60, 90, 120 and 150 s the bodies hold 1 to 5 bytes. Each byte is waited for
        // before the clock moves on, because its arrival is what restarts the idle time.
        for (int second = 30; second < 180; second += 30) {
            VirtualTime::advance(30);
            QTRY_COMPARE_WITH_TIMEOUT(withDeadline.body.size(), second / 30, waitMs);
            QTRY_COMPARE_WITH_TIMEOUT(without.body.size(), second / 30, waitMs);
            QVERIFY(!withDeadline.ended());
        }
        // This reaches 180 s, the deadline, though the last byte came only 30 s ago. It is
        // reported with the same code as an idle time-out.
        VirtualTime::advance(30);
        QVERIFY(withDeadline.failed());
        QCOMPARE(withDeadline.error.code(), int(NSURLErrorTimedOut));
        QCOMPARE(c->state(), NSURLConnection::State::Failed);
        // Without a deadline only the idle time-out bounds the load.
        QTRY_COMPARE_WITH_TIMEOUT(without.body.size(), 6, waitMs);
        // At 210 s the seventh byte arrives, past the point where the other load was ended.
        VirtualTime::advance(30);
        QTRY_COMPARE_WITH_TIMEOUT(without.body.size(), 7, waitMs);
        QVERIFY(!without.ended());
        QVERIFY(endless->isRunning());
        // This load would drip on for all 100 bytes, so it is ended here while its recorder still
        // exists.
        delete endless;
        // If the failed connection has already gone by itself, the QPointer is null and the delete
        // does nothing.
        delete c;
    }

    // A reset ends the load as a lost connection, whether it comes before
    // the answer's head or in the middle of its body.
    void resetConnectionFails_data()
    {
        QTest::addColumn<qint64>("sentBeforeReset"); // of the body; -1: not even the head
        QTest::newRow("before the head") << qint64(-1);
        QTest::newRow("in mid-body") << qint64(4000);
    }

    void resetConnectionFails()
    {
        QFETCH(qint64, sentBeforeReset);
        // The body is far longer than the 4000 bytes of the second row, so that reset really falls
        // in its middle.
        Answer a = Answer::ok(sampleText(20000));
        a.reset = true;
        a.cutAfter = sentBeforeReset;
        server->setAnswer(QStringLiteral("/reset"), a);

        auto rec = load(get(server->url(QStringLiteral("/reset"))));
        QVERIFY(rec->failed());
        QVERIFY(!rec->finished());
        QCOMPARE(rec->error.code(), int(NSURLErrorNetworkConnectionLost));
        // With -1 the head was never sent, so no response may be reported; with 4000 it went out
        // before the body and must have been.
        QCOMPARE(rec->events.contains(QStringLiteral("response")), sentBeforeReset >= 0);
        // A reset can throw away bytes that were sent but not yet read, so the body has an upper
        // bound only. qMax turns the -1 into 0.
        QVERIFY(rec->body.size() <= qMax<qint64>(0, sentBeforeReset));
    }

    void noCallbackAfterCancelOrDelete_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("deleteIt");
        QTest::newRow("cancel at once") << QStringLiteral("start") << false;
        QTest::newRow("cancel on response") << QStringLiteral("response") << false;
        QTest::newRow("delete on response") << QStringLiteral("response") << true;
        QTest::newRow("cancel on first data") << QStringLiteral("data") << false;
        QTest::newRow("delete on first data") << QStringLiteral("data") << true;
        // Nothing would follow a finish anyway; this row checks that the connection bears being
        // deleted inside its own last callback.
        QTest::newRow("delete on finish") << QStringLiteral("finish") << true;
    }

    void noCallbackAfterCancelOrDelete()
    {
        QFETCH(QString, when);
        QFETCH(bool, deleteIt);
        Answer a = Answer::ok(sampleText(3000));
        // 3000 bytes in steps of 500 leave more to come after the first data callback, so a stop
        // that did not hold would be noticed.
        a.trickleBytes = 500;
        a.trickleIntervalMs = 2;
        server->setAnswer(QStringLiteral("/long"), a);
        server->setAnswer(QStringLiteral("/sentinel"), Answer::ok("s"));

        ConnectionRecorder rec;
        QPointer<NSURLConnection> c = NSURLConnection::connectionWithRequestDelegate(
            get(server->url(QStringLiteral("/long"))), &rec);
        QVERIFY(c);
        // When run as a hook this is called from inside a callback, so the connection is stopped
        // by its own delegate in the middle of a delivery.
        auto stop = [deleteIt](NSURLConnection *conn) {
            if (deleteIt)
                delete conn;
            else
                conn->cancel();
        };
        // The event loop has not turned since the start, so not even a response may come, and the
        // expected list is empty.
        if (when == u"start")
            stop(c);
        else if (when == u"response")
            rec.afterResponse = stop;
        else if (when == u"data")
            rec.afterData = stop;
        else
            rec.afterFinish = stop;

        // A later load on the same server ends after anything the stopped one
        // could still have delivered.
        QVERIFY(server->requestCount() <= 1);
        if (when == u"finish") // the stop comes only once the whole body is in
            QTRY_VERIFY_WITH_TIMEOUT(rec.finished(), waitMs);
        else if (when != u"start")
            QTRY_VERIFY_WITH_TIMEOUT(!rec.events.isEmpty(), waitMs);
        // The recorder of this second load is separate, so its events do not mix with those in
        // rec.
        auto sentinel = load(get(server->url(QStringLiteral("/sentinel"))));
        QVERIFY(sentinel->finished());
        // A last stretch of real time for any callback still queued in the event loop.
        QTest::qWait(20);

        const QStringList expected = when == u"start" ? QStringList()
            : when == u"response"                     ? QStringList { QStringLiteral("response") }
            : when == u"data" ? QStringList { QStringLiteral("response"), QStringLiteral("data") }
                              : QStringList { QStringLiteral("response"), QStringLiteral("data"),
                                    QStringLiteral("finish") };
        QCOMPARE(rec.shape(), expected);
        // shape() folds repeated data events together and would hide a second piece, so the
        // callbacks are counted as well.
        if (when == u"data")
            QCOMPARE(rec.pieces, 1);
        // Cancelling leaves the object in place with its state readable; only the delete rows
        // clear the QPointer.
        QCOMPARE(c.isNull(), deleteIt);
        if (!deleteIt)
            QCOMPARE(c->state(), NSURLConnection::State::Cancelled);
        // Twice the 60 s of the request, so a time-out that was still armed would fire here.
        VirtualTime::advance(120); // no time-out either
        QCOMPARE(rec.events.count(QStringLiteral("fail")), 0);
    }

    void delegateGoingFirstStopsTheConnection_data()
    {
        QTest::addColumn<bool>("ownParent");
        QTest::newRow("connection owned by its delegate") << false;
        QTest::newRow("connection owned elsewhere") << true;
    }

    void delegateGoingFirstStopsTheConnection()
    {
        QFETCH(bool, ownParent);
        Answer a = Answer::ok("x");
        // The delay keeps the body outstanding at the moment the delegate is deleted.
        a.bodyDelayMs = 100;
        server->setAnswer(QStringLiteral("/d"), a);
        // Set up before the load begins. The event loop does not turn until wait() below, so the
        // signal cannot slip by unseen.
        QSignalSpy received(server.get(), &LoopbackServer::requestReceived);
        QObject owner;
        auto *rec = new ConnectionRecorder;
        QPointer<NSURLConnection> c = NSURLConnection::connectionWithRequestDelegate(
            get(server->url(QStringLiteral("/d"))), rec, ownParent ? &owner : nullptr);
        QVERIFY(c);
        // Without a parent of its own the connection becomes a child of its delegate, which
        // decides what happens to it when the delegate is deleted.
        QCOMPARE(c->parent(), ownParent ? &owner : static_cast<QObject *>(rec));
        QVERIFY(received.wait(waitMs));
        delete rec;
        // A child goes with the delegate. A connection owned elsewhere outlives it and must have
        // been cancelled, or it would call a deleted object.
        QCOMPARE(c.isNull(), !ownParent);
        if (ownParent)
            QCOMPARE(c->state(), NSURLConnection::State::Cancelled);
        // Let the delayed body arrive: nothing may reach the dead delegate.
        QTest::qWait(200);
        // The time-out is a callback too, and it must not reach the deleted delegate either.
        VirtualTime::advance(120);
    }

    // A delegate whose owner lets it go while its load runs (a popped screen)
    // is kept until the load has ended, gets every callback, and goes on the
    // next turn.
    void releasedDelegateLivesUntilTheLoadEnds_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("finishes") << QStringLiteral("finish");
        QTest::newRow("cut off") << QStringLiteral("fail");
        QTest::newRow("cancelled") << QStringLiteral("cancel");
    }

    void releasedDelegateLivesUntilTheLoadEnds()
    {
        QFETCH(QString, end);
        Answer a = Answer::ok("notizie");
        // Leaves the load running with its head in and its body outstanding, which is when the
        // delegate is released.
        a.bodyDelayMs = 100;
        // A cut after 2 of the 7 bytes makes the load fail. In the cancel row the body never
        // comes, so nothing but the cancel can end it.
        if (end == u"fail")
            a.cutAfter = 2;
        else if (end == u"cancel")
            a.stallBody = true;
        server->setAnswer(QStringLiteral("/d"), a);
        auto *rec = new ConnectionRecorder;
        // Becomes null when the recorder is deleted, so it is the one to ask once the release is
        // under way.
        QPointer<ConnectionRecorder> alive(rec);
        QPointer<NSURLConnection> c = NSURLConnection::connectionWithRequestDelegate(
            get(server->url(QStringLiteral("/d"))), rec);
        QVERIFY(c);
        QTRY_VERIFY_WITH_TIMEOUT(rec->events.contains(QStringLiteral("response")), waitMs);

        ObjectLifetime::destroyWhenFree(rec);
        // Without a running load this would delete the recorder. Here the release has to be put
        // off and stay pending.
        VirtualTime::runDue();
        QVERIFY(alive);
        QVERIFY(ObjectLifetime::isReleasePending(rec));

        // A cancel brings no callback, so ended() would never turn true and there is nothing to
        // wait for.
        if (end == u"cancel")
            c->cancel();
        else
            QTRY_VERIFY_WITH_TIMEOUT(alive && alive->ended(), waitMs);
        QVERIFY(alive); // the callback has returned first
        // After a cancel both this and the next check expect false.
        QCOMPARE(alive->finished(), end == u"finish");
        QCOMPARE(alive->failed(), end == u"fail");
        if (end == u"finish")
            QCOMPARE(alive->body, QByteArray("notizie"));
        // The load no longer holds the recorder, so the pending release goes through on this turn.
        VirtualTime::runDue();
        QVERIFY(!alive);
        QVERIFY(!c); // the delegate's child
    }

    void returnCacheDataElseLoadAnswersFromCacheAtAnyAge_data()
    {
        QTest::addColumn<bool>("stopServer");
        QTest::newRow("server gone") << true;
        QTest::newRow("server answers otherwise now") << false;
    }

    void returnCacheDataElseLoadAnswersFromCacheAtAnyAge()
    {
        QFETCH(bool, stopServer);
        // These headers forbid storing and give a date long past. The policy under test has to
        // keep and serve the answer regardless of them.
        Answer first = Answer::ok("<nearby v='1'/>", "text/xml");
        first.header("Cache-Control", "no-store, max-age=0")
            .header("Expires", "Thu, 01 Jan 1970 00:00:00 GMT");
        server->setAnswer(QStringLiteral("/near"), first);
        // One request serves both loads, query included, so the second looks up the very entry the
        // first has stored.
        const NSURLRequest request = get(
            server->url(QStringLiteral("/near?lat=45.464211")), Policy::ReturnCacheDataElseLoad);

        auto rec1 = load(request);
        QVERIFY(rec1->finished());
        QCOMPARE(rec1->body, QByteArray("<nearby v='1'/>"));
        QVERIFY(NSURLCache::hasCachedResponseForRequest(request));

        // Either way a second trip to the server would show: as a failure if it is gone, as v='2'
        // if it answers.
        if (stopServer)
            server->stop();
        else
            server->setAnswer(QStringLiteral("/near"), Answer::ok("<nearby v='2'/>", "text/xml"));
        VirtualTime::advance(3 * 24 * 3600.0);

        auto rec2 = load(request);
        QCOMPARE(rec2->shape(),
            (QStringList {
                QStringLiteral("response"), QStringLiteral("data"), QStringLiteral("finish") }));
        QCOMPARE(rec2->statusCode, 200);
        QCOMPARE(rec2->body, QByteArray("<nearby v='1'/>"));
        // An answer from the cache has to announce the length of the stored body.
        QCOMPARE(rec2->expectedLength, qint64(rec2->body.size()));
        // Still the one request of the first load, so the second never went out.
        QCOMPARE(server->requestCount(), 1);

        // A cache belongs to its home folder.
        home = std::make_unique<TestHome>();
        // The same request finds nothing under the new folder, so no entry is kept in memory
        // across a change of home.
        QVERIFY(!NSURLCache::hasCachedResponseForRequest(request));
    }

    void cachedAnswersAreOnlySuccessfulOnes()
    {
        server->setAnswer(QStringLiteral("/img"), Answer::withStatus(503, "busy"));
        const NSURLRequest request
            = get(server->url(QStringLiteral("/img")), Policy::ReturnCacheDataElseLoad);
        // The 503 reaches the delegate like any answer. If it were stored, this policy would go on
        // serving it at any age without asking the server again.
        QCOMPARE(load(request)->statusCode, 503);
        QVERIFY(!NSURLCache::hasCachedResponseForRequest(request));
        server->setAnswer(QStringLiteral("/img"), Answer::ok("png"));
        QCOMPARE(load(request)->body, QByteArray("png"));
        // Two requests show that the second load went to the server instead of reusing the 503.
        QCOMPARE(server->requestCount(), 2);
    }

    void gzipAnswerIsCachedPlain()
    {
        Answer a = Answer::ok(sampleText(4000));
        a.gzip = true;
        server->setAnswer(QStringLiteral("/gz"), a);
        NSMutableURLRequest request(NSURL::URLWithString(server->url(QStringLiteral("/gz"))),
            Policy::ReturnCacheDataElseLoad, 60);
        request.setValueForHTTPHeaderField(
            QStringLiteral("gzip"), QStringLiteral("Accept-Encoding"));
        QCOMPARE(load(request)->body, sampleText(4000));
        server->stop();
        // With the server gone this can come only from the cache. A stored plain body that was
        // taken for gzip on its way out would fail here.
        QCOMPARE(load(request)->body, sampleText(4000));
    }

    void reloadIgnoresTheCache()
    {
        server->setAnswer(
            QStringLiteral("/r"), Answer::ok("old").header("Cache-Control", "max-age=3600"));
        const QString url = server->url(QStringLiteral("/r"));
        // Fills the cache with an answer that stays fresh for an hour, so a reload that looked
        // there would get "old".
        QCOMPARE(load(get(url, Policy::ReturnCacheDataElseLoad))->body, QByteArray("old"));
        server->setAnswer(
            QStringLiteral("/r"), Answer::ok("new").header("Cache-Control", "max-age=3600"));

        QCOMPARE(load(get(url, Policy::ReloadIgnoringLocalCacheData))->body, QByteArray("new"));
        // The first reload may have left "new" in the cache, so the body alone proves nothing
        // here; the count of 3 requests below does.
        QCOMPARE(load(get(url, Policy::ReloadIgnoringLocalCacheData))->body, QByteArray("new"));
        QCOMPARE(server->requestCount(), 3);
    }

    // How long a stored answer serves under HTTP's rules, from its headers.
    void freshnessFromHeaders_data()
    {
        QTest::addColumn<QString>("cacheControl"); // null: absent
        QTest::addColumn<QString>("expires");
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("lifetime");

        // A null string, which has to count the same as a header that is absent.
        const QString none;
        const QString date = QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT");
        QTest::newRow("max-age") << "public, max-age=600" << none << none << 600.0;
        // Expires lies an hour after Date and would give 3600, but max-age decides and gives 60.
        QTest::newRow("max-age wins over Expires")
            << "max-age=60"
            << "Sun, 06 Nov 1994 09:49:37 GMT" << date << 60.0;
        // Expires counts from the Date of the answer, not from the clock: 09:49:37 less 08:49:37
        // is 3600 s.
        QTest::newRow("Expires against Date")
            << none << "Sun, 06 Nov 1994 09:49:37 GMT" << date << 3600.0;
        // The older date form has a weekday in full and a two-digit year. 08:59:37 less 08:49:37
        // is 600 s.
        QTest::newRow("Expires in the RFC 850 form")
            << none << "Sunday, 06-Nov-94 08:59:37 GMT" << date << 600.0;
        // The difference is negative, nearly 50 minutes, and the lifetime stops at 0.
        QTest::newRow("Expires before Date")
            << none << "Sun, 06 Nov 1994 08:00:00 GMT" << date << 0.0;
        // HTTP has a recipient treat an invalid Expires, "0" above all, as already past.
        QTest::newRow("Expires that is no date") << none << "0" << date << 0.0;
        // no-cache and no-store both cancel the 600 of max-age, whether they stand before it or
        // after it.
        QTest::newRow("no-cache") << "no-cache, max-age=600" << none << none << 0.0;
        QTest::newRow("no-store") << "max-age=600, no-store" << none << none << 0.0;
        // A Date alone gives no lifetime; none is estimated from it.
        QTest::newRow("nothing said") << none << none << date << 0.0;
    }

    void freshnessFromHeaders()
    {
        QFETCH(QString, cacheControl);
        QFETCH(QString, expires);
        QFETCH(QString, date);
        QFETCH(double, lifetime);
        HTTPHeaderFields headers;
        headers.set(QStringLiteral("Cache-Control"), cacheControl);
        headers.set(QStringLiteral("Expires"), expires);
        headers.set(QStringLiteral("Date"), date);
        QCOMPARE(NSURLCache::freshnessLifetime(headers, 0), lifetime);

        // Fresh until the lifetime has gone by, and not when the clock was set
        // back behind the moment it was stored.
        NSURLCache::Entry entry;
        entry.headers = headers;
        entry.storedAt = 1'000'000;
        // With a lifetime of 600 the answer is fresh at 599 s. With 0 the same formula asks about
        // one second before storing, where it must not be fresh, hence the comparison with 1.
        QCOMPARE(NSURLCache::isFresh(entry, entry.storedAt + lifetime - 1), lifetime > 1);
        // The end is exclusive: at exactly 600 s the answer is stale. For a lifetime of 0 that
        // means stale from the moment of storing.
        QVERIFY(!NSURLCache::isFresh(entry, entry.storedAt + lifetime));
        QVERIFY(!NSURLCache::isFresh(entry, entry.storedAt - 10));
    }

    void cacheOnlyPolicyFailsWithoutEntry()
    {
        // The home folder is new, so the cache is empty and the policy leaves nowhere to get an
        // answer from.
        auto rec = load(get(server->url(QStringLiteral("/none")), Policy::ReturnCacheDataDontLoad));
        QVERIFY(rec->failed());
        QCOMPARE(rec->error.code(), int(NSURLErrorResourceUnavailable));
        QCOMPARE(server->requestCount(), 0);
    }

    void sizeCap_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("callerAsksGzip");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<bool>("passes");

        // The cap is inclusive: 500000 bytes pass a cap of 500000, and one byte more fails.
        QTest::newRow("announced length at the cap")
            << Answer::ok(sampleText(500000)) << false << qint64(500000) << true;
        QTest::newRow("announced length over the cap")
            << Answer::ok(sampleText(500001)) << false << qint64(500000) << false;
        // With no length announced, the cap can be enforced only by counting the bytes as they
        // arrive.
        Answer chunked = Answer::ok(sampleText(300000));
        chunked.chunked = true;
        QTest::newRow("unannounced length over the cap")
            << chunked << false << qint64(100000) << false;
        // The coded size would pass the 1 MiB cap easily; it is the 50 MiB of decoded bytes that
        // must be counted.
        Answer bomb = Answer::ok(QByteArray(50 * 1024 * 1024, '\0'));
        bomb.gzip = true; // about 50 KB on the wire
        QTest::newRow("gzip bomb, caller's gzip") << bomb << true << qint64(1024 * 1024) << false;
        Answer small = Answer::ok(sampleText(90000));
        small.gzip = true;
        QTest::newRow("gzip under the cap") << small << true << qint64(100000) << true;
    }

    void sizeCap()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, callerAsksGzip);
        QFETCH(qint64, cap);
        QFETCH(bool, passes);
        server->setAnswer(QStringLiteral("/big"), answer);
        NSMutableURLRequest request(NSURL::URLWithString(server->url(QStringLiteral("/big"))));
        if (callerAsksGzip)
            request.setValueForHTTPHeaderField(
                QStringLiteral("gzip"), QStringLiteral("Accept-Encoding"));

        auto rec = load(request, cap);
        QCOMPARE(rec->finished(), passes);
        // Checked for the failing loads too: some pieces may be handed over before the failure,
        // but together never more than the cap.
        QVERIFY(rec->body.size() <= cap);
        if (!passes) {
            QCOMPARE(rec->error.code(), int(NSURLErrorDataLengthExceedsMaximum));
        }
    }

    void unloadableRequestGetsNoConnection_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("code");
        QTest::newRow("empty") << QString() << int(NSURLErrorBadURL);
        QTest::newRow("space in the path")
            << QStringLiteral("http://127.0.0.1/a b") << int(NSURLErrorBadURL);
        // Ports end at 65535, so the address counts as malformed rather than as unsupported.
        QTest::newRow("bad port") << QStringLiteral("http://127.0.0.1:99999/")
                                  << int(NSURLErrorBadURL);
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/f")
                             << int(NSURLErrorUnsupportedURL);
        QTest::newRow("file") << QStringLiteral("file:///etc/hosts")
                              << int(NSURLErrorUnsupportedURL);
        // Without a scheme the address counts as unsupported, not as malformed.
        QTest::newRow("relative") << QStringLiteral("ajax_app.php?method=x")
                                  << int(NSURLErrorUnsupportedURL);
    }

    void unloadableRequestGetsNoConnection()
    {
        QFETCH(QString, address);
        QFETCH(int, code);
        // Declared before the connection below, so it is destroyed after it and the connection
        // never outlives its delegate.
        ConnectionRecorder rec;
        const NSURLRequest request = get(address);
        QVERIFY(!NSURLConnection::canHandleRequest(request));
        QVERIFY(!NSURLConnection::connectionWithRequestDelegate(request, &rec));

        // The constructor form fails through the delegate, never inside the call.
        NSURLConnection c(request, &rec);
        // The event loop has not turned since the constructor, so a failure reported inside it
        // would show here.
        QVERIFY(rec.events.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(rec.failed(), waitMs);
        QCOMPARE(rec.error.code(), code);
        // The failure must be the only event, with no response ahead of it and no second failure
        // after it.
        QCOMPARE(rec.events.size(), 1);
    }

    void serverGoneFails()
    {
        // The address is read while the server still listens; afterwards nothing answers at that
        // port.
        const QString url = server->url(QStringLiteral("/x"));
        server->stop();
        auto rec = load(get(url));
        QVERIFY(rec->failed());
        QCOMPARE(rec->error.code(), int(NSURLErrorCannotConnectToHost));
    }

    void redirects_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("followed");

        QTest::newRow("302 same site, relative") << QByteArray("/target") << 302 << true;
        // %port and %other are filled in by the test itself, since this table is built before
        // init() has made the server.
        QTest::newRow("301 same site, absolute")
            << QByteArray("http://127.0.0.1:%port/target") << 301 << true;
        // /start leads to /hop, which leads on to /target, so two redirects of different status
        // are followed in a row.
        QTest::newRow("chain of two") << QByteArray("/hop") << 307 << true;
        // The name leads to the same machine and port, yet a different host name counts as another
        // site.
        QTest::newRow("other host name")
            << QByteArray("http://localhost:%port/target") << 302 << false;
        QTest::newRow("other port") << QByteArray("http://127.0.0.1:%other/target") << 302 << false;
        QTest::newRow("other scheme") << QByteArray("ftp://127.0.0.1/target") << 302 << false;
        // /start points to itself, so the load has to give up with a failure instead of going
        // round forever.
        QTest::newRow("loop") << QByteArray("/start") << 302 << false;
    }

    void redirects()
    {
        QFETCH(QByteArray, location);
        QFETCH(int, status);
        QFETCH(bool, followed);
        // A second server on its own port, which lets the test see whether a refused redirect was
        // contacted all the same.
        LoopbackServer other;
        other.setAnswer(QStringLiteral("/target"), Answer::ok("elsewhere"));
        location.replace("%port", QByteArray::number(server->port()));
        location.replace("%other", QByteArray::number(other.port()));
        server->setAnswer(QStringLiteral("/start"), Answer::redirect(location, status));
        server->setAnswer(QStringLiteral("/hop"), Answer::redirect("/target", 302));
        server->setAnswer(QStringLiteral("/target"), Answer::ok("arrived"));

        auto rec = load(get(server->url(QStringLiteral("/start"))));
        if (followed) {
            QCOMPARE(rec->shape(),
                (QStringList { QStringLiteral("response"), QStringLiteral("data"),
                    QStringLiteral("finish") }));
            QCOMPARE(rec->body, QByteArray("arrived"));
            // The response carries the address finally reached, not the one asked for.
            QCOMPARE(rec->responseURL.absoluteString(), server->url(QStringLiteral("/target")));
        } else {
            // A refused redirect brings the failure alone; the redirect answer itself is not
            // passed on as a response.
            QCOMPARE(rec->shape(), QStringList { QStringLiteral("fail") });
            QCOMPARE(rec->error.domain(), NSURLErrorDomain);
            QCOMPARE(other.requestCount(), 0);
        }
    }
    // ------------------------------------------------- ConnectionAnswer

    void wholeAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("success");
        QTest::newRow("answer") << 200 << QByteArray("<righe/>") << qint64(-1) << "finish" << true;
        // An error page is a complete load and ends with a finish. Only the success status tells
        // it from a good answer.
        QTest::newRow("error page")
            << 500 << QByteArray("guasto") << qint64(-1) << "finish" << false;
        // 64 bytes exceed the cap of 16. The success column is not looked at here, as only
        // finished rows reach that check.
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
        // A QPointer, so the test can see the connection go after the feed has let go of it.
        QPointer<NSURLConnection> connection = screen.feed.connection();
        QVERIFY(connection);
        // The screen is the delegate and hands the callbacks on; the feed is not called by the
        // connection directly.
        QCOMPARE(connection->delegate(), &screen);
        QCOMPARE(connection->maximumResponseSize(), cap);
        QVERIFY(NetworkActivity::isActive(&screen));

        QTRY_VERIFY_WITH_TIMEOUT(!screen.ends.isEmpty(), waitMs);
        QCOMPARE(screen.ends, QStringList { end });
        // The feed drops its connection when the load ends, though the object itself may live
        // until the next turn.
        QVERIFY(!screen.feed.connection());
        QVERIFY(!NetworkActivity::isActive(&screen));
        if (end == u"finish") {
            QCOMPARE(screen.feed.data(), body);
            QCOMPARE(screen.feed.hasSuccessStatus(), success);
            // takeData() leaves the feed empty, so the checks that read the body through data()
            // have to come first.
            QCOMPARE(screen.feed.takeData(), body);
            QVERIFY(screen.feed.data().isEmpty());
        }
        // The ended connection goes on the next turn.
        QTRY_VERIFY_WITH_TIMEOUT(!connection, waitMs);
    }

    void answerOfUnloadableRequestStartsNothing()
    {
        Screen screen;
        QVERIFY(!screen.feed.start(get(QStringLiteral("mailto:someone")), &screen));
        QVERIFY(!screen.feed.connection());
        QVERIFY(!NetworkActivity::isActive(&screen));
    }

    // A callback of a connection the answer does not run changes nothing.
    void answerPassesOverOtherConnections()
    {
        server->setAnswer(QStringLiteral("/a"), Answer::ok("notizie"));
        Screen screen;
        // Serves only as a connection that the feed did not make.
        NSURLConnection other(get(server->url(QStringLiteral("/a"))), nullptr, false);
        QVERIFY(!screen.feed.receiveData(&other, "x"));
        QVERIFY(!screen.feed.end(&other));
        // An idle feed has a null connection of its own, so simply comparing the two would wrongly
        // accept null here.
        QVERIFY(!screen.feed.end(nullptr));
        QVERIFY(screen.feed.start(get(server->url(QStringLiteral("/a"))), &screen));
        QVERIFY(!screen.feed.receiveData(&other, "x"));
        QVERIFY(!screen.feed.end(&other));
        QVERIFY(screen.feed.connection());
        QTRY_VERIFY_WITH_TIMEOUT(!screen.ends.isEmpty(), waitMs);
        // The "x" passed in for the other connection must not have found its way into the body.
        QCOMPARE(screen.feed.data(), QByteArray("notizie"));
    }

    // A screen that gives its load up hears no more of it.
    void answerCancelStopsTheLoad()
    {
        Answer stalled = Answer::ok(sampleText(4000));
        // The body never comes, so the load cannot end by itself before the cancel.
        stalled.stallBody = true;
        server->setAnswer(QStringLiteral("/a"), stalled);
        Screen screen;
        screen.feed.cancel(); // nothing running: harmless
        QVERIFY(screen.feed.start(get(server->url(QStringLiteral("/a"))), &screen));
        QPointer<NSURLConnection> connection = screen.feed.connection();
        QTRY_COMPARE_WITH_TIMEOUT(server->requestCount(), 1, waitMs);
        screen.feed.cancel();
        QVERIFY(!screen.feed.connection());
        QVERIFY(!NetworkActivity::isActive(&screen));
        // Right after the cancel the object still exists but is stopped; its deletion follows on a
        // later turn of the event loop.
        QVERIFY(connection && !connection->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!connection, waitMs);
        // Past the time-out a load left running would have failed.
        VirtualTime::advance(120);
        // Neither the cancel nor the time that passed may have reached the screen as a finish or a
        // failure.
        QVERIFY(screen.ends.isEmpty());
    }

    // A screen released while its load runs still gets the answer, and goes
    // on the turn after.
    void releasedScreenGetsItsAnswer()
    {
        server->setAnswer(QStringLiteral("/a"), Answer::ok("notizie"));
        // On the heap, because the release deletes it; the QPointer shows when that has happened.
        QPointer<Screen> screen = new Screen;
        QVERIFY(screen->feed.start(get(server->url(QStringLiteral("/a"))), screen.data()));
        // Released before anything has come back.
        ObjectLifetime::destroyWhenFree(screen);
        // The release is tried here and has to be held back by the running load.
        VirtualTime::runDue();
        QVERIFY(screen);
        // The pointer is tested first because the event loop turns during the wait, and a screen
        // gone too early would be null.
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
        // The address is taken before the delete, because the activity mark is asked for by
        // address once the screen is gone.
        const void *mark = screen;
        delete screen;
        // No wait is needed: the connection has to be gone by the time the delete returns.
        QVERIFY(!connection);
        QVERIFY(!NetworkActivity::isActive(mark));
    }
};

// Gives the tests a QCoreApplication, and so the event loop the network needs, without any GUI.
QTEST_GUILESS_MAIN(TestURLConnection)
#include "tst_urlconnection.moc"
