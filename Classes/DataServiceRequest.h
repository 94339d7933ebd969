#pragma once

#include "NSURLRequest.h"

#include <QString>

// The requests to the data service. Every request goes to one endpoint,
// "<base>/ajax_app.php": the reads are GET requests naming a `method` with
// its parameters plus the request key `x` and the application identifier
// `app` (the Home reports also the protocol version `v`); the two user forms
// are form-encoded posts. The English variant of a request ends in
// "&lang=eng".
//
// The address and body builders are pure functions of the settings and their
// values; the request functions add the key of the method (md5) and the
// request options, and by default take the settings from the bundle.
class DataServiceRequest
{
public:
    // No real answer of the data service comes near this size; a bigger one
    // fails as a lost connection does, instead of filling the memory.
    static constexpr qint64 kMaximumAnswerSize = 4 * 1024 * 1024;

    // What every request reads from the bundle.
    struct Settings
    {
        QString baseAddress; // DataServiceBaseURL, no trailing slash
        QString protocolVersion; // ProtocolVersion
        QString bundleIdentifier; // CFBundleIdentifier
        QString lingua; // the localized value of "lingua"

        static Settings fromBundle();

        // The Home report by location id is English for any language but
        // Italian; every other request only for "english".
        bool homeReportInEnglish() const;
        bool inEnglish() const;
    };

    // The values of a weather report, in the order the service takes them.
    struct ReportValues
    {
        QString lid, citta, simbolo, temperatura, umidita, pressione, ventodir, ventoint,
            visibilita, zona, altitudine, nome, email;
    };

    static QString situationAndForecastMethod() { return QStringLiteral("situationAndForecast"); }
    static QString situationAndForecastForCoordsMethod()
    {
        return QStringLiteral("situationAndForecastForCoords");
    }
    static QString nearbyLocationsForCoordsMethod()
    {
        return QStringLiteral("nearbyLocationsForCoords");
    }
    static QString loadImageMethod() { return QStringLiteral("loadImage"); }
    static QString trafficoPerStradaMethod() { return QStringLiteral("trafficoPerStrada"); }

    // The type sent for a Home report: 10 (hourly forecast) for a city when
    // the Home screen shows hourly forecasts, else the location's own type.
    static int homeReportType(int type, bool hourly);

    // GET addresses, with `key` the request key of the method.
    static QString situationAndForecastAddress(
        const Settings &s, int lid, int type, const QString &key);
    static QString situationAndForecastForCoordsAddress(
        const Settings &s, double latitude, double longitude, const QString &key);
    static QString defaultLocationAddress(const Settings &s, int lid, const QString &key);
    static QString nearbyLocationsForCoordsAddress(
        const Settings &s, double latitude, double longitude, const QString &key);
    static QString loadImageAddress(
        const Settings &s, const QString &imageType, const QString &key);
    static QString trafficoPerStradaAddress(
        const Settings &s, const QString &sigla, const QString &key);

    // Form posts: the address and the bodies, each value form-encoded.
    static QString postAddress(const Settings &s);
    static QString sendSegnalazioneBody(const Settings &s, const ReportValues &values);
    static QString sendMailBody(
        const Settings &s, const QString &name, const QString &from, const QString &text);

    // Requests with their options. The three Home reports reload from the
    // network with "Accept-Encoding: gzip"; the nearby and image requests
    // take a cached answer when there is one; the traffic news, which change
    // during the day under one address, reload from the network; all of them
    // time out after 60 s without progress. The posts keep the default policy
    // and time-out and carry the body's UTF-8 bytes. The Home reports, the
    // nearby places and the posts also end by a deadline of 180 s, however
    // steadily an answer trickles in. An address that is not well formed gives a
    // request with the null URL, which gets no connection.
    static NSURLRequest situationAndForecast(
        int lid, int type, const Settings &s = Settings::fromBundle());
    static NSURLRequest situationAndForecastForCoords(
        double latitude, double longitude, const Settings &s = Settings::fromBundle());
    static NSURLRequest defaultLocation(int lid, const Settings &s = Settings::fromBundle());
    static NSURLRequest nearbyLocationsForCoords(
        double latitude, double longitude, const Settings &s = Settings::fromBundle());
    static NSURLRequest loadImage(
        const QString &imageType, const Settings &s = Settings::fromBundle());
    static NSURLRequest trafficoPerStrada(
        const QString &sigla, const Settings &s = Settings::fromBundle());
    static NSURLRequest sendSegnalazione(
        const ReportValues &values, const Settings &s = Settings::fromBundle());
    static NSURLRequest sendMail(const QString &name, const QString &from, const QString &text,
        const Settings &s = Settings::fromBundle());
};
