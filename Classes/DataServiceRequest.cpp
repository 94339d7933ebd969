/*
 * Builds the requests to the data service in two steps. The address and body builders join text
 * from the settings and the values; the request functions work out the key of the method, call the
 * matching builder and wrap its result with a cache policy, time limits and headers. Three local
 * helpers hold those options, one each for the Home reports, the cached reads and the posts, so a
 * change there reaches each request of its group.
 */
#include "DataServiceRequest.h"

#include "FormEncoding.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "NSMutableURLRequest.h"
#include "NumberFormat.h"
#include "md5.h"

namespace {

const QLatin1String kEndpoint("/ajax_app.php");
const QLatin1String kEnglish("&lang=eng");
constexpr double kTimeout = 60.0;
// A server that sends a byte now and then never lets the idle time-out
// fire: the Home reports, the nearby places and the posts end by this
// deadline too, after which they take their screen's failure path.
constexpr double kDeadline = 3 * kTimeout;

// The start of every GET address: "<base>/ajax_app.php?method=<method>".
QString getStart(const DataServiceRequest::Settings &s, const QString &method)
{
    return s.baseAddress + kEndpoint + QLatin1String("?method=") + method;
}

// A GET address of the methods that take no protocol version: the method's
// own parameters ("&name=value..."), the key, the application identifier
// and, on an English device, the language.
QString keyedAddress(const DataServiceRequest::Settings &s, const QString &method,
    const QString &parameters, const QString &key)
{
    // `parameters` is joined straight after the method name, so it must bring its own leading
    // ampersand. An image type T gives "?method=loadImage&type=T&x=<key>&app=<identifier>".
    QString address = getStart(s, method) + parameters + QLatin1String("&x=") + key
        + QLatin1String("&app=") + s.bundleIdentifier;
    if (s.inEnglish())
        address += kEnglish;
    return address;
}

// Coordinates as "%f" writes them: six decimals and a dot in every locale.
QString coordinate(double degrees)
{
    // A latitude of 45.5 is sent as "45.500000". A decimal comma from the device's locale would
    // change the number the service reads.
    return NumberFormat::printfF(degrees, 6);
}

// "&name=<value>" with the value form-encoded.
QString field(const char *name, const QString &value)
{
    // Encoding keeps an ampersand or an equals sign typed by the user from starting another field.
    // The name is written as it stands, so it must be plain text.
    return QLatin1Char('&') + QLatin1String(name) + QLatin1Char('=') + FormEncoding::encode(value);
}

NSURLRequest homeReportRequest(const QString &address)
{
    NSMutableURLRequest request = NSMutableURLRequest::requestWithURLCachePolicyTimeoutInterval(
        NSURL::URLWithString(address), NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData,
        kTimeout);
    // The 60 seconds given above count time without progress; this limits the whole exchange to
    // 180 seconds.
    request.setDeadlineInterval(kDeadline);
    // The value comes first and the header's name second, in the order of the platform's
    // setValue:forHTTPHeaderField:.
    request.setValueForHTTPHeaderField(QStringLiteral("gzip"), QStringLiteral("Accept-Encoding"));
    return request;
}

NSURLRequest cachedRequest(const QString &address)
{
    // A stored answer is taken whatever its age, and the network is used only when there is none.
    // The key is part of the address and changes at midnight, so an answer stored one day no
    // longer matches the next.
    return NSURLRequest::requestWithURLCachePolicyTimeoutInterval(
        NSURL::URLWithString(address), NSURLRequestCachePolicy::ReturnCacheDataElseLoad, kTimeout);
}

NSURLRequest postRequest(const DataServiceRequest::Settings &s, const QString &body)
{
    // The address carries no query, so the body has to be complete, with the method's name in it.
    // Cache policy and idle time-out are left at the request's defaults.
    NSMutableURLRequest request = NSMutableURLRequest::requestWithURL(
        NSURL::URLWithString(DataServiceRequest::postAddress(s)));
    request.setHTTPMethod(QStringLiteral("POST"));
    request.setDeadlineInterval(kDeadline);
    request.setValueForHTTPHeaderField(
        QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("content-type"));
    // toUtf8() carries no terminating zero byte in its size.
    request.setHTTPBody(body.toUtf8());
    return request;
}

} // namespace

