// Every statement the application runs on the location database, in its
// Italian and English forms, prepared and run through Sqlite on a working copy
// of the shipped tavrelo.db, with real codes and known answers.
#include "NSFileManager.h"
#include "NameSearch.h"
#include "PlatformHome.h"
#include "RowMatch.h"
#include "Sqlite.h"

#include <QRegularExpression>
#include <QtTest>

using Rows = QVariantList; // of QVariantMap: each a subset that some row must match

// Works on a writable copy in a temporary home, which the tests share. Qt Test runs the slots in
// declared order, and that matters here: the last one puts in a database with an extra locality in
// province RM, which would break the exact counts for RM in statement if it ran earlier. A new
// test that writes should keep this in mind.
class TestStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void statement_data();
    void statement();
    void nameSearch_data();
    void nameSearch();
    void nameSearchAnswersAsWithoutRanges_data();
    void nameSearchAnswersAsWithoutRanges();
    void nameSearchWalksNameIndexes_data();
    void nameSearchWalksNameIndexes();
    void groupByNeedsQualifiedColumn_data();
    void groupByNeedsQualifiedColumn();
    void favourites();
    void nameSearchFollowsAReplacedDatabase();

private:
    // The path depends on the home set in PlatformHome, so it is asked for only after initTestCase
    // has set that.
    static QString workingCopy()
    {
        return QDir(PlatformHome::documentsPath()).filePath(QStringLiteral("tavrelo.db"));
    }

    // Opens a new connection for each call. The result is empty both when the file does not open
    // and when the statement fails, so a caller that expects a failure needs a second statement
    // that works to tell the two apart, as groupByNeedsQualifiedColumn has.
    std::optional<QueryResult> run(const QString &sql, const QVariantList &args = {})
    {
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        return db ? db->executeQuery(sql, args) : std::nullopt;
    }

    // Removes the directory, with the working copy in it, when the test object goes away.
    QTemporaryDir m_home;
};

// The order of the steps counts: the home is set before any path is asked for, and the documents
// directory is made before the copy, since QFile::copy creates no directories.
void TestStatements::initTestCase()
{
    QVERIFY(m_home.isValid());
    PlatformHome::setPath(m_home.path());
    const QString shipped
        = QDir(qEnvironmentVariable("TAVRELO_BUNDLE")).filePath(QStringLiteral("tavrelo.db"));
    const QString working = workingCopy();
    QVERIFY(QDir().mkpath(PlatformHome::documentsPath()));
    QVERIFY2(QFile::copy(shipped, working), qPrintable(shipped));
    // QFile::copy passes on the permissions of its source, so a bundle installed read-only would
    // give a read-only copy. The favourites test has to write to it.
    QVERIFY(QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner));
}

// Takes the temporary path back out of PlatformHome, which is static and would otherwise go on
// naming a directory that m_home is about to delete.
void TestStatements::cleanupTestCase()
{
    PlatformHome::setPath(QString());
}

