/*
 * Derives weather from hashed keys instead of stored state: unit() turns a place's seed, a date, a
 * salt and often an hour into a repeatable fraction, and formulas shape it. slot() builds one
 * hour, starting from the day's regime and mean temperature; the resulting cloud and temperature
 * choose the symbol, and the symbol then sets rain, fog and part of the flag. day() folds 24
 * slots, so its extremes match the hourly values. Snow and lifts reuse the mean temperature, and
 * the sun and moon times reuse the UTC offset. Changing a key or a salt changes the weather given
 * for the same question.
 */
#include "WeatherModel.h"

#include <QDateTime>
#include <QHash>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

std::uint64_t mix(std::uint64_t x)
{
    // splitmix64's finaliser.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundInt(double v)
{
    return int(std::lround(v));
}

constexpr double kTwoPi = 2 * M_PI;

// Salts that keep the random streams apart.
enum Salt : std::uint64_t {
    // The numbers are part of the hash keys, so inserting a name midway renumbers those after it
    // and changes their draws.
    Regime = 1,
    Anomaly,
    Cloud,
    Noise,
    Wind,
    WindDir,
    Gust,
    Fog,
    Snow,
    Lifts,
};

} // namespace

double WeatherModel::unit(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d)
{
    // Nesting the mixes makes the position of each part count, so swapping a date and a salt gives
    // another draw.
    const std::uint64_t h = mix(mix(mix(mix(a) ^ b) ^ c) ^ d);
    // The top 53 bits fit a double exactly, so the largest result stays just below 1.
    return double(h >> 11) / double(1ULL << 53);
}

int WeatherModel::toFahrenheit(int celsius)
{
    return roundInt(celsius * 9.0 / 5.0 + 32.0);
}

int WeatherModel::toKnots(int kmh)
{
    return roundInt(kmh / 1.852);
}

// Yearly mean falls with the latitude; the seasonal swing grows with it, with
// the coldest day near 20 January in the north (July in the south).
double WeatherModel::meanTemperature(const Place &p, QDate date) const
{
    const double absLat = std::fabs(p.lat);
    // At latitude 45 inland the mean is 13.3 and the swing 9.9, so the year runs from about 3.4 to
    // 23.2 before the anomaly, which adds from -3 to just under 3 degrees.
    const double annual = 28.0 - 0.42 * std::max(0.0, absLat - 10.0);
    const double swing = 0.22 * absLat * (p.sea ? 0.7 : 1.0);
    double season = -std::cos(kTwoPi * (date.dayOfYear() - 20) / 365.25);
    if (p.lat < 0)
        season = -season;
    double t = annual + swing * season;
    if (p.mountain)
        t -= 8.0;
    const double anomaly = (unit(p.seed, std::uint64_t(date.toJulianDay()), Anomaly) - 0.5) * 6.0;
    return t + anomaly;
}

// 0 clear to 1 stormy; neighbouring days are alike.
double WeatherModel::regime(const Place &p, QDate date) const
{
    const auto jd = std::uint64_t(date.toJulianDay());
    // Places within about one degree share their weather systems.
    const std::uint64_t cell
        = std::uint64_t(std::floor(p.lat + 90)) * 1000 + std::uint64_t(std::floor(p.lon + 180));
    // Today's draw is used again tomorrow as the 0.25 share, which links one day to the next. The
    // three weights add up to 1, keeping the blend in range.
    const double today = unit(cell, jd, Regime);
    const double yesterday = unit(cell, jd - 1, Regime);
    const double local = unit(p.seed, jd, Regime);
    return std::clamp(0.55 * today + 0.25 * yesterday + 0.2 * local, 0.0, 1.0);
}

