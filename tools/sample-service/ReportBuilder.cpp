/*
 * Builds the service's answers as bytes: XML weather and traffic reports, small HTML pages and a
 * JSON configuration. For a weather report, placeOf turns a catalogue location into a seeded
 * place, m_weather gives its slots and days, and the helpers at the top turn numbers into text
 * with units, icons and names. homeReport writes a common part first and then a block chosen by
 * location type, while traffic draws its news from the road and the day. The XML helpers append to
 * a writer that is already open, so the order of calls is the order of the output. Context carries
 * the day, the language and the base address.
 */
#include "ReportBuilder.h"

#include <QHash>
#include <QLocale>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// Takes whole degrees, so a fractional reading has to be rounded by the caller, as homeReport does
// with the stored reports.
QString celsius(int c)
{
    return QStringLiteral("%1°C").arg(c);
}

// The argument is in Celsius in spite of the name; the conversion happens here, so callers pass
// the same value they gave to celsius().
QString fahrenheit(int c)
{
    return QStringLiteral("%1°F").arg(WeatherModel::toFahrenheit(c));
}

QString kmh(int v)
{
    return QStringLiteral("%1 km/h").arg(v);
}

// The argument is in km/h and is converted here. The unit is written in Italian in both languages,
// as there is no language argument.
QString knots(int v)
{
    return QStringLiteral("%1 nodi").arg(WeatherModel::toKnots(v));
}

QString oneDecimal(double v)
{
    return QString::number(v, 'f', 1);
}

// Rounds a bearing to the nearest of eight points, 0 being north and 2 east. 100 / 45 is 2.2,
// giving 2. The remainder brings the last half sector back to north: 350 / 45 rounds to 8, which
// becomes 0. The result is used as an array index, so the bearing must not be negative.
int point8(int deg)
{
    return int(std::lround(deg / 45.0)) % 8;
}

// Both tables run clockwise from north in the order point8 counts, so an entry's position is its
// meaning. 225 degrees gives index 5: "SO" in Italian, "SW" in English.
QString directionShort(int deg, bool english)
{
    static const char *it[] = { "N", "NE", "E", "SE", "S", "SO", "O", "NO" };
    static const char *en[] = { "N", "NE", "E", "SE", "S", "SW", "W", "NW" };
    return QString::fromLatin1((english ? en : it)[point8(deg)]);
}

// Puts the wind's name before the abbreviation: 45 degrees gives "Grecale (NE)" or "North-East
// (NE)". Both parts come from point8, so they agree on the sector.
QString directionName(int deg, bool english)
{
    static const char *it[] = { "Tramontana", "Grecale", "Levante", "Scirocco", "Ostro", "Libeccio",
        "Ponente", "Maestrale" };
    static const char *en[] = { "North", "North-East", "East", "South-East", "South", "South-West",
        "West", "North-West" };
    return QStringLiteral("%1 (%2)").arg(
        QString::fromLatin1((english ? en : it)[point8(deg)]), directionShort(deg, english));
}

// Limits are in km/h and each belongs to the stronger class: 19 is still vento_debole, 20 is
// vento_moderato. They are separate from the steps in windDescription, so a change in one does not
// reach the other.
QString windIcon(int kmhValue)
{
    if (kmhValue < 20)
        return QStringLiteral("vento_debole");
    if (kmhValue < 40)
        return QStringLiteral("vento_moderato");
    if (kmhValue < 62)
        return QStringLiteral("vento_forte");
    return QStringLiteral("vento_burrasca");
}

// Returns the first step whose limit lies above the speed, so the steps must stay in rising order.
// A speed of 12 fails "below 12" and becomes "Brezza tesa". The last limit is a catch-all; a speed
// at or beyond it would give an empty string.
QString windDescription(int v, bool english)
{
    struct Step
    {
        int below;
        const char *it;
        const char *en;
    };
    static const Step steps[] = { { 2, "Calma", "Calm" }, { 12, "Brezza leggera", "Light breeze" },
        { 20, "Brezza tesa", "Gentle breeze" }, { 29, "Vento moderato", "Moderate breeze" },
        { 39, "Vento teso", "Fresh breeze" }, { 50, "Vento forte", "Strong breeze" },
        { 62, "Burrasca moderata", "Near gale" }, { 75, "Burrasca", "Gale" },
        { 100000, "Burrasca forte", "Strong gale" } };
    for (const Step &s : steps)
        if (v < s.below)
            return QString::fromUtf8(english ? s.en : s.it);
    return QString();
}

// Holds pointers to string literals, so a SeaState can be copied and returned by value without
// anything to free.
struct SeaState
{
    const char *icon;
    const char *it;
    const char *en;
};

// Wave height is in metres and a height equal to a limit falls in the rougher class: 0.5 is
// "Mosso", not "Poco mosso". The tests rely on their order, since each one checks just the upper
// limit.
SeaState seaState(double waveM)
{
    if (waveM < 0.1)
        return { "mare_calmo", "Calmo", "Calm" };
    if (waveM < 0.5)
        return { "mare_poco_mosso", "Poco mosso", "Slight" };
    if (waveM < 1.25)
        return { "mare_mosso", "Mosso", "Moderate" };
    if (waveM < 2.5)
        return { "mare_molto_mosso", "Molto mosso", "Rough" };
    return { "mare_agitato", "Agitato", "Very rough" };
}

