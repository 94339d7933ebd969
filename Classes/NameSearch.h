#pragma once

#include "Sqlite.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

// The name searches of the location database: the search tab's five scopes
// and the report form's locality picker. One instance keeps one connection
// with its statements prepared for as long as the screens that search live,
// so a search only binds, steps and resets; it opens the database again when
// the working copy has been replaced since (the launch refreshes it by a
// rename over the old file, which an open connection would go on reading).
//
// Each statement answers its rows ordered by name as SQLite's default
// (BINARY) collation orders them, byte by byte, capitals before small
// letters, and keeps the first ones up to its limit. LIKE matches the prefix
// ignoring the case of ASCII letters, which no single range of a BINARY index
// holds; but every match lies between the prefix in capitals and the prefix
// in small letters with its last character raised by one. Each arm states
// that range on its name column, so SQLite walks the name index from the
// first candidate, in the order the answer needs, tests LIKE on the index
// entry and stops at the limit, instead of collecting and sorting every
// match. The text before the first wildcard ('%' or '_') makes the range.
//
// Bound parameters, the same for every statement (arguments()):
//   ?1 the lowest name that can match, ?2 the first name past the last one
//   that can (a zero-length blob, which every text sorts before, when there
//   is no such bound), ?3 "text%", ?4 "%text%", ?5 the text itself.
class NameSearch
{
public:
    enum Query {
        Cities, // scope 0: localities, not the sea sectors' hosts; 100 rows
        Sea, // scope 1: beaches, sea sectors (name containing the text), surf spots; 40
        Snow, // scope 2: ski resorts; 40
        Roads, // scope 3: roads (by name or by code), sections, toll booths; 20
        WebcamsAndReports, // scope 4: webcams, user reports of Italian municipalities; 50
        ItalianLocalities, // the locality picker: Italy's municipalities; 50
    };
    static constexpr int kQueryCount = 6;

    NameSearch();
    ~NameSearch();
    NameSearch(const NameSearch &) = delete;
    NameSearch &operator=(const NameSearch &) = delete;

    // The query of a scope button of the search tab (0 to 4).
    static std::optional<Query> queryForScope(int scope);
    // The statement of a query; `english` reads the English names of
    // localities and nations (the other names have one language).
    static QString statement(Query query, bool english);
    static int limit(Query query);
    // The five values a statement binds for a search text.
    static QVariantList arguments(const QString &text);

    // Runs `query` for `text` on the working copy "tavrelo.db"; no rows when
    // the database cannot be opened or the statement fails.
    QVariantList search(Query query, const QString &text, bool english);

    // The connection in use; none before the first search (tests).
    Sqlite *connection() const { return m_db.get(); }

private:
    std::unique_ptr<Sqlite> m_db;
};
