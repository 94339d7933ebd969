/*
 * Checks small networking values without sending anything: strings become URLs or are refused,
 * requests carry defaults and edited headers, and a response derives its type, charset and length
 * from header fields. QtTest runs a slot that has a `_data` twin once per row, fetching the
 * columns by name, so column names and QFETCH variables must match. The URL, request and response
 * tests build their own objects and share nothing. The activity test is different: it works on
 * static state behind one shared instance, so it has to reset that state before counting signals.
 */
#include "NSHTTPURLResponse.h"
#include "NSMutableURLRequest.h"
#include "NSURL.h"
#include "NetworkActivity.h"

#include <QSignalSpy>
#include <QtTest>

class TestURLValues : public QObject
{
    Q_OBJECT
private slots:
    void urlWithString_data()
    {
        QTest::addColumn<QString>("string");
        QTest::addColumn<bool>("valid");
        QTest::newRow("service address") << QStringLiteral(
            "http://example.test/ajax_app.php?method=situationAndForecast&id=1234&type=4")
                                         << true;
        QTest::newRow("coordinates")
            << QStringLiteral("http://example.test/a?lat=-45.464211&lon=9.190340") << true;
        QTest::newRow("percent-encoded") << QStringLiteral("http://example.test/a%20b") << true;
        // No scheme or host is required: a bare relative path counts as valid and comes back
        // unchanged.
        QTest::newRow("relative") << QStringLiteral("ajax_app.php") << true;
        // A null QString stands for the empty input, and the result must be a null URL rather than
        // an empty valid one.
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("space in the query")
            << QStringLiteral("http://example.test/a?q=a b") << false;
        QTest::newRow("space in the host") << QStringLiteral("http://exa mple.test/") << false;
        // A percent sign must be followed by two hex digits; "zz" are not, while "%20" in the row
        // above passes.
        QTest::newRow("stray percent") << QStringLiteral("http://example.test/%zz") << false;
        // Ports are 16-bit, so 70000 exceeds the maximum of 65535.
        QTest::newRow("port out of range") << QStringLiteral("http://example.test:70000/") << false;
        QTest::newRow("unclosed bracket") << QStringLiteral("http://[::1/") << false;
    }

    void urlWithString()
    {
        QFETCH(QString, string);
        QFETCH(bool, valid);
        const NSURL url = NSURL::URLWithString(string);
        // Rejection shows only as a null URL, so the `valid` column is compared with the negated
        // isNull().
        QCOMPARE(!url.isNull(), valid);
        if (valid)
            QCOMPARE(url.absoluteString(), string); // kept as written, nothing repaired
    }

    void requestDefaultsAndSetters()
    {
        const NSURL url = NSURL::URLWithString(QStringLiteral("http://example.test/x"));
        const NSURLRequest plain = NSURLRequest::requestWithURL(url);
        QCOMPARE(plain.cachePolicy(), NSURLRequestCachePolicy::UseProtocolCachePolicy);
        QCOMPARE(plain.timeoutInterval(), 60.0);
        QCOMPARE(plain.HTTPMethod(), QStringLiteral("GET"));
        QVERIFY(plain.HTTPBody().isEmpty());

        NSMutableURLRequest r(url, NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
        QVERIFY(r.setValueForHTTPHeaderField(
            QStringLiteral("gzip"), QStringLiteral("Accept-Encoding")));
        QCOMPARE(
            r.valueForHTTPHeaderField(QStringLiteral("accept-encoding")), QStringLiteral("gzip"));
        // The name differs only in case from the one set before, so this must overwrite "gzip" and
        // leave one field, not two.
        QVERIFY(r.setValueForHTTPHeaderField(
            QStringLiteral("deflate"), QStringLiteral("ACCEPT-ENCODING")));
        QCOMPARE(r.allHTTPHeaderFields().fields().size(), 1);
        // Unlike the setter, add keeps the present value and appends after a comma and a space:
        // "deflate" plus "br" reads back as "deflate, br".
        QVERIFY(
            r.addValueForHTTPHeaderField(QStringLiteral("br"), QStringLiteral("Accept-Encoding")));
        QCOMPARE(r.valueForHTTPHeaderField(QStringLiteral("Accept-Encoding")),
            QStringLiteral("deflate, br"));
        // A null value removes the field; the lookup afterwards gives a null string, which tells
        // "absent" from "present but empty".
        QVERIFY(r.setValueForHTTPHeaderField(QString(), QStringLiteral("Accept-Encoding")));
        QVERIFY(r.valueForHTTPHeaderField(QStringLiteral("Accept-Encoding")).isNull());

        const NSURLRequest copy = r; // a value: later changes do not reach it
        r.setHTTPMethod(QStringLiteral("POST"));
        QCOMPARE(copy.HTTPMethod(), QStringLiteral("GET"));
        QCOMPARE(copy.cachePolicy(), NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    }

    void headerInjectionIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in the value")
            << QStringLiteral("X-Name") << QStringLiteral("a\r\nX-Evil: 1");
        QTest::newRow("bare newline in the value")
            << QStringLiteral("X-Name") << QStringLiteral("a\nb");
        // The NUL is joined in as a QChar, giving a three-character string with the NUL in the
        // middle.
        QTest::newRow("NUL in the value")
            << QStringLiteral("X-Name") << QStringLiteral("a") + QChar(0) + u'b';
        QTest::newRow("colon in the name")
            << QStringLiteral("X-Evil: 1\r\nX") << QStringLiteral("v");
        QTest::newRow("space in the name") << QStringLiteral("X Name") << QStringLiteral("v");
        QTest::newRow("empty name") << QString() << QStringLiteral("v");
    }

    void headerInjectionIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        NSMutableURLRequest r(NSURL::URLWithString(QStringLiteral("http://example.test/")));
        // Both ways of writing a header must report failure and leave the field list empty, so a
        // refused call has no partial effect.
        QVERIFY(!r.setValueForHTTPHeaderField(value, field));
        QVERIFY(!r.addValueForHTTPHeaderField(value, field));
        QVERIFY(r.allHTTPHeaderFields().isEmpty());
        // The method goes into the request line, so text with spaces and line breaks must be
        // ignored; the default "GET" staying in place is the proof.
        r.setHTTPMethod(QStringLiteral("GET /other HTTP/1.1\r\nX: y"));
        QCOMPARE(r.HTTPMethod(), QStringLiteral("GET"));
    }