// Each row holds a statement, the code to put in it, the exact set of keys, the bounds on the
// number of rows, and rows that must or must not appear. The order of the rows is not checked
// here. A sample row names only the keys that matter, so { "nome", "Fiumicino" } matches whatever
// the id is.
void TestStatements::statement_data()
{
    QTest::addColumn<QString>("sql"); // '%@' stands for the browse level's code
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QStringList>("keys"); // the keys of every row
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    QTest::addColumn<Rows>("present");
    QTest::addColumn<Rows>("absent");

    const QStringList place { "id", "nome", "provincia", "nazione", "type" };
    const QStringList location { "lid", "nome", "type" };
    // Marks a statement without a code; statement() then runs the text as it stands.
    const QString none;
    auto add = [](const char *name, const QString &sql, const QString &code,
                   const QVariantList &args, const QStringList &keys, int least, int most,
                   const Rows &present, const Rows &absent = {}) {
        QTest::newRow(name) << sql << code << args << keys << least << most << present << absent;
    };
    // An English statement that differs from its Italian one only in the
    // name columns it reads is written as that replacement.

    // --- search tab, category browser ------------------------------------
    const QString regions = "SELECT * FROM regioni ORDER BY nome ASC;";
    // Also used with a second region below, so the text is kept once and only the code and the
    // answer change.
    const QString provinces = "SELECT * FROM province WHERE rid = '%@' ORDER BY nome ASC;";
    add("browse regions", regions, none, {}, { "rid", "nome" }, 20, 20,
        { r({ { "rid", "12" }, { "nome", "Lazio" } }) });
    add("browse provinces of Lazio", provinces, "12", {}, { "pid", "rid", "nome" }, 5, 5,
        { r({ { "pid", "RM" }, { "rid", "12" }, { "nome", "Roma" } }) });
    add("browse provinces of Sardinia", provinces, "20", {}, { "pid", "rid", "nome" }, 5, 5,
        { r({ { "pid", "SU" }, { "nome", "Sud Sardegna" } }) });

    // The constant column "0 as type" puts the kind of place into each row; beaches, sectors,
    // spots and the other kinds get their own numbers in the statements further down.
    const QString provinceIt
        = "SELECT lid, nome, 0 as type FROM localita WHERE pid = '%@' ORDER BY nome ASC;";
    // 121 is an exact count, so a locality lost from the province or a sea host that slipped into
    // it would show.
    add("cat1 province localities it", provinceIt, "RM", {}, location, 121, 121,
        { r({ { "lid", 58091 }, { "nome", "Roma" }, { "type", 0 } }),
            r({ { "nome", "Fiumicino" } }) });
    // The alias gives the English name the key nome, so both languages yield rows with the same
    // keys. The sort has to name nome_eng as well to follow what is shown.
    add("cat1 province localities en",
        "SELECT lid, nome_eng as nome, 0 as type FROM localita WHERE pid = '%@' ORDER BY nome_eng "
        "ASC;",
        "RM", {}, location, 121, 121, { r({ { "lid", 58091 }, { "nome", "Rome" } }) });
    // Bolzano must be there under its Italian name alone, and the joined form "Bolzano/Bozen" must
    // not.
    add("cat1 bilingual province it", provinceIt, "BZ", {}, location, 100, 120,
        { r({ { "lid", 21008 }, { "nome", "Bolzano" } }) }, { r({ { "nome", "Bolzano/Bozen" } }) });
    add("cat2 province localities en",
        "SELECT lid,nome,type FROM(SELECT lid, nome_eng as nome, 0 as type FROM localita WHERE pid "
        "= '%@' ORDER BY nome_eng ASC) A;",
        "MI", {}, location, 100, 200,
        { r({ { "lid", 15146 }, { "nome", "Milan" }, { "type", 0 } }) });
    add("cat2 nation localities it",
        "SELECT lid, nome, 0 as type FROM localita WHERE nid = '%@' ORDER BY nome ASC;", "DE", {},
        location, 300, 3000, { r({ { "lid", 3867714 }, { "nome", "Monaco di Baviera" } }) });
    add("cat2 nation localities en",
        "SELECT lid, nome_eng as nome, 0 as type FROM localita WHERE nid = '%@' ORDER BY nome_eng "
        "ASC;",
        "DE", {}, location, 300, 3000, { r({ { "lid", 3867714 }, { "nome", "Munich" } }) });
    // A nation with few places, so the lower bound is a single row.
    add("cat2 small nation",
        "SELECT lid, nome, 0 as type FROM localita WHERE nid = '%@' ORDER BY nome ASC;", "SM", {},
        location, 1, 20, { r({ { "nome", "San Marino" } }) });
    // rowid has to be named to appear in the result, since SELECT * leaves out SQLite's hidden row
    // id. The list of keys checks that it arrives.
    add("cat2 continent nations it",
        "SELECT rowid,nid,nome, zid FROM nazioni WHERE zid = '%@' ORDER BY nome ASC;", "EU", {},
        { "rowid", "nid", "nome", "zid" }, 40, 60,
        { r({ { "nid", "IT" }, { "nome", "Italia" }, { "zid", "EU" } }) });
    add("cat2 continent nations en",
        "SELECT rowid,nid,nome_eng as nome, zid FROM nazioni WHERE zid = '%@' ORDER BY nome_eng "
        "ASC;",
        "EU", {}, { "rowid", "nid", "nome", "zid" }, 40, 60,
        { r({ { "nid", "DE" }, { "nome", "Germany" } }) });
    add("cat2 continents it", "SELECT rowid,zid,nome FROM continenti ORDER BY nome ASC;", none, {},
        { "rowid", "zid", "nome" }, 7, 7,
        { r({ { "zid", "EU" }, { "nome", "Europa" } }),
            r({ { "zid", "SA" }, { "nome", "America del Sud" } }) });
    add("cat2 continents en",
        "SELECT rowid,zid,nome_eng as nome FROM continenti ORDER BY nome_eng ASC;", none, {},
        { "rowid", "zid", "nome" }, 7, 7, { r({ { "zid", "NA" }, { "nome", "North America" } }) });

    // Category 3 (sea): the regions' GROUP BY names its table (see below).
    add("cat3 Italy",
        "SELECT null as lid, l.rid as rid, r.nome as nome, null as type FROM localita as l, "
        "regioni as r WHERE mare = 1 AND "
        "l.nid = 'IT' AND l.rid = r.rid GROUP BY l.rid UNION SELECT m.mid as lid, 'zzz' as rid, "
        "m.nome as nome, 2 as type "
        "FROM localita as l, mari as m, regioni as r WHERE m.lid = l.lid AND l.nid = 'IT' AND "
        "l.rid = 'SEA' UNION SELECT "
        "null as lid, l.rid as rid, r.nome as nome, null as type FROM localita as l, surf_spot as "
        "s, regioni as r WHERE "
        "l.lid = s.lid AND l.nid = 'IT' AND r.rid = l.rid GROUP BY l.rid ORDER BY rid ASC, nome "
        "ASC",
        none, {}, { "lid", "rid", "nome", "type" }, 40, 60,
        { r({ { "lid", QVariant() }, { "rid", "12" }, { "nome", "Lazio" },
              { "type", QVariant() } }),
            r({ { "rid", "zzz" }, { "nome", "Mar Ligure" }, { "type", 2 } }),
            r({ { "rid", "20" }, { "nome", "Sardegna" } }) },
        { r({ { "rid", "SEA" } }), r({ { "rid", "01" } }) });
    // Joins beaches (type 1), sea sectors (2) and surf spots (3) into one list. The code stands in
    // all three arms, and statement() replaces each of them. Sectors and spots give their own mid
    // and sid as lid, not the id of the host.
    const QString seaNationIt = "SELECT l.lid as lid, l.nome as nome, 1 as type FROM localita as l "
                                "WHERE l.mare = 1 AND l.nid = '%@' UNION SELECT "
                                "m.mid as lid, m.nome as nome, 2 as type FROM localita as l, mari "
                                "as m WHERE m.lid = l.lid AND l.nid = '%@' UNION "
                                "SELECT s.sid as lid, s.nome as nome, 3 as type FROM localita as "
                                "l, surf_spot as s WHERE l.lid = s.lid AND l.nid = "
                                "'%@' ORDER BY nome ASC";
    add("cat3 nation it", seaNationIt, "FR", {}, location, 3, 20,
        { r({ { "nome", "Nizza" }, { "type", 1 } }) });
    // The replaced text ends in ", 1", which only the beach arm has. The other arms keep nome,
    // because mari and surf_spot have a single name column.
    add("cat3 nation en",
        QString(seaNationIt).replace("l.nome as nome, 1", "l.nome_eng as nome, 1"), "HR", {},
        location, 3, 20, { r({ { "nome", "Split" }, { "type", 1 } }) });
    add("cat3 region",
        "SELECT l.pid as pid, p.nome as nome FROM localita as l, province as p WHERE mare = 1 AND "
        "l.rid = '%@' AND l.pid = "
        "p.pid GROUP BY l.pid UNION SELECT l.pid as pid, p.nome as nome FROM localita as l, mari "
        "as m, province as p WHERE "
        "m.lid = l.lid AND l.rid = '%@' AND l.pid = p.pid GROUP BY l.pid UNION SELECT l.pid as "
        "pid, p.nome as nome FROM "
        "localita as l, surf_spot as s, province as p WHERE l.lid = s.lid AND l.rid = '%@' AND "
        "l.pid = p.pid GROUP BY l.pid "
        "ORDER BY nome ASC",
        "12", {}, { "pid", "nome" }, 2, 5,
        { r({ { "pid", "RM" }, { "nome", "Roma" } }),
            r({ { "pid", "LT" }, { "nome", "Latina" } }) });
    // UNION drops rows only when they are equal in every column. A locality and a surf spot of the
    // same name therefore both stay, since their type and id differ.
    const QString seaProvinceIt
        = "SELECT l.lid as lid, l.nome as nome, 1 as type FROM localita as l "
          "WHERE mare = 1 AND l.pid = '%@' UNION SELECT m.mid as lid, m.nome as "
          "nome, 2 as type FROM localita as l, mari as m WHERE m.lid = l.lid AND "
          "l.pid = '%@' UNION SELECT s.sid as lid, s.nome as nome, 3 as type FROM "
          "localita as l, surf_spot as s WHERE l.lid = s.lid AND l.pid = '%@' "
          "ORDER BY nome ASC";
    // Fregene and Ostia are expected as type 3, so they come from the surf spot arm, while Santa
    // Marinella comes from the beach arm.
    add("cat3 province it", seaProvinceIt, "RM", {}, location, 4, 10,
        { r({ { "nome", "Santa Marinella" }, { "type", 1 } }),
            r({ { "nome", "Fregene" }, { "type", 3 } }),
            r({ { "nome", "Ostia" }, { "type", 3 } }) });
    add("cat3 province en",
        QString(seaProvinceIt).replace("l.nome as nome, 1", "l.nome_eng as nome, 1"), "VE", {},
        location, 4, 10, { r({ { "nome", "Jesolo" }, { "type", 1 } }) });
    // A nation may come out of more than one arm. Each gives the same code and name for it, so
    // UNION leaves one row per nation.
    const QString seaNationsIt
        = "SELECT l.nid as nid, n.nome as nome FROM localita as l, nazioni as n "
          "WHERE mare = 1 AND n.nid = l.nid GROUP BY l.nid UNION SELECT l.nid as "
          "nid, n.nome as nome FROM localita as l, mari as m, nazioni as n WHERE "
          "m.lid = l.lid AND n.nid = l.nid GROUP BY l.nid UNION SELECT l.nid as "
          "nid, n.nome as nome FROM localita as l, surf_spot as s, nazioni as n "
          "WHERE l.lid = s.lid AND n.nid = l.nid GROUP BY l.nid ORDER BY nome ASC";
    add("cat3 nations it", seaNationsIt, none, {}, { "nid", "nome" }, 2, 20,
        { r({ { "nid", "IT" }, { "nome", "Italia" } }),
            r({ { "nid", "HR" }, { "nome", "Croazia" } }) });
    // Here the replacement has to reach all three arms. If one kept the Italian name, UNION would
    // see "Italia" and "Italy" as different rows and list the nation twice.
    add("cat3 nations en", QString(seaNationsIt).replace("n.nome as nome", "n.nome_eng as nome"),
        none, {}, { "nid", "nome" }, 2, 20, { r({ { "nid", "IT" }, { "nome", "Italy" } }) });

    // Category 4 (snow).
    add("cat4 Italy",
        "SELECT l.rid as rid, r.nome as nome FROM neve AS s, localita AS l, regioni as r WHERE "
        "s.lid = l.lid AND l.nid = 'IT' "
        "AND l.rid = r.rid GROUP BY l.rid ORDER BY nome",
        none, {}, { "rid", "nome" }, 8, 20,
        { r({ { "rid", "02" }, { "nome", "Valle d'Aosta" } }),
            r({ { "rid", "19" }, { "nome", "Sicilia" } }) });
    add("cat4 nation",
        "SELECT s.lid as lid, s.nome as nome, 4 as type FROM neve AS s, localita AS l WHERE s.lid "
        "= l.lid AND "
        "l.nid = '%@' ORDER BY nome",
        "AT", {}, location, 1, 10, { r({ { "nome", "Nordkette" }, { "type", 4 } }) });
    // Region 04 must give exactly its two provinces, Bolzano and Trento. Grouping by l.pid makes
    // one row of all the resorts in a province.
    add("cat4 region",
        "SELECT l.pid as pid, p.nome as nome FROM neve AS s, localita AS l, province as p WHERE "
        "s.lid = l.lid AND l.rid = "
        "'%@' AND l.pid = p.pid GROUP BY l.pid ORDER BY nome",
        "04", {}, { "pid", "nome" }, 2, 2,
        { r({ { "pid", "BZ" }, { "nome", "Bolzano" } }),
            r({ { "pid", "TN" }, { "nome", "Trento" } }) });
    add("cat4 province",
        "SELECT s.lid as lid, s.nome as nome, 4 as type FROM neve AS s, localita AS l WHERE s.lid "
        "= l.lid "
        "AND l.pid = '%@' ORDER BY nome",
        "AO", {}, location, 6, 6, { r({ { "nome", "Breuil-Cervinia" }, { "type", 4 } }) });
    // The columns have no alias, so the key check makes sure that they come back as nid and nome
    // and not with the table's prefix.
    add("cat4 nations it",
        "SELECT l.nid, n.nome FROM neve AS s, localita AS l, nazioni AS n WHERE s.lid = l.lid AND "
        "l.nid = n.nid GROUP BY "
        "n.nid\tORDER BY n.nome",
        none, {}, { "nid", "nome" }, 2, 10,
        { r({ { "nid", "IT" }, { "nome", "Italia" } }),
            r({ { "nid", "DE" }, { "nome", "Germania" } }) });
    // Here the alias is needed, or the name would arrive under the key nome_eng.
    add("cat4 nations en",
        "SELECT l.nid, n.nome_eng as nome FROM neve AS s, localita AS l, nazioni AS n WHERE s.lid "
        "= l.lid AND l.nid = n.nid "
        "GROUP BY n.nid\tORDER BY n.nome_eng",
        none, {}, { "nid", "nome" }, 2, 10, { r({ { "nid", "DE" }, { "nome", "Germany" } }) });

    // Category 5 (roads): code, one space and name.
    add("cat5 roads",
        "SELECT id as lid, sigla || ' ' || nome as nome, 5 as type FROM strade ORDER BY sigla ASC",
        none, {}, location, 40, 60,
        { r({ { "nome", "A1 Autostrada del Sole (Milano-Napoli)" }, { "type", 5 } }),
            r({ { "nome", "SS1 Via Aurelia" } }) });

    // Category 6 (webcams and user reports).
    const QString webcamProvinceIt
        = "SELECT l.lid as lid, l.nome as nome, 8 as type FROM localita as l "
          "WHERE l.webcam = 1 AND l.pid = '%@' UNION SELECT l.lid as lid, l.nome "
          "as nome, 9 as type FROM localita as l WHERE l.pid = '%@' ORDER BY nome "
          "ASC";
    // The exact 122 is the 121 municipalities of RM, each once as type 9, plus one row of type 8
    // for Rome, the only one of them with a webcam. Fiumicino has none, so it must appear as type
    // 9 and not as type 8.
    add("cat6 province it", webcamProvinceIt, "RM", {}, location, 122, 122,
        { r({ { "lid", 58091 }, { "nome", "Roma" }, { "type", 8 } }),
            r({ { "lid", 58091 }, { "type", 9 } }), r({ { "nome", "Fiumicino" }, { "type", 9 } }) },
        { r({ { "nome", "Fiumicino" }, { "type", 8 } }) });
    // Both arms read l.nome, and replace changes both, so the webcam row and the report row of
    // Venice carry the same English name.
    add("cat6 province en",
        QString(webcamProvinceIt).replace("l.nome as nome", "l.nome_eng as nome"), "VE", {},
        location, 40, 100,
        { r({ { "nome", "Venice" }, { "type", 8 } }), r({ { "nome", "Venice" }, { "type", 9 } }) });
    add("cat6 nation it",
        "SELECT l.lid as lid, l.nome as nome, 8 as type FROM localita as l WHERE l.nid = '%@' AND "
        "l.webcam = 1 ORDER BY nome ASC",
        "FR", {}, location, 1, 20, { r({ { "nome", "Nizza" }, { "type", 8 } }) });
    add("cat6 nation en",
        "SELECT l.lid as lid, l.nome_eng as nome, 8 as type FROM localita as l WHERE l.nid = '%@' "
        "AND "
        "l.webcam = 1 ORDER BY nome ASC",
        "CH", {}, location, 1, 20, { r({ { "nome", "Lugano" }, { "type", 8 } }) });
    // Sorted by nation code and not by name, unlike the lists above.
    add("cat6 nations it",
        "SELECT l.nid, n.nome FROM localita as l, nazioni as n\tWHERE l.webcam = 1 AND n.nid = "
        "l.nid "
        "GROUP BY l.nid ORDER BY l.nid ASC",
        none, {}, { "nid", "nome" }, 2, 20,
        { r({ { "nid", "IT" }, { "nome", "Italia" } }),
            r({ { "nid", "AT" }, { "nome", "Austria" } }) });
    add("cat6 nations en",
        "SELECT l.nid, n.nome_eng as nome FROM localita as l, nazioni as n\tWHERE l.webcam = 1 AND "
        "n.nid = l.nid GROUP BY l.nid ORDER BY l.nid ASC",
        none, {}, { "nid", "nome" }, 2, 20, { r({ { "nid", "CH" }, { "nome", "Switzerland" } }) });

    // --- road list, locality picker ----------------------------------------
    add("road list", "SELECT * FROM strade ORDER BY sigla ASC;", none, {},
        { "id", "sigla", "nome" }, 40, 60,
        { r({ { "sigla", "A1" }, { "nome", "Autostrada del Sole (Milano-Napoli)" } }) });
    add("picker regions", "SELECT rid, nome FROM regioni ORDER BY nome ASC;", none, {},
        { "rid", "nome" }, 20, 20, { r({ { "rid", "12" }, { "nome", "Lazio" } }) });
    add("picker provinces", "SELECT pid, nome FROM province WHERE rid = '%@' ORDER BY nome ASC;",
        "12", {}, { "pid", "nome" }, 5, 5, { r({ { "pid", "RM" }, { "nome", "Roma" } }) });
    add("picker localities it",
        "SELECT lid, nome FROM localita WHERE pid = '%@' ORDER BY nome ASC;", "RM", {},
        { "lid", "nome" }, 121, 121, { r({ { "lid", 58091 }, { "nome", "Roma" } }) });
    // The picker's rows have no type column; the key list would fail if one were added.
    add("picker localities en",
        "SELECT lid, nome_eng as nome FROM localita WHERE pid = '%@' ORDER BY nome_eng ASC;", "RM",
        {}, { "lid", "nome" }, 121, 121, { r({ { "lid", 58091 }, { "nome", "Rome" } }) });
}

