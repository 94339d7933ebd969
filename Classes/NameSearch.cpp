#include "NameSearch.h"

#include <QByteArray>
#include <QList>

#include <array>

namespace {

const QString kDatabaseFile = QStringLiteral("tavrelo.db");

// The prefix test of an arm on its name column, by its index's range.
QString prefixOf(const QString &column)
{
    return QStringLiteral("%1 >= ?1 AND %1 < ?2 AND %1 LIKE ?3").arg(column);
}

QString build(NameSearch::Query query, bool english)
{
    const QString name = english ? QStringLiteral("l.nome_eng") : QStringLiteral("l.nome");
    const QString nation = english ? QStringLiteral("n.nome_eng") : QStringLiteral("n.nome");
    const QString limit = QString::number(NameSearch::limit(query));
    switch (query) {
    case NameSearch::Cities:
        return QStringLiteral("SELECT l.lid as id, %1 as nome, p.nome as provincia, %2 as "
                              "nazione, 0 as type FROM localita as l LEFT JOIN province as p ON "
                              "p.pid = l.pid JOIN nazioni as n ON n.nid = l.nid WHERE l.rid IS "
                              "NOT NULL AND l.rid <> 'SEA' AND %3 ORDER BY nome ASC LIMIT 0, %4")
            .arg(name, nation, prefixOf(name), limit);
    case NameSearch::Sea:
        // A sea sector's name contains the text anywhere: no index helps,
        // and there are a few dozen sectors.
        return QStringLiteral(
            "SELECT l.lid as id, %1 as nome, p.nome as provincia, %2 as nazione, 1 as type FROM "
            "localita as l LEFT JOIN province as p ON p.pid = l.pid LEFT JOIN nazioni as n ON "
            "n.nid = l.nid WHERE l.mare = 1 AND %3 UNION SELECT m.mid as id, m.nome as nome, null "
            "as provincia, %2 as nazione, 2 as type FROM mari as m JOIN localita as l ON l.lid = "
            "m.lid JOIN nazioni as n ON n.nid = l.nid WHERE m.nome LIKE ?4 UNION SELECT s.sid as "
            "id, s.nome as nome, p.nome as provincia, null as nazione, 3 as type FROM surf_spot "
            "as s JOIN localita as l ON l.lid = s.lid JOIN province as p ON p.pid = l.pid WHERE "
            "%4 ORDER BY nome ASC LIMIT 0, %5")
            .arg(name, nation, prefixOf(name), prefixOf(QStringLiteral("s.nome")), limit);
    case NameSearch::Snow:
        return QStringLiteral("SELECT s.lid as id, s.nome as nome, p.nome as provincia, %1 as "
                              "nazione, 4 as type FROM neve as s JOIN localita as l ON l.lid = "
                              "s.lid LEFT JOIN province as p ON p.pid = l.pid JOIN nazioni as n "
                              "ON n.nid = l.nid WHERE %2 ORDER BY nome ASC LIMIT 0, %3")
            .arg(nation, prefixOf(QStringLiteral("s.nome")), limit);
    case NameSearch::Roads:
        // A road's answer name is its code and name joined, which no index
        // orders; the few roads that match are sorted.
        return QStringLiteral(
            "SELECT id, sigla || ' ' || nome as nome, null as provincia, null as nazione, 5 as "
            "type FROM strade WHERE (%1) OR (sigla >= ?1 AND sigla < ?2 AND sigla LIKE ?5) UNION "
            "SELECT t.id as id, t.nome as nome, 'Tratto della ' || s.sigla || ' ' || s.nome as "
            "provincia, null as nazione, 6 as type FROM tratti as t JOIN strade as s ON s.id = "
            "t.idstrada WHERE %2 UNION SELECT c.id as id, c.nome as nome, 'Casello della ' || "
            "s.sigla || ' ' || s.nome as provincia, null as nazione, 7 as type FROM caselli as c "
            "JOIN strade as s ON s.id = c.idstrada WHERE %3 ORDER BY nome ASC LIMIT 0, %4")
            .arg(prefixOf(QStringLiteral("nome")), prefixOf(QStringLiteral("t.nome")),
                prefixOf(QStringLiteral("c.nome")), limit);
    case NameSearch::WebcamsAndReports:
        // User reports belong to municipalities: the sea sectors' host
        // localities are left out. "+l.nid" keeps SQLite from reading all of
        // Italy through the nation index and sorting it: the name index
        // walk finds Italian names within a few rows of each other.
        return QStringLiteral(
            "SELECT l.lid as id, %1 as nome, p.nome as provincia, %2 as nazione, 8 as type FROM "
            "localita as l LEFT JOIN province as p ON p.pid = l.pid JOIN nazioni as n ON n.nid = "
            "l.nid WHERE l.webcam = 1 AND %3 UNION SELECT l.lid as id, %1 as nome, p.nome as "
            "provincia, %2 as nazione, 9 as type FROM localita as l LEFT JOIN province as p ON "
            "p.pid = l.pid JOIN nazioni as n ON n.nid = l.nid WHERE +l.nid = 'IT' AND l.rid <> "
            "'SEA' AND %3 ORDER BY nome ASC LIMIT 0, %4")
            .arg(name, nation, prefixOf(name), limit);
    case NameSearch::ItalianLocalities:
        return QStringLiteral("SELECT l.lid as lid, %1 as nome, p.nome as provincia, %2 as "
                              "nazione, 0 as type FROM localita as l JOIN nazioni as n ON n.nid = "
                              "l.nid JOIN province as p ON p.pid = l.pid WHERE +l.nid = 'IT' AND "
                              "l.rid <> 'SEA' AND %3 ORDER BY nome ASC LIMIT 0, %4")
            .arg(name, nation, prefixOf(name), limit);
    }
    return QString();
}

// ASCII letters only, as LIKE folds them.
QString withAsciiCase(QString text, bool upper)
{
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (upper && u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 0x20));
        else if (!upper && u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 0x20));
    }
    return text;
}