int WeatherModel::rank(int symbol)
{
    static const Symbol order[]
        = { Clear, PartlyCloudy, SunnySpells, Cloudy, Overcast, Mist, Fog, LightRain, Showers, Rain,
              HeavyRain, DryThunderstorm, Thunderstorm, ThunderyShowers, Hail, Sleet, SnowShowers,
              LightSnow, HeavySnow, Thundersnow, Windy, Tornado, DrizzleSpells, FogPatches };
    const int code = symbol % 100;
    for (int i = 0; i < int(std::size(order)); ++i) {
        if (order[i] == code)
            return i + 1;
    }
    return 0;
}

// Expects cloud from 0 to 1 and the unrounded temperature, so 0.8 C counts as cold although it is
// shown as 1. With cloud at 0.9, for instance, 0.5 C gives LightSnow and 10 C gives Rain.
int WeatherModel::symbolFor(const Place &p, QDate date, int hour, double cloud, double tempC) const
{
    const auto jd = std::uint64_t(date.toJulianDay());
    const bool cold = tempC < 1.0;
    const bool warm = tempC > 16.0;
    const int month = date.month();
    const bool foggySeason = month >= 10 || month <= 2;
    int code;
    if (cloud < 0.15)
        code = Clear;
    else if (cloud < 0.3)
        code = PartlyCloudy;
    else if (cloud < 0.45)
        code = SunnySpells;
    else if (cloud < 0.58)
        code = Cloudy;
    else if (cloud < 0.7)
        code = Overcast;
    else if (cloud < 0.76)
        code = cold ? SnowShowers : DrizzleSpells;
    else if (cloud < 0.82)
        code = cold ? SnowShowers : LightRain;
    else if (cloud < 0.88)
        code = cold ? Sleet : Showers;
    else if (cloud < 0.94)
        code = cold ? LightSnow : Rain;
    else if (cloud < 0.97)
        code = cold ? HeavySnow : (warm ? ThunderyShowers : HeavyRain);
    else
        code = cold ? Thundersnow : (warm ? Thunderstorm : DryThunderstorm);
    // Morning fog in the cold months, mostly inland.
    if ((code == SunnySpells || code == Cloudy || code == Overcast) && hour <= 9 && foggySeason
        && !p.mountain && unit(p.seed, jd, Salt::Fog) < (p.sea ? 0.15 : 0.35))
        code = unit(p.seed, jd, Salt::Fog, 1) < 0.5 ? Fog : FogPatches;
    // The draw has no hour in its key, so on a chosen day every hour still Cloudy turns to Mist.
    // Salt::Fog is spelled out because plain Fog means the symbol inside this class.
    if (code == Cloudy && unit(p.seed, jd, Salt::Fog, 2) < 0.1)
        code = Mist;
    // This check works on day codes, so it has to come before the night variant is taken.
    if (!m_texts.hasSymbol(code))
        code = Cloudy;
    if (hour < 6 || hour >= 21)
        code = m_texts.nightVariant(code);
    return code;
}