void TestStatements::statement()
{
    QFETCH(QString, sql);
    QFETCH(QString, code);
    QFETCH(QVariantList, args);
    QFETCH(QStringList, keys);
    QFETCH(int, least);
    QFETCH(int, most);
    QFETCH(Rows, present);
    QFETCH(Rows, absent);

    const auto rows
        = run(code.isEmpty() ? sql : QString(sql).replace(QLatin1String("%@"), code), args);
    // An empty result set still has a value here. Only a statement or a connection that failed has
    // none.
    QVERIFY2(rows.has_value(), "the statement did not prepare");
    QVERIFY2(
        rows->size() >= least && rows->size() <= most, qPrintable(QString::number(rows->size())));

    // The keys of a row come from a map and are in alphabetical order, while the expected ones are
    // written in the order of the SELECT. They are sorted before the comparison, which then
    // demands the same set with nothing extra.
    QStringList sortedKeys = keys;
    sortedKeys.sort();
    for (const QueryRow &row : *rows) {
        QCOMPARE(row.keys(), sortedKeys);
        // Every statement in the table gives its rows a nome, so a missing one means that a join
        // or a name column went wrong. Both NULL and an empty text are refused.
        QVERIFY2(!Sqlite::isNull(row.value("nome")) && !row.value("nome").toString().isEmpty(),
            qPrintable(showRow(row)));
    }
    // Each wanted row must match at least one result row in the keys it names. Two wanted rows may
    // be met by the same result row.
    for (const QVariant &want : present) {
        const bool found = std::any_of(rows->begin(), rows->end(),
            [&](const QueryRow &row) { return rowMatches(row, want.toMap()); });
        QVERIFY2(found, qPrintable(showRow(want.toMap())));
    }
    // An unwanted row must match no result row at all; the first match fails and is printed.
    for (const QVariant &unwanted : absent) {
        for (const QueryRow &row : *rows)
            QVERIFY2(!rowMatches(row, unwanted.toMap()), qPrintable(showRow(row)));
    }
}