// The first text past every text that starts with `prefix`: its last
// character raised by one (UTF-8 orders as the code points do). A zero-length
// blob, past every text, when there is nothing to raise.
QVariant pastPrefix(const QString &prefix)
{
    QList<uint> points = prefix.toUcs4();
    if (points.isEmpty() || points.last() >= 0x10FFFF)
        return QByteArray("");
    uint &last = points.last();
    ++last;
    if (last >= 0xD800 && last <= 0xDFFF)
        last = 0xE000;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

} // namespace

NameSearch::NameSearch() = default;
NameSearch::~NameSearch() = default;

std::optional<NameSearch::Query> NameSearch::queryForScope(int scope)
{
    if (scope < 0 || scope > WebcamsAndReports)
        return std::nullopt;
    return Query(scope);
}

int NameSearch::limit(Query query)
{
    static constexpr std::array<int, kQueryCount> limits { 100, 40, 40, 20, 50, 50 };
    return limits.at(query);
}

QString NameSearch::statement(Query query, bool english)
{
    static const std::array<QString, 2 *kQueryCount> texts = [] {
        std::array<QString, 2 * kQueryCount> all;
        for (int q = 0; q < kQueryCount; ++q) {
            all[2 * q] = build(Query(q), false);
            all[2 * q + 1] = build(Query(q), true);
        }
        return all;
    }();
    return texts.at(2 * query + (english ? 1 : 0));
}

QVariantList NameSearch::arguments(const QString &typed)
{
    // As SQLite will see it: UTF-8 has no place for a lone surrogate.
    const QString text = QString::fromUtf8(typed.toUtf8());
    qsizetype wildcard = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'%' || text.at(i) == u'_') {
            wildcard = i;
            break;
        }
    }
    const QString prefix = text.left(wildcard);
    return {
        withAsciiCase(prefix, true),
        pastPrefix(withAsciiCase(prefix, false)),
        text + u'%',
        u'%' + text + u'%',
        text,
    };
}

QVariantList NameSearch::search(Query query, const QString &text, bool english)
{
    if (!m_db || m_db->fileReplaced()) {
        m_db = Sqlite::initWithFile(kDatabaseFile);
        if (!m_db)
            return {};
        m_db->setKeepsStatements(true);
    }
    QVariantList list;
    if (const std::optional<QueryResult> rows
        = m_db->executeQueryArguments(statement(query, english), arguments(text))) {
        list.reserve(rows->size());
        for (const QueryRow &row : *rows)
            list.append(row);
    }
    return list;
}
