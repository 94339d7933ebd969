/*
 * Reads the location tables from SQLite and a tab-separated coordinates file into hashes, then
 * answers lookups and distance searches from memory. load() has to succeed first: it reads the
 * tables, joins positions to the localities, indexes the Italian names and lastly places the
 * roads, which needs that index. find() turns the different records into one Location shape, while
 * nearestLocality() and nearby() scan the placed localities. Hashes have no fixed order, so the
 * lists handed out are sorted by id or by distance.
 */
#include "LocationCatalog.h"

#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// SQLite gives a null pointer for a NULL column, which becomes a null QString. The bytes belong to
// the statement and last only until its next step, so they are copied here.
QString columnText(sqlite3_stmt *st, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p) : QString();
}

// Runs one statement and hands each row to `row`; false on an error.
bool eachRow(
    sqlite3 *db, const char *sql, const std::function<void(sqlite3_stmt *)> &row, QString *error)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        row(st);
    // Finalized on success and failure alike: sqlite3_close() refuses to close a database that
    // still has an open statement.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

// The Italian centre, for a road whose names mention no known place.
constexpr double kItalyLat = 42.5;
constexpr double kItalyLon = 12.5;

} // namespace

// Haversine formula on a sphere of radius 6371 km. One degree of latitude comes to 6371 * pi /
// 180, about 111.2 km.
double LocationCatalog::distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double rad = M_PI / 180.0;
    const double dlat = (lat2 - lat1) * rad;
    const double dlon = (lon2 - lon1) * rad;
    const double a = std::sin(dlat / 2) * std::sin(dlat / 2)
        + std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dlon / 2) * std::sin(dlon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// Stops at the first failure with `error` set. Rows read by then stay in the members and nothing
// is cleared at the start, so this is meant to run once on a fresh catalog.
bool LocationCatalog::load(const QString &dbPath, const QString &coordinatesPath, QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        *error = QStringLiteral("cannot open %1").arg(dbPath);
        // SQLite can hand out a handle even when opening fails, and that one has to be closed too.
        sqlite3_close(db);
        return false;
    }
    // Each query runs only while `ok` holds, so the first error text is not overwritten by a later
    // one.
    bool ok = eachRow(
        db, "SELECT lid, nome, nome_eng, pid, rid, nid, mare, webcam FROM localita",
        [this](sqlite3_stmt *st) {
            Locality l;
            l.lid = sqlite3_column_int(st, 0);
            l.nome = columnText(st, 1);
            l.nomeEng = columnText(st, 2);
            l.pid = columnText(st, 3);
            l.rid = columnText(st, 4);
            l.nid = columnText(st, 5);
            // Only the value 1 counts as true; a NULL column reads as 0.
            l.mare = sqlite3_column_int(st, 6) == 1;
            l.webcam = sqlite3_column_int(st, 7) == 1;
            m_localities.insert(l.lid, l);
        },
        error);
    ok = ok
        && eachRow(
            db, "SELECT pid, nome FROM province",
            [this](sqlite3_stmt *st) { m_provinces.insert(columnText(st, 0), columnText(st, 1)); },
            error);
    ok = ok
        && eachRow(
            db, "SELECT nid, nome, nome_eng FROM nazioni",
            [this](sqlite3_stmt *st) {
                m_nations.insert(columnText(st, 0), { columnText(st, 1), columnText(st, 2) });
            },
            error);
    // Makes the row handler for the tables that share one shape. The SELECTs using it must name
    // their columns in the order id, name, host locality.
    const auto hosted = [](QHash<int, Hosted> &into) {
        return [&into](sqlite3_stmt *st) {
            Hosted h { sqlite3_column_int(st, 0), columnText(st, 1), sqlite3_column_int(st, 2) };
            into.insert(h.id, h);
        };
    };
    ok = ok && eachRow(db, "SELECT mid, nome, lid FROM mari", hosted(m_seas), error);
    ok = ok && eachRow(db, "SELECT sid, nome, lid FROM surf_spot", hosted(m_surf), error);
    // A ski resort has no id of its own: its locality's lid is both key and host, which lets
    // m_snow.contains() tell whether a locality has a resort.
    ok = ok && eachRow(db, "SELECT lid, nome, lid FROM neve", hosted(m_snow), error);
    ok = ok
        && eachRow(
            db, "SELECT id, sigla, nome FROM strade",
            [this](sqlite3_stmt *st) {
                Road r;
                r.id = sqlite3_column_int(st, 0);
                r.sigla = columnText(st, 1);
                r.nome = columnText(st, 2);
                m_roads.insert(r.id, r);
            },
            error);
    const auto parts = [](QHash<int, Part> &into) {
        return [&into](sqlite3_stmt *st) {
            Part p;
            p.id = sqlite3_column_int(st, 0);
            p.nome = columnText(st, 1);
            p.road = sqlite3_column_int(st, 2);
            into.insert(p.id, p);
        };
    };
    ok = ok && eachRow(db, "SELECT id, nome, idstrada FROM tratti", parts(m_sections), error);
    ok = ok && eachRow(db, "SELECT id, nome, idstrada FROM caselli", parts(m_booths), error);
    sqlite3_close(db);
    if (!ok)
        return false;

    QFile coords(coordinatesPath);
    if (!coords.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(coordinatesPath);
        return false;
    }
    for (const QByteArray &line : coords.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#') || line.startsWith("lid\t"))
            continue;
        const QList<QByteArray> cells = line.split('\t');
        // Short rows and ids the database does not know are passed over without an error. A
        // locality that gets no row stays unplaced, and the position searches leave it out.
        if (cells.size() < 5)
            continue;
        auto it = m_localities.find(cells[0].toInt());
        if (it == m_localities.end())
            continue;
        it->lat = cells[1].toDouble();
        it->lon = cells[2].toDouble();
        it->population = cells[3].toInt();
        // trimmed() drops the carriage return of CRLF line ends, which would make "1\r" differ
        // from "1".
        it->capital = cells[4].trimmed() == "1";
        it->placed = true;
    }
    for (const Locality &l : std::as_const(m_localities)) {
        if (!l.placed)
            continue;
        m_placed.append(l.lid);
        if (l.nid == QLatin1String("IT") && l.rid != QLatin1String("SEA")) {
            // Keys are lower case, as placeByName() looks them up. Of two municipalities with one
            // name the more populous stays: 50000 inhabitants win over 900, whichever comes first.
            const QString key = l.nome.toLower();
            const auto it = m_italianByName.constFind(key);
            if (it == m_italianByName.constEnd() || m_localities[*it].population < l.population)
                m_italianByName.insert(key, l.lid);
        }
    }
    // The ids were collected in hash order, which can change from run to run; sorting makes the
    // position searches repeatable.
    std::sort(m_placed.begin(), m_placed.end());
    if (m_placed.isEmpty()) {
        *error = QStringLiteral("no locality has coordinates");
        return false;
    }
    placeRoads();
    return true;
}

