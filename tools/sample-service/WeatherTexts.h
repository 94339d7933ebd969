#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The weather symbol and flag codes that the application ships images for,
// with their Italian and English texts: the bundle's weather-codes.tsv and
// weather-flags.tsv. The service uses these codes and no others.
class WeatherTexts
{
public:
    struct Entry
    {
        QString code;
        QString italian;
        QString english;
    };

    // Reads both tables from the bundle folder; false (with a reason) when
    // either is missing or empty.
    bool load(const QString &bundleDir, QString *error);

    bool hasSymbol(int code) const { return m_symbols.contains(code); }
    QString symbolText(int code, bool english) const;
    QString flagText(const QString &code, bool english) const;
    // In code order, for the report's code tables.
    QList<Entry> symbols() const;
    QList<Entry> flags() const { return m_flags; }

    // The night picture of a daytime code, when the bundle has one (1 -> 101).
    int nightVariant(int code) const { return hasSymbol(code + 100) ? code + 100 : code; }

private:
    QMap<int, Entry> m_symbols;
    QList<Entry> m_flags;
};
