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