WeatherModel::Slot WeatherModel::slot(const Place &p, QDate date, int hour) const
{
    const auto jd = std::uint64_t(date.toJulianDay());
    const double reg = regime(p, date);
    Slot s;
    s.hour = hour;

    const double cloud = std::clamp(reg + (unit(p.seed, jd, Cloud, hour) - 0.5) * 0.3, 0.0, 1.0);
    // Cloud flattens the daily swing, from 11 degrees under a clear regime to 4 under a stormy
    // one; the cosine below peaks at 15:00 and is lowest at 03:00.
    const double range = 11.0 - 7.0 * reg;
    const double t = meanTemperature(p, date) + range / 2 * std::cos(kTwoPi * (hour - 15) / 24.0)
        + (unit(p.seed, jd, Noise, hour) - 0.5);
    s.tempC = roundInt(t);
    s.symbol = symbolFor(p, date, hour, cloud, t);

    // Squaring the draw makes light winds more common: a draw of 0.5 adds only 8.5 km/h of the
    // possible 34.
    const double base = 4.0 + 34.0 * std::pow(unit(p.seed, jd, Wind), 2.0)
        + (reg > 0.8 ? 12.0 : 0.0) + (p.sea ? 6.0 : 0.0) + (p.mountain ? 5.0 : 0.0);
    s.windKmh = std::max(0, roundInt(base * (0.7 + 0.6 * unit(p.seed, jd, Gust, hour))));
    // The direction is drawn once a day and turns 3 degrees an hour; the remainder also brings a
    // rounded 360 back to 0.
    s.windDeg = (roundInt(unit(p.seed, jd, WindDir) * 360.0) + hour * 3) % 360;

    const int code = s.symbol % 100;
    static const QHash<int, double> rain { { LightRain, 0.4 }, { DrizzleSpells, 0.3 },
        { Showers, 2.5 }, { Rain, 4.0 }, { HeavyRain, 9.0 }, { DryThunderstorm, 6.0 },
        { Thunderstorm, 8.0 }, { ThunderyShowers, 5.0 }, { Hail, 6.0 }, { Sleet, 2.0 },
        { SnowShowers, 1.5 }, { LightSnow, 3.0 }, { HeavySnow, 6.0 }, { Thundersnow, 5.0 } };
    // Rain at 4.0 mm varies between 2.4 and 5.6. The offsets 100 here and 200 for the pressure
    // keep these draws apart from the temperature noise, which uses the bare hour.
    s.rainMm = std::round(
                   rain.value(code, 0.0) * (0.6 + 0.8 * unit(p.seed, jd, Noise, hour + 100)) * 10.0)
        / 10.0;
    s.humidity = std::clamp(roundInt(40 + 55 * cloud - (t - 15) * 0.8), 15, 100);
    s.pressure = roundInt(1030 - 32 * reg + (unit(p.seed, jd, Noise, hour + 200) - 0.5) * 2);
    const bool foggy = code == Fog || code == FogPatches;
    s.visibilityKm = foggy ? 0 : std::max(1, roundInt(25 - 20 * cloud));
    const double sunHeight = std::max(0.0, std::cos(kTwoPi * (hour - 13) / 24.0));
    const double seasonUv = 4.0 + 5.0 * std::cos(kTwoPi * (date.dayOfYear() - 172) / 365.25)
        - std::max(0.0, std::fabs(p.lat) - 40) * 0.1;
    s.uv = std::max(0, roundInt(seasonUv * sunHeight * (1.0 - 0.7 * cloud)));
    // Built on the day's mean, so all hours share one level: 2600 at a mean of 10 C and 900 at 0
    // C, in steps of 50.
    s.freezingLevel
        = std::clamp(roundInt((2600 + 170 * (meanTemperature(p, date) - 10)) / 50) * 50, 0, 4800);
    s.snowLevel = std::max(0, s.freezingLevel - 300);

    // Wind chill (below 10 C with wind) and heat index (above 27 C), in C.
    s.windChillC = s.tempC;
    // The formula takes the rounded values a report shows: 0 C with 20 km/h gives -5.
    if (s.tempC <= 10 && s.windKmh > 4) {
        const double v = std::pow(double(s.windKmh), 0.16);
        s.windChillC = roundInt(13.12 + 0.6215 * s.tempC - 11.37 * v + 0.3965 * s.tempC * v);
    }
    s.heatIndexC = s.tempC;
    if (s.tempC >= 27) {
        // The regression is in Fahrenheit, so the result is converted back. For 32 C and 60%
        // humidity, 90 F gives about 99.7 F, or 38 C; the maximum keeps the index from dropping
        // below the air temperature.
        const double tf = toFahrenheit(s.tempC);
        const double rh = s.humidity;
        const double hi = -42.379 + 2.04901523 * tf + 10.14333127 * rh - 0.22475541 * tf * rh
            - 0.00683783 * tf * tf - 0.05481717 * rh * rh + 0.00122874 * tf * tf * rh
            + 0.00085282 * tf * rh * rh - 0.00000199 * tf * tf * rh * rh;
        s.heatIndexC = std::max(s.tempC, roundInt((hi - 32) * 5.0 / 9.0));
    }

    // A wind of 45 km/h gives 2.3 m, and from that a period of 7 s.
    s.waveM
        = std::clamp(std::round((0.05 + std::pow(s.windKmh / 30.0, 2.0)) * 10.0) / 10.0, 0.0, 5.5);
    s.wavePeriodS = roundInt(3 + 1.8 * s.waveM);
    const double absLat = std::fabs(p.lat);
    const double waterAnnual = 30.0 - 0.4 * std::max(0.0, absLat - 10.0);
    // Water lags the air by 30 days: its coldest day is day 50 of the year, against day 20.
    double waterSeason = -std::cos(kTwoPi * (date.dayOfYear() - 50) / 365.25);
    if (p.lat < 0)
        waterSeason = -waterSeason;
    s.waterC = roundInt(waterAnnual + 0.12 * absLat * waterSeason);

    // The flag calls out the one thing worth a warning.
    QString flag;
    if (code == DryThunderstorm || code == Thunderstorm || code == ThunderyShowers)
        flag = QStringLiteral("flag_allerta");
    else if (s.windKmh >= 50)
        flag = QStringLiteral("flag_vento");
    else if (foggy)
        flag = QStringLiteral("flag_nebbia");
    else if (s.tempC <= -3)
        flag = QStringLiteral("flag_gelo");
    else if (s.tempC >= 34)
        flag = QStringLiteral("flag_caldo");
    // A flag without a text is dropped, leaving the slot with none; the chain does not go on to a
    // later condition.
    if (!flag.isEmpty() && !m_texts.flagText(flag, false).isEmpty())
        s.flag = flag;
    return s;
}