// A place named in a road text: the longest run of leading words that names
// an Italian municipality ("Bologna Borgo Panigale" -> Bologna).
bool LocationCatalog::placeByName(const QString &text, double *lat, double *lon) const
{
    // simplified() folds runs of white space, so that the rejoined words can equal a key. `lat`
    // and `lon` are written only on a match.
    QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (!words.isEmpty()) {
        const auto it = m_italianByName.constFind(words.join(QLatin1Char(' ')).toLower());
        if (it != m_italianByName.constEnd()) {
            const Locality &l = *m_localities.constFind(*it);
            *lat = l.lat;
            *lon = l.lon;
            return true;
        }
        words.removeLast();
    }
    return false;
}

// Works from the parts up and back down: sections and booths by their own names, roads by the mean
// of their placed parts, then the remaining parts by their road. A latitude of 0 marks "not
// placed" between the passes, which works because no Italian place lies on the equator. The order
// matters: a part filled from its road too early would count in that road's mean.
void LocationCatalog::placeRoads()
{
    // "Milano - Bologna", "Variante di Valico (Sasso Marconi - Barberino di
    // Mugello)": the middle of the ends that name a place.
    static const QRegularExpression inParens(QStringLiteral("\\(([^)]*)\\)"));
    static const QRegularExpression dash(QStringLiteral("\\s*-\\s*"));
    // Text in parentheses replaces the whole name. Ends that name no place are left out of the
    // mean: latitudes 45.4 and 44.5 give 44.95, but if only the second end is known the result is
    // 44.5.
    const auto placeSpan = [this](const QString &name, double *lat, double *lon) {
        const auto m = inParens.match(name);
        const QString span = m.hasMatch() ? m.captured(1) : name;
        double sumLat = 0, sumLon = 0;
        int n = 0;
        for (const QString &end : span.split(dash, Qt::SkipEmptyParts)) {
            double a, b;
            if (placeByName(end, &a, &b)) {
                sumLat += a;
                sumLon += b;
                ++n;
            }
        }
        if (n == 0)
            return false;
        *lat = sumLat / n;
        *lon = sumLon / n;
        return true;
    };
    for (Part &p : m_sections)
        if (!placeSpan(p.nome, &p.lat, &p.lon))
            p.lat = 0;
    for (Part &p : m_booths)
        if (!placeByName(p.nome, &p.lat, &p.lon))
            p.lat = 0;
    for (Road &r : m_roads) {
        double sumLat = 0, sumLon = 0;
        int n = 0;
        for (const QHash<int, Part> *parts : { &m_sections, &m_booths })
            for (const Part &p : *parts)
                if (p.road == r.id && p.lat != 0) {
                    sumLat += p.lat;
                    sumLon += p.lon;
                    ++n;
                }
        // A road takes the mean of its placed parts, else the places in its own name, else the
        // Italian centre. Parts at latitudes 45, 44 and 43 put it at 44.
        if (n == 0 && placeSpan(r.nome, &r.lat, &r.lon))
            continue;
        r.lat = n ? sumLat / n : kItalyLat;
        r.lon = n ? sumLon / n : kItalyLon;
    }
    // Parts that name no place lie at their road's middle.
    for (QHash<int, Part> *parts : { &m_sections, &m_booths })
        for (Part &p : *parts)
            if (p.lat == 0) {
                p.lat = m_roads.value(p.road).lat;
                p.lon = m_roads.value(p.road).lon;
            }
}

