/*
 * Turns the pieces of an HTTP body into plain bytes, either copied or inflated through zlib. The
 * constructor picks the mode, feed() opens the zlib stream when the first bytes allow it, and
 * inflateSome() drives inflateStep() until a piece is used up. The caller ends with finish(),
 * which tells a whole body from a truncated one. The end-of-stream flag, the failure flag and the
 * output total last across calls, so a stream may be split at any byte.
 */
#include "HTTPContentDecoder.h"

#include <zlib.h>

// Owns the zlib state. `open` is set only once inflateInit2 has succeeded, so the destructor never
// ends a stream that was not initialised.
struct HTTPContentDecoder::Stream
{
    z_stream z {};
    bool open = false;
    ~Stream()
    {
        if (open)
            inflateEnd(&z);
    }
};

namespace {

QByteArray normalized(const QByteArray &encoding)
{
    return encoding.trimmed().toLower();
}

} // namespace

// The names accepted here must match those the constructor maps to a mode, or a coding reported as
// supported would fail at its first feed().
bool HTTPContentDecoder::supports(const QByteArray &contentEncoding)
{
    const QByteArray e = normalized(contentEncoding);
    return e.isEmpty() || e == "identity" || e == "gzip" || e == "x-gzip" || e == "deflate";
}

HTTPContentDecoder::HTTPContentDecoder(const QByteArray &contentEncoding)
{
    const QByteArray e = normalized(contentEncoding);
    if (e.isEmpty() || e == "identity")
        m_mode = Mode::Identity;
    else if (e == "gzip" || e == "x-gzip")
        m_mode = Mode::Gzip;
    else if (e == "deflate")
        m_mode = Mode::Deflate;
    else
        m_mode = Mode::Unsupported;
}

// Defaulted here, where Stream is complete, because unique_ptr needs the full type to delete it.
HTTPContentDecoder::~HTTPContentDecoder() = default;

HTTPContentDecoder::Result HTTPContentDecoder::feed(
    QByteArrayView in, QByteArray &out, qint64 limit)
{
    // Failure is sticky: after OverLimit or Corrupt, each later call answers Corrupt and appends
    // nothing.
    if (m_failed || m_mode == Mode::Unsupported) {
        m_failed = true;
        return Result::Corrupt;
    }
    if (m_mode == Mode::Identity) {
        // Tested before appending, so a refused piece leaves `out` untouched. With a limit of 100
        // and 90 bytes out, 10 more pass and 11 do not.
        if (limit >= 0 && m_totalOut + in.size() > limit) {
            m_failed = true;
            return Result::OverLimit;
        }
        out.append(in.data(), in.size());
        m_totalOut += in.size();
        return Result::Ok;
    }
    if (in.isEmpty())
        return Result::Ok;

    if (!m_started) {
        int windowBits = 16 + MAX_WBITS; // gzip wrapper
        if (m_mode == Mode::Deflate) {
            // "deflate" is meant to be zlib-wrapped, but some servers send the
            // raw stream; the two-byte zlib header tells them apart.
            m_pending.append(in.data(), in.size());
            // A first piece of one byte cannot be judged yet; it waits in m_pending for the next.
            if (m_pending.size() < 2)
                return Result::Ok;
            const auto b0 = uchar(m_pending.at(0));
            const auto b1 = uchar(m_pending.at(1));
            // 0x78 0x9c passes: the low nibble is 8 (Z_DEFLATED) and 0x789c = 30876 = 31 * 996. A
            // negative windowBits tells zlib to expect no header.
            const bool zlibHeader = (b0 & 0x0f) == Z_DEFLATED && ((b0 << 8) | b1) % 31 == 0;
            windowBits = zlibHeader ? MAX_WBITS : -MAX_WBITS;
        }
        m_stream = std::make_unique<Stream>();
        if (inflateInit2(&m_stream->z, windowBits) != Z_OK) {
            m_failed = true;
            return Result::Corrupt;
        }
        m_stream->open = true;
        m_started = true;
        if (!m_pending.isEmpty()) {
            // m_pending already contains `in`, so only it is inflated. The local keeps the bytes
            // alive while inflateSome() reads them through a view.
            const QByteArray pending = std::exchange(m_pending, {});
            return inflateSome(pending, out, limit);
        }
    }
    return inflateSome(in, out, limit);
}

HTTPContentDecoder::Result HTTPContentDecoder::inflateSome(
    QByteArrayView in, QByteArray &out, qint64 limit)
{
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
    z.avail_in = uInt(in.size());
    qsizetype produced = 0;
    bool starved = false;
    while (z.avail_in > 0) {
        // m_ended may date from an earlier feed(), so a following member can start in a later
        // piece. Clearing it makes finish() demand that this member is whole too.
        if (m_ended) {
            // Another gzip member may follow (concatenated streams are valid
            // gzip); anything else after the end is damage.
            if (m_mode != Mode::Gzip || inflateReset(&z) != Z_OK) {
                m_failed = true;
                return Result::Corrupt;
            }
            m_ended = false;
        }
        if (const Result r = inflateStep(out, limit, produced, starved); r != Result::Ok)
            return r;
        if (starved && produced == 0)
            break; // needs more input than this piece holds
    }
    // Output still held inside zlib after the input ran out.
    while (!m_ended) {
        if (const Result r = inflateStep(out, limit, produced, starved); r != Result::Ok)
            return r;
        if (produced == 0)
            break;
    }
    return Result::Ok;
}

HTTPContentDecoder::Result HTTPContentDecoder::inflateStep(
    QByteArray &out, qint64 limit, qsizetype &produced, bool &starved)
{
    z_stream &z = m_stream->z;
    char buffer[16384];
    z.next_out = reinterpret_cast<Bytef *>(buffer);
    z.avail_out = sizeof buffer;
    const int rc = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR only means that no progress was possible, so it is no damage; a request for a
    // preset dictionary is treated as damage.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        m_failed = true;
        return Result::Corrupt;
    }
    produced = qsizetype(sizeof buffer - z.avail_out);
    starved = rc == Z_BUF_ERROR;
    // The excess is at most one buffer, which is dropped before it reaches `out`.
    if (limit >= 0 && m_totalOut + produced > limit) {
        m_failed = true;
        return Result::OverLimit;
    }
    out.append(buffer, produced);
    m_totalOut += produced;
    if (rc == Z_STREAM_END)
        m_ended = true;
    return Result::Ok;
}

HTTPContentDecoder::Result HTTPContentDecoder::finish()
{
    if (m_failed || m_mode == Mode::Unsupported)
        return Result::Corrupt;
    if (m_mode == Mode::Identity)
        return Result::Ok;
    // An empty compressed body is no stream at all; a started one must be whole.
    if (!m_started)
        return m_pending.isEmpty() ? Result::Ok : Result::Corrupt;
    return m_ended ? Result::Ok : Result::Corrupt;
}
