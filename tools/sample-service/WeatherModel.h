#pragma once

#include "WeatherTexts.h"

#include <QDate>
#include <QString>
#include <QTimeZone>

#include <cstdint>

// Made-up but plausible weather: a pure function of a place (its seed and
// position), the date and the hour, so that the same question on the same day
// always gets the same answer. Temperatures follow the latitude and the
// season with a daily swing; each day has a "regime" of cloud and rain that
// picks the symbols; wind and sea follow from it. Values are whole numbers
// where a report shows them, and every pair of units is derived from the one
// shown value (F = C x 9/5 + 32, knots = km/h / 1.852, both rounded), so the
// two always agree.
class WeatherModel
{
public:
    struct Place
    {
        std::uint64_t seed = 0; // the host locality's id, so a city and its beach agree
        double lat = 0;
        double lon = 0;
        bool mountain = false;
        bool sea = false;
    };

    struct Slot
    {
        int hour = 0;
        int tempC = 0;
        int symbol = 1;
        QString flag; // empty or a flag code
        int windKmh = 0;
        int windDeg = 0; // where the wind comes from
        double rainMm = 0;
        int humidity = 0;
        int pressure = 0;
        int visibilityKm = 0;
        int uv = 0;
        int freezingLevel = 0;
        int snowLevel = 0;
        int windChillC = 0;
        int heatIndexC = 0;
        double waveM = 0;
        int wavePeriodS = 0;
        int waterC = 0;
    };

    struct Day
    {
        int minC = 0;
        int maxC = 0;
        int symbol = 1;
        QString flag;
    };

    explicit WeatherModel(const WeatherTexts &texts)
        : m_texts(texts)
    { }

    Slot slot(const Place &p, QDate date, int hour) const;
    Day day(const Place &p, QDate date) const;

    // Snow on the ground (cm) and ski lifts of a resort on a date.
    int snowCm(const Place &p, QDate date) const;
    int liftsTotal(const Place &p) const;
    int liftsOpen(const Place &p, QDate date) const;

    // Sun and moon, as local "HH:mm" texts of the place ("--:--" when the sun
    // neither rises nor sets), and the moon phase index 0-7 (new moon first).
    struct Ephemeris
    {
        QString sunrise, sunset, moonrise, moonset;
        int moonPhase = 0;
    };
    Ephemeris ephemeris(const Place &p, QDate date) const;

    // The place's offset from UTC on a date: the Italian time zone for
    // Italy's longitudes and latitudes, else the solar hour of the longitude.
    static int utcOffsetSeconds(const Place &p, QDate date);

    // The weather symbol codes that the model gives (the bundle's
    // weather-codes.tsv, whose words and pictures these names follow); a code
    // above 100 is the night picture of the code less 100. They are the codes
    // that the report form posts too.
    enum Symbol {
        Clear = 1,
        SunnySpells = 2,
        PartlyCloudy = 3,
        Cloudy = 4,
        Showers = 5,
        Mist = 6,
        ThunderyShowers = 7,
        Overcast = 8,
        LightRain = 9,
        Rain = 10,
        HeavySnow = 11,
        Sleet = 12,
        Thunderstorm = 13,
        Fog = 14,
        SnowShowers = 15,
        DryThunderstorm = 16,
        Hail = 17,
        LightSnow = 18,
        HeavyRain = 19,
        Thundersnow = 20,
        Windy = 21,
        Tornado = 22,
        DrizzleSpells = 23,
        FogPatches = 24,
    };
    // Where a symbol (night ones as their day symbol) stands in the model's
    // order of weather: 1 to 7 the dry skies from clear to fog, 8 to 20 the
    // precipitation from light rain to thundersnow, then wind, tornado,
    // drizzle with sunny spells and fog patches (21 to 24); 0 for any other
    // code.
    static int rank(int symbol);

    static int toFahrenheit(int celsius);
    static int toKnots(int kmh);

    // Uniform in [0, 1) from the parts of a key.
    static double unit(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0, std::uint64_t d = 0);

private:
    double meanTemperature(const Place &p, QDate date) const;
    double regime(const Place &p, QDate date) const;
    int symbolFor(const Place &p, QDate date, int hour, double cloud, double tempC) const;

    const WeatherTexts &m_texts;
};
