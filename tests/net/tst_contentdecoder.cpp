/*
 * Feeds coded bytes to an HTTPContentDecoder in pieces of a chosen size and checks both the result
 * and the plain bytes. The table-driven tests cover streams that decode in full, streams that are
 * damaged or of an unknown coding, and limits on the output. Deflate data is made here with zlib
 * and gzip data comes from LoopbackServer. The decode() helper feeds until something goes wrong
 * and otherwise asks finish(), so damage that shows only at the end of a stream is seen as well.
 */
#include "HTTPContentDecoder.h"
#include "LoopbackServer.h"

#include <QtTest>

#include <zlib.h>

namespace {

using Result = HTTPContentDecoder::Result;

// The same size gives the same text. It begins "previsione 0, previsione 919, previsione 838, "
// (7919 and 15838 modulo 1000), so it compresses well without being one repeated run.
QByteArray text(int size)
{
    QByteArray t;
    for (int i = 0; t.size() < size; ++i)
        t += "previsione " + QByteArray::number(i * 7919 % 1000) + ", ";
    t.truncate(size);
    return t;
}

// zlib-wrapped (windowBits 15) or raw (-15) deflate data.
QByteArray deflated(const QByteArray &data, int windowBits)
{
    z_stream z {};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() covers the worst case, so the single deflate() call with Z_FINISH has room
    // for the whole stream. The unused, uninitialized tail is cut off by total_out.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))) + 16, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Feeds `coded` in pieces of `step` bytes; answers the first non-Ok result
// (or finish()'s) and the plain bytes.
Result decode(
    HTTPContentDecoder &d, const QByteArray &coded, int step, QByteArray &plain, qint64 limit = -1)
{
    // The last piece may be shorter: 10 bytes in steps of 3 go as 3, 3, 3 and 1. The step must be
    // above 0 or the loop would not advance.
    for (qsizetype at = 0; at < coded.size(); at += step) {
        const Result r
            = d.feed(QByteArrayView(coded).sliced(at, std::min<qsizetype>(step, coded.size() - at)),
                plain, limit);
        if (r != Result::Ok)
            return r;
    }
    return d.finish();
}

} // namespace

class TestContentDecoder : public QObject
{
    Q_OBJECT
private slots:
    void decodesWhateverThePieceSize_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("coded");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("step");

        const QByteArray t = text(70000);
        QTest::newRow("gzip, one byte at a time")
            << QByteArray("gzip") << LoopbackServer::gzip(t) << t << 1;
        // The odd case and the trailing space are deliberate input: the coding has to be
        // recognised all the same.
        QTest::newRow("gzip, large pieces")
            << QByteArray("GZip ") << LoopbackServer::gzip(t) << t << 65536;
        QTest::newRow("x-gzip") << QByteArray("x-gzip") << LoopbackServer::gzip(t) << t << 1000;
        QTest::newRow("two gzip members")
            << QByteArray("gzip") << LoopbackServer::gzip("ab") + LoopbackServer::gzip("cd")
            << QByteArray("abcd") << 3;
        // Both deflate forms come one byte at a time, so the first piece never holds the whole
        // two-byte zlib header by which the forms are told apart.
        QTest::newRow("deflate, zlib form")
            << QByteArray("deflate") << deflated(t, MAX_WBITS) << t << 1;
        QTest::newRow("deflate, raw form")
            << QByteArray("deflate") << deflated(t, -MAX_WBITS) << t << 1;
        QTest::newRow("identity") << QByteArray("identity") << t << t << 333;
        QTest::newRow("none") << QByteArray() << t << t << 333;
        // With no bytes the loop in decode() does not run, and finish() alone has to accept the
        // empty stream.
        QTest::newRow("empty gzip body") << QByteArray("gzip") << QByteArray() << QByteArray() << 1;
    }

    void decodesWhateverThePieceSize()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, coded);
        QFETCH(QByteArray, plain);
        QFETCH(int, step);
        QVERIFY(HTTPContentDecoder::supports(coding));
        HTTPContentDecoder d(coding);
        QByteArray out;
        QCOMPARE(decode(d, coded, step, out), Result::Ok);
        QCOMPARE(out.size(), plain.size());
        QCOMPARE(out, plain);
        QCOMPARE(d.totalOut(), qint64(plain.size()));
    }

    void damageIsReported_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("coded");
        const QByteArray gz = LoopbackServer::gzip(text(5000));
        QByteArray badCrc = gz;
        // The gzip trailer is 8 bytes, the CRC and then the length, so size - 6 is the third byte
        // of the CRC.
        badCrc[gz.size() - 6] = char(badCrc[gz.size() - 6] ^ 1); // checksum of the trailer
        // Losing 4 bytes takes the length field away and leaves the CRC whole.
        QTest::newRow("gzip without its end") << QByteArray("gzip") << gz.left(gz.size() - 4);
        QTest::newRow("gzip with a wrong checksum") << QByteArray("gzip") << badCrc;
        QTest::newRow("gzip followed by garbage") << QByteArray("gzip") << gz + "xyz";
        QTest::newRow("plain text called gzip") << QByteArray("gzip") << QByteArray("hello, world");
        // "x" is 0x78, a valid first byte of a zlib header. The second byte never comes, so
        // finish() has to settle it.
        QTest::newRow("half a deflate header") << QByteArray("deflate") << QByteArray("x");
        QTest::newRow("unsupported coding") << QByteArray("br") << QByteArray("data");
    }

    void damageIsReported()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, coded);
        HTTPContentDecoder d(coding);
        QByteArray out;
        QCOMPARE(decode(d, coded, 7, out), Result::Corrupt);
        // Once broken, it stays broken.
        QCOMPARE(d.feed("more", out), Result::Corrupt);
        // finish() may already have been called by decode(), so this also covers asking it twice.
        QCOMPARE(d.finish(), Result::Corrupt);
    }

    void capStopsInflationEarly_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<Result>("result");
        // The limit is inclusive: 1000000 plain bytes pass a limit of 1000000 and fail one of
        // 999999.
        QTest::newRow("gzip at the cap") << QByteArray("gzip") << qint64(1000000) << Result::Ok;
        QTest::newRow("gzip one byte under")
            << QByteArray("gzip") << qint64(999999) << Result::OverLimit;
        QTest::newRow("gzip far under") << QByteArray("gzip") << qint64(4096) << Result::OverLimit;
        QTest::newRow("identity at the cap") << QByteArray() << qint64(1000000) << Result::Ok;
        QTest::newRow("identity one byte under")
            << QByteArray() << qint64(999999) << Result::OverLimit;
    }

    void capStopsInflationEarly()
    {
        QFETCH(QByteArray, coding);
        QFETCH(qint64, limit);
        QFETCH(Result, result);
        const QByteArray zeros(1000000, '\0');
        const QByteArray coded = coding.isEmpty() ? zeros : LoopbackServer::gzip(zeros);
        HTTPContentDecoder d(coding);
        QByteArray out;
        // All in one piece: the cap must hold inside a single feed as well.
        QCOMPARE(decode(d, coded, int(coded.size()), out, limit), result);
        // Holds for the stopped rows too: bytes put out before the stop may remain, but not beyond
        // the limit.
        QVERIFY(out.size() <= limit);
    }
};

QTEST_APPLESS_MAIN(TestContentDecoder)
#include "tst_contentdecoder.moc"