WeatherModel::Day WeatherModel::day(const Place &p, QDate date) const
{
    Day d;
    // Starting below every rank lets the 09:00 symbol in, even one of rank 0.
    int worst = -1;
    for (int h = 0; h < 24; ++h) {
        const Slot s = slot(p, date, h);
        d.minC = h == 0 ? s.tempC : std::min(d.minC, s.tempC);
        d.maxC = h == 0 ? s.tempC : std::max(d.maxC, s.tempC);
        if (h >= 9 && h <= 18) {
            // The daytime symbol that matters most: rain beats cloud beats sun.
            const int r = rank(s.symbol);
            const int weight
                = r >= rank(LightRain) && r != rank(Windy) && r != rank(FogPatches) ? 100 + r : r;
            // On a tie the earlier hour keeps its symbol, night variant excluded since only hours
            // 9 to 18 compete.
            if (weight > worst) {
                worst = weight;
                d.symbol = s.symbol;
            }
        }
        // The most serious warning of the day.
        static const QStringList order { QStringLiteral("flag_allerta"),
            QStringLiteral("flag_vento"), QStringLiteral("flag_gelo"), QStringLiteral("flag_caldo"),
            QStringLiteral("flag_nebbia") };
        // This order differs from the chain in slot(): there fog hides frost within an hour, but
        // here a frost hour outranks a fog hour.
        if (!s.flag.isEmpty()
            && (d.flag.isEmpty() || order.indexOf(s.flag) < order.indexOf(d.flag)))
            d.flag = s.flag;
    }
    return d;
}

int WeatherModel::snowCm(const Place &p, QDate date) const
{
    const double t = meanTemperature(p, date);
    // No snow lies at a mean of 4 C or more. At -1 C the base is 110 cm, and the yearly factor
    // makes it 88 to 132.
    const double base = std::max(0.0, (4.0 - t) * 22.0);
    return roundInt(base * (0.8 + 0.4 * unit(p.seed, std::uint64_t(date.year()), Snow)));
}

int WeatherModel::liftsTotal(const Place &p) const
{
    // From 6 to 35, with no date in the key, so a resort's total stays fixed.
    return 6 + int(unit(p.seed, Lifts) * 30);
}