// ---------------------------------------------------------------- name search

void TestStatements::nameSearch_data()
{
    // The query travels as an int, which QFETCH can read without registering the enum, and
    // nameSearch casts it back.
    QTest::addColumn<int>("query");
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");
    QTest::addColumn<Rows>("present");
    QTest::addColumn<Rows>("absent");
    auto add = [](const char *name, NameSearch::Query query, bool english, const QString &text,
                   int least, int most, const Rows &present, const Rows &absent = {}) {
        QTest::newRow(name) << int(query) << english << text << least << most << present << absent;
    };
    // Names for the language flag, to keep the long list below readable.
    const bool it = false;
    const bool en = true;

    // --- search tab ------------------------------------------------------
    add("city it", NameSearch::Cities, it, "Roma", 1, 100,
        { r({ { "id", 58091 }, { "nome", "Roma" }, { "provincia", "Roma" }, { "nazione", "Italia" },
            { "type", 0 } }) });
    // Only the place and the nation change with the language. The province stays "Roma", because
    // the province table has no English name column.
    add("city en", NameSearch::Cities, en, "Rome", 1, 100,
        { r({ { "id", 58091 }, { "nome", "Rome" }, { "provincia", "Roma" },
            { "nazione", "Italy" } }) });
    // LIKE ignores case for ASCII letters, so "rOMA" must still find id 58091.
    add("city ignores ASCII case", NameSearch::Cities, it, "rOMA", 1, 100,
        { r({ { "id", 58091 } }) });
    // A foreign place has no province and still has to be found, so the search may not demand one.
    add("city abroad", NameSearch::Cities, it, "Monaco di", 1, 5,
        { r({ { "nome", "Monaco di Baviera" }, { "provincia", QVariant() },
            { "nazione", "Germania" } }) });
    add("city apostrophe", NameSearch::Cities, it, "Sauze d'", 1, 1,
        { r({ { "nome", "Sauze d'Oulx" }, { "provincia", "Torino" } }) });
    // Sea sectors have host rows in localita with the same name. Zero for both bounds says that
    // the city search must leave those rows out.
    add("city never finds a sea sector", NameSearch::Cities, it, "Mar Ligure", 0, 0, {});
    add("city never finds a gulf", NameSearch::Cities, en, "Golfo di", 0, 0, {});
    // Equal bounds of 100 pin the limit: the search has to stop there and also fill it.
    add("city limit", NameSearch::Cities, it, "San", 100, 100, {});

    // The sector is called "Mar Tirreno centrale", so a search by prefix would miss it. Sectors
    // are found by any part of the name.
    add("sea sectors anywhere in the name", NameSearch::Sea, it, "Tirreno", 3, 3,
        { r({ { "nome", "Mar Tirreno centrale" }, { "provincia", QVariant() },
            { "nazione", "Italia" }, { "type", 2 } }) });
    // The same name comes back twice, once as beach and once as surf spot. The surf spot row has
    // no nation, and the expected NULL fixes that.
    add("sea beach and spot", NameSearch::Sea, it, "Rimini", 2, 2,
        { r({ { "nome", "Rimini" }, { "provincia", "Rimini" }, { "nazione", "Italia" },
              { "type", 1 } }),
            r({ { "nome", "Rimini" }, { "provincia", "Rimini" }, { "nazione", QVariant() },
                { "type", 3 } }) });
    add("sea sector en", NameSearch::Sea, en, "Venezia", 1, 40,
        { r({ { "nome", "Golfo di Venezia" }, { "nazione", "Italy" }, { "type", 2 } }) });
    add("sea foreign beach en", NameSearch::Sea, en, "Nice", 1, 40,
        { r({ { "nome", "Nice" }, { "provincia", QVariant() }, { "nazione", "France" },
            { "type", 1 } }) });

    add("snow", NameSearch::Snow, it, "Cortina", 1, 1,
        { r({ { "nome", "Cortina d'Ampezzo" }, { "provincia", "Belluno" }, { "nazione", "Italia" },
            { "type", 4 } }) });
    add("snow en", NameSearch::Snow, en, "Garmisch", 1, 1,
        { r({ { "nome", "Garmisch-Classic" }, { "provincia", QVariant() },
            { "nazione", "Germany" } }) });

    // Code and name come back joined in nome, with neither province nor nation. The search for
    // "A1" must give that one road alone.
    add("road by code", NameSearch::Roads, it, "A1", 1, 1,
        { r({ { "nome", "A1 Autostrada del Sole (Milano-Napoli)" }, { "provincia", QVariant() },
            { "nazione", QVariant() }, { "type", 5 } }) });
    // The answer shows the code as it is stored, in capitals, whatever the case of the text typed.
    add("road by code, small letters", NameSearch::Roads, it, "ss106", 1, 1,
        { r({ { "nome", "SS106 Jonica" } }) });
    // "Via" matches the name column on its own, although the row returned starts with the code
    // "SS1".
    add("road by name", NameSearch::Roads, it, "Via", 3, 20,
        { r({ { "nome", "SS1 Via Aurelia" } }) });
    // For sections and toll booths the key provincia carries a line that names the road they
    // belong to, and not a province.
    add("road sections and booths", NameSearch::Roads, en, "Bolzano", 3, 20,
        { r({ { "nome", "Bolzano Nord" },
              { "provincia", "Casello della A22 Autostrada del Brennero (Brennero-Modena)" },
              { "type", 7 } }),
            r({ { "nome", "Bolzano - Trento" },
                { "provincia", "Tratto della A22 Autostrada del Brennero (Brennero-Modena)" },
                { "type", 6 } }) });

    // User reports belong to municipalities: the sea sectors' hosts are left out.
    add("webcams and reports", NameSearch::WebcamsAndReports, it, "Cortina", 2, 5,
        { r({ { "nome", "Cortina d'Ampezzo" }, { "type", 8 }, { "provincia", "Belluno" } }),
            r({ { "nome", "Cortina d'Ampezzo" }, { "type", 9 } }) });
    add("webcams abroad", NameSearch::WebcamsAndReports, it, "Nizza", 1, 5,
        { r({ { "nome", "Nizza" }, { "type", 8 }, { "provincia", QVariant() },
            { "nazione", "Francia" } }) });
    // The sector's host is a row of localita too, but it is not a municipality and must not be
    // offered for reports.
    add("reports skip sea hosts", NameSearch::WebcamsAndReports, it, "Mar Ligure", 0, 0, {});
    // The limit is 50 here, half of that of the city search. Rows of type 0 belong to the city
    // search and may not appear.
    add("reports limit en", NameSearch::WebcamsAndReports, en, "Sa", 50, 50,
        { r({ { "type", 9 }, { "nazione", "Italy" } }) }, { r({ { "type", 0 } }) });

    // --- locality picker ---------------------------------------------------
    add("picker apostrophe", NameSearch::ItalianLocalities, it, "Sauze d'", 1, 1,
        { r({ { "lid", 1259 }, { "nome", "Sauze d'Oulx" }, { "provincia", "Torino" },
            { "nazione", "Italia" } }) });
    // The lower bound is 0, so the row passes with or without an Italian match; what counts is
    // that Munich's Italian name, which starts with the same word, stays out.
    add("picker only Italy", NameSearch::ItalianLocalities, it, "Monaco", 0, 50, {},
        { r({ { "nome", "Monaco di Baviera" } }) });
    add("picker no sea host", NameSearch::ItalianLocalities, it, "Golfo di", 0, 0, {});
    // Pins the picker's limit of 50 in the same way as the city limit above.
    add("picker limit", NameSearch::ItalianLocalities, it, "Ca", 50, 50, {});
    add("picker en", NameSearch::ItalianLocalities, en, "Flor", 1, 5,
        { r({ { "nome", "Florence" }, { "provincia", "Firenze" }, { "nazione", "Italy" } }) });
}

