#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// Streaming decoder of an HTTP content coding ("gzip", "deflate" or none),
// fed piece by piece as the answer arrives. The output can be capped so that a
// small compressed body cannot inflate without bound (a "gzip bomb"): the
// decoder stops as soon as the cap would be passed.
class HTTPContentDecoder
{
public:
    enum class Result { Ok, Corrupt, OverLimit };

    // Whether a Content-Encoding value is one this decoder handles (absent,
    // "identity", "gzip", "x-gzip", "deflate").
    static bool supports(const QByteArray &contentEncoding);

    explicit HTTPContentDecoder(const QByteArray &contentEncoding);
    ~HTTPContentDecoder();
    HTTPContentDecoder(const HTTPContentDecoder &) = delete;
    HTTPContentDecoder &operator=(const HTTPContentDecoder &) = delete;

    // Bytes pass through unchanged.
    bool isIdentity() const { return m_mode == Mode::Identity; }

    // Decodes `in` and appends the plain bytes to `out`. `limit` caps the plain
    // bytes of the whole stream (negative: no cap); OverLimit once it is passed.
    Result feed(QByteArrayView in, QByteArray &out, qint64 limit = -1);
    // The body has ended: Corrupt when the compressed stream is incomplete.
    Result finish();
    // Plain bytes produced so far.
    qint64 totalOut() const { return m_totalOut; }

private:
    enum class Mode { Identity, Gzip, Deflate, Unsupported };
    struct Stream;

    Result inflateSome(QByteArrayView in, QByteArray &out, qint64 limit);
    // One call of inflate into a buffer of its own, appended to `out`:
    // `produced` bytes came, and `starved` tells that zlib wanted more input.
    Result inflateStep(QByteArray &out, qint64 limit, qsizetype &produced, bool &starved);

    Mode m_mode = Mode::Identity;
    std::unique_ptr<Stream> m_stream;
    bool m_started = false;
    bool m_ended = false;
    bool m_failed = false;
    QByteArray m_pending; // the first bytes of a deflate body, until its form is known
    qint64 m_totalOut = 0;
};