// Does not check that `type` suits the locality; find() does that before calling. Province and
// capital flag are kept for Italy alone, while `hourly` goes to capitals of every nation and to
// localities of 100000 inhabitants or more.
LocationCatalog::Location LocationCatalog::fromLocality(
    const Locality &l, int type, bool english) const
{
    Location loc;
    loc.lid = l.lid;
    loc.type = type;
    loc.nome = english ? l.nomeEng : l.nome;
    loc.pid = l.nid == QLatin1String("IT") ? l.pid : QString();
    loc.nid = l.nid;
    loc.capoluogo = l.nid == QLatin1String("IT") && l.capital;
    loc.isNeve = m_snow.contains(l.lid);
    loc.hasWebcam = l.webcam;
    loc.hourly = l.capital || l.population >= 100000;
    loc.hostLid = l.lid;
    loc.lat = l.lat;
    loc.lon = l.lon;
    loc.sea = type == 1;
    return loc;
}

// Takes codes and position from the host locality. A host id that is not in the table yields a
// default Locality, so the codes are empty and the position is 0, 0. The flags stay false here,
// and find() sets those its type calls for.
LocationCatalog::Location LocationCatalog::fromHosted(const Hosted &h, int type) const
{
    const Locality host = m_localities.value(h.lid);
    Location loc;
    loc.lid = h.id;
    loc.type = type;
    loc.nome = h.nome;
    loc.pid = host.nid == QLatin1String("IT") ? host.pid : QString();
    loc.nid = host.nid;
    loc.hostLid = h.lid;
    loc.lat = host.lat;
    loc.lon = host.lon;
    return loc;
}