void TestStatements::nameSearch()
{
    QFETCH(int, query);
    QFETCH(bool, english);
    QFETCH(QString, text);
    QFETCH(int, least);
    QFETCH(int, most);
    QFETCH(Rows, present);
    QFETCH(Rows, absent);

    // A new object for each row, so no connection or kept statement is carried over from the row
    // before.
    NameSearch search;
    const QVariantList rows = search.search(NameSearch::Query(query), text, english);
    QVERIFY2(rows.size() >= least && rows.size() <= most, qPrintable(QString::number(rows.size())));
    // The picker calls the id "lid" where the other searches call it "id". Both lists are written
    // in alphabetical order, since that is how the keys of a map come back.
    const QStringList keys = query == NameSearch::ItalianLocalities
        ? QStringList { "lid", "nazione", "nome", "provincia", "type" }
        : QStringList { "id", "nazione", "nome", "provincia", "type" };
    for (const QVariant &row : rows) {
        QCOMPARE(row.toMap().keys(), keys);
        QVERIFY2(!row.toMap().value("nome").toString().isEmpty(), qPrintable(showRow(row.toMap())));
    }
    for (const QVariant &want : present) {
        const bool found = std::any_of(rows.begin(), rows.end(),
            [&](const QVariant &row) { return rowMatches(row.toMap(), want.toMap()); });
        QVERIFY2(found, qPrintable(showRow(want.toMap())));
    }
    for (const QVariant &unwanted : absent) {
        for (const QVariant &row : rows)
            QVERIFY2(!rowMatches(row.toMap(), unwanted.toMap()), qPrintable(showRow(row.toMap())));
    }
}