    void httpResponseReadsItsHead_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("xml with charset")
            << QStringLiteral("text/xml; charset=UTF-8") << QStringLiteral("120")
            << QStringLiteral("text/xml") << QStringLiteral("utf-8") << qint64(120);
        // Type and charset are expected in lower case and without the quotes. The null length
        // means no length header is added, which gives -1.
        QTest::newRow("quoted charset")
            << QStringLiteral("Text/HTML;charset=\"ISO-8859-1\"") << QString()
            << QStringLiteral("text/html") << QStringLiteral("iso-8859-1") << qint64(-1);
        // A length that is not wholly a number counts as unknown: "12x" gives -1, not 12.
        QTest::newRow("image, bad length")
            << QStringLiteral("image/jpeg") << QStringLiteral("12x") << QStringLiteral("image/jpeg")
            << QString() << qint64(-1);
        // A stated length of 0 is kept apart from the unknown length, -1.
        QTest::newRow("no type") << QString() << QStringLiteral("0") << QString() << QString()
                                 << qint64(0);
    }

    void httpResponseReadsItsHead()
    {
        QFETCH(QString, contentType);
        QFETCH(QString, length);
        QFETCH(QString, mime);
        QFETCH(QString, charset);
        QFETCH(qint64, expected);
        HTTPHeaderFields fields;
        // An empty column leaves the header out altogether instead of adding it with an empty
        // value.
        if (!contentType.isEmpty())
            fields.add(QStringLiteral("Content-Type"), contentType);
        if (!length.isEmpty())
            fields.add(QStringLiteral("content-length"), length);
        const NSHTTPURLResponse response(
            NSURL::URLWithString(QStringLiteral("http://example.test/")), 404, fields);
        // Read through the base class, so the parsed values must be reachable without knowing that
        // the response came over HTTP; the cast below then recovers the status code.
        const NSURLResponse &base = response;
        QCOMPARE(base.MIMEType(), mime);
        QCOMPARE(base.textEncodingName(), charset);
        QCOMPARE(base.expectedContentLength(), expected);
        const auto *http = dynamic_cast<const NSHTTPURLResponse *>(&base);
        QVERIFY(http);
        QCOMPARE(http->statusCode(), 404);
    }

    void activityIndicatorFollowsItsOwners()
    {
        NetworkActivity::reset();
        // Created after the reset, so a signal caused by clearing old marks is not counted.
        QSignalSpy spy(NetworkActivity::instance(), &NetworkActivity::visibleChanged);
        // Only the addresses of these two serve as owner keys; the values are not used. Being
        // plain ints, they need an explicit end().
        int home = 0;
        int webcam = 0;
        NetworkActivity::begin(&home);
        NetworkActivity::begin(&home); // twice from one owner counts once
        NetworkActivity::begin(&webcam);
        QVERIFY(NetworkActivity::isVisible());
        NetworkActivity::end(&home);
        NetworkActivity::end(&home);
        QVERIFY(NetworkActivity::isVisible()); // the other request still runs
        NetworkActivity::end(&webcam);
        QVERIFY(!NetworkActivity::isVisible());
        NetworkActivity::end(&webcam); // an extra "off" does no harm
        QCOMPARE(NetworkActivity::activeCount(), 0);

        {
            QObject screen;
            NetworkActivity::begin(&screen);
            QVERIFY(NetworkActivity::isVisible());
        } // a screen that goes away takes its mark with it
        QVERIFY(!NetworkActivity::isVisible());

        // Only changes of visibility signal, not each begin or end: on at the first `home`, off
        // when `webcam` ends, then on and off again for `screen`.
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.at(0).at(0).toBool(), true);
        QCOMPARE(spy.at(1).at(0).toBool(), false);
        QCOMPARE(spy.at(2).at(0).toBool(), true);
        QCOMPARE(spy.at(3).at(0).toBool(), false);
    }
};

// Creates a core application without a GUI, which is enough for value types and signals.
QTEST_GUILESS_MAIN(TestURLValues)
#include "tst_urlvalues.moc"