DataServiceRequest::Settings DataServiceRequest::Settings::fromBundle()
{
    const NSBundle *bundle = NSBundle::mainBundle();
    Settings s;
    s.baseAddress
        = bundle->objectForInfoDictionaryKey(QStringLiteral("DataServiceBaseURL")).toString();
    s.protocolVersion
        = bundle->objectForInfoDictionaryKey(QStringLiteral("ProtocolVersion")).toString();
    s.bundleIdentifier = bundle->bundleIdentifier();
    s.lingua = NSLocalizedString(QStringLiteral("lingua"));
    return s;
}

bool DataServiceRequest::Settings::homeReportInEnglish() const
{
    // A third language such as "deutsch" gives true here and false in inEnglish, so only the
    // report by location id turns English for it.
    return lingua != QLatin1String("italiano");
}

bool DataServiceRequest::Settings::inEnglish() const
{
    return lingua == QLatin1String("english");
}

int DataServiceRequest::homeReportType(int type, bool hourly)
{
    // The whole condition stands before the question mark: type 0 with hourly gives 10, type 0
    // without it stays 0, and type 2 stays 2 either way.
    return type == 0 && hourly ? 10 : type;
}

QString DataServiceRequest::situationAndForecastAddress(
    const Settings &s, int lid, int type, const QString &key)
{
    // The type is sent as given. The hourly choice of homeReportType is not made here, so a caller
    // who wants it must pass the mapped value.
    QString address = getStart(s, situationAndForecastMethod()) + QLatin1String("&id=")
        + QString::number(lid) + QLatin1String("&type=") + QString::number(type)
        + QLatin1String("&x=") + key + QLatin1String("&v=") + s.protocolVersion
        + QLatin1String("&app=") + s.bundleIdentifier;
    if (s.homeReportInEnglish())
        address += kEnglish;
    return address;
}

QString DataServiceRequest::situationAndForecastForCoordsAddress(
    const Settings &s, double latitude, double longitude, const QString &key)
{
    // keyedAddress does not fit here, because this method also sends the protocol version, between
    // the key and the application identifier.
    QString address = getStart(s, situationAndForecastForCoordsMethod()) + QLatin1String("&lat=")
        + coordinate(latitude) + QLatin1String("&lon=") + coordinate(longitude)
        + QLatin1String("&x=") + key + QLatin1String("&v=") + s.protocolVersion
        + QLatin1String("&app=") + s.bundleIdentifier;
    if (s.inEnglish())
        address += kEnglish;
    return address;
}

QString DataServiceRequest::defaultLocationAddress(const Settings &s, int lid, const QString &key)
{
    // This names the same service method as situationAndForecastAddress but sends no type, so both
    // need the key of that one method.
    const QString start = getStart(s, situationAndForecastMethod()) + QLatin1String("&id=")
        + QString::number(lid) + QLatin1String("&x=") + key;
    // The Italian form names the identifier before the version; the service
    // reads them by name either way.
    if (!s.inEnglish())
        return start + QLatin1String("&app=") + s.bundleIdentifier + QLatin1String("&v=")
            + s.protocolVersion;
    return start + QLatin1String("&v=") + s.protocolVersion + QLatin1String("&app=")
        + s.bundleIdentifier + kEnglish;
}

QString DataServiceRequest::nearbyLocationsForCoordsAddress(
    const Settings &s, double latitude, double longitude, const QString &key)
{
    return keyedAddress(s, nearbyLocationsForCoordsMethod(),
        QLatin1String("&lat=") + coordinate(latitude) + QLatin1String("&lon=")
            + coordinate(longitude),
        key);
}

QString DataServiceRequest::loadImageAddress(
    const Settings &s, const QString &imageType, const QString &key)
{
    // The image type goes into the address unencoded, so it must already be fit for a query; the
    // same holds for `sigla` below.
    return keyedAddress(s, loadImageMethod(), QLatin1String("&type=") + imageType, key);
}

QString DataServiceRequest::trafficoPerStradaAddress(
    const Settings &s, const QString &sigla, const QString &key)
{
    return keyedAddress(s, trafficoPerStradaMethod(), QLatin1String("&sigla=") + sigla, key);
}

