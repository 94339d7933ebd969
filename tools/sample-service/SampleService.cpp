/*
 * Answers the application's HTTP requests on the loopback address. onRequest first looks for a
 * remembered answer; otherwise write runs on a pool thread, calls answer to route the request to
 * its handler, and adds the headers, and the result goes back to the service's thread for deliver.
 * start must succeed first, since it creates the catalog, store, weather model and builder that
 * the handlers read. Those parts are shared by the pool threads, while the memory of answers is
 * touched only in onRequest and the step it queues.
 */
#include "SampleService.h"

#include "FormFields.h"
#include "HttpConnection.h"
#include "HttpServer.h"
#include "PictureMaker.h"
#include "PlatformClock.h"
#include "md5.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QTextStream>
#include <QTimeZone>
#include <QUrlQuery>

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

// The accepted names of the method parameter of a GET. keyIsValid hashes the name into the request
// key, so a changed spelling would also refuse the keys that callers compute.
const QString kSituation = QStringLiteral("situationAndForecast");
const QString kSituationCoords = QStringLiteral("situationAndForecastForCoords");
const QString kNearby = QStringLiteral("nearbyLocationsForCoords");
const QString kImage = QStringLiteral("loadImage");
const QString kTraffic = QStringLiteral("trafficoPerStrada");

// Accepts an optional minus and 1 to 10 digits, then checks the range. With the range 1 to 1000,
// "12" gives 12, while "+12", "1.5" and "1001" give nothing. The pattern is one per thread because
// answers are built on several pool threads.
std::optional<int> strictInt(const QString &s, int min, int max)
{
    static thread_local const QRegularExpression re(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!re.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    // Ten digits fit in 64 bits but not always in int, so the range is checked before the
    // narrowing: 9999999999 is read correctly and then refused.
    const qlonglong v = s.toLongLong(&ok);
    if (!ok || v < min || v > max)
        return std::nullopt;
    return int(v);
}

// A point needs digits on both sides and there is no exponent: "45.46" passes, ".5" and "1e2" do
// not. The limit applies to the absolute value, so with 90 both "90" and "-90" are accepted and
// "90.1" is refused.
std::optional<double> strictCoordinate(const QString &s, double limit)
{
    static thread_local const QRegularExpression re(
        QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{1,12})?$"));
    if (!re.match(s).hasMatch())
        return std::nullopt;
    const double v = s.toDouble();
    if (!std::isfinite(v) || std::fabs(v) > limit)
        return std::nullopt;
    return v;
}

// Compresses in a single deflate call and returns an empty array on failure, which write takes as
// the sign to send the plain body.
QByteArray gzip(const QByteArray &data)
{
    z_stream z {};
    // 31: a gzip wrapper; its header carries no time, so the bytes depend on
    // the data alone.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives an upper limit for the output, so one Z_FINISH call has room to complete.
    // The buffer is cut to total_out afterwards, which drops its unwritten tail.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    // Anything but Z_STREAM_END means an unfinished stream, which a client could not unpack.
    return rc == Z_STREAM_END ? out : QByteArray();
}

// Looks for gzip by name and ignores other codings, "*" included. "br, gzip;q=0.5" gives true;
// "gzip;q=0" gives false, since a zero weight is a refusal in HTTP; an empty value gives false.
bool acceptsGzip(const QByteArray &header)
{
    for (const QByteArray &part : header.split(',')) {
        const QList<QByteArray> pieces = part.split(';');
        if (pieces[0].trimmed().toLower() != "gzip")
            continue;
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            const QByteArray p = pieces[i].trimmed().toLower();
            if (p.startsWith("q=") && p.mid(2).toDouble() <= 0.0)
                return false;
        }
        return true;
    }
    return false;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    // write puts the phrase on the status line, so a status without a case here still gets a word.
    default:
        return "Status";
    }
}

// The pictures draw text, and the font machinery is not to be entered from
// two threads at once: one picture at a time.
QMutex g_pictureLock;

// Blanks at both ends are dropped before the checks, so a field holding only blanks counts as
// empty.
QString trimmed(const FormFields &f, const char *name)
{
    return f.value(QLatin1String(name)).trimmed();
}

} // namespace