int WeatherModel::liftsOpen(const Place &p, QDate date) const
{
    const int total = liftsTotal(p);
    const int snow = snowCm(p, date);
    if (snow < 20)
        return 0;
    // Snow of 120 cm or more counts in full. With 20 lifts and 60 cm, between 8 and 10 are open,
    // depending on the day.
    const double share = std::min(1.0, snow / 120.0)
        * (0.75 + 0.25 * unit(p.seed, std::uint64_t(date.toJulianDay()), Lifts));
    return std::clamp(roundInt(total * share), 0, total);
}

int WeatherModel::utcOffsetSeconds(const Place &p, QDate date)
{
    if (p.lat > 35.0 && p.lat < 47.5 && p.lon > 6.0 && p.lon < 19.0) {
        // One per thread: the reports are built on several at once.
        static thread_local const QTimeZone rome(QByteArrayLiteral("Europe/Rome"));
        // Asking at noon UTC gives the new offset on the day the clocks change, since that change
        // comes at 01:00 UTC.
        if (rome.isValid())
            return rome.offsetFromUtc(QDateTime(date, QTime(12, 0), Qt::UTC));
        return 3600;
    }
    // Longitude -74 gives -4.93, so -5 hours, with no summer time.
    return roundInt(p.lon / 15.0) * 3600;
}

WeatherModel::Ephemeris WeatherModel::ephemeris(const Place &p, QDate date) const
{
    constexpr double rad = M_PI / 180.0;
    const int n = date.dayOfYear();
    const double decl = 23.44 * rad * std::sin(kTwoPi * (284 + n) / 365.0);
    const double b = kTwoPi * (n - 81) / 364.0;
    const double eot = 9.87 * std::sin(2 * b) - 7.53 * std::cos(b) - 1.5 * std::sin(b);
    const double offsetMin = utcOffsetSeconds(p, date) / 60.0;
    // Solar noon in local minutes after midnight, at 4 minutes per degree: longitude 9 with a
    // one-hour offset gives 744, or 12:24, before the equation of time.
    const double noon = 720.0 - 4.0 * p.lon - eot + offsetMin;
    // The sun's centre stands 0.833 degrees below the horizon at rise and set, which allows for
    // refraction and its radius.
    const double cosH = (std::sin(-0.833 * rad) - std::sin(p.lat * rad) * std::sin(decl))
        / (std::cos(p.lat * rad) * std::cos(decl));

    const auto hhmm = [](double minutes) {
        int m = roundInt(minutes);
        // Adding a day before the second remainder handles negative minutes: -30 becomes 1410,
        // shown as 23:30.
        m = ((m % 1440) + 1440) % 1440;
        return QTime(m / 60, m % 60).toString(QStringLiteral("HH:mm"));
    };
    Ephemeris e;
    // This six-hour guess stays when the sun does not rise or set, so the moon times still have a
    // base.
    double rise = noon - 360;
    // Outside this range acos would give NaN.
    if (cosH < -1 || cosH > 1) {
        e.sunrise = e.sunset = QStringLiteral("--:--");
    } else {
        const double h = std::acos(cosH) / rad;
        rise = noon - 4.0 * h;
        e.sunrise = hhmm(rise);
        e.sunset = hhmm(noon + 4.0 * h);
    }
    // Moon age in days from a known new moon (6 January 2000, 18:14 UTC).
    constexpr double synodic = 29.530588853;
    const double jd = date.toJulianDay() + 0.5;
    double age = std::fmod(jd - 2451550.26, synodic);
    // fmod keeps the sign, so dates before the reference new moon need one cycle added.
    if (age < 0)
        age += synodic;
    // Adding a half centres each phase on its moment: age 14.77 gives 4, while age 29 gives 8,
    // which wraps to new moon.
    e.moonPhase = int(std::floor(age / synodic * 8.0 + 0.5)) % 8;
    // The moon rises about 50 minutes later each day after new moon.
    const double moonrise = rise + age * 50.5;
    e.moonrise = hhmm(moonrise);
    e.moonset = hhmm(moonrise + 745);
    return e;
}