// The type picks the table, so one id can stand for different things: 12 as type 0 is a locality,
// as type 5 a road. An unknown id or a type outside 0-9 gives no value.
std::optional<LocationCatalog::Location> LocationCatalog::find(
    int lid, int type, bool english) const
{
    // Types 0, 1, 8 and 9 share one table and differ only in `accept`. Unplaced localities and
    // those with the region "SEA" are refused for all four.
    const auto locality = [&](auto accept) -> std::optional<Location> {
        const auto it = m_localities.constFind(lid);
        if (it == m_localities.constEnd() || !it->placed || it->rid == QLatin1String("SEA")
            || !accept(*it))
            return std::nullopt;
        return fromLocality(*it, type, english);
    };
    switch (type) {
    case 0:
        return locality([](const Locality &) { return true; });
    case 1:
        return locality([](const Locality &l) { return l.mare; });
    case 8:
        return locality([](const Locality &l) { return l.webcam; });
    case 9:
        return locality([](const Locality &l) { return l.nid == QLatin1String("IT"); });
    case 2:
    case 3: {
        const auto &table = type == 2 ? m_seas : m_surf;
        const auto it = table.constFind(lid);
        if (it == table.constEnd())
            return std::nullopt;
        Location loc = fromHosted(*it, type);
        loc.sea = true;
        // Sea sectors count as Italian and belong to no province, whatever their host locality
        // says.
        if (type == 2) {
            loc.pid.clear();
            loc.nid = QStringLiteral("IT");
        }
        return loc;
    }
    case 4: {
        const auto it = m_snow.constFind(lid);
        if (it == m_snow.constEnd())
            return std::nullopt;
        Location loc = fromHosted(*it, 4);
        // The resort's id is also its locality's lid, so the same number finds the host.
        const Locality host = m_localities.value(lid);
        loc.isNeve = true;
        loc.hasWebcam = host.webcam;
        loc.capoluogo = false;
        loc.mountain = true;
        return loc;
    }
    case 5: {
        const auto it = m_roads.constFind(lid);
        if (it == m_roads.constEnd())
            return std::nullopt;
        Location loc;
        loc.lid = lid;
        loc.type = 5;
        loc.nome = it->nome;
        loc.nid = QStringLiteral("IT");
        loc.sigla = it->sigla;
        loc.lat = it->lat;
        loc.lon = it->lon;
        return loc;
    }
    case 6:
    case 7: {
        const auto &table = type == 6 ? m_sections : m_booths;
        const auto it = table.constFind(lid);
        if (it == table.constEnd())
            return std::nullopt;
        Location loc;
        loc.lid = lid;
        loc.type = type;
        loc.nome = it->nome;
        loc.nid = QStringLiteral("IT");
        loc.sigla = m_roads.value(it->road).sigla;
        loc.lat = it->lat;
        loc.lon = it->lon;
        if (type == 6) {
            loc.aid = it->road;
        } else {
            // Booths lie along the road's sections in id order: booth i of n
            // on a road of m sections belongs to section i * m / n.
            const QList<RoadPart> sections = sectionsOf(it->road);
            const QList<RoadPart> booths = boothsOf(it->road);
            // The booth was found in the table, so its road's list holds it: n is at least 1, i is
            // below n, and i * m / n stays below m. With 3 sections and 7 booths, booths 0 to 2 go
            // to section 0, 3 and 4 to section 1, 5 and 6 to section 2. On a road without sections
            // `tid` stays 0.
            const qsizetype i = std::find_if(booths.begin(), booths.end(),
                                    [lid](const RoadPart &p) { return p.id == lid; })
                - booths.begin();
            if (!sections.isEmpty())
                loc.tid = sections[i * sections.size() / booths.size()].id;
        }
        return loc;
    }
    default:
        return std::nullopt;
    }
}

// The strict comparison keeps the first of two equally distant localities, which is the lower lid
// because m_placed is sorted.
std::optional<LocationCatalog::Location> LocationCatalog::nearestLocality(
    double lat, double lon, bool english) const
{
    const Locality *best = nullptr;
    double bestKm = 0;
    for (int lid : m_placed) {
        const Locality &l = *m_localities.constFind(lid);
        if (l.rid == QLatin1String("SEA"))
            continue;
        const double km = distanceKm(lat, lon, l.lat, l.lon);
        if (!best || km < bestKm) {
            best = &l;
            bestKm = km;
        }
    }
    if (!best)
        return std::nullopt;
    return fromLocality(*best, 0, english);
}

