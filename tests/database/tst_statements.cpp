// Every statement the application runs on the location database, in its
// Italian and English forms, prepared and run through Sqlite on a working copy
// of the shipped tavrelo.db, with real codes and known answers.
#include "PlatformHome.h"
#include "RowMatch.h"
#include "Sqlite.h"

#include <QtTest>

using Rows = QVariantList; // of QVariantMap: each a subset that some row must match

class TestStatements : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void statement_data();
    void statement();
    void groupByNeedsQualifiedColumn_data();
    void groupByNeedsQualifiedColumn();
    void favourites();

private:
    std::optional<QueryResult> run(const QString &sql, const QVariantList &args = {})
    {
        auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
        return db ? db->executeQuery(sql, args) : std::nullopt;
    }

    QTemporaryDir m_home;
};

void TestStatements::initTestCase()
{
    QVERIFY(m_home.isValid());
    PlatformHome::setPath(m_home.path());
    const QString shipped
        = QDir(qEnvironmentVariable("TAVRELO_BUNDLE")).filePath(QStringLiteral("tavrelo.db"));
    const QString working
        = QDir(PlatformHome::documentsPath()).filePath(QStringLiteral("tavrelo.db"));
    QVERIFY(QDir().mkpath(PlatformHome::documentsPath()));
    QVERIFY2(QFile::copy(shipped, working), qPrintable(shipped));
    QVERIFY(QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner));
}