// Pairs every query with both languages, so a query added to the enum is compared without a new
// entry in a list of rows.
void TestStatements::nameSearchAnswersAsWithoutRanges_data()
{
    QTest::addColumn<int>("query");
    QTest::addColumn<bool>("english");
    // Indexed by the query's number, so the names must follow the order of the enum, with one
    // entry for each value below kQueryCount.
    const char *const names[]
        = { "cities", "sea", "snow", "roads", "webcams and reports", "picker" };
    for (int query = 0; query < NameSearch::kQueryCount; ++query) {
        for (const bool english : { false, true }) {
            QTest::addRow("%s %s", names[query], english ? "en" : "it") << query << english;
        }
    }
}

// The ranges that the statements state on their name indexes change no
// answer: each statement gives the rows, in the order, of the same statement
// without them, which SQLite answers by reading and sorting every match.
// The texts are prefixes of many and of few names, in small letters and
// capitals, with wildcards, an apostrophe and letters beyond ASCII (which
// LIKE compares exactly).
void TestStatements::nameSearchAnswersAsWithoutRanges()
{
    QFETCH(int, query);
    QFETCH(bool, english);
    const QString sql = NameSearch::statement(NameSearch::Query(query), english);
    // Takes the range conditions out of a copy of the statement. "x >= ?1 AND x < ?2 AND x LIKE
    // ?3" becomes "x LIKE ?3". The back reference \1 demands the same column in all three places,
    // so conditions on different columns are never merged. The parameter that is left keeps its
    // number, so the same argument list fits both statements.
    QString plain = sql;
    plain.replace(
        QRegularExpression(QStringLiteral(R"((\S+) >= \?1 AND \1 < \?2 AND \1 LIKE (\?\d))")),
        QStringLiteral("\\1 LIKE \\2"));
    // In SQLite a unary plus before a column keeps that term from using an index and does not
    // change the value compared. Without it the plain statement may be planned freely.
    plain.replace(QLatin1String("+l.nid"), QLatin1String("l.nid"));
    // Guards the rewriting: if the statements were worded differently the pattern would not match,
    // and the test would compare ranges with ranges and prove nothing.
    QVERIFY2(!plain.contains(QLatin1String("?1")) && !plain.contains(QLatin1String("?2")),
        qPrintable(plain));

    // Texts such as "_a" and "%o" start with a wildcard, so there is no fixed first letter from
    // which to form a range. The last entry holds a quote and SQL words, which as a bound argument
    // are only letters to look for.
    QStringList texts { "S", "Sa", "Sant", "Sant'", "San G", "SAN", "sAnT", "sa", "ss", "A1", "a1",
        "Ca", "Mo", "Ro", "Val", "Bolzano", "Cortina", "Tirreno", "Golfo", "Sauze d'", "_a", "%o",
        "S_n", "%", "z", "Zz", "St. ", "x' OR 1=1 --" };
    texts << QString::fromUtf8("É") << QString::fromUtf8("Ö") << QString::fromUtf8("Città");
    // Single letters match the most names, so this is where the limits cut the list and a
    // different order would show.
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        texts << QString(QLatin1Char(letter));

    // The plain statement runs on a connection of its own, while the search uses the one it keeps.
    auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
    QVERIFY(db);
    NameSearch search;
    for (const QString &text : std::as_const(texts)) {
        const auto want = db->executeQueryArguments(plain, NameSearch::arguments(text));
        QVERIFY(want);
        const QVariantList got = search.search(NameSearch::Query(query), text, english);
        // Equal sizes come first, so the loop can use one index for both lists.
        QCOMPARE(got.size(), want->size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            // Compares whole rows at the same position, so a different order fails as much as a
            // different row.
            QVERIFY2(got.at(i).toMap() == want->at(i),
                qPrintable(QStringLiteral("'%1' row %2: %3 where %4 was expected")
                               .arg(text)
                               .arg(i)
                               .arg(showRow(got.at(i).toMap()), showRow(want->at(i)))));
        }
    }
}

void TestStatements::nameSearchWalksNameIndexes_data()
{
    QTest::addColumn<int>("query");
    QTest::addColumn<bool>("english");
    // Every index listed must appear in the plan with both a lower and an upper bound; a plan that
    // uses only some of them fails.
    QTest::addColumn<QStringList>("indexes"); // each walked over a range of names

    QTest::newRow("cities it") << int(NameSearch::Cities) << false
                               << QStringList { "localita_nome" };
    QTest::newRow("cities en") << int(NameSearch::Cities) << true
                               << QStringList { "localita_nome_eng" };
    // The beach arm has an index of its own on the name, apart from the one for all localities,
    // and the surf spots have theirs. The sectors are matched anywhere in the name, so no range is
    // expected for them.
    QTest::newRow("sea it") << int(NameSearch::Sea) << false
                            << QStringList { "localita_nome_mare", "surf_spot_nome" };
    QTest::newRow("sea en") << int(NameSearch::Sea) << true
                            << QStringList { "localita_nome_eng_mare", "surf_spot_nome" };
    QTest::newRow("snow it") << int(NameSearch::Snow) << false << QStringList { "neve_nome" };
    QTest::newRow("snow en") << int(NameSearch::Snow) << true << QStringList { "neve_nome" };
    // Four indexes for the ways to find something on the roads: by the road's name, by its code,
    // by section and by toll booth.
    QTest::newRow("roads") << int(NameSearch::Roads) << false
                           << QStringList { "strade_nome", "strade_sigla", "tratti_nome",
                                  "caselli_nome" };
    // Webcam places and user reports both read localita, but through different indexes, so both
    // have to show up.
    QTest::newRow("webcams and reports it")
        << int(NameSearch::WebcamsAndReports) << false
        << QStringList { "localita_nome_webcam", "localita_nome" };
    QTest::newRow("webcams and reports en")
        << int(NameSearch::WebcamsAndReports) << true
        << QStringList { "localita_nome_eng_webcam", "localita_nome_eng" };
    QTest::newRow("picker it") << int(NameSearch::ItalianLocalities) << false
                               << QStringList { "localita_nome" };
    QTest::newRow("picker en") << int(NameSearch::ItalianLocalities) << true
                               << QStringList { "localita_nome_eng" };
}

