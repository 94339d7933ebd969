#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The locations of the shipped location database, held in memory: every
// location type of the application with its name, codes and a position (from
// the builder's coordinates table; roads, sections and toll booths are placed
// by the municipalities their names mention). Read once at start, read-only
// afterwards.
class LocationCatalog
{
public:
    // One location as a report describes it.
    struct Location
    {
        int lid = 0;
        int type = 0; // 0-9
        QString nome;
        QString pid; // province code, empty outside Italy
        QString nid; // nation code
        QString sigla; // road code (types 5-7)
        bool capoluogo = false;
        bool isNeve = false;
        bool hasWebcam = false;
        bool hourly = false; // hourly forecasts offered ("source" 1)
        int aid = 0; // road of a section (type 6)
        int tid = 0; // section of a toll booth (type 7)
        int hostLid = 0; // the locality it belongs to, 0 for roads
        double lat = 0;
        double lon = 0;
        bool mountain = false; // ski resorts: colder, with snow
        bool sea = false; // beaches, sea sectors and surf spots
    };

    // A row of the nearby answer.
    struct Nearby
    {
        int id = 0;
        int type = 0;
        QString nome;
        QString provincia;
        QString nazione;
        double km = 0;
    };

    // A road's sections and toll booths, in id order.
    struct RoadPart
    {
        int id = 0;
        QString nome;
    };

    bool load(const QString &dbPath, const QString &coordinatesPath, QString *error);

    std::optional<Location> find(int lid, int type, bool english) const;
    // The locality (type 0) nearest to a position.
    std::optional<Location> nearestLocality(double lat, double lon, bool english) const;
    // Places around a position: the nearest localities and the beaches, ski
    // resorts, surf spots and webcams close by, nearest first.
    QList<Nearby> nearby(double lat, double lon, bool english) const;

    // Road by its code (case as stored), and its parts.
    std::optional<Location> roadByCode(const QString &sigla) const;
    QList<RoadPart> sectionsOf(int roadId) const;
    QList<RoadPart> boothsOf(int roadId) const;
    // Whether a locality is an Italian municipality (a target of reports).
    bool isMunicipality(int lid) const;

    int localityCount() const { return int(m_localities.size()); }

    // Great-circle distance in kilometres.
    static double distanceKm(double lat1, double lon1, double lat2, double lon2);

private:
    struct Locality
    {
        int lid = 0;
        QString nome, nomeEng, pid, rid, nid;
        bool mare = false, webcam = false, capital = false;
        int population = 0;
        double lat = 0, lon = 0;
        bool placed = false;
    };
    struct Hosted
    {
        int id = 0;
        QString nome;
        int lid = 0;
    };
    struct Road
    {
        int id = 0;
        QString sigla, nome;
        double lat = 0, lon = 0;
    };
    struct Part
    {
        int id = 0;
        QString nome;
        int road = 0;
        double lat = 0, lon = 0;
    };

    Location fromLocality(const Locality &l, int type, bool english) const;
    Location fromHosted(const Hosted &h, int type) const;
    bool placeByName(const QString &text, double *lat, double *lon) const;
    void placeRoads();

    QHash<int, Locality> m_localities;
    QList<int> m_placed; // lids of the placed localities, for the position searches
    QHash<QString, QString> m_provinces; // pid -> name
    QHash<QString, std::pair<QString, QString>> m_nations; // nid -> names
    QHash<int, Hosted> m_seas, m_surf, m_snow;
    QHash<int, Road> m_roads;
    QHash<int, Part> m_sections, m_booths;
    QHash<QString, int> m_italianByName; // lower-case name -> most populous lid
};