SampleService::SampleService(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{ }

// Deliveries that finished builds have queued for this object are discarded by QObject's
// destructor, so they do not run on a destroyed service.
SampleService::~SampleService()
{
    // The builds use the service's parts: none may outlive them.
    m_pool.waitForDone();
}

// Keys, reports, pictures and the memory of answers take their day from here, so a fixed date
// moves them together, while times of day still come from the clock. The clock's value is
// multiplied by 1000 to get milliseconds, and the date is the local one.
QDate SampleService::today() const
{
    if (m_options.fixedDate.isValid())
        return m_options.fixedDate;
    return QDateTime::fromMSecsSinceEpoch(qint64(PlatformClock::now() * 1000.0)).date();
}

// Correct only after start has stored the listening port in m_port.
QString SampleService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Loads the parts in the order they need each other and listens last, so no request can arrive
// before the objects that answer it exist. It returns false at the first failure with the reason
// in error, which must not be null.
bool SampleService::start(QString *error)
{
    // QSettings treats a missing file as one without values, so the existence check further down
    // reports it together with missing entries.
    QSettings info(m_options.infoPath, QSettings::IniFormat);
    m_word = info.value(QStringLiteral("RequestKeyWord")).toString();
    m_bundleIdentifier = info.value(QStringLiteral("CFBundleIdentifier")).toString();
    m_mediationKey = info.value(QStringLiteral("AdMediationKey")).toString().trimmed();
    const QString storeDomain = info.value(QStringLiteral("StoreWebDomain")).toString().trimmed();
    const QString storeAppId = info.value(QStringLiteral("StoreAppId")).toString().trimmed();
    // The link stays empty unless both its domain and its id are configured. That does not stop
    // the service, unlike a missing word or identifier.
    if (!storeDomain.isEmpty() && !storeAppId.isEmpty())
        m_storeLink = QStringLiteral("https://%1/app/id%2").arg(storeDomain, storeAppId);
    if (!QFile::exists(m_options.infoPath) || m_word.isEmpty() || m_bundleIdentifier.isEmpty()) {
        *error = QStringLiteral("%1: needs RequestKeyWord and CFBundleIdentifier")
                     .arg(m_options.infoPath);
        return false;
    }
    if (!m_texts.load(m_options.bundleDir, error))
        return false;
    if (!m_catalog.load(m_options.dbPath, m_options.coordinatesPath, error))
        return false;
    m_store = std::make_unique<ReportStore>();
    if (!m_store->open(m_options.storePath, error))
        return false;
    // get falls back to this city when an id is unknown, so its absence is reported at the start.
    if (!m_catalog.find(m_options.defaultLid, 0, false)) {
        *error = QStringLiteral("default city %1 is not in the database").arg(m_options.defaultLid);
        return false;
    }
    // The builder keeps references to the model and the store, so both must exist before it and
    // outlive its use.
    m_weather = std::make_unique<WeatherModel>(m_texts);
    m_builder = std::make_unique<ReportBuilder>(m_catalog, m_texts, *m_weather, *m_store);

    m_tcp = new HttpServer(m_options.requestDeadlineMs, this);
    if (!m_tcp->listen(QHostAddress::LocalHost, m_options.port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                     .arg(m_options.port)
                     .arg(m_tcp->errorString());
        return false;
    }
    // With port 0 the system picks a free one, so the real number is read back from the server;
    // baseUrl depends on it.
    m_port = m_tcp->serverPort();
    connect(m_tcp, &HttpServer::requestReady, this, &SampleService::onRequest);
    return true;
}

// Recomputes the key from the method, the shared word and the two-digit day of the month.
// Yesterday and tomorrow count as well, so a client whose clock or time zone puts it on a
// neighbouring day is accepted: on 1 May the days tried are 30, 01 and 02.
bool SampleService::keyIsValid(const QString &method, const QString &key) const
{
    // An MD5 digest written in hexadecimal has 32 characters; other lengths are refused without
    // hashing.
    if (key.size() != 32)
        return false;
    const md5 hasher(m_word);
    const QDate day = today();
    for (int offset = -1; offset <= 1; ++offset) {
        const QString dd = day.addDays(offset).toString(QStringLiteral("dd"));
        if (hasher.encripta(method + QLatin1Char('-') + m_word + QLatin1Char('-') + dd) == key)
            return true;
    }
    return false;
}

// cityDays is not listed and stays 0, which asks for the service's own number of forecast days.
ReportBuilder::Context SampleService::context(bool english) const
{
    return { today(), english, baseUrl(), m_storeLink };
}

SampleService::Answer SampleService::text(int status, const QString &body)
{
    Answer a;
    a.status = status;
    a.body = body.toUtf8() + '\n';
    return a;
}

SampleService::Answer SampleService::xml(const QByteArray &body, const QByteArray &cacheControl)
{
    Answer a;
    a.contentType = "text/xml; charset=utf-8";
    a.body = body;
    a.cacheControl = cacheControl;
    return a;
}

// Routes by path; the query matters only inside the handlers. /ajax_app.php takes GET and POST,
// the other paths GET only, and a 405 names the permitted methods in Allow, as HTTP requires. A
// path that no branch claims ends in picture, which gives the 404.
SampleService::Answer SampleService::answer(const HttpRequest &request) const
{
    const QString path = request.url.path();
    const bool isGet = request.method == "GET";
    if (path == QLatin1String("/ajax_app.php")) {
        if (isGet)
            return get(request);
        if (request.method == "POST")
            return post(request);
        Answer a = text(405, QStringLiteral("method not allowed"));
        a.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET, POST"));
        return a;
    }
    if (!isGet) {
        Answer a = text(405, QStringLiteral("method not allowed"));
        a.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET"));
        return a;
    }
    const ReportBuilder::Context c = context(false);
    Answer page;
    page.contentType = "text/html; charset=utf-8";
    // Holds for the three HTML pages below, which depend on the day and on settings fixed at the
    // start. mediation, video and picture build answers of their own and do not take it over.
    page.repeatable = true;
    if (path == QLatin1String("/")) {
        page.body = m_builder->homePage(c);
        return page;
    }
    if (path == QLatin1String("/adv.html")) {
        page.body = m_builder->advPage(c);
        return page;
    }
    if (path.startsWith(QLatin1String("/adi/"))) {
        page.body = m_builder->adServerBanner(c);
        return page;
    }
    if (path == QLatin1String("/mediation/config"))
        return mediation(request);
    static thread_local const QRegularExpression videoPath(
        QStringLiteral("^/video/iphone/([0-9]{4}-[0-9]{2}-[0-9]{2})\\.(m4v|mp4)$"));
    const auto m = videoPath.match(path);
    if (m.hasMatch())
        return video(request, m.captured(1), m.captured(2) == QLatin1String("mp4"));
    return picture(path);
}

// Tries the fixed banner path, then the three patterns, and gives 404 if none matches. The lock is
// held to the end of the function, so pictures are drawn one after another even when several pool
// threads ask for them.
SampleService::Answer SampleService::picture(const QString &path) const
{
    static thread_local const QRegularExpression webcam(
        QStringLiteral("^/webcam/([0-9]{1,10})/([1-3])\\.jpg$"));
    static thread_local const QRegularExpression image(
        QStringLiteral("^/immagini/([A-Za-z]{1,40})\\.png$"));
    static thread_local const QRegularExpression icon(
        QStringLiteral("^/traffico/([a-z]{1,20}?)(2x)?\\.png$"));
    Answer a;
    a.compressible = false;
    a.cacheControl = "max-age=300";
    const QMutexLocker lock(&g_pictureLock);
    if (path == QLatin1String("/adv/house.png")) {
        a.contentType = "image/png";
        a.body = PictureMaker::houseBanner(today());
        a.repeatable = true;
        return a;
    }
    if (const auto m = webcam.match(path); m.hasMatch()) {
        const auto loc = m_catalog.find(m.captured(1).toInt(), 8, false);
        if (!loc)
            return text(404, QStringLiteral("no such webcam"));
        const WeatherModel::Place place = ReportBuilder::placeOf(*loc);
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(qint64(PlatformClock::now() * 1000.0));
        const int hour = now.time().hour();
        // The picture follows the weather of the present hour and shows the time, so this branch
        // does not mark its answer as repeatable: a copy kept for the day would show an old time.
        const WeatherModel::Slot s = m_weather->slot(place, today(), hour);
        a.contentType = "image/jpeg";
        // The last argument differs for each location and camera: lid 123 with camera 2 gives
        // 1232. The camera number is a single digit, so two different pairs cannot give the same
        // value.
        a.body = PictureMaker::webcam(s.symbol,
            QStringLiteral("%1  %2  %3")
                .arg(loc->nome, today().toString(Qt::ISODate),
                    now.time().toString(QStringLiteral("HH:mm"))),
            std::uint64_t(loc->lid) * 10 + std::uint64_t(m.captured(2).toInt()));
        a.cacheControl = "no-cache";
        return a;
    }
    if (const auto m = image.match(path); m.hasMatch()) {
        const QString type = m.captured(1);
        // The pattern admits any short word of letters; this check narrows it to the known types
        // before a title is looked up or a picture drawn.
        if (!ReportBuilder::isImageType(type))
            return text(404, QStringLiteral("no such image"));
        const QString title = ReportBuilder::imageTitle(type, false);
        a.contentType = "image/png";
        a.body = ReportBuilder::isRadarType(type) ? PictureMaker::radar(type, title, today())
                                                  : PictureMaker::satellite(type, title, today());
        a.repeatable = true;
        return a;
    }
    if (const auto m = icon.match(path); m.hasMatch()) {
        if (!ReportBuilder::trafficKinds().contains(m.captured(1)))
            return text(404, QStringLiteral("no such icon"));
        a.contentType = "image/png";
        // A name ending in 2x asks for the same icon at double size, 64 in place of 32.
        a.body = PictureMaker::trafficIcon(m.captured(1), m.captured(2).isEmpty() ? 32 : 64);
        a.repeatable = true;
        return a;
    }
    return text(404, QStringLiteral("not found"));
}

SampleService::Answer SampleService::mediation(const HttpRequest &request) const
{
    // The application's key comes in a header, never in the address (so the
    // answer is never kept: memory finds answers by their address).
    const QByteArray key = request.header("X-AdMediation-Key");
    // Without a configured key every request is refused. The test for an empty one is needed
    // because an empty header value would otherwise equal it.
    if (m_mediationKey.isEmpty() || key != m_mediationKey.toLatin1())
        return text(403, QStringLiteral("unknown application key"));
    Answer a;
    a.contentType = "application/json";
    a.cacheControl = "no-store";
    a.body = m_builder->mediationConfiguration(context(false), m_options.adRefresh);
    return a;
}

// Serves the one configured clip, whole or as a byte range, for a valid date at most 30 days
// before or after today. The date decides only whether there is an answer, not which clip is sent.
SampleService::Answer SampleService::video(
    const HttpRequest &request, const QString &date, bool mp4) const
{
    const QDate day = QDate::fromString(date, Qt::ISODate);
    if (!day.isValid() || std::abs(day.daysTo(today())) > 30)
        return text(404, QStringLiteral("no video for that day"));
    QFile file(m_options.videoPath);
    if (m_options.videoPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return text(404, QStringLiteral("no video clip on this service"));
    const qint64 size = file.size();
    Answer a;
    // Byte ranges count the bytes of the stored clip, so the body must go out as it is.
    a.compressible = false;
    // The one clip, under either name (the banners link to the .mp4 one).
    a.contentType = mp4 ? "video/mp4" : "video/x-m4v";
    a.cacheControl = "max-age=3600";
    a.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
    // One byte range ("bytes=a-b", "bytes=a-", "bytes=-n"), as players ask.
    static thread_local const QRegularExpression range(QStringLiteral("^bytes=([0-9]*)-([0-9]*)$"));
    const auto m = range.match(QString::fromLatin1(request.header("Range")).trimmed());
    // "bytes=-" matches the pattern but names no range, so it gets the whole clip, as does a
    // request for several ranges.
    if (m.hasMatch() && (!m.captured(1).isEmpty() || !m.captured(2).isEmpty())) {
        qint64 first, last;
        if (m.captured(1).isEmpty()) {
            // Without a start, the number is a count from the end: for a clip of 1000 bytes,
            // "bytes=-200" gives 800 to 999. A count larger than the clip is cut to the whole
            // clip.
            first = std::max<qint64>(0, size - m.captured(2).toLongLong());
            last = size - 1;
        } else {
            first = m.captured(1).toLongLong();
            // The end is inclusive and is cut to the last byte: "bytes=900-2000" of 1000 bytes
            // gives 900 to 999.
            last = m.captured(2).isEmpty() ? size - 1
                                           : std::min(size - 1, m.captured(2).toLongLong());
        }
        // Catches a start past the end, a reversed pair and any range of an empty clip. The 416
        // answer carries the real size, from which a player can form a valid range.
        if (first >= size || first > last) {
            Answer bad = text(416, QStringLiteral("range not satisfiable"));
            bad.headers.append(std::pair<QByteArray, QByteArray>(
                "Content-Range", "bytes */" + QByteArray::number(size)));
            return bad;
        }
        file.seek(first);
        a.status = 206;
        // Both ends are included, hence the added 1: 900 to 999 is 100 bytes.
        a.body = file.read(last - first + 1);
        a.headers.append(std::pair<QByteArray, QByteArray>("Content-Range",
            "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                + QByteArray::number(size)));
        return a;
    }
    a.body = file.readAll();
    return a;
}

// Checks the encoding, the method, the key, the application and the language in turn, and only
// then does the method's work. The method has to be known before the key, because the key is
// computed from it.
SampleService::Answer SampleService::get(const HttpRequest &request) const
{
    // FullyEncoded keeps escapes such as %26 as they were sent; decoded too early, they would be
    // taken for separators between fields.
    const auto form = FormFields::parse(request.url.query(QUrl::FullyEncoded).toUtf8());
    if (!form)
        return text(400, QStringLiteral("bad encoding of the query"));
    const QString method = form->value(QStringLiteral("method"));
    static const QStringList methods { kSituation, kSituationCoords, kNearby, kImage, kTraffic };
    if (method.isEmpty())
        return text(400, QStringLiteral("missing method"));
    if (!methods.contains(method))
        return text(400, QStringLiteral("unknown method"));
    if (!keyIsValid(method, form->value(QStringLiteral("x"))))
        return text(403, QStringLiteral("invalid request key"));
    if (form->value(QStringLiteral("app")) != m_bundleIdentifier)
        return text(403, QStringLiteral("unknown application"));
    const QString lang = form->value(QStringLiteral("lang"));
    // lang is either absent, for Italian, or exactly "eng"; an empty value is refused too.
    if (form->has(QStringLiteral("lang")) && lang != QLatin1String("eng"))
        return text(400, QStringLiteral("unknown language"));
    const ReportBuilder::Context c = context(lang == QLatin1String("eng"));

    if (method == kSituation) {
        const auto id
            = strictInt(form->value(QStringLiteral("id")), 1, std::numeric_limits<int>::max());
        if (!id)
            return text(400, QStringLiteral("missing or bad id"));
        std::optional<LocationCatalog::Location> loc;
        bool hourly = false;
        if (!form->has(QStringLiteral("type"))) {
            // The default-location form: the city of that id, else the
            // service's own default city.
            loc = m_catalog.find(*id, 0, c.english);
            if (!loc)
                loc = m_catalog.find(m_options.defaultLid, 0, c.english);
        } else {
            const auto type = strictInt(form->value(QStringLiteral("type")), 0, 10);
            if (!type)
                return text(400, QStringLiteral("bad type"));
            // Type 10 stands for the hourly report of a type 0 location, so the catalog is
            // searched with 0 and the difference travels in the flag.
            hourly = *type == 10;
            loc = m_catalog.find(*id, hourly ? 0 : *type, c.english);
        }
        // An unknown location gets 404 but still an XML body, so a client that parses the answer
        // finds a report without a location.
        if (!loc) {
            Answer a = xml(m_builder->emptyReport());
            a.status = 404;
            return a;
        }
        Answer a = xml(m_builder->homeReport(*loc, hourly, c));
        // The users' reports change as they are posted.
        a.repeatable = loc->type != 9;
        return a;
    }
    if (method == kSituationCoords || method == kNearby) {
        const auto lat = strictCoordinate(form->value(QStringLiteral("lat")), 90);
        const auto lon = strictCoordinate(form->value(QStringLiteral("lon")), 180);
        if (!lat || !lon)
            return text(400, QStringLiteral("missing or bad lat/lon"));
        Answer a;
        if (method == kNearby) {
            a = xml(m_builder->nearby(*lat, *lon, c), "max-age=300");
        } else {
            const auto loc = m_catalog.nearestLocality(*lat, *lon, c.english);
            // If the catalog finds no locality, the empty report is sent, here without the 404
            // that an unknown id gets.
            a = xml(loc ? m_builder->homeReport(*loc, false, c) : m_builder->emptyReport());
        }
        a.repeatable = true;
        return a;
    }
    if (method == kImage) {
        const QString type = form->value(QStringLiteral("type"));
        if (!ReportBuilder::isImageType(type))
            return text(400, QStringLiteral("unknown image type"));
        Answer a;
        a.contentType = "text/html; charset=utf-8";
        a.body = m_builder->imagePage(type, c);
        a.cacheControl = "max-age=300";
        a.repeatable = true;
        return a;
    }
    // trafficoPerStrada
    static thread_local const QRegularExpression sigla(QStringLiteral("^[A-Za-z0-9]{1,12}$"));
    const QString code = form->value(QStringLiteral("sigla"));
    // Only the form of the code is checked; for an unknown road the builder gives an answer
    // without news.
    if (!sigla.match(code).hasMatch())
        return text(400, QStringLiteral("missing or bad sigla"));
    Answer a = xml(m_builder->traffic(code, c), "max-age=300");
    a.repeatable = true;
    return a;
}

// Checks the content type, then the size, then the encoding, so an unsuitable body is refused
// before it is parsed. The method then selects the handler.
SampleService::Answer SampleService::post(const HttpRequest &request) const
{
    // Parameters after the semicolon are cut off, so "application/x-www-form-urlencoded;
    // charset=UTF-8" passes.
    const QByteArray type = request.header("Content-Type").split(';').first().trimmed().toLower();
    if (type != "application/x-www-form-urlencoded")
        return text(415, QStringLiteral("the forms are application/x-www-form-urlencoded"));
    if (request.body.size() > kMaxFormBody)
        return text(413, QStringLiteral("form too large"));
    const auto form = FormFields::parse(request.body);
    if (!form)
        return text(400, QStringLiteral("bad encoding of the form"));
    const QString lang = form->value(QStringLiteral("lang"));
    if (form->has(QStringLiteral("lang")) && lang != QLatin1String("eng"))
        return text(400, QStringLiteral("unknown language"));
    const bool english = lang == QLatin1String("eng");
    const QString method = form->value(QStringLiteral("method"));
    if (method == QLatin1String("sendSegnalazione"))
        return sendSegnalazione(*form, english);
    if (method == QLatin1String("sendMail"))
        return sendMail(*form, english);
    return text(400,
        method.isEmpty() ? QStringLiteral("missing method") : QStringLiteral("unknown method"));
}

namespace {

bool looksLikeEmail(const QString &s)
{
    static thread_local const QRegularExpression re(
        QStringLiteral("^[^@\\s]{1,64}@[^@\\s]+\\.[^@\\s]+$"));
    return s.size() <= 254 && re.match(s).hasMatch();
}

} // namespace

// Fills a Report field by field and stores it at the end; the first failing check answers in the
// user's language and nothing is written. lid, citta, simbolo, nome and email are required, the
// other fields may be empty.
SampleService::Answer SampleService::sendSegnalazione(const FormFields &form, bool en) const
{
    const auto refuse = [en](const char *it, const char *eng) {
        return text(400, QString::fromUtf8(en ? eng : it));
    };
    static const char *fields[] = { "lid", "citta", "simbolo", "temperatura", "umidita",
        "pressione", "ventodir", "ventoint", "visibilita", "zona", "altitudine", "nome", "email" };
    // Runs on the values as sent, before trimming, so blanks at the ends count towards the 254
    // characters.
    for (const char *f : fields)
        if (form.value(QLatin1String(f)).size() > 254)
            return refuse("Errore: un valore è troppo lungo.", "Error: a value is too long.");
    ReportStore::Report r;
    const auto lid = strictInt(trimmed(form, "lid"), 1, std::numeric_limits<int>::max());
    if (!lid || !m_catalog.isMunicipality(*lid))
        return refuse(
            "Errore: indicare un comune italiano.", "Error: choose an Italian municipality.");
    r.lid = *lid;
    r.citta = trimmed(form, "citta");
    if (r.citta.isEmpty())
        return refuse("Errore: indicare la località.", "Error: the locality is missing.");
    r.simbolo = trimmed(form, "simbolo");
    const auto symbol = strictInt(r.simbolo, 1, 1000);
    if (!symbol || !m_texts.hasSymbol(*symbol))
        return refuse("Errore: indicare il tempo.", "Error: choose the weather.");
    // Stored as the parsed number, so leading zeros vanish: "007" is kept as "7" if 7 is a known
    // symbol.
    r.simbolo = QString::number(*symbol);
    r.nome = trimmed(form, "nome");
    // SkipEmptyParts keeps doubled blanks from counting as words. A single word is refused, two or
    // more pass.
    if (r.nome.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 2)
        return refuse("Errore: indicare nome e cognome.", "Error: give your name and surname.");
    r.email = trimmed(form, "email");
    if (!looksLikeEmail(r.email))
        return refuse(
            "Errore: indirizzo e-mail non valido.", "Error: the e-mail address is not valid.");
    r.temperatura = trimmed(form, "temperatura");
    r.umidita = trimmed(form, "umidita");
    r.pressione = trimmed(form, "pressione");
    r.ventodir = trimmed(form, "ventodir");
    r.ventoint = trimmed(form, "ventoint");
    r.visibilita = trimmed(form, "visibilita");
    r.zona = trimmed(form, "zona");
    r.altitudine = trimmed(form, "altitudine");
    r.day = today();
    r.time = QDateTime::fromMSecsSinceEpoch(qint64(PlatformClock::now() * 1000.0))
                 .time()
                 .toString(QStringLiteral("HH:mm"));
    // The limit counts the reports of one municipality on the service's day, so a new day starts
    // again from zero.
    if (m_store->countReports(r.lid, r.day) >= kMaxReportsPerDay)
        return text(429,
            QString::fromUtf8(en ? "Too many reports for this municipality today."
                                 : "Troppe segnalazioni per questo comune oggi."));
    if (!m_store->addReport(r))
        return text(500,
            QString::fromUtf8(en ? "Error: the report could not be saved."
                                 : "Errore: impossibile salvare la segnalazione."));
    // The application looks for the word "successo" in the answer, in
    // either language.
    return text(200,
        QString::fromUtf8(en ? "successo: thank you, your report has been received."
                             : "Segnalazione inviata con successo. Grazie!"));
}

// Checks the name, the address and the message in that order before storing. The lengths are those
// of the trimmed texts: 1 to 100 characters for the name, 1 to 4000 for the message.
SampleService::Answer SampleService::sendMail(const FormFields &form, bool en) const
{
    const QString name = trimmed(form, "name");
    const QString from = trimmed(form, "from");
    const QString message = form.value(QStringLiteral("text")).trimmed();
    if (name.isEmpty() || name.size() > 100)
        return text(400,
            en ? QStringLiteral("Error: give your name.")
               : QStringLiteral("Errore: indicare il nome."));
    if (!looksLikeEmail(from))
        return text(400,
            en ? QStringLiteral("Error: the e-mail address is not valid.")
               : QStringLiteral("Errore: indirizzo e-mail non valido."));
    if (message.isEmpty() || message.size() > 4000)
        return text(400,
            en ? QStringLiteral("Error: write a message of up to 4000 characters.")
               : QStringLiteral("Errore: scrivere un messaggio di al massimo 4000 caratteri."));
    // The cast drops the fraction of a second, so the arrival is kept as a whole number.
    if (!m_store->addMessage(name, from, message, qint64(PlatformClock::now())))
        return text(500,
            en ? QStringLiteral("Error: the message could not be saved.")
               : QStringLiteral("Errore: impossibile salvare il messaggio."));
    return text(200,
        en ? QStringLiteral("successo: thank you, your message has been sent.")
           : QStringLiteral("Messaggio inviato con successo. Grazie!"));
}

// Joins the day, the coding and the request target, for example the date, then gzip, then
// /adv.html, so an answer is found again only on its own day and in its own coding. The target
// carries the query, so a request with a different x does not meet an answer kept for a valid one.
// An empty result means that nothing is looked up or kept.
QByteArray SampleService::memoryKey(const HttpRequest &request, bool gzip) const
{
    if (request.method != "GET")
        return {};
    return today().toString(Qt::ISODate).toLatin1() + (gzip ? " gzip " : " plain ")
        + request.target;
}

// Runs on a pool thread and turns an Answer into the bytes to send. The head is left without the
// blank line that ends it.
SampleService::Written SampleService::write(const HttpRequest &request, bool gzip) const
{
    const Answer a = answer(request);
    Written w;
    w.status = a.status;
    w.body = a.body;
    bool coded = false;
    if (a.compressible && !w.body.isEmpty() && gzip) {
        // The parameter hides the function of the same name, hence the leading colons.
        const QByteArray z = ::gzip(w.body);
        // A failed compression is no error: the plain body goes out and no Content-Encoding is
        // claimed.
        if (!z.isEmpty()) {
            w.body = z;
            coded = true;
        }
    }
    QByteArray &head = w.head;
    head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonPhrase(a.status) + "\r\n";
    head += "Content-Type: " + a.contentType + "\r\n";
    // Counted after compression, as the length must be that of the bytes sent.
    head += "Content-Length: " + QByteArray::number(w.body.size()) + "\r\n";
    head += "Cache-Control: " + a.cacheControl + "\r\n";
    // Sent with a plain body too, because another client can get the compressed form from the same
    // address and caches must keep the two apart.
    if (a.compressible)
        head += "Vary: Accept-Encoding\r\n";
    if (coded)
        head += "Content-Encoding: gzip\r\n";
    for (const auto &h : a.headers)
        head += h.first + ": " + h.second + "\r\n";
    // Only a 200 is kept, so refusals and missing things are worked out anew each time.
    w.repeatable = a.repeatable && a.status == 200;
    return w;
}

// A remembered answer is sent at once. Others are built in the pool, so a slow one does not hold
// up the thread that serves the connections.
void SampleService::onRequest(HttpConnection *connection, const HttpRequest &request)
{
    const bool gzip = acceptsGzip(request.header("Accept-Encoding"));
    const QByteArray key = memoryKey(request, gzip);
    if (!key.isEmpty()) {
        if (const Written *w = m_remembered.object(key)) {
            deliver(connection, request, *w);
            return;
        }
    }
    // The connection may be deleted while the answer is built. The guard then turns null and the
    // delivery is skipped, though a repeatable answer is still remembered.
    QPointer<HttpConnection> guard(connection);
    m_pool.start([this, guard, request, gzip, key] {
        const Written w = write(request, gzip);
        // Queues the last step to the service's own thread, so the memory and the connection are
        // used there and not by the pool.
        QMetaObject::invokeMethod(
            this,
            [this, guard, request, key, w] {
                // The cost of an entry is its size in bytes. The delivery below uses w, so it does
                // not depend on the entry staying in memory.
                if (w.repeatable && !key.isEmpty())
                    m_remembered.insert(key, new Written(w), w.head.size() + w.body.size());
                if (guard)
                    deliver(guard, request, w);
            },
            Qt::QueuedConnection);
    });
}

void SampleService::deliver(
    HttpConnection *connection, const HttpRequest &request, const Written &w)
{
    connection->respond(w.head, w.body);
    if (!m_options.quiet) {
        // Of the query only the method is logged, which leaves the request key and the coordinates
        // out of the output. The size is that of the body as sent, after any compression.
        const QUrlQuery q(request.url);
        const QString method = q.queryItemValue(QStringLiteral("method"));
        QTextStream(stderr) << request.method << ' ' << request.url.path()
                            << (method.isEmpty() ? QString() : QStringLiteral("?method=") + method)
                            << ' ' << w.status << ' ' << w.body.size() << " bytes\n";
    }
}