// Each arm over localities walks a name index in the answer's order and
// stops at the limit: no full read of the table, no walk of Italy through
// the nation index, and no sort of its matches. A sort is left only to the
// arms over the few dozen sea sectors (a name containing the text) and roads
// (a code and a name joined).
void TestStatements::nameSearchWalksNameIndexes()
{
    QFETCH(int, query);
    QFETCH(bool, english);
    QFETCH(QStringList, indexes);

    auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
    QVERIFY(db);
    db->setKeepsStatements(true); // planned as the search's connection plans
    const auto plan = db->executeQueryArguments(QStringLiteral("EXPLAIN QUERY PLAN ")
            + NameSearch::statement(NameSearch::Query(query), english),
        NameSearch::arguments(QStringLiteral("S")));
    QVERIFY(plan);
    // SQLite gives each plan step the id of its parent. Grouping by parent keeps the steps of one
    // arm together, so a sort is held only against the tables read beside it and not against
    // another arm of the UNION.
    QMap<int, QStringList> steps; // by the step they belong to
    QString text;
    for (const QueryRow &row : *plan) {
        steps[row.value("parent").toInt()] << row.value("detail").toString();
        text += row.value("detail").toString() + QLatin1Char('\n');
    }
    for (const QString &index : std::as_const(indexes)) {
        // Matches for example "USING INDEX localita_nome (nome>? AND nome<?)". The blank and
        // bracket after the name keep localita_nome from being satisfied by localita_nome_mare,
        // and \2 asks for both bounds on the same column.
        const QRegularExpression walk(
            QStringLiteral(R"(USING (COVERING )?INDEX %1 \((\w+)>\? AND \2<\?\))").arg(index));
        QVERIFY2(walk.match(text).hasMatch(), qPrintable(index + QLatin1String(":\n") + text));
    }
    // The multiline option lets ^ match at the start of each step, and \b stops the alias l from
    // matching a longer name that starts with the same letter.
    QVERIFY2(!text.contains(QRegularExpression(
                 QStringLiteral("^SCAN l\\b"), QRegularExpression::MultilineOption)),
        qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("localita_nid")), qPrintable(text));
    // The lookahead lets through a fetch of a single locality by its id, as needed to read the
    // host of a sector or a resort. Every other read of l counts as a walk.
    const QRegularExpression readsLocalities(
        QStringLiteral("^(SCAN|SEARCH) l (?!USING INTEGER PRIMARY KEY)"));
    for (const QStringList &siblings : std::as_const(steps)) {
        // Arms without a sort are fine however they read localities, so they are skipped here; the
        // checks above have already ruled out a full scan.
        if (!siblings.contains(QLatin1String("USE TEMP B-TREE FOR ORDER BY")))
            continue;
        for (const QString &step : siblings)
            QVERIFY2(!readsLocalities.match(step).hasMatch(), qPrintable(text));
    }
}

void TestStatements::groupByNeedsQualifiedColumn_data()
{
    // Grouping by a bare "rid" or "pid" over a join of two tables that both
    // have that column is ambiguous to SQLite, which refuses to prepare the
    // statement; the browse statements above name the table ("GROUP BY l.rid").
    QTest::addColumn<QString>("sql");
    QTest::newRow("regions with ski resorts")
        << "SELECT l.rid as rid, r.nome as nome FROM neve AS s, localita AS l, regioni as r WHERE "
           "s.lid = l.lid AND l.nid = "
           "'IT' AND l.rid = r.rid GROUP BY rid ORDER BY nome";
    QTest::newRow("provinces with ski resorts")
        << "SELECT l.pid as pid, p.nome as nome FROM neve AS s, localita AS l, province as p WHERE "
           "s.lid = l.lid AND l.rid = "
           "'04' AND l.pid = p.pid GROUP BY pid ORDER BY nome";
    QTest::newRow("regions with beaches, sectors and spots")
        << "SELECT null as lid, l.rid as rid, r.nome as nome, null as type FROM localita as l, "
           "regioni as r WHERE mare = 1 "
           "AND l.nid = 'IT' AND l.rid = r.rid GROUP BY rid UNION SELECT m.mid as lid, 'zzz' as "
           "rid, m.nome as nome, 2 as "
           "type FROM localita as l, mari as m, regioni as r WHERE m.lid = l.lid AND l.nid = 'IT' "
           "AND l.rid = 'SEA' UNION "
           "SELECT null as lid, l.rid as rid, r.nome as nome, null as type FROM localita as l, "
           "surf_spot as s, regioni as r "
           "WHERE l.lid = s.lid AND l.nid = 'IT' AND r.rid = l.rid GROUP BY rid ORDER BY rid ASC, "
           "nome ASC";
    QTest::newRow("provinces with beaches, sectors and spots")
        << "SELECT l.pid as pid, p.nome as nome FROM localita as l, province as p WHERE mare = 1 "
           "AND l.rid = '12' AND "
           "l.pid = p.pid GROUP BY pid UNION SELECT l.pid as pid, p.nome as nome FROM localita as "
           "l, mari as m, province as "
           "p WHERE m.lid = l.lid AND l.rid = '12' AND l.pid = p.pid GROUP BY pid UNION SELECT "
           "l.pid as pid, p.nome as nome "
           "FROM localita as l, surf_spot as s, province as p WHERE l.lid = s.lid AND l.rid = '12' "
           "AND l.pid = p.pid GROUP "
           "BY pid ORDER BY nome ASC";
}

// Runs each statement twice, first as written, which must fail, then with the table named in every
// GROUP BY, which must work. The second run shows that the bare column is the only cause, and that
// the failure did not come from a database that would not open.
void TestStatements::groupByNeedsQualifiedColumn()
{
    QFETCH(QString, sql);
    QVERIFY(!run(sql).has_value());
    QVERIFY(run(QString(sql)
                    .replace(QLatin1String("GROUP BY rid"), QLatin1String("GROUP BY l.rid"))
                    .replace(QLatin1String("GROUP BY pid"), QLatin1String("GROUP BY l.pid")))
                .has_value());
}