// Phases count from 0, the new moon, with 4 the full moon. The remainder makes 8 start again at
// the new moon, but it would leave a negative phase negative, so callers must pass zero or more.
QString moonPhaseName(int phase, bool english)
{
    static const char *it[] = { "Luna nuova", "Luna crescente", "Primo quarto", "Gibbosa crescente",
        "Luna piena", "Gibbosa calante", "Ultimo quarto", "Luna calante" };
    static const char *en[] = { "New moon", "Waxing crescent", "First quarter", "Waxing gibbous",
        "Full moon", "Waning gibbous", "Last quarter", "Waning crescent" };
    return QString::fromLatin1((english ? en : it)[phase % 8]);
}

// Valid only straight after an element has been started and before any text or child is written,
// because the writer closes the start tag at that point. The writer escapes the value itself, so
// it must not be escaped beforehand.
void attr(QXmlStreamWriter &w, const char *name, const QString &value)
{
    w.writeAttribute(QLatin1String(name), value);
}

// Lets codes and counts be passed as plain integers; they come out as bare decimal digits, without
// a unit or digit grouping.
void attr(QXmlStreamWriter &w, const char *name, int value)
{
    w.writeAttribute(QLatin1String(name), QString::number(value));
}

// Sets the layout before the first write, because it affects what the writer emits from then on.
// Reports ask for indentation, while traffic() must pass false. The writer already holds its
// output array, and the caller still has to write the root element and end the document.
QByteArray xmlOpen(QXmlStreamWriter &w, QByteArray *out, bool indent)
{
    (void)out;
    w.setAutoFormatting(indent);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    return {};
}

// One picture the service knows: the name used in requests, its two titles, and whether it is a
// radar image or not.
struct ImageType
{
    const char *name;
    const char *it;
    const char *en;
    bool radar;
};

// The single list behind isImageType, isRadarType and imageTitle, so a new picture type is
// accepted and titled by adding a row here. Names are compared exactly, including upper and lower
// case.
const ImageType kImageTypes[] = {
    { "animazioneItalia", "Animazione Italia", "Italy animation", false },
    { "infrarossoItalia", "Infrarosso Italia", "Italy infrared", false },
    { "visibileEuropa", "Visibile Europa", "Europe visible", false },
    { "infrarossoEuropa", "Infrarosso Europa", "Europe infrared", false },
    { "radarNord", "Radar Nord Italia", "Northern Italy radar", true },
    { "radarNordOvest", "Radar Nord-Ovest", "North-West radar", true },
    { "radarLiguria", "Radar Liguria", "Liguria radar", true },
    { "radarTrentino", "Radar Trentino", "Trentino radar", true },
    { "radarVeneto", "Radar Veneto", "Veneto radar", true },
    { "radarFriuli", "Radar Friuli Venezia Giulia", "Friuli Venezia Giulia radar", true },
    { "radarToscana", "Radar Toscana", "Tuscany radar", true },
    { "radarCentro", "Radar Centro Italia", "Central Italy radar", true },
    { "radarCroazia", "Radar Croazia", "Croatia radar", true },
    { "radarSlovenia", "Radar Slovenia", "Slovenia radar", true },
    { "radarBelgio", "Radar Belgio", "Belgium radar", true },
    { "radarFrancia", "Radar Francia", "France radar", true },
    { "radarGermania", "Radar Germania", "Germany radar", true },
    { "radarUSA", "Radar USA", "USA radar", true },
};

// The pointer leads into the static table, so it stays valid and is not to be deleted. An unknown
// name gives nullptr, which callers have to test.
const ImageType *imageType(const QString &name)
{
    for (const ImageType &t : kImageTypes)
        if (name == QLatin1String(t.name))
            return &t;
    return nullptr;
}

QString htmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

} // namespace

// The seed is what makes two locations share their weather: equal hostLid values give equal seeds.
// Without a host, the type is added so that the same lid in two types differs: lid 10 gives 79195
// as type 5 and 79196 as type 6. Changing this formula changes the weather of the places
// concerned.
WeatherModel::Place ReportBuilder::placeOf(const LocationCatalog::Location &loc)
{
    WeatherModel::Place p;
    // Localities and what they host share one weather; roads have their own.
    p.seed = loc.hostLid ? std::uint64_t(loc.hostLid) : std::uint64_t(loc.lid) * 7919u + loc.type;
    p.lat = loc.lat;
    p.lon = loc.lon;
    p.mountain = loc.mountain;
    p.sea = loc.sea;
    return p;
}

// Keeps the first word and the initial of the last, so "Anna Maria Verdi" becomes "Anna V.". Extra
// blanks are dropped first, a single word is returned whole and a blank name gives an empty
// string.
QString ReportBuilder::shortName(const QString &name)
{
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return QString();
    if (words.size() == 1)
        return words[0];
    return words[0] + QLatin1Char(' ') + words.last().left(1).toUpper() + QLatin1Char('.');
}