QString DataServiceRequest::postAddress(const Settings &s)
{
    // No method is named here, unlike in the GET addresses: the post bodies begin with it.
    return s.baseAddress + kEndpoint;
}

QString DataServiceRequest::sendSegnalazioneBody(const Settings &s, const ReportValues &v)
{
    // The method's name has no leading ampersand because it opens the body; field puts one before
    // each value that follows. A value left empty still has its field named in the body.
    QString body = QStringLiteral("method=sendSegnalazione") + field("lid", v.lid)
        + field("citta", v.citta) + field("simbolo", v.simbolo)
        + field("temperatura", v.temperatura) + field("umidita", v.umidita)
        + field("pressione", v.pressione) + field("ventodir", v.ventodir)
        + field("ventoint", v.ventoint) + field("visibilita", v.visibilita) + field("zona", v.zona)
        + field("altitudine", v.altitudine) + field("nome", v.nome) + field("email", v.email);
    if (s.inEnglish())
        body += kEnglish;
    return body;
}

QString DataServiceRequest::sendMailBody(
    const Settings &s, const QString &name, const QString &from, const QString &text)
{
    QString body = QStringLiteral("method=sendMail") + field("name", name) + field("from", from)
        + field("text", text);
    if (s.inEnglish())
        body += kEnglish;
    return body;
}

NSURLRequest DataServiceRequest::situationAndForecast(int lid, int type, const Settings &s)
{
    // The key and the address must belong to the same method. Both take the name from
    // situationAndForecastMethod, which keeps them in step when it changes.
    const QString key = md5().keyForMethod(situationAndForecastMethod());
    return homeReportRequest(situationAndForecastAddress(s, lid, type, key));
}

NSURLRequest DataServiceRequest::situationAndForecastForCoords(
    double latitude, double longitude, const Settings &s)
{
    const QString key = md5().keyForMethod(situationAndForecastForCoordsMethod());
    return homeReportRequest(situationAndForecastForCoordsAddress(s, latitude, longitude, key));
}

NSURLRequest DataServiceRequest::defaultLocation(int lid, const Settings &s)
{
    // The key is made for situationAndForecast, since that is the method defaultLocationAddress
    // names.
    const QString key = md5().keyForMethod(situationAndForecastMethod());
    return homeReportRequest(defaultLocationAddress(s, lid, key));
}

NSURLRequest DataServiceRequest::nearbyLocationsForCoords(
    double latitude, double longitude, const Settings &s)
{
    const QString key = md5().keyForMethod(nearbyLocationsForCoordsMethod());
    // Held as a mutable request because the deadline is added here and not in cachedRequest, which
    // loadImage uses without one.
    NSMutableURLRequest request
        = cachedRequest(nearbyLocationsForCoordsAddress(s, latitude, longitude, key));
    request.setDeadlineInterval(kDeadline);
    return request;
}

NSURLRequest DataServiceRequest::loadImage(const QString &imageType, const Settings &s)
{
    const QString key = md5().keyForMethod(loadImageMethod());
    return cachedRequest(loadImageAddress(s, imageType, key));
}

NSURLRequest DataServiceRequest::trafficoPerStrada(const QString &sigla, const Settings &s)
{
    const QString key = md5().keyForMethod(trafficoPerStradaMethod());
    // Always from the network: the address is the same all day long (the
    // key changes only at midnight), so a stored answer would show the
    // day's first news until then, across restarts.
    return NSURLRequest::requestWithURLCachePolicyTimeoutInterval(
        NSURL::URLWithString(trafficoPerStradaAddress(s, sigla, key)),
        NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData, kTimeout);
}

NSURLRequest DataServiceRequest::sendSegnalazione(const ReportValues &values, const Settings &s)
{
    // The values must arrive as plain text: the body builder encodes them, and text encoded
    // beforehand would be encoded twice.
    return postRequest(s, sendSegnalazioneBody(s, values));
}

NSURLRequest DataServiceRequest::sendMail(
    const QString &name, const QString &from, const QString &text, const Settings &s)
{
    return postRequest(s, sendMailBody(s, name, from, text));
}