void TestStatements::cleanupTestCase()
{
    PlatformHome::setPath(QString());
}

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
    const QString provinces = "SELECT * FROM province WHERE rid = '%@' ORDER BY nome ASC;";
    add("browse regions", regions, none, {}, { "rid", "nome" }, 20, 20,
        { r({ { "rid", "12" }, { "nome", "Lazio" } }) });
    add("browse provinces of Lazio", provinces, "12", {}, { "pid", "rid", "nome" }, 5, 5,
        { r({ { "pid", "RM" }, { "rid", "12" }, { "nome", "Roma" } }) });
    add("browse provinces of Sardinia", provinces, "20", {}, { "pid", "rid", "nome" }, 5, 5,
        { r({ { "pid", "SU" }, { "nome", "Sud Sardegna" } }) });

    const QString provinceIt
        = "SELECT lid, nome, 0 as type FROM localita WHERE pid = '%@' ORDER BY nome ASC;";
    add("cat1 province localities it", provinceIt, "RM", {}, location, 121, 121,
        { r({ { "lid", 58091 }, { "nome", "Roma" }, { "type", 0 } }),
            r({ { "nome", "Fiumicino" } }) });
    add("cat1 province localities en",
        "SELECT lid, nome_eng as nome, 0 as type FROM localita WHERE pid = '%@' ORDER BY nome_eng "
        "ASC;",
        "RM", {}, location, 121, 121, { r({ { "lid", 58091 }, { "nome", "Rome" } }) });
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
    add("cat2 small nation",
        "SELECT lid, nome, 0 as type FROM localita WHERE nid = '%@' ORDER BY nome ASC;", "SM", {},
        location, 1, 20, { r({ { "nome", "San Marino" } }) });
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
    const QString seaNationIt = "SELECT l.lid as lid, l.nome as nome, 1 as type FROM localita as l "
                                "WHERE l.mare = 1 AND l.nid = '%@' UNION SELECT "
                                "m.mid as lid, m.nome as nome, 2 as type FROM localita as l, mari "
                                "as m WHERE m.lid = l.lid AND l.nid = '%@' UNION "
                                "SELECT s.sid as lid, s.nome as nome, 3 as type FROM localita as "
                                "l, surf_spot as s WHERE l.lid = s.lid AND l.nid = "
                                "'%@' ORDER BY nome ASC";
    add("cat3 nation it", seaNationIt, "FR", {}, location, 3, 20,
        { r({ { "nome", "Nizza" }, { "type", 1 } }) });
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
    const QString seaProvinceIt
        = "SELECT l.lid as lid, l.nome as nome, 1 as type FROM localita as l "
          "WHERE mare = 1 AND l.pid = '%@' UNION SELECT m.mid as lid, m.nome as "
          "nome, 2 as type FROM localita as l, mari as m WHERE m.lid = l.lid AND "
          "l.pid = '%@' UNION SELECT s.sid as lid, s.nome as nome, 3 as type FROM "
          "localita as l, surf_spot as s WHERE l.lid = s.lid AND l.pid = '%@' "
          "ORDER BY nome ASC";
    add("cat3 province it", seaProvinceIt, "RM", {}, location, 4, 10,
        { r({ { "nome", "Santa Marinella" }, { "type", 1 } }),
            r({ { "nome", "Fregene" }, { "type", 3 } }),
            r({ { "nome", "Ostia" }, { "type", 3 } }) });
    add("cat3 province en",
        QString(seaProvinceIt).replace("l.nome as nome, 1", "l.nome_eng as nome, 1"), "VE", {},
        location, 4, 10, { r({ { "nome", "Jesolo" }, { "type", 1 } }) });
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
    add("cat4 nations it",
        "SELECT l.nid, n.nome FROM neve AS s, localita AS l, nazioni AS n WHERE s.lid = l.lid AND "
        "l.nid = n.nid GROUP BY "
        "n.nid\tORDER BY n.nome",
        none, {}, { "nid", "nome" }, 2, 10,
        { r({ { "nid", "IT" }, { "nome", "Italia" } }),
            r({ { "nid", "DE" }, { "nome", "Germania" } }) });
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
    add("cat6 province it", webcamProvinceIt, "RM", {}, location, 122, 122,
        { r({ { "lid", 58091 }, { "nome", "Roma" }, { "type", 8 } }),
            r({ { "lid", 58091 }, { "type", 9 } }), r({ { "nome", "Fiumicino" }, { "type", 9 } }) },
        { r({ { "nome", "Fiumicino" }, { "type", 8 } }) });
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

    // --- search tab, scoped name search ------------------------------------
    const QString cityIt = "SELECT l.lid as id, l.nome as nome, p.nome as provincia, n.nome as "
                           "nazione, 0 as type FROM localita as l LEFT JOIN "
                           "province as p ON p.pid = l.pid JOIN nazioni as n ON n.nid = l.nid "
                           "WHERE l.rid IS NOT NULL AND l.rid <> 'SEA' AND "
                           "l.nome LIKE ? ORDER BY nome ASC LIMIT 0, 100";
    const QString cityEn = "SELECT l.lid as id, l.nome_eng as nome, p.nome as provincia, "
                           "n.nome_eng as nazione, 0 as type FROM localita as l "
                           "LEFT JOIN province as p ON p.pid = l.pid JOIN nazioni as n ON n.nid = "
                           "l.nid WHERE l.rid IS NOT NULL AND l.rid <> "
                           "'SEA' AND l.nome_eng LIKE ? ORDER BY nome ASC LIMIT 0, 100";
    add("city search it", cityIt, none, { "Roma%" }, place, 1, 100,
        { r({ { "id", 58091 }, { "nome", "Roma" }, { "provincia", "Roma" }, { "nazione", "Italia" },
            { "type", 0 } }) });
    add("city search en", cityEn, none, { "Rome%" }, place, 1, 100,
        { r({ { "id", 58091 }, { "nome", "Rome" }, { "provincia", "Roma" },
            { "nazione", "Italy" } }) });
    add("city search ignores ASCII case", cityIt, none, { "rOMA%" }, place, 1, 100,
        { r({ { "id", 58091 } }) });
    add("city search abroad", cityIt, none, { "Monaco di%" }, place, 1, 5,
        { r({ { "nome", "Monaco di Baviera" }, { "provincia", QVariant() },
            { "nazione", "Germania" } }) });
    add("city search apostrophe", cityIt, none, { "Sauze d'%" }, place, 1, 1,
        { r({ { "nome", "Sauze d'Oulx" }, { "provincia", "Torino" } }) });
    add("city search never finds a sea sector", cityIt, none, { "Mar Ligure%" }, place, 0, 0, {});
    add("city search never finds a gulf", cityEn, none, { "Golfo di%" }, place, 0, 0, {});
    add("city search limit", cityIt, none, { "San%" }, place, 100, 100, {});

    const QString seaIt
        = "SELECT l.lid as id, l.nome as nome, p.nome as provincia, n.nome as nazione, 1 as type "
          "FROM localita as l LEFT JOIN "
          "province as p ON p.pid = l.pid LEFT JOIN nazioni as n ON n.nid = l.nid WHERE l.mare = 1 "
          "AND l.nome LIKE ? UNION "
          "SELECT m.mid as id, m.nome as nome, null as provincia, n.nome as nazione, 2 as type "
          "FROM mari as m JOIN localita as "
          "l ON l.lid = m.lid JOIN nazioni as n ON n.nid = l.nid WHERE m.nome LIKE ? UNION SELECT "
          "s.sid as id, s.nome as nome, "
          "p.nome as provincia, null as nazione, 3 as type FROM surf_spot as s JOIN localita as l "
          "ON l.lid = s.lid JOIN "
          "province as p ON p.pid = l.pid WHERE s.nome LIKE ? ORDER BY nome ASC LIMIT 0, 40";
    const QString seaEn
        = QString(seaIt)
              .replace("l.nome as nome, p.nome as provincia, n.nome as nazione, 1",
                  "l.nome_eng as nome, p.nome as provincia, n.nome_eng as nazione, 1")
              .replace("l.mare = 1 AND l.nome LIKE", "l.mare = 1 AND l.nome_eng LIKE")
              .replace("null as provincia, n.nome as nazione, 2",
                  "null as provincia, n.nome_eng as nazione, 2");
    add("sea search sectors anywhere in the name", seaIt, none,
        { "Tirreno%", "%Tirreno%", "Tirreno%" }, place, 3, 3,
        { r({ { "nome", "Mar Tirreno centrale" }, { "provincia", QVariant() },
            { "nazione", "Italia" }, { "type", 2 } }) });
    add("sea search beach and spot", seaIt, none, { "Rimini%", "%Rimini%", "Rimini%" }, place, 2, 2,
        { r({ { "nome", "Rimini" }, { "provincia", "Rimini" }, { "nazione", "Italia" },
              { "type", 1 } }),
            r({ { "nome", "Rimini" }, { "provincia", "Rimini" }, { "nazione", QVariant() },
                { "type", 3 } }) });
    add("sea search en", seaEn, none, { "Venice%", "%Venezia%", "Venice%" }, place, 1, 40,
        { r({ { "nome", "Golfo di Venezia" }, { "nazione", "Italy" }, { "type", 2 } }) });
    add("sea search foreign beach", seaEn, none, { "Nice%", "%Nice%", "Nice%" }, place, 1, 40,
        { r({ { "nome", "Nice" }, { "provincia", QVariant() }, { "nazione", "France" },
            { "type", 1 } }) });

    const QString snowIt = "SELECT s.lid as id, s.nome as nome, p.nome as provincia, n.nome as "
                           "nazione, 4 as type FROM neve as s JOIN localita "
                           "as l ON l.lid = s.lid LEFT JOIN province as p ON p.pid = l.pid JOIN "
                           "nazioni as n ON n.nid = l.nid WHERE s.nome LIKE "
                           "? ORDER BY nome ASC LIMIT 0, 40";
    add("snow search", snowIt, none, { "Cortina%" }, place, 1, 1,
        { r({ { "nome", "Cortina d'Ampezzo" }, { "provincia", "Belluno" }, { "nazione", "Italia" },
            { "type", 4 } }) });
    add("snow search en", QString(snowIt).replace("n.nome as nazione", "n.nome_eng as nazione"),
        none, { "Garmisch%" }, place, 1, 1,
        { r({ { "nome", "Garmisch-Classic" }, { "provincia", QVariant() },
            { "nazione", "Germany" } }) });

    const QString roads = "SELECT id, sigla || ' ' || nome as nome, null as provincia, null as "
                          "nazione, 5 as type FROM strade WHERE nome LIKE ? "
                          "OR sigla LIKE ? UNION SELECT t.id as id, t.nome as nome, 'Tratto della "
                          "' || s.sigla || ' ' || s.nome as provincia, "
                          "null as nazione, 6 as type FROM tratti as t JOIN strade as s ON s.id = "
                          "t.idstrada WHERE t.nome LIKE ? UNION SELECT "
                          "c.id as id, c.nome as nome, 'Casello della ' || s.sigla || ' ' || "
                          "s.nome as provincia, null as nazione, 7 as type "
                          "FROM caselli as c JOIN strade as s ON s.id = c.idstrada WHERE c.nome "
                          "LIKE ? ORDER BY nome ASC LIMIT 0, 20";
    add("road search by code", roads, none, { "A1%", "A1", "A1%", "A1%" }, place, 1, 1,
        { r({ { "nome", "A1 Autostrada del Sole (Milano-Napoli)" }, { "provincia", QVariant() },
            { "nazione", QVariant() }, { "type", 5 } }) });
    add("road search by code, small letters", roads, none,
        { "ss106%", "ss106", "ss106%", "ss106%" }, place, 1, 1,
        { r({ { "nome", "SS106 Jonica" } }) });
    add("road search by name", roads, none, { "Via%", "Via", "Via%", "Via%" }, place, 3, 20,
        { r({ { "nome", "SS1 Via Aurelia" } }) });
    add("road search sections and booths", roads, none,
        { "Bolzano%", "Bolzano", "Bolzano%", "Bolzano%" }, place, 3, 20,
        { r({ { "nome", "Bolzano Nord" },
              { "provincia", "Casello della A22 Autostrada del Brennero (Brennero-Modena)" },
              { "type", 7 } }),
            r({ { "nome", "Bolzano - Trento" },
                { "provincia", "Tratto della A22 Autostrada del Brennero (Brennero-Modena)" },
                { "type", 6 } }) });

    // User reports belong to municipalities: the sea sectors' hosts are left out.
    const QString otherIt = "SELECT l.lid as id, l.nome as nome, p.nome as provincia, n.nome as "
                            "nazione, 8 as type FROM localita as l LEFT JOIN "
                            "province as p ON p.pid = l.pid JOIN nazioni as n ON n.nid = l.nid "
                            "WHERE l.webcam = 1 AND l.nome LIKE ? UNION "
                            "SELECT l.lid as id, l.nome as nome, p.nome as provincia, n.nome as "
                            "nazione, 9 as type FROM localita as l LEFT JOIN "
                            "province as p ON p.pid = l.pid JOIN nazioni as n ON n.nid = l.nid "
                            "WHERE l.nid = 'IT' AND l.rid <> 'SEA' AND l.nome "
                            "LIKE ? ORDER BY nome ASC LIMIT 0, 50";
    add("webcam and reports search", otherIt, none, { "Cortina%", "Cortina%" }, place, 2, 5,
        { r({ { "nome", "Cortina d'Ampezzo" }, { "type", 8 }, { "provincia", "Belluno" } }),
            r({ { "nome", "Cortina d'Ampezzo" }, { "type", 9 } }) });
    add("webcam search abroad", otherIt, none, { "Nizza%", "Nizza%" }, place, 1, 5,
        { r({ { "nome", "Nizza" }, { "type", 8 }, { "provincia", QVariant() },
            { "nazione", "Francia" } }) });
    add("reports search skips sea hosts", otherIt, none, { "Mar Ligure%", "Mar Ligure%" }, place, 0,
        0, {});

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
    add("picker localities en",
        "SELECT lid, nome_eng as nome FROM localita WHERE pid = '%@' ORDER BY nome_eng ASC;", "RM",
        {}, { "lid", "nome" }, 121, 121, { r({ { "lid", 58091 }, { "nome", "Rome" } }) });

    const QString pickerIt = "SELECT l.lid as lid, l.nome as nome, p.nome as provincia, n.nome as "
                             "nazione, 0 as type FROM localita as l JOIN "
                             "nazioni as n ON n.nid = l.nid JOIN province as p ON p.pid = l.pid "
                             "WHERE l.nid = 'IT' AND l.rid <> 'SEA' AND l.nome "
                             "LIKE ? ORDER BY nome ASC LIMIT 0, 50";
    const QStringList pickerKeys { "lid", "nome", "provincia", "nazione", "type" };
    add("picker search apostrophe", pickerIt, none, { "Sauze d'%" }, pickerKeys, 1, 1,
        { r({ { "lid", 1259 }, { "nome", "Sauze d'Oulx" }, { "provincia", "Torino" },
            { "nazione", "Italia" } }) });
    add("picker search only Italy", pickerIt, none, { "Monaco%" }, pickerKeys, 0, 50, {},
        { r({ { "nome", "Monaco di Baviera" } }) });
    add("picker search no sea host", pickerIt, none, { "Golfo di%" }, pickerKeys, 0, 0, {});
    add("picker search limit", pickerIt, none, { "Ca%" }, pickerKeys, 50, 50, {});
    add("picker search en",
        QString(pickerIt)
            .replace("l.nome as nome", "l.nome_eng as nome")
            .replace("n.nome as nazione", "n.nome_eng as nazione")
            .replace("l.nome LIKE", "l.nome_eng LIKE"),
        none, { "Flor%" }, pickerKeys, 1, 5,
        { r({ { "nome", "Florence" }, { "provincia", "Firenze" }, { "nazione", "Italy" } }) });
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
    QVERIFY2(rows.has_value(), "the statement did not prepare");
    QVERIFY2(
        rows->size() >= least && rows->size() <= most, qPrintable(QString::number(rows->size())));

    QStringList sortedKeys = keys;
    sortedKeys.sort();
    for (const QueryRow &row : *rows) {
        QCOMPARE(row.keys(), sortedKeys);
        QVERIFY2(!Sqlite::isNull(row.value("nome")) && !row.value("nome").toString().isEmpty(),
            qPrintable(showRow(row)));
    }
    for (const QVariant &want : present) {
        const bool found = std::any_of(rows->begin(), rows->end(),
            [&](const QueryRow &row) { return rowMatches(row, want.toMap()); });
        QVERIFY2(found, qPrintable(showRow(want.toMap())));
    }
    for (const QVariant &unwanted : absent) {
        for (const QueryRow &row : *rows)
            QVERIFY2(!rowMatches(row, unwanted.toMap()), qPrintable(showRow(row)));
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

void TestStatements::groupByNeedsQualifiedColumn()
{
    QFETCH(QString, sql);
    QVERIFY(!run(sql).has_value());
    QVERIFY(run(QString(sql)
                    .replace(QLatin1String("GROUP BY rid"), QLatin1String("GROUP BY l.rid"))
                    .replace(QLatin1String("GROUP BY pid"), QLatin1String("GROUP BY l.pid")))
                .has_value());
}

void TestStatements::favourites()
{
    auto db = Sqlite::initWithFile(QStringLiteral("tavrelo.db"));
    QVERIFY(db);
    const QString add = "INSERT OR REPLACE INTO preferiti (id, type, lastView, nome, pid, nid) "
                        "VALUES (?, ?, ?, ?, ?, ?)";
    const QString count = "SELECT count(*) as tot FROM preferiti;";

    QCOMPARE(db->executeQuery(count)->first().value("tot").toInt(), 0);
    QVERIFY(db->executeNonQuery(add, { 58091, 0, 1700000000, "Roma", "RM", "IT" }));
    QVERIFY(db->executeNonQuery(add, { 58091, 8, 1700000100, "Roma", "RM", "IT" }));
    QVERIFY(db->executeNonQuery(
        add, { 3867714, 0, 1700000200, "Monaco di Baviera", Sqlite::nullMarker(), "DE" }));
    QVERIFY(db->executeNonQuery(add, { 400001, 5, 1700000300, "A1 Autostrada del Sole", "", "" }));
    // Showing a favourite again replaces its row; a time past 2038 keeps all its bits.
    QVERIFY(db->executeNonQuery(add, { 58091, 0, qlonglong(4102444800), "Roma", "RM", "IT" }));
    QCOMPARE(db->executeQuery(count)->first().value("tot").toInt(), 4);
    QCOMPARE(db->executeQuery(
                   "SELECT typeof(lastView) as t FROM preferiti WHERE id = 58091 AND type = 0")
                 ->first()
                 .value("t"),
        QVariant("integer"));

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

    const QString listIt = "SELECT p.id as id, p.type as type, p.nome as nome, pr.nome as "
                           "provincia, n.nome as nazione FROM "
                           "preferiti as p LEFT JOIN province as pr ON pr.pid = p.pid LEFT JOIN "
                           "nazioni as n ON n.nid = "
                           "p.nid ORDER BY nome, type ASC";
    const QString listEn = "SELECT p.id as id, p.type as type, p.nome as nome, pr.nome as "
                           "provincia, n.nome_eng as nazione "
                           "FROM preferiti as p LEFT JOIN province as pr ON pr.pid = p.pid LEFT "
                           "JOIN nazioni as n ON n.nid = "
                           "p.nid ORDER BY nome, type ASC";
    const auto it = db->executeQuery(listIt);
    QCOMPARE(it->size(), 4);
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

    QVERIFY(db->executeNonQuery("DELETE FROM preferiti WHERE id = ? AND type = ?", { 58091, 8 }));
    QCOMPARE(db->executeQuery(count)->first().value("tot").toInt(), 3);
    QVERIFY(db->executeNonQuery("DELETE FROM preferiti WHERE id = ? AND type = ?", { 58091, 8 }));
    QCOMPARE(db->executeQuery(count)->first().value("tot").toInt(), 3);
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