// Writes one forecast row as an empty element holding nothing but attributes. seaRows adds the
// wave values and also changes the meaning of "wind", so a reader has to know which kind of row it
// has.
void ReportBuilder::writeSlot(
    QXmlStreamWriter &w, const WeatherModel::Slot &s, bool seaRows, bool english) const
{
    w.writeEmptyElement(QStringLiteral("riga"));
    attr(w, "ora", s.hour);
    attr(w, "simbolo", s.symbol);
    attr(w, "flag", s.flag);
    if (seaRows) {
        const SeaState sea = seaState(s.waveM);
        attr(w, "sea_ico", QString::fromLatin1(sea.icon));
        attr(w, "altezza_onda", oneDecimal(s.waveM) + QStringLiteral(" m"));
        attr(w, "periodo_onda", QStringLiteral("%1 s").arg(s.wavePeriodS));
    }
    attr(w, "temperatura", celsius(s.tempC));
    attr(w, "temperaturaF", fahrenheit(s.tempC));
    attr(w, "precipitazioni", oneDecimal(s.rainMm) + QStringLiteral(" mm"));
    // In sea rows "wind" is the speed in knots, with km/h in "windKM". In land rows it is
    // direction and km/h together, such as "SW 18 km/h" for 225 degrees in English, with knots in
    // "windKN".
    if (seaRows) {
        attr(w, "wind", knots(s.windKmh));
        attr(w, "windKM", kmh(s.windKmh));
    } else {
        attr(w, "wind", directionShort(s.windDeg, english) + QLatin1Char(' ') + kmh(s.windKmh));
        attr(w, "windKN", knots(s.windKmh));
    }
    attr(w, "wind_ico", windIcon(s.windKmh));
    attr(w, "wind_rotation", s.windDeg);
    attr(w, "quotazero", QStringLiteral("%1 m").arg(s.freezingLevel));
    attr(w, "quotaneve", QStringLiteral("%1 m").arg(s.snowLevel));
    attr(w, "windchill", celsius(s.windChillC));
    attr(w, "windchillF", fahrenheit(s.windChillC));
    attr(w, "indicecalore", celsius(s.heatIndexC));
    attr(w, "indicecaloreF", fahrenheit(s.heatIndexC));
    attr(w, "umidita", QStringLiteral("%1%").arg(s.humidity));
    attr(w, "pressione", QStringLiteral("%1 hPa").arg(s.pressure));
    // Visibility is in whole kilometres, so 0 stands for less than one and is written that way
    // instead of as "0 km".
    attr(w, "visibilita",
        s.visibilityKm > 0 ? QStringLiteral("%1 km").arg(s.visibilityKm)
                           : QStringLiteral("< 1 km"));
    attr(w, "indiceuv", s.uv);
}

// Writes one page per day, starting today. The first hourlyDays pages have 24 rows and the others
// 8, at hours 0, 3 and so on up to 21. With 10 days of which 7 are hourly, that makes 7 x 24 + 3 x
// 8 = 192 rows.
void ReportBuilder::writePages(QXmlStreamWriter &w, const WeatherModel::Place &p, int days,
    int hourlyDays, bool seaRows, const Context &c) const
{
    w.writeStartElement(QStringLiteral("previsioni"));
    for (int d = 0; d < days; ++d) {
        const QDate date = c.today.addDays(d);
        w.writeStartElement(QStringLiteral("previsione"));
        attr(w, "giorno", d);
        attr(w, "data", date.toString(Qt::ISODate));
        const int step = d < hourlyDays ? 1 : 3;
        for (int h = 0; h < 24; h += step)
            writeSlot(w, m_weather.slot(p, date, h), seaRows, c.english);
        w.writeEndElement();
    }
    w.writeEndElement();
}

// Writes the daily summaries, numbered from 0 for today exactly as writePages numbers its pages,
// so a summary and a page with the same number belong to the same date.
void ReportBuilder::writeDays(
    QXmlStreamWriter &w, const WeatherModel::Place &p, int days, const Context &c) const
{
    w.writeStartElement(QStringLiteral("giorni"));
    for (int d = 0; d < days; ++d) {
        const QDate date = c.today.addDays(d);
        const WeatherModel::Day day = m_weather.day(p, date);
        w.writeEmptyElement(QStringLiteral("giorno"));
        attr(w, "numero", d);
        attr(w, "data", date.toString(Qt::ISODate));
        attr(w, "min", celsius(day.minC));
        attr(w, "max", celsius(day.maxC));
        attr(w, "minF", fahrenheit(day.minC));
        attr(w, "maxF", fahrenheit(day.maxC));
        attr(w, "flag", day.flag);
        attr(w, "simbolo", day.symbol);
    }
    w.writeEndElement();
}

// A well-formed report with the usual root and refresh time but no location or forecast.
QByteArray ReportBuilder::emptyReport() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    xmlOpen(w, &out, true);
    w.writeEmptyElement(QStringLiteral("Tavrelo"));
    attr(w, "refresh", kRefreshMinutes);
    w.writeEndDocument();
    return out;
}

