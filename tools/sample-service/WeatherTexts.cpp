/*
 * Parses two tab-separated tables into memory and answers text lookups from them. Symbols go into
 * a map keyed by the numeric code, while flags stay in a list in file order and are found by
 * linear search. A lookup gives an empty string for an unknown code, so load() has to succeed
 * first.
 */
#include "WeatherTexts.h"

#include <QDir>
#include <QFile>

namespace {

// Rows of a tab-separated table with a header line; the first three cells.
QList<QStringList> readTable(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    QList<QStringList> rows;
    bool header = true;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Trimming strips a carriage return, and trailing tabs too: a row whose third cell is
        // empty shrinks to two cells and is dropped below.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (header) {
            header = false;
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() >= 3)
            rows.append(cells.mid(0, 3));
    }
    if (rows.isEmpty())
        *error = QStringLiteral("%1 has no rows").arg(path);
    return rows;
}

} // namespace

bool WeatherTexts::load(const QString &bundleDir, QString *error)
{
    const QDir dir(bundleDir);
    for (const QStringList &row :
        readTable(dir.filePath(QStringLiteral("weather-codes.tsv")), error)) {
        bool ok = false;
        const int code = row[0].toInt(&ok);
        // A repeated code replaces the earlier row here, whereas flagText() returns the first
        // match. Rows with a non-numeric code are skipped.
        if (ok)
            m_symbols.insert(code, { row[0], row[1], row[2] });
    }
    if (m_symbols.isEmpty())
        return false;
    for (const QStringList &row :
        readTable(dir.filePath(QStringLiteral("weather-flags.tsv")), error))
        m_flags.append({ row[0], row[1], row[2] });
    return !m_flags.isEmpty();
}

QString WeatherTexts::symbolText(int code, bool english) const
{
    const auto it = m_symbols.constFind(code);
    if (it == m_symbols.constEnd())
        return QString();
    return english ? it->english : it->italian;
}

QString WeatherTexts::flagText(const QString &code, bool english) const
{
    for (const Entry &e : m_flags)
        if (e.code == code)
            return english ? e.english : e.italian;
    return QString();
}

QList<WeatherTexts::Entry> WeatherTexts::symbols() const
{
    return m_symbols.values();
}