// Collects locality rows, then surf spots, and sorts and cuts the whole. The 12 nearest localities
// get a type 0 row however far they are; the other types must lie within 30 km. With 20 localities
// inside 30 km, the first 12 give type 0 rows, and all 20 can add beach, resort and webcam rows.
// In a thinly covered area the 12 rows may reach well past 30 km.
QList<LocationCatalog::Nearby> LocationCatalog::nearby(double lat, double lon, bool english) const
{
    constexpr int kLocalities = 12;
    constexpr double kCloseKm = 30;
    constexpr qsizetype kMaxRows = 25;

    struct Candidate
    {
        double km;
        int lid;
    };
    QList<Candidate> all;
    all.reserve(m_placed.size());
    for (int lid : m_placed) {
        const Locality &l = *m_localities.constFind(lid);
        if (l.rid != QLatin1String("SEA"))
            all.append({ distanceKm(lat, lon, l.lat, l.lon), lid });
    }
    // The lid breaks ties, so which locality comes twelfth does not depend on the sort.
    std::sort(all.begin(), all.end(), [](const Candidate &a, const Candidate &b) {
        return a.km < b.km || (a.km == b.km && a.lid < b.lid);
    });

    const auto row = [&](int id, int type, const QString &nome, const Locality &where, double km) {
        Nearby n;
        n.id = id;
        n.type = type;
        n.nome = nome;
        // A code that its table does not hold gives an empty name, not an error.
        n.provincia = where.nid == QLatin1String("IT") ? m_provinces.value(where.pid) : QString();
        const auto nation = m_nations.value(where.nid);
        n.nazione = english ? nation.second : nation.first;
        n.km = km;
        return n;
    };
    QList<Nearby> out;
    // The candidates are sorted, so the loop can end at the first one past both limits.
    for (qsizetype i = 0; i < all.size() && (i < kLocalities || all[i].km <= kCloseKm); ++i) {
        const Locality &l = *m_localities.constFind(all[i].lid);
        const QString nome = english ? l.nomeEng : l.nome;
        if (i < kLocalities)
            out.append(row(l.lid, 0, nome, l, all[i].km));
        if (all[i].km > kCloseKm)
            continue;
        if (l.mare)
            out.append(row(l.lid, 1, nome, l, all[i].km));
        if (m_snow.contains(l.lid))
            out.append(row(l.lid, 4, m_snow[l.lid].nome, l, all[i].km));
        if (l.webcam)
            out.append(row(l.lid, 8, nome, l, all[i].km));
    }
    QList<int> spots = m_surf.keys();
    // Surf spots with the same host have the same distance; sorting the ids first fixes their
    // order through the stable sort below.
    std::sort(spots.begin(), spots.end());
    for (int sid : spots) {
        const Hosted &s = m_surf[sid];
        const Locality host = m_localities.value(s.lid);
        const double km = distanceKm(lat, lon, host.lat, host.lon);
        // An unplaced host still has the position 0, 0, so its distance means nothing without the
        // `placed` test.
        if (host.placed && km <= kCloseKm)
            out.append(row(sid, 3, s.nome, host, km));
    }
    // Rows of one locality share one distance; a stable sort keeps them in the order 0, 1, 4, 8.
    // The cut has to follow the sort so that it drops the farthest rows.
    std::stable_sort(
        out.begin(), out.end(), [](const Nearby &a, const Nearby &b) { return a.km < b.km; });
    if (out.size() > kMaxRows)
        out.resize(kMaxRows);
    return out;
}

// Roads are keyed by id, so a code needs a scan; it is compared without case. The answer is built
// by find(), and the language flag makes no difference there, as type 5 has a single name.
std::optional<LocationCatalog::Location> LocationCatalog::roadByCode(const QString &sigla) const
{
    for (const Road &r : m_roads)
        if (r.sigla.compare(sigla, Qt::CaseInsensitive) == 0)
            return find(r.id, 5, false);
    return std::nullopt;
}

// The id order is part of the contract: find() matches booths to sections by their index in these
// lists. An unknown road gives an empty list.
QList<LocationCatalog::RoadPart> LocationCatalog::sectionsOf(int roadId) const
{
    QList<RoadPart> out;
    for (const Part &p : m_sections)
        if (p.road == roadId)
            out.append({ p.id, p.nome });
    std::sort(
        out.begin(), out.end(), [](const RoadPart &a, const RoadPart &b) { return a.id < b.id; });
    return out;
}

// Sorted like sectionsOf(), since find() takes a booth's index from here.
QList<LocationCatalog::RoadPart> LocationCatalog::boothsOf(int roadId) const
{
    QList<RoadPart> out;
    for (const Part &p : m_booths)
        if (p.road == roadId)
            out.append({ p.id, p.nome });
    std::sort(
        out.begin(), out.end(), [](const RoadPart &a, const RoadPart &b) { return a.id < b.id; });
    return out;
}

// Asks for no position, so a lid can pass here while find() refuses it as unplaced.
bool LocationCatalog::isMunicipality(int lid) const
{
    const auto it = m_localities.constFind(lid);
    return it != m_localities.constEnd() && it->nid == QLatin1String("IT")
        && it->rid != QLatin1String("SEA");
}