// Writes the parts common to the location types, then the block for loc.type. `hourly` is a wish:
// it takes effect only for a type 0 location that has hourly data itself.
QByteArray ReportBuilder::homeReport(
    const LocationCatalog::Location &loc, bool hourly, const Context &c) const
{
    const bool en = c.english;
    const WeatherModel::Place place = placeOf(loc);
    // The current conditions are those of the fixed bulletin hour, not of the clock, so they match
    // the lastUpdate time written below.
    const WeatherModel::Slot now = m_weather.slot(place, c.today, kBulletinHour);
    // An id of 0 means there is none. The attribute is still written, but empty, so a reader does
    // not take 0 for a real id.
    const auto optionalId = [](int id) { return id ? QString::number(id) : QString(); };

    QByteArray out;
    QXmlStreamWriter w(&out);
    xmlOpen(w, &out, true);
    w.writeStartElement(QStringLiteral("Tavrelo"));
    attr(w, "refresh", kRefreshMinutes);

    w.writeEmptyElement(QStringLiteral("localita"));
    attr(w, "lid", loc.lid);
    attr(w, "type", loc.type);
    attr(w, "nome", loc.nome);
    attr(w, "pid", loc.pid);
    attr(w, "nid", loc.nid);
    attr(w, "sigla", loc.sigla);
    attr(w, "capoluogo", loc.capoluogo ? 1 : 0);
    attr(w, "isNeve", loc.isNeve ? 1 : 0);
    attr(w, "hasWebcam", loc.hasWebcam ? 1 : 0);
    // Tells whether hourly pages can be had for this location. It is the same test as the one for
    // writePages below, without the caller's own `hourly` choice.
    attr(w, "source", loc.hourly && loc.type == 0 ? 1 : 0);
    attr(w, "aid", optionalId(loc.aid));
    attr(w, "tid", optionalId(loc.tid));

    w.writeEmptyElement(QStringLiteral("situazione"));
    attr(w, "simbolo", now.symbol);
    attr(w, "flag", now.flag);
    attr(w, "temperatura", celsius(now.tempC));
    attr(w, "temperaturaF", fahrenheit(now.tempC));
    attr(w, "umidita", QStringLiteral("%1%").arg(now.humidity));
    attr(w, "pressione", QStringLiteral("%1 hPa").arg(now.pressure));

    w.writeTextElement(QStringLiteral("descrizione"), m_texts.symbolText(now.symbol, en));
    // The hour is padded to two digits, so 8 would be written as "08:00".
    w.writeTextElement(QStringLiteral("lastUpdate"),
        QStringLiteral("%1:00").arg(kBulletinHour, 2, 10, QLatin1Char('0')));

    // The wind direction is drawn from the lid without the date, so the text of a spot does not
    // vary with the day. Multiplying the sector by 45 gives directionName an exact bearing: a draw
    // of 0.7 gives sector 5, hence 225 degrees and "South-West (SW)".
    if (loc.type == 3) {
        const QString dir = directionName(int(WeatherModel::unit(loc.lid, 77) * 8) * 45, en);
        w.writeTextElement(QStringLiteral("descrizioneSpotSurf"),
            en ? QStringLiteral("%1: a reef and sand break that works best with swell from the "
                                "west and offshore winds from %2. Best at mid tide; watch for "
                                "rocks at low tide.")
                     .arg(loc.nome, dir)
               : QStringLiteral("%1: fondale misto di sabbia e scogli, rende al meglio con "
                                "mareggiata da ovest e vento di terra da %2. Ideale a mezza "
                                "marea; attenzione agli scogli con la bassa marea.")
                     .arg(loc.nome, dir));
    }

    // Sends the texts for the symbol and flag codes along with the report, since the rows further
    // down carry just the numbers.
    w.writeStartElement(QStringLiteral("testi"));
    for (const WeatherTexts::Entry &e : m_texts.symbols()) {
        w.writeStartElement(QStringLiteral("simbolo"));
        attr(w, "codice", e.code);
        w.writeCharacters(en ? e.english : e.italian);
        w.writeEndElement();
    }
    for (const WeatherTexts::Entry &e : m_texts.flags()) {
        w.writeStartElement(QStringLiteral("flag"));
        attr(w, "codice", e.code);
        w.writeCharacters(en ? e.english : e.italian);
        w.writeEndElement();
    }
    w.writeEndElement();

    const WeatherModel::Ephemeris eph = m_weather.ephemeris(place, c.today);
    w.writeEmptyElement(QStringLiteral("effemeridi"));
    attr(w, "sole_sorge", eph.sunrise);
    attr(w, "sole_tramonta", eph.sunset);
    attr(w, "luna_leva", eph.moonrise);
    attr(w, "luna_cala", eph.moonset);
    attr(w, "fase_lunare", moonPhaseName(eph.moonPhase, en));

    switch (loc.type) {
    case 0:
    case 7: {
        // Type 0 gets 10 days unless cityDays asks for fewer: 3 gives 3, while 15 and 0 both give
        // 10. Type 7 has 7 days whatever cityDays says.
        const int days = loc.type == 0 ? (c.cityDays > 0 ? qMin(c.cityDays, 10) : 10) : 7;
        writeDays(w, place, days, c);
        // At most the first 7 days are hourly. The limit is also held to `days`, so a 3-day report
        // has 3 hourly pages and a 10-day one has 7 hourly and 3 three-hourly.
        writePages(
            w, place, days, hourly && loc.hourly && loc.type == 0 ? qMin(days, 7) : 0, false, c);
        break;
    }
    case 1:
    case 2:
    case 3: {
        // The three sea types share this block: wind, waves and water as they are at the bulletin
        // hour, then five days of sea rows in steps of three hours. Here "velocita" is in knots
        // and "velocitaKM" in km/h.
        const SeaState sea = seaState(now.waveM);
        w.writeEmptyElement(QStringLiteral("vento"));
        attr(w, "descrizione", windDescription(now.windKmh, en));
        attr(w, "direzione", directionName(now.windDeg, en));
        attr(w, "velocita", knots(now.windKmh));
        attr(w, "velocitaKM", kmh(now.windKmh));
        attr(w, "rotazione", now.windDeg);
        attr(w, "icona", windIcon(now.windKmh));
        w.writeEmptyElement(QStringLiteral("mare"));
        attr(w, "descrizione", QString::fromLatin1(en ? sea.en : sea.it));
        attr(w, "altezzaOnda", oneDecimal(now.waveM) + QStringLiteral(" m"));
        attr(w, "icona", QString::fromLatin1(sea.icon));
        attr(w, "periodo_onda", QStringLiteral("%1 s").arg(now.wavePeriodS));
        w.writeEmptyElement(QStringLiteral("acqua"));
        attr(w, "temperatura", celsius(now.waterC));
        attr(w, "temperaturaF", fahrenheit(now.waterC));
        writePages(w, place, 5, 0, true, c);
        break;
    }
    case 4: {
        // The total depends on the place alone, whereas the open lifts and the snow depth are
        // asked for with today's date.
        const int total = m_weather.liftsTotal(place);
        w.writeEmptyElement(QStringLiteral("neve"));
        attr(w, "neveAlSuolo", QStringLiteral("%1 cm").arg(m_weather.snowCm(place, c.today)));
        attr(w, "update", c.today.toString(QStringLiteral("dd/MM/yyyy")));
        attr(w, "impianti_status", 1);
        attr(w, "impianti_tot", total);
        attr(w, "impianti_aperti", m_weather.liftsOpen(place, c.today));
        writePages(w, place, 6, 0, false, c);
        break;
    }
    case 5: {
        w.writeStartElement(QStringLiteral("tratti"));
        // A road lists its sections, and each is looked up again as type 6 because the weather
        // needs the full location. The day comes from the section's own place, not the road's, so
        // the sections can differ. A section the catalogue does not find is left out.
        for (const LocationCatalog::RoadPart &part : m_catalog.sectionsOf(loc.lid)) {
            const auto section = m_catalog.find(part.id, 6, en);
            if (!section)
                continue;
            const WeatherModel::Day day = m_weather.day(placeOf(*section), c.today);
            w.writeEmptyElement(QStringLiteral("tratto"));
            attr(w, "id", part.id);
            attr(w, "nome", part.nome);
            attr(w, "minima", celsius(day.minC));
            attr(w, "massima", celsius(day.maxC));
            attr(w, "simbolo", day.symbol);
        }
        w.writeEndElement();
        break;
    }
    case 6: {
        w.writeStartElement(QStringLiteral("caselli"));
        // loc.aid is the road, so boothsOf returns the booths of the whole road. Comparing each
        // booth's tid with this section's lid keeps those that lie on it; a booth that cannot be
        // found as type 7 is skipped.
        for (const LocationCatalog::RoadPart &part : m_catalog.boothsOf(loc.aid)) {
            const auto booth = m_catalog.find(part.id, 7, en);
            if (!booth || booth->tid != loc.lid)
                continue;
            w.writeEmptyElement(QStringLiteral("casello"));
            attr(w, "cid", part.id);
            attr(w, "nome", part.nome);
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("giornalieri"));
        for (int d = 0; d < 5; ++d) {
            const WeatherModel::Day day = m_weather.day(place, c.today.addDays(d));
            w.writeEmptyElement(QStringLiteral("giornaliero"));
            attr(w, "simbolo", day.symbol);
            attr(w, "data", c.today.addDays(d).toString(Qt::ISODate));
            attr(w, "min", celsius(day.minC));
            attr(w, "max", celsius(day.maxC));
        }
        w.writeEndElement();
        writePages(w, place, 5, 0, false, c);
        break;
    }
    case 8: {
        static const char *views[][2] = { { "Centro", "Town centre" }, { "Panorama", "Panorama" },
            { "Vista verso nord", "View to the north" } };
        w.writeStartElement(QStringLiteral("webcams"));
        for (int i = 0; i < 3; ++i) {
            w.writeEmptyElement(QStringLiteral("webcam"));
            attr(w, "nome",
                QStringLiteral("%1 - %2").arg(loc.nome, QString::fromLatin1(views[i][en ? 1 : 0])));
            attr(w, "descrizione",
                en ? QStringLiteral("Live picture of %1, refreshed every minute").arg(loc.nome)
                   : QStringLiteral("Immagine dal vivo di %1, aggiornata ogni minuto")
                         .arg(loc.nome));
            // Picture numbers in the address start at 1, so the first view, at index 0, is 1.jpg.
            attr(w, "url",
                QStringLiteral("%1/webcam/%2/%3.jpg").arg(c.baseUrl).arg(loc.lid).arg(i + 1));
        }
        w.writeEndElement();
        break;
    }
    case 9: {
        w.writeStartElement(QStringLiteral("segnalazioni"));
        // Stored reports come first and the sample ones follow, without sorting the two groups
        // together.
        for (const ReportStore::Report &r : m_store.reportsOf(loc.lid, c.today)) {
            bool numeric = false;
            const double t = QString(r.temperatura)
                                 .replace(QLatin1Char(','), QLatin1Char('.'))
                                 .toDouble(&numeric);
            w.writeEmptyElement(QStringLiteral("segnalazione"));
            attr(w, "ora", r.time);
            attr(w, "reporter", shortName(r.nome));
            attr(w, "temperatura", numeric ? celsius(int(std::lround(t))) : QStringLiteral("n/d"));
            attr(w, "simbolo", r.simbolo);
        }
        // The day's sample reports, made before the bulletin.
        static const char *reporters[] = { "Marco B.", "Giulia R.", "Luca F.", "Sara M.",
            "Paolo T.", "Elena C.", "Andrea G.", "Chiara L." };
        // Minutes after midnight, latest first: 7:55, 7:25 and 6:50. The weather slot takes the
        // whole hour, so the first two both use hour 7 and show the same temperature and symbol.
        static const int minutes[] = { 7 * 60 + 55, 7 * 60 + 25, 6 * 60 + 50 };
        for (int i = 0; i < 3; ++i) {
            // The draw depends on the place, the day and the index. The three draws are
            // independent, so one name can appear twice. The factor 8 must match the number of
            // names above.
            const int who
                = int(WeatherModel::unit(loc.lid, std::uint64_t(c.today.toJulianDay()), 50, i) * 8);
            const WeatherModel::Slot s = m_weather.slot(place, c.today, minutes[i] / 60);
            w.writeEmptyElement(QStringLiteral("segnalazione"));
            attr(w, "ora",
                QStringLiteral("%1:%2")
                    .arg(minutes[i] / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes[i] % 60, 2, 10, QLatin1Char('0')));
            attr(w, "reporter", QString::fromLatin1(reporters[who]));
            attr(w, "temperatura", celsius(s.tempC));
            attr(w, "simbolo", s.symbol);
        }
        w.writeEndElement();
        break;
    }
    default:
        break;
    }

    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Rows keep the order in which the catalogue returns them. If it finds nothing, the answer is
// still a valid document with an empty "vicinanze" element.
QByteArray ReportBuilder::nearby(double lat, double lon, const Context &c) const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    xmlOpen(w, &out, true);
    w.writeStartElement(QStringLiteral("Tavrelo"));
    w.writeStartElement(QStringLiteral("vicinanze"));
    for (const LocationCatalog::Nearby &n : m_catalog.nearby(lat, lon, c.english)) {
        w.writeEmptyElement(QStringLiteral("riga"));
        attr(w, "id", n.id);
        attr(w, "type", n.type);
        attr(w, "nome", n.nome);
        attr(w, "provincia", n.provincia);
        attr(w, "nazione", n.nazione);
        attr(w, "distanza", oneDecimal(n.km) + QStringLiteral(" km"));
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// These words do three jobs: traffic() picks one by index, chooses the text by it and uses it as
// the icon's file name. Reordering the list changes which news a given day shows, and a new word
// gets the rain text until it has a branch of its own.
QStringList ReportBuilder::trafficKinds()
{
    return { QStringLiteral("cantiere"), QStringLiteral("coda"), QStringLiteral("incidente"),
        QStringLiteral("rallentamenti"), QStringLiteral("chiusura"), QStringLiteral("meteo") };
}

// Makes up the day's news for one road from its lid and the date. An unknown code gives just the
// empty "traffico" element.
QByteArray ReportBuilder::traffic(const QString &sigla, const Context &c) const
{
    // Written without white space between elements: the application keeps
    // every character between two elements as the start of the next value.
    QByteArray out;
    QXmlStreamWriter w(&out);
    xmlOpen(w, &out, false);
    w.writeStartElement(QStringLiteral("traffico"));
    const auto road = m_catalog.roadByCode(sigla);
    if (road) {
        const bool en = c.english;
        const QList<LocationCatalog::RoadPart> booths = m_catalog.boothsOf(road->lid);
        const QList<LocationCatalog::RoadPart> sections = m_catalog.sectionsOf(road->lid);
        const auto jd = std::uint64_t(c.today.toJulianDay());
        // Between 1 and 5 items: a draw of 0.5 gives 1 + 2 = 3. The numbers 90 to 94 in these
        // calls keep the draws for count, kind, place, length and time apart from one another.
        const int count = 1 + int(WeatherModel::unit(road->lid, jd, 90) * 5);
        const QStringList kinds = trafficKinds();
        // Items are collected before anything is written because they have to be sorted by time
        // first. `minute` counts from midnight.
        struct Item
        {
            int minute;
            QString kind, title, text;
        };
        QList<Item> items;
        for (int i = 0; i < count; ++i) {
            const double u = WeatherModel::unit(road->lid, jd, 91, i);
            // The remainder keeps the index inside the list even if the draw came out as 1.0: 6 %
            // 6 is 0.
            const QString kind = kinds[int(u * kinds.size()) % kinds.size()];
            // Each item is on one section, between two of its toll booths.
            const LocationCatalog::RoadPart *section
                = sections.isEmpty() ? nullptr : &sections[i % sections.size()];
            // The booths on the item's section, in road order as the catalogue gives them. If the
            // road has no sections, `section` is null and the booths are taken from the whole
            // road.
            QStringList onSection;
            for (const LocationCatalog::RoadPart &b : booths) {
                const auto booth = m_catalog.find(b.id, 7, en);
                if (!section || (booth && booth->tid == section->id))
                    onSection.append(b.nome);
            }
            QString where;
            // The draw is scaled by one less than the number of booths so that a + 1 still exists.
            // With 5 booths and a draw of 0.8, a is 3 and the item lies between the last two. One
            // booth gives "near", none gives "along" the section or road.
            if (onSection.size() >= 2) {
                const int a
                    = int(WeatherModel::unit(road->lid, jd, 92, i) * (onSection.size() - 1));
                where = (en ? QStringLiteral("between %1 and %2") : QStringLiteral("tra %1 e %2"))
                            .arg(onSection[a], onSection[a + 1]);
            } else if (onSection.size() == 1) {
                where = (en ? QStringLiteral("near %1") : QStringLiteral("presso %1"))
                            .arg(onSection[0]);
            } else {
                where = (en ? QStringLiteral("along %1") : QStringLiteral("lungo %1"))
                            .arg(section ? section->nome : road->nome);
            }
            const QString title = section ? QStringLiteral("%1 %2").arg(road->sigla, section->nome)
                                          : QStringLiteral("%1 %2").arg(road->sigla, road->nome);
            QString text;
            // A length from 1 to 9 km, drawn for each item although just the queue text mentions
            // it.
            const int km = 1 + int(WeatherModel::unit(road->lid, jd, 93, i) * 9);
            if (kind == QLatin1String("cantiere"))
                text = en
                    ? QStringLiteral("Roadworks %1; one lane closed, delays possible.").arg(where)
                    : QStringLiteral("Cantiere %1; chiusa una corsia, possibili rallentamenti.")
                          .arg(where);
            else if (kind == QLatin1String("coda"))
                text = en
                    ? QStringLiteral("%1 km of queue %2 for heavy traffic.").arg(km).arg(where)
                    : QStringLiteral("%1 km di coda %2 per traffico intenso.").arg(km).arg(where);
            else if (kind == QLatin1String("incidente"))
                text = en ? QStringLiteral("Accident %1; traffic slowed down.").arg(where)
                          : QStringLiteral("Incidente %1; traffico rallentato.").arg(where);
            else if (kind == QLatin1String("rallentamenti"))
                text = en ? QStringLiteral("Slow traffic %1.").arg(where)
                          : QStringLiteral("Traffico rallentato %1.").arg(where);
            else if (kind == QLatin1String("chiusura"))
                text = en
                    ? QStringLiteral("Night closure %1 from 22:00 to 6:00; take the signed detour.")
                          .arg(where)
                    : QStringLiteral(
                        "Chiusura notturna %1 dalle 22:00 alle 6:00; seguire la deviazione.")
                          .arg(where);
            else
                text = en
                    ? QStringLiteral("Rain and poor visibility %1; drive carefully.").arg(where)
                    : QStringLiteral("Pioggia e scarsa visibilità %1; prudenza.").arg(where);
            // Times fall between 5:00 and 7:59: a draw of 0.5 gives 300 + 90 = 390 minutes,
            // written below as 06:30.
            items.append({ 5 * 60 + int(WeatherModel::unit(road->lid, jd, 94, i) * 180), kind,
                title, text });
        }
        // Latest first; the stable sort leaves items of the same minute in the order they were
        // made, so the output does not depend on the sort's inner workings.
        std::stable_sort(items.begin(), items.end(),
            [](const Item &a, const Item &b) { return a.minute > b.minute; });
        for (const Item &it : items) {
            w.writeStartElement(QStringLiteral("row"));
            w.writeTextElement(QStringLiteral("image"),
                QStringLiteral("%1/traffico/%2.png").arg(c.baseUrl, it.kind));
            w.writeTextElement(QStringLiteral("time"),
                QStringLiteral("%1:%2")
                    .arg(it.minute / 60, 2, 10, QLatin1Char('0'))
                    .arg(it.minute % 60, 2, 10, QLatin1Char('0')));
            w.writeTextElement(QStringLiteral("title"), it.title);
            w.writeTextElement(QStringLiteral("description"), it.text);
            w.writeEndElement();
        }
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Meant for checking a requested name before imagePage, which accepts any string.
bool ReportBuilder::isImageType(const QString &type)
{
    return imageType(type) != nullptr;
}

// False also covers unknown names, so it does not by itself mean a satellite picture.
bool ReportBuilder::isRadarType(const QString &type)
{
    const ImageType *t = imageType(type);
    return t && t->radar;
}

// An unknown type gives an empty title, not an error.
QString ReportBuilder::imageTitle(const QString &type, bool english)
{
    const ImageType *t = imageType(type);
    return t ? QString::fromUtf8(english ? t->en : t->it) : QString();
}

// The date in the picture's address gives each day its own address. Title and address are escaped
// because they end up in HTML text and attributes. Both are filled in by one arg() call, so a
// percent sign inside a value is not taken for a place marker.
QByteArray ReportBuilder::imagePage(const QString &type, const Context &c) const
{
    const QString title = imageTitle(type, c.english);
    const QString src = QStringLiteral("%1/immagini/%2.png?giorno=%3")
                            .arg(c.baseUrl, type, c.today.toString(Qt::ISODate));
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=320\"><title>%1</title>"
                          "<style>html,body{margin:0;background:#000;color:#fff;"
                          "font-family:sans-serif}img{display:block;width:100%;height:auto}"
                          "</style></head><body><img src=\"%2\" alt=\"%1\"></body></html>\n")
        .arg(htmlEscape(title), htmlEscape(src))
        .toUtf8();
}

namespace {

// A 320 x 50 banner: a headline and one link of each kind the application's
// link rules tell apart (a web page, the store, a call, a mail, a video).
QByteArray bannerPage(const ReportBuilder::Context &c, const QString &headline,
    const char *background, const char *colour)
{
    // The language affects the labels only; the headline arrives already translated from the
    // caller.
    const bool en = c.english;
    const QString video
        = QStringLiteral("%1/video/iphone/%2.mp4").arg(c.baseUrl, c.today.toString(Qt::ISODate));
    // The order here is the order on the banner. An entry with an empty address is dropped in the
    // loop below, so without a store link the banner has four links instead of five.
    const QList<std::pair<QString, QString>> links {
        { c.baseUrl + QStringLiteral("/"), en ? QStringLiteral("Web") : QStringLiteral("Sito") },
        { c.storeLink, QStringLiteral("Store") },
        { QStringLiteral("tel:+390612345678"),
            en ? QStringLiteral("Call") : QStringLiteral("Chiama") },
        { QStringLiteral("mailto:info@tavrelo.example"), QStringLiteral("Mail") },
        { video, QStringLiteral("Video") },
    };
    QString row;
    for (const auto &[href, label] : links) {
        if (href.isEmpty())
            continue;
        row += QStringLiteral("<a href=\"%1\">%2</a>").arg(htmlEscape(href), htmlEscape(label));
    }
    // The headline's 24 pixels and the link row's 26 add up to the 50 of the page, which hides
    // anything beyond. `row` is already escaped HTML and goes in as it is; the headline is escaped
    // here. The text colour is used twice, for the page and the links.
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=320\"><style>"
                          "html,body{margin:0;width:320px;height:50px;overflow:hidden;"
                          "background:%1;color:%2;font-family:sans-serif}"
                          "h1{margin:0;height:24px;line-height:26px;text-align:center;"
                          "font-size:14px}"
                          "nav{display:flex;justify-content:space-around;height:26px}"
                          "a{color:%2;font-size:12px;font-weight:bold;line-height:22px;"
                          "padding:0 6px;text-decoration:underline}</style></head>"
                          "<body><h1>%3</h1><nav>%4</nav></body></html>\n")
        .arg(QLatin1String(background), QLatin1String(colour), htmlEscape(headline), row)
        .toUtf8();
}

} // namespace

// The background is pasted into a CSS "background" property, so a gradient works as well as the
// plain colour used by adServerBanner.
QByteArray ReportBuilder::advPage(const Context &c) const
{
    return bannerPage(c,
        c.english ? QStringLiteral("Tavrelo: the weather in your pocket")
                  : QStringLiteral("Tavrelo: il meteo sempre con te"),
        "linear-gradient(#3a7bd5,#1c4f9c)", "#fff");
}

QByteArray ReportBuilder::adServerBanner(const Context &c) const
{
    return bannerPage(c,
        c.english ? QStringLiteral("Sample advertisement") : QStringLiteral("Pubblicità di prova"),
        "#ffd75e", "#222");
}

// The arg() calls follow the marker numbers, not their position in the text: the first fills both
// %1 places with the base address, the second fills %2 with the refresh time in seconds.
QByteArray ReportBuilder::mediationConfiguration(const Context &c, int refreshSeconds) const
{
    return QStringLiteral("{\n  \"refresh\": %2,\n  \"networks\": [\n"
                          "    { \"type\": \"custom\", \"event\": \"zurozerADV:\" },\n"
                          "    { \"type\": \"custom\", \"event\": \"zurozerADVR:\" },\n"
                          "    { \"type\": \"house\", \"image\": \"%1/adv/house.png\", "
                          "\"link\": \"%1/\" }\n  ]\n}\n")
        .arg(c.baseUrl)
        .arg(refreshSeconds)
        .toUtf8();
}

// A fixed page, the same for any context, so it needs neither escaping nor a language choice.
QByteArray ReportBuilder::homePage(const Context &c) const
{
    Q_UNUSED(c)
    return QByteArrayLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tavrelo</title></head>"
        "<body><h1>Tavrelo</h1><p>Sample data service: made-up weather for trying the "
        "application on one machine.</p></body></html>\n");
}