// Follows one list of favourites through adding, replacing, reading and deleting on a single
// connection. The steps build on each other, so a row added near the top changes the counts and
// positions checked further down.
void TestStatements::favourites()
{
    auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
    QVERIFY(db);
    // REPLACE acts on the primary key, the pair (id, type). The same id with another type is a new
    // favourite, so Rome as place 0 and Rome as webcam 8 stay side by side.
    const QString add = "INSERT OR REPLACE INTO preferiti (id, type, lastView, nome, pid, nid) "
                        "VALUES (?, ?, ?, ?, ?, ?)";
    const QString count = "SELECT count(*) as tot FROM preferiti;";

    // Starts from the empty table of the shipped file; the counts below rely on that.
    QCOMPARE(db->executeQuery(count)->first().value("tot").toInt(), 0);
    QVERIFY(db->executeNonQuery(add, { 58091, 0, 1700000000, "Roma", "RM", "IT" }));
    QVERIFY(db->executeNonQuery(add, { 58091, 8, 1700000100, "Roma", "RM", "IT" }));
    // A place abroad has no province, so the marker is bound to store NULL, which is read back
    // with Sqlite::isNull further down.
    QVERIFY(db->executeNonQuery(
        add, { 3867714, 0, 1700000200, "Monaco di Baviera", Sqlite::nullMarker(), "DE" }));
    // A road belongs to no province or nation and is stored with empty texts, which match no code
    // in the joins below.
    QVERIFY(db->executeNonQuery(add, { 400001, 5, 1700000300, "A1 Autostrada del Sole", "", "" }));
    // Showing a favourite again replaces its row; a time past 2038 keeps all its bits.
    QVERIFY(db->executeNonQuery(add, { 58091, 0, qlonglong(4102444800), "Roma", "RM", "IT" }));
    // Five inserts, of which the last replaced the first, leave four rows. The time 4102444800
    // lies above 2147483647, the largest 32-bit value, so a narrowed integer would come back
    // changed.
    QCOMPARE(db->executeQuery(count)->first().value("tot").toInt(), 4);
    QCOMPARE(db->executeQuery(
                   "SELECT typeof(lastView) as t FROM preferiti WHERE id = 58091 AND type = 0")
                 ->first()
                 .value("t"),
        QVariant("integer"));

    // The newest favourite is Rome as type 0, since its replaced time is later than 1700000300,
    // the highest of the others.
    const auto last
        = db->executeQuery("SELECT * FROM preferiti ORDER BY lastView DESC LIMIT 0, 1;");
    QCOMPARE(last->size(), 1);
    QCOMPARE(last->first().value("id").toInt(), 58091);
    QCOMPARE(last->first().value("type").toInt(), 0);
    QCOMPARE(last->first().value("lastView").toLongLong(), 4102444800LL);

    const auto current
        = db->executeQuery("SELECT * FROM preferiti WHERE id = ? AND type = ?", { 3867714, 0 });
    QCOMPARE(current->size(), 1);
    QVERIFY(Sqlite::isNull(current->first().value("pid")));

    // LEFT JOIN keeps favourites whose province or nation code finds no match; inner joins would
    // drop the road and the place in Germany from the list.
    const QString listIt = "SELECT p.id as id, p.type as type, p.nome as nome, pr.nome as "
                           "provincia, n.nome as nazione FROM "
                           "preferiti as p LEFT JOIN province as pr ON pr.pid = p.pid LEFT JOIN "
                           "nazioni as n ON n.nid = "
                           "p.nid ORDER BY nome, type ASC";
    // Only the nation's name changes here. The favourite's own name is read from preferiti, and
    // provinces have a single name.
    const QString listEn = "SELECT p.id as id, p.type as type, p.nome as nome, pr.nome as "
                           "provincia, n.nome_eng as nazione "
                           "FROM preferiti as p LEFT JOIN province as pr ON pr.pid = p.pid LEFT "
                           "JOIN nazioni as n ON n.nid = "
                           "p.nid ORDER BY nome, type ASC";
    const auto it = db->executeQuery(listIt);
    QCOMPARE(it->size(), 4);
    // The text lists the keys in alphabetical order and writes NULL for a missing value, so one
    // comparison checks the whole row. The positions follow the sort by name and then by type,
    // which puts Rome as type 0 before Rome as type 8.
    QCOMPARE(showRow(it->at(0)),
        QStringLiteral(
            "id=400001, nazione=NULL, nome=A1 Autostrada del Sole, provincia=NULL, type=5"));
    QCOMPARE(showRow(it->at(1)),
        QStringLiteral(
            "id=3867714, nazione=Germania, nome=Monaco di Baviera, provincia=NULL, type=0"));
    QCOMPARE(showRow(it->at(2)),
        QStringLiteral("id=58091, nazione=Italia, nome=Roma, provincia=Roma, type=0"));
    QCOMPARE(showRow(it->at(3)),
        QStringLiteral("id=58091, nazione=Italia, nome=Roma, provincia=Roma, type=8"));
    const auto en = db->executeQuery(listEn);
    QCOMPARE(en->size(), 4);
    QCOMPARE(en->at(1).value("nazione").toString(), QStringLiteral("Germany"));
    QCOMPARE(
        en->at(2).value("nome").toString(), QStringLiteral("Roma")); // saved names stay as saved

    // Both parts of the key are given, so Rome as type 0 stays and the count falls from 4 to 3.
    QVERIFY(db->executeNonQuery("DELETE FROM preferiti WHERE id = ? AND type = ?", { 58091, 8 }));
    QCOMPARE(db->executeQuery(count)->first().value("tot").toInt(), 3);
    // Deleting a favourite that is already gone still succeeds and changes nothing.
    QVERIFY(db->executeNonQuery("DELETE FROM preferiti WHERE id = ? AND type = ?", { 58091, 8 }));
    QCOMPARE(db->executeQuery(count)->first().value("tot").toInt(), 3);
}

// The search keeps one connection with its statements between searches,
// and opens the working copy again once a new file has been put in its
// place, as the database refresh does at launch (a rename over it).
void TestStatements::nameSearchFollowsAReplacedDatabase()
{
    NameSearch search;
    // No shipped place has this name, so the empty answer shows that the row found at the end
    // comes from the new file.
    QVERIFY(search.search(NameSearch::Cities, QStringLiteral("Zzyzx"), false).isEmpty());
    // A plain pointer to a connection that belongs to the search. It is used only up to the next
    // search after the file is replaced, because that search may let go of the old connection.
    Sqlite *kept = search.connection();
    QVERIFY(kept);
    QVERIFY(!search.search(NameSearch::Cities, QStringLiteral("Roma"), false).isEmpty());
    QVERIFY(!search.search(NameSearch::Snow, QStringLiteral("Cortina"), false).isEmpty());
    QCOMPARE(search.connection(), kept);
    // Three searches but two statements: both city searches are in Italian and share one, and the
    // snow search adds the second.
    QCOMPARE(kept->keptStatementCount(), 2);

    const QString working = workingCopy();
    // Placed beside the working copy, so the rename stays within one directory and one file
    // system.
    const QString fresh = working + QStringLiteral(".new");
    QVERIFY(QFile::copy(working, fresh));
    QVERIFY(QFile::setPermissions(fresh, QFile::ReadOwner | QFile::WriteOwner));
    {
        // The inner block closes this connection before the file is moved into place, so the new
        // row is fully written and nothing still holds the file under its old name.
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db.new"));
        QVERIFY(db);
        QVERIFY(db->executeNonQuery(QStringLiteral(
            "INSERT INTO localita (lid, nome, nome_eng, pid, rid, nid) VALUES (99999, 'Zzyzx', "
            "'Zzyzx', 'RM', '12', 'IT')")));
    }
    // Puts the new file at the working path while the search still has the earlier one open, which
    // is the situation it has to notice.
    QVERIFY(NSFileManager::defaultManager()->replaceItemAtPathWithItemAtPathError(working, fresh));
    // The kept connection must see that its path now leads to another file. Nothing has been
    // reopened yet at this point.
    QVERIFY(kept->fileReplaced());

    // The same text that found nothing at the start must now find the one new row, which needs a
    // connection opened again on the new file.
    const QVariantList found = search.search(NameSearch::Cities, QStringLiteral("Zzyzx"), false);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().toMap().value("id").toInt(), 99999);
    QVERIFY(search.connection());
    // Asks the search for its connection again instead of using the earlier pointer, which may no
    // longer be valid.
    QVERIFY(!search.connection()->fileReplaced());
}

// Runs with a QCoreApplication and no display. As in the schema test, the moc output is included
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
