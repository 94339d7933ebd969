#pragma once

#include "LocationCatalog.h"
#include "ReportStore.h"
#include "WeatherModel.h"
#include "WeatherTexts.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QXmlStreamWriter;

// The XML answers of the data service: the Home report of every location
// type, the nearby places, the traffic news; and the HTML pages of the image
// method and the banners. Each answer is a function of its question, the
// service's date, the language and the posted reports, so that asking twice
// on one day gives the same bytes.
//
// Home report layout: the single elements (localita, situazione,
// descrizione, lastUpdate, descrizioneSpotSurf, testi with its simbolo and
// flag children, effemeridi, the sea and snow elements) stand under the root;
// every list is a run of its own in a container element of its own
// ("giorni", "previsioni", "tratti", "caselli", "giornalieri",
// "segnalazioni", "webcams"), so each run ends with its container. Every
// previsione carries its day's offset and date as attributes and holds 8
// three-hourly riga rows, or 24 hourly ones for the first seven days of an
// hourly report.
class ReportBuilder
{
public:
    struct Context
    {
        QDate today;
        bool english = false;
        QString baseUrl; // "http://127.0.0.1:<port>", for the addresses in answers
        QString storeLink; // the application's page on the store's web domain
        // Forecast days of a city's report (1 to 10); 0 for the service's
        // own 10. An hourly report has hourly rows for the first seven.
        int cityDays = 0;
    };

    ReportBuilder(const LocationCatalog &catalog, const WeatherTexts &texts,
        const WeatherModel &weather, const ReportStore &store)
        : m_catalog(catalog)
        , m_texts(texts)
        , m_weather(weather)
        , m_store(store)
    { }

    // Minutes between refreshes that the reports ask for.
    static constexpr int kRefreshMinutes = 15;
    // The hour of the day's bulletin: its current conditions and update time.
    static constexpr int kBulletinHour = 8;

    QByteArray homeReport(
        const LocationCatalog::Location &loc, bool hourly, const Context &c) const;
    // A report that names no location (unknown id or type).
    QByteArray emptyReport() const;
    QByteArray nearby(double lat, double lon, const Context &c) const;
    // The news of a road; an unknown road has none.
    QByteArray traffic(const QString &sigla, const Context &c) const;
    QByteArray imagePage(const QString &type, const Context &c) const;
    QByteArray advPage(const Context &c) const;
    QByteArray adServerBanner(const Context &c) const;
    // The ad-mediation configuration: both custom events and the house banner,
    // each shown for `refreshSeconds`.
    QByteArray mediationConfiguration(const Context &c, int refreshSeconds) const;
    QByteArray homePage(const Context &c) const;

    // The image types of the satellite and radar lists.
    static bool isImageType(const QString &type);
    static bool isRadarType(const QString &type);
    static QString imageTitle(const QString &type, bool english);
    // The traffic icon kinds served under "/traffico/<kind>.png".
    static QStringList trafficKinds();

    static WeatherModel::Place placeOf(const LocationCatalog::Location &loc);
    // "Mario R." for "Mario Rossi": reports show no full names.
    static QString shortName(const QString &name);

private:
    void writeSlot(
        QXmlStreamWriter &w, const WeatherModel::Slot &s, bool seaRows, bool english) const;
    void writePages(QXmlStreamWriter &w, const WeatherModel::Place &p, int days, int hourlyDays,
        bool seaRows, const Context &c) const;
    void writeDays(
        QXmlStreamWriter &w, const WeatherModel::Place &p, int days, const Context &c) const;

    const LocationCatalog &m_catalog;
    const WeatherTexts &m_texts;
    const WeatherModel &m_weather;
    const ReportStore &m_store;
};
