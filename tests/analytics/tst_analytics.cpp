/*
 * Checks the two ways a tracked event can leave AnalyticsClient: as a line in a log file under the
 * home directory when the endpoint override is an empty URL, or as an HTTP post when it is an
 * address. init() gives each test an empty home, a cleared scheduler and a fixed clock. The tests
 * send events, call flush(), and then read the log file or the lists of PostSink. The sink runs on
 * the test's own thread, so checks made straight after flush() need flush() to let the event loop
 * run until the posts are answered.
 */
#include "AnalyticsClient.h"
#include "AnalyticsEvent.h"
#include "PlatformClock.h"
#include "PlatformHome.h"
#include "PlatformScheduler.h"

#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

// A one-purpose HTTP sink on the loopback interface: records each request's
// body and answers 200 with no content.
class PostSink : public QObject
{
    Q_OBJECT
public:
    PostSink()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &PostSink::accept);
        // No port is given, so the system picks a free one; url() has to be read after this call
        // to carry the real number.
        m_server.listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/track").arg(m_server.serverPort())); }
    QList<QByteArray> requests; // request line + headers
    QList<QByteArray> bodies;

private:
    void accept()
    {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            // A request may arrive in several pieces, so each connection gathers its own bytes
            // here across readyRead signals. The handler holds the shared pointer, which keeps the
            // buffer alive as long as the handler.
            auto buffer = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                buffer->append(s->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                const QByteArray head = buffer->left(end);
                qsizetype length = 0;
                // Splitting at the line feed leaves a carriage return on the value, which
                // trimmed() removes; 15 is the length of "content-length:". Without that header
                // the length stays 0 and the request counts as complete once its headers are in.
                for (const QByteArray &line : head.split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                // The 4 is the blank-line separator. With headers of 100 bytes and a length of 20,
                // the body starts at byte 104 and the handler waits until 124 bytes have come.
                if (buffer->size() - end - 4 < length)
                    return;
                requests << head;
                bodies << buffer->mid(end + 4, length);
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                s->disconnectFromHost();
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    }
    QTcpServer m_server;
};

class TestAnalytics : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_home.reset(new QTemporaryDir);
        PlatformHome::setPath(m_home->path());
        PlatformScheduler::clear();
        PlatformClock::useVirtualTime(1'300'000'000);
        AnalyticsClient::setEndpointOverride(QUrl()); // the local file
    }
    void cleanup()
    {
        // Flushing comes first, so that events still waiting go to this test's destination and not
        // to the one in force after the reset.
        AnalyticsClient::flush();
        AnalyticsClient::resetEndpointOverride();
        PlatformHome::setPath(QString());
    }

    void eventsAreAppendedAsJsonLinesInOrderWithTheirParameters()
    {
        AnalyticsEvent install(QStringLiteral("/application/Count/version-1.00"),
                               QStringLiteral("Tavrelo apps"));
        install.setParameter(6, QStringLiteral("appCount"));
        install.send();
        AnalyticsEvent video(QStringLiteral("/application/VideoWatch"), QStringLiteral("Video visualizzato"));
        video.setParameter(5, QStringLiteral("p"));
        video.setParameter(6, QStringLiteral("video meteo 01/02"));
        video.setParameter(7, QStringLiteral("m4v"));
        video.setParameter(6, QStringLiteral("video meteo 02/02")); // the later value wins
        // The clock moves after the event is built and before it is sent, so the time of
        // 1'300'000'012 checked below shows that the stamp belongs to send().
        PlatformClock::advance(12);
        video.send();
        // Many quick events stay in the order tracked.
        for (int i = 0; i < 40; ++i)
            AnalyticsEvent(QStringLiteral("/n/%1").arg(i), QString()).send();
        AnalyticsClient::flush();

        const QList<AnalyticsEvent> read = AnalyticsClient::readLogFile();
        QCOMPARE(read.size(), 42);
        QCOMPARE(read.at(0), install);
        QCOMPARE(read.at(1), video);
        QCOMPARE(read.at(1).parameter(6), QStringLiteral("video meteo 02/02"));
        for (int i = 0; i < 40; ++i)
            QCOMPARE(read.at(2 + i).path(), QStringLiteral("/n/%1").arg(i));

        // The file itself: one compact JSON object per line, stamped by the
        // platform clock at the moment of tracking.
        QFile f(AnalyticsClient::logFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QFileInfo(f).absolutePath(), QDir(m_home->path()).absolutePath());
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 43); // the last line ends with a newline
        const QJsonObject second = QJsonDocument::fromJson(lines.at(1)).object();
        QCOMPARE(second.value("time").toDouble(), 1'300'000'012.0);
        QCOMPARE(second.value("parameters").toObject().value("7").toString(), QStringLiteral("m4v"));
        QCOMPARE(QJsonDocument::fromJson(lines.at(0)).object().value("time").toDouble(), 1'300'000'000.0);
    }

    void textsSurviveTheRoundTrip()
    {
        // Quotes, line breaks and accents must not break the one-line format.
        AnalyticsEvent e(QStringLiteral("/a \"b\"\n/c"), QStringLiteral("città\tè\r\n"));
        // A raw line feed written from these texts would split the record over two lines, so one
        // event read back, equal to the one sent, shows that they were escaped.
        e.setParameter(1, QStringLiteral("{\"x\":1}\n"));
        e.send();
        AnalyticsClient::flush();
        const QList<AnalyticsEvent> read = AnalyticsClient::readLogFile();
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first(), e);
    }

    void eventsArePostedAsJsonToTheEndpoint()
    {
        PostSink sink;
        AnalyticsClient::setEndpointOverride(sink.url());
        AnalyticsEvent e(QStringLiteral("/application/Sezioni/Citta"), QStringLiteral("Città"));
        e.setParameter(6, QStringLiteral("screenCount"));
        e.send();
        AnalyticsEvent(QStringLiteral("/second"), QString()).send();
        AnalyticsClient::flush();

        QCOMPARE(sink.bodies.size(), 2);
        QVERIFY(sink.requests.at(0).startsWith("POST /track "));
        QVERIFY(sink.requests.at(0).toLower().contains("content-type: application/json"));
        QCOMPARE(AnalyticsEvent::fromJson(QJsonDocument::fromJson(sink.bodies.at(0)).object()), e);
        QCOMPARE(AnalyticsEvent::fromJson(QJsonDocument::fromJson(sink.bodies.at(1)).object()).path(),
                 QStringLiteral("/second"));
        // Posted events are not also written locally.
        QVERIFY(!QFile::exists(AnalyticsClient::logFilePath()));
    }

    void aFailedPostIsDroppedWithoutBlocking()
    {
        // A port with nothing listening: the connection is refused.
        QTcpServer probe;
        // Listening and closing again yields a port number that was free a moment ago, without
        // fixing one in the test.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        AnalyticsClient::setEndpointOverride(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
        AnalyticsEvent(QStringLiteral("/lost"), QString()).send();
        AnalyticsClient::flush();
        QVERIFY(!QFile::exists(AnalyticsClient::logFilePath()));

        // The client keeps working afterwards.
        AnalyticsClient::setEndpointOverride(QUrl());
        AnalyticsEvent(QStringLiteral("/kept"), QString()).send();
        AnalyticsClient::flush();
        // One event, not two: /lost was not kept aside and written once the file became the
        // destination again.
        QCOMPARE(AnalyticsClient::readLogFile().size(), 1);
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_GUILESS_MAIN(TestAnalytics)
#include "tst_analytics.moc"
