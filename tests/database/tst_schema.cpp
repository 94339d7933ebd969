// The shipped location database as the build makes it: tables, columns and
// storage types, row counts, references between tables, names and ids.
#include <QtTest>

#include <sqlite3.h>

namespace {

// A read-only connection on the bundle's tavrelo.db, with the two query
// shapes the checks need. Integers come back with all 64 bits.
class ShippedDb
{
public:
    // Stores the path before any check, so initTestCase can name the file it tried even when this
    // returns false. A missing file ends the chain early and leaves db null; otherwise SQLite
    // opens the file read-only, so no check can change the shipped data.
    bool open()
    {
        // An unset or empty variable gives an empty directory, which QDir takes as the current
        // one, so the test then looks for tavrelo.db in its working directory.
        const QByteArray bundle = qgetenv("TAVRELO_BUNDLE");
        path = QDir(QString::fromLocal8Bit(bundle)).filePath(QStringLiteral("tavrelo.db"));
        return QFileInfo::exists(path)
            && sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            == SQLITE_OK;
    }
    // sqlite3_close accepts a null handle and does nothing, so this also holds when open was never
    // called or stopped at the missing file. The close needs every statement finalized first,
    // which rows sees to before it returns.
    ~ShippedDb() { sqlite3_close(db); }

    // Every row of a query as a list of column values; an error fails the test.
    QList<QVariantList> rows(const QString &sql)
    {
        // An empty list has two meanings: the query matched nothing, or it did not prepare. Only
        // error tells them apart, so a caller that expects rows checks for them and prints error
        // along with the failure.
        QList<QVariantList> out;
        sqlite3_stmt *st = nullptr;
        // When the prepare fails SQLite leaves st null, so the early return has nothing to
        // finalize.
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            return out;
        }
        // Clears the message of an earlier query, so that a later failure is not blamed on an
        // error that belongs to another statement.
        error.clear();
        while (sqlite3_step(st) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // SQLite stores a type with each value, not with the column, so the type is asked
                // for again at every cell. One column can therefore give a number in one row and
                // an invalid QVariant in the next.
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(st, i)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(st, i));
                    break;
                case SQLITE_NULL:
                    // SQL NULL becomes an invalid QVariant, for which isNull() is true. An empty
                    // text comes back as a QString instead, and knownPlaces and
                    // namesAreSectionable rely on being able to tell the two apart.
                    row << QVariant();
                    break;
                default:
                    row << QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                        sqlite3_column_bytes(st, i));
                }
            }
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }
    // Gives the first column of the first row, or an invalid QVariant when there is no row or the
    // query did not prepare. A "SELECT count(*)" without grouping always yields one row, so for
    // such a query an invalid result means the statement failed; the callers test isValid() for
    // that reason.
    QVariant value(const QString &sql)
    {
        const auto r = rows(sql);
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }

    QString path;
    // SQLite's message for the latest query that did not prepare; empty again once a later one
    // does.
    QString error;
    // Owned here and closed by the destructor. It stays null until open gets as far as SQLite, and
    // the queries must wait for that.
    sqlite3 *db = nullptr;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls each one once per row of
// its _data partner. The slots share one read-only connection and leave nothing behind, so none
// depends on another having run before it, apart from initTestCase, which opens the connection.
class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void columnStorageTypes_data();
    void columnStorageTypes();
    void favouritesKey();
    void rowCounts_data();
    void rowCounts();
    void noBrokenReferences_data();
    void noBrokenReferences();
    void namesAreSectionable_data();
    void namesAreSectionable();
    void idsAreUniqueAndInRange_data();
    void idsAreUniqueAndInRange();
    void idKindsDoNotOverlap();
    void knownPlaces_data();
    void knownPlaces();
    void browseAndPickerColumns();
    void nameSearchUsesIndex();

private:
    ShippedDb m_db;
};

// A failure here makes Qt Test skip the remaining test functions, so none of them has to check
// that the database is open.
void TestSchema::initTestCase()
{
    QVERIFY2(m_db.open(), qPrintable(QStringLiteral("cannot open %1").arg(m_db.path)));
}

// Lists each column with the storage types its values may have. A declared column type in SQLite
// is only a preference, and a text can end up in an integer column, so the list speaks of what is
// stored and not of what the table declares.
void TestSchema::columnStorageTypes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("types"); // storage types allowed over the rows

    const QStringList i { QStringLiteral("integer") };
    const QStringList t { QStringLiteral("text") };
    // These two lists let a column hold NULL. For localita.pid that covers foreign places such as
    // Munich, which have no province.
    const QStringList tn { QStringLiteral("text"), QStringLiteral("null") };
    const QStringList in { QStringLiteral("integer"), QStringLiteral("null") };
    const struct
    {
        const char *table, *column;
        QStringList types;
    } cols[] = {
        { "preferiti", "id", i },
        { "preferiti", "type", i },
        { "preferiti", "lastView", in },
        { "preferiti", "nome", tn },
        { "preferiti", "pid", tn },
        { "preferiti", "nid", tn },
        { "localita", "lid", i },
        { "localita", "nome", t },
        { "localita", "nome_eng", t },
        { "localita", "pid", tn },
        { "localita", "rid", t },
        { "localita", "nid", t },
        { "localita", "mare", i },
        { "localita", "webcam", i },
        { "province", "pid", t },
        { "province", "rid", t },
        { "province", "nome", t },
        { "regioni", "rid", t },
        { "regioni", "nome", t },
        { "nazioni", "nid", t },
        { "nazioni", "nome", t },
        { "nazioni", "nome_eng", t },
        { "nazioni", "zid", t },
        { "continenti", "zid", t },
        { "continenti", "nome", t },
        { "continenti", "nome_eng", t },
        { "mari", "mid", i },
        { "mari", "nome", t },
        { "mari", "lid", i },
        { "surf_spot", "sid", i },
        { "surf_spot", "nome", t },
        { "surf_spot", "lid", i },
        { "neve", "lid", i },
        { "neve", "nome", t },
        { "strade", "id", i },
        { "strade", "sigla", t },
        { "strade", "nome", t },
        { "tratti", "id", i },
        { "tratti", "nome", t },
        { "tratti", "idstrada", i },
        { "caselli", "id", i },
        { "caselli", "nome", t },
        { "caselli", "idstrada", i },
    };
    // Names each row after its column, so the entry for the locality's province code runs as
    // "localita.pid" and a failure shows at once which column is wrong.
    for (const auto &c : cols)
        QTest::addRow("%s.%s", c.table, c.column)
            << QString::fromLatin1(c.table) << QString::fromLatin1(c.column) << c.types;
}

// Checks one column in three steps: it is declared, its table still answers for rowid, and its
// stored values have allowed types only.
void TestSchema::columnStorageTypes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, types);

    QStringList declared;
    for (const auto &r : m_db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        declared << r.at(1).toString();
    QVERIFY2(declared.contains(column), qPrintable(declared.join(',')));

    // The browse statements read rowid, so every table keeps its row ids.
    QVERIFY2(m_db.value(QStringLiteral("SELECT count(rowid) FROM %1").arg(table)).isValid(),
        qPrintable(m_db.error));

    // DISTINCT reduces thousands of rows to the few storage types in use. For localita.pid the
    // answer may hold "text" and "null", both allowed; one fractional number in localita.mare
    // would add "real" and fail.
    const auto found
        = m_db.rows(QStringLiteral("SELECT DISTINCT typeof(%1) FROM %2").arg(column, table));
    for (const auto &r : found)
        QVERIFY2(types.contains(r.first().toString()), qPrintable(r.first().toString()));
    // A table without rows has no types to object to and would pass unnoticed, so at least one is
    // required. Only preferiti is let off, since it ships empty, as favouritesKey checks.
    if (table != QLatin1String("preferiti"))
        QVERIFY(!found.isEmpty());
}

void TestSchema::favouritesKey()
{
    // (id, type) is the key: adding a favourite again replaces its row.
    QMap<QString, int> pk;
    // Field 5 of table_info is the column's place in the primary key, counted from 1, or 0 for a
    // column outside it. The expected key (id, type) therefore reads as 1 and 2.
    for (const auto &r : m_db.rows(QStringLiteral("PRAGMA table_info(preferiti)")))
        pk[r.at(1).toString()] = r.at(5).toInt();
    // QMap::value gives 0 for a name it does not hold, so a missing id or type column fails here
    // as well.
    QCOMPARE(pk.value(QStringLiteral("id")), 1);
    QCOMPARE(pk.value(QStringLiteral("type")), 2);
    QCOMPARE(pk.value(QStringLiteral("lastView")), 0);
    QCOMPARE(m_db.value(QStringLiteral("SELECT count(*) FROM preferiti")).toInt(), 0);
}

// Each row gives a count query and the bounds it must fall in, both included. Equal bounds ask for
// an exact number, as with the 20 regions and 107 provinces; a wider range leaves room for data
// that may grow.
void TestSchema::rowCounts_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("most");

    QTest::newRow("regions") << "SELECT count(*) FROM regioni" << 20 << 20;
    QTest::newRow("provinces") << "SELECT count(*) FROM province" << 107 << 107;
    // The sea sectors' hosts are rows of localita with nation IT too. They are told apart by the
    // region code SEA and must be left out here, or they would be counted as municipalities.
    QTest::newRow("Italian municipalities")
        << "SELECT count(*) FROM localita WHERE nid = 'IT' AND rid <> 'SEA'" << 7896 << 7896;
    QTest::newRow("nations") << "SELECT count(*) FROM nazioni" << 240 << 260;
    QTest::newRow("continents") << "SELECT count(*) FROM continenti" << 7 << 7;
    QTest::newRow("foreign localities")
        << "SELECT count(*) FROM localita WHERE nid <> 'IT'" << 3000 << 20000;
    QTest::newRow("nations with localities")
        << "SELECT count(DISTINCT nid) FROM localita" << 200 << 260;
    // Sectors and their hosts have the same bounds because they pair off one to one:
    // noBrokenReferences_data asks that no two sectors share a host, that every host is a SEA row
    // and that every SEA row hosts a sector.
    QTest::newRow("sea sectors") << "SELECT count(*) FROM mari" << 24 << 200;
    QTest::newRow("sea sector hosts")
        << "SELECT count(*) FROM localita WHERE rid = 'SEA'" << 24 << 200;
    QTest::newRow("surf spots") << "SELECT count(*) FROM surf_spot" << 24 << 200;
    QTest::newRow("ski resorts") << "SELECT count(*) FROM neve" << 24 << 200;
    QTest::newRow("roads") << "SELECT count(*) FROM strade" << 24 << 200;
    QTest::newRow("road sections") << "SELECT count(*) FROM tratti" << 24 << 200;
    QTest::newRow("toll booths") << "SELECT count(*) FROM caselli" << 24 << 200;
    QTest::newRow("beaches") << "SELECT count(*) FROM localita WHERE mare = 1" << 24 << 500;
    QTest::newRow("Italian beaches")
        << "SELECT count(*) FROM localita WHERE mare = 1 AND nid = 'IT'" << 24 << 500;
    QTest::newRow("webcam places") << "SELECT count(*) FROM localita WHERE webcam = 1" << 24 << 500;
    QTest::newRow("motorways") << "SELECT count(*) FROM strade WHERE sigla LIKE 'A%'" << 24 << 100;
}

void TestSchema::rowCounts()
{
    QFETCH(QString, sql);
    QFETCH(int, least);
    QFETCH(int, most);
    const QVariant n = m_db.value(sql);
    // An invalid value turns to 0 as an int, so without this check a statement that does not
    // prepare would be reported as a wrong count instead of by its own message.
    QVERIFY2(n.isValid(), qPrintable(m_db.error));
    QVERIFY2(n.toInt() >= least && n.toInt() <= most, qPrintable(n.toString()));
}

void TestSchema::noBrokenReferences_data()
{
    QTest::addColumn<QString>("sql"); // counts the rows that break a rule

    // The test for NULL is needed beside NOT IN: in SQL, NULL NOT IN (...) is NULL and not true,
    // so a locality without a nation code would otherwise slip through uncounted.
    QTest::newRow("locality without nation") << "SELECT count(*) FROM localita WHERE nid IS NULL "
                                                "OR nid NOT IN (SELECT nid FROM nazioni)";
    QTest::newRow("Italian locality without province")
        << "SELECT count(*) FROM localita WHERE nid = 'IT' AND rid <> 'SEA' "
           "AND (pid IS NULL OR pid NOT IN (SELECT pid FROM province))";
    // The inner join drops localities that have no province, so foreign places are not judged
    // here. Rome passes because its region 12 is also the region of province RM.
    QTest::newRow("Italian locality outside its province's region")
        << "SELECT count(*) FROM localita AS l JOIN province AS p ON p.pid = l.pid WHERE l.rid <> "
           "p.rid";
    QTest::newRow("foreign locality with a province")
        << "SELECT count(*) FROM localita WHERE nid <> 'IT' AND pid IS NOT NULL";
    QTest::newRow("province without region")
        << "SELECT count(*) FROM province WHERE rid NOT IN (SELECT rid FROM regioni)";
    QTest::newRow("nation without continent")
        << "SELECT count(*) FROM nazioni WHERE zid NOT IN (SELECT zid FROM continenti)";
    // SQLite may convert a value before comparing it, depending on the types the two columns
    // declare. Codes stored differently can then still join, so the storage types are compared on
    // their own.
    QTest::newRow("continent code types differ")
        << "SELECT count(*) FROM nazioni AS n, continenti AS c WHERE n.zid = c.zid AND "
           "typeof(n.zid) <> typeof(c.zid)";
    QTest::newRow("region code NULL or empty")
        << "SELECT count(*) FROM localita WHERE rid IS NULL OR rid = ''";
    // This rule and the next cover both directions: a SEA row must be named by a sector, and a
    // sector must name an Italian SEA row.
    QTest::newRow("SEA on a locality that hosts no sector")
        << "SELECT count(*) FROM localita WHERE rid = 'SEA' AND lid NOT IN (SELECT lid FROM mari)";
    // The LEFT JOIN keeps a sector whose host does not exist, with NULL in the columns of l. An
    // inner join would drop that sector and hide the broken reference.
    QTest::newRow("sector host not an Italian SEA row")
        << "SELECT count(*) FROM mari AS m LEFT JOIN localita AS l ON l.lid = m.lid "
           "WHERE l.lid IS NULL OR l.rid <> 'SEA' OR l.nid <> 'IT'";
    // Rows minus distinct hosts gives the surplus: three sectors on hosts 900001, 900001 and
    // 900002 give 3 - 2 = 1, and 0 means that each sector has a host to itself.
    QTest::newRow("sector host shared") << "SELECT count(*) - count(DISTINCT lid) FROM mari";
    // One test covers three breaks in the chain. A spot whose host is missing, a host without a
    // province code and a code missing from province all leave p.pid NULL.
    QTest::newRow("surf spot without an Italian host province")
        << "SELECT count(*) FROM surf_spot AS s LEFT JOIN localita AS l ON l.lid = s.lid "
           "LEFT JOIN province AS p ON p.pid = l.pid WHERE p.pid IS NULL";
    QTest::newRow("ski resort without host")
        << "SELECT count(*) FROM neve WHERE lid NOT IN (SELECT lid FROM localita)";
    QTest::newRow("ski resort on a sea host")
        << "SELECT count(*) FROM neve AS s JOIN localita AS l ON l.lid = s.lid WHERE l.rid = 'SEA'";
    QTest::newRow("section without road")
        << "SELECT count(*) FROM tratti WHERE idstrada NOT IN (SELECT id FROM strade)";
    QTest::newRow("booth without road")
        << "SELECT count(*) FROM caselli WHERE idstrada NOT IN (SELECT id FROM strade)";
    QTest::newRow("road without code")
        << "SELECT count(*) FROM strade WHERE sigla IS NULL OR sigla = ''";
    QTest::newRow("road code twice") << "SELECT count(*) - count(DISTINCT sigla) FROM strade";
    QTest::newRow("flag neither 0 nor 1")
        << "SELECT count(*) FROM localita WHERE mare NOT IN (0, 1) OR webcam NOT IN (0, 1)";
    QTest::newRow("beach or webcam on a sea host")
        << "SELECT count(*) FROM localita WHERE rid = 'SEA' AND (mare = 1 OR webcam = 1)";
    // SQLite's LIKE compares characters beyond ASCII exactly, so a name stored with the curved
    // apostrophe would not be found by a search typed with the plain one, such as "Sauze d'".
    QTest::newRow("typographic apostrophe")
        << "SELECT (SELECT count(*) FROM localita WHERE nome LIKE '%’%' OR nome_eng LIKE '%’%') "
           "+ (SELECT count(*) FROM nazioni WHERE nome LIKE '%’%' OR nome_eng LIKE '%’%')";
    QTest::newRow("bilingual municipality name")
        << "SELECT count(*) FROM localita WHERE nid = 'IT' AND nome LIKE '%/%'";
}

void TestSchema::noBrokenReferences()
{
    QFETCH(QString, sql);
    const QVariant n = m_db.value(sql);
    // Has to come before the comparison: a statement that fails to prepare gives an invalid value,
    // which converts to 0 and would pass as "no broken rows".
    QVERIFY2(n.isValid(), qPrintable(m_db.error));
    QCOMPARE(n.toInt(), 0);
}

void TestSchema::namesAreSectionable_data()
{
    QTest::addColumn<QString>("sql");
    const char *cols[] = { "localita.nome", "localita.nome_eng", "province.nome", "regioni.nome",
        "nazioni.nome", "nazioni.nome_eng", "continenti.nome", "continenti.nome_eng", "mari.nome",
        "surf_spot.nome", "neve.nome", "strade.nome", "tratti.nome", "caselli.nome" };
    for (const char *c : cols) {
        // Splits at the dot into table and column, so "localita.nome_eng" becomes "SELECT nome_eng
        // FROM localita" while the full text stays as the name of the test row.
        const QStringList parts = QString::fromLatin1(c).split('.');
        QTest::newRow(c) << QStringLiteral("SELECT %1 FROM %2").arg(parts[1], parts[0]);
    }
}

void TestSchema::namesAreSectionable()
{
    // The browse lists section rows by the first character of the name: no
    // name may be empty or missing, nor start with a blank or a small letter.
    QFETCH(QString, sql);
    const auto names = m_db.rows(sql);
    // A table with no rows, or a query that failed, would leave no bad name to report and pass, so
    // some names must be there first.
    QVERIFY2(!names.isEmpty(), qPrintable(m_db.error));
    QStringList bad;
    for (const auto &r : names) {
        const QVariant v = r.first();
        const QString s = v.toString();
        // The order matters: front() may not be called on an empty string, so the empty test
        // stands before it. The comparison with trimmed() adds trailing blanks to what is refused.
        // Digits and accented capitals pass, since only small letters and blanks are turned away.
        if (v.isNull() || s.isEmpty() || s.front().isLower() || s.front().isSpace()
            || s != s.trimmed())
            bad << (v.isNull() ? QStringLiteral("NULL") : QLatin1Char('"') + s + QLatin1Char('"'));
    }
    // Only the first ten offenders are printed, each in quotes so that stray blanks can be seen.
    QVERIFY2(bad.isEmpty(), qPrintable(bad.mid(0, 10).join(QStringLiteral(", "))));
}

// The column may be an expression, and the bounds then apply to its result: "length(nid)" between
// 2 and 2 asks for codes of two characters. The condition "1" is true for every row and so selects
// the whole table.
void TestSchema::idsAreUniqueAndInRange_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("where");
    QTest::addColumn<qlonglong>("low");
    QTest::addColumn<qlonglong>("high");

    QTest::newRow("Italian municipalities") << "localita"
                                            << "lid"
                                            << "nid = 'IT' AND rid <> 'SEA'" << 1LL << 111999LL;
    // The upper bound is the largest signed 32-bit integer. The lower one keeps foreign ids above
    // the other ranges listed here, from the municipalities up to 111999 to the sea hosts up to
    // 900999.
    QTest::newRow("foreign cities") << "localita"
                                    << "lid"
                                    << "nid <> 'IT'" << 1000001LL << 2147483647LL;
    QTest::newRow("sea sector hosts") << "localita"
                                      << "lid"
                                      << "rid = 'SEA'" << 900001LL << 900999LL;
    QTest::newRow("sea sectors") << "mari"
                                 << "mid"
                                 << "1" << 200001LL << 299999LL;
    QTest::newRow("surf spots") << "surf_spot"
                                << "sid"
                                << "1" << 300001LL << 399999LL;
    // A ski resort has no id of its own but uses that of its host, which may be Italian or
    // foreign, so the range spans both. The uniqueness check then also means that a locality hosts
    // one resort at most.
    QTest::newRow("ski resorts (host ids)") << "neve"
                                            << "lid"
                                            << "1" << 1LL << 2147483647LL;
    QTest::newRow("roads") << "strade"
                           << "id"
                           << "1" << 400001LL << 409999LL;
    QTest::newRow("road sections") << "tratti"
                                   << "id"
                                   << "1" << 410001LL << 419999LL;
    QTest::newRow("toll booths") << "caselli"
                                 << "id"
                                 << "1" << 420001LL << 429999LL;
    QTest::newRow("nations") << "nazioni"
                             << "length(nid)"
                             << "1" << 2LL << 2LL;
    QTest::newRow("continents") << "continenti"
                                << "length(zid)"
                                << "1" << 2LL << 2LL;
    // Region codes are texts such as "02", so they are cast to compare them as the numbers 1 to
    // 20. The cast would read "2" and "02" alike, hence the condition on the length.
    QTest::newRow("regions") << "regioni"
                             << "CAST(rid AS INTEGER)"
                             << "length(rid) = 2" << 1LL << 20LL;
    QTest::newRow("provinces") << "province"
                               << "length(pid)"
                               << "1" << 2LL << 2LL;
}

void TestSchema::idsAreUniqueAndInRange()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, where);
    QFETCH(qlonglong, low);
    QFETCH(qlonglong, high);

    const auto r = m_db.rows(QStringLiteral("SELECT count(*), min(%1), max(%1) FROM %2 WHERE %3")
                                 .arg(column, table, where));
    QVERIFY2(!r.isEmpty(), qPrintable(m_db.error));
    // Without a matching row min and max are NULL, which convert to 0; this makes a condition that
    // selects nothing fail for that reason and not for its range.
    QVERIFY(r[0][0].toLongLong() > 0);
    QVERIFY2(r[0][1].toLongLong() >= low, qPrintable(r[0][1].toString()));
    QVERIFY2(r[0][2].toLongLong() <= high, qPrintable(r[0][2].toString()));

    // Codes and ids are unique in their table.
    const QString key
        = column.startsWith(QLatin1String("length(")) || column.startsWith(QLatin1String("CAST("))
        ? column.section('(', 1).section(')', 0, 0).section(' ', 0, 0)
        : column;
    // Uniqueness is asked of the bare column, since lengths repeat. "CAST(rid AS INTEGER)" is cut
    // after the bracket to "rid AS INTEGER)", then to "rid AS INTEGER" and at the blank to "rid";
    // "length(nid)" gives "nid". The condition is left out, so the whole table is compared.
    // count(DISTINCT) skips NULL, so a missing key counts as a fault too.
    QCOMPARE(
        m_db.value(QStringLiteral("SELECT count(*) - count(DISTINCT %1) FROM %2").arg(key, table))
            .toInt(),
        0);
}

// Pools the ids of six tables with UNION ALL, which keeps repeats; a plain UNION would merge them
// and nothing could be found. A road and a locality both numbered 400001 would form one group of
// two and make the result 1. An id repeated inside a single table is caught as well.
void TestSchema::idKindsDoNotOverlap()
{
    // A cache file or favourite names an id: no id may stand for two kinds of
    // place (ski resorts share their host's id on purpose).
    const QVariant n = m_db.value(
        QStringLiteral("SELECT count(*) FROM (SELECT id FROM (SELECT lid AS id FROM localita UNION "
                       "ALL SELECT mid FROM mari "
                       "UNION ALL SELECT sid FROM surf_spot UNION ALL SELECT id FROM strade UNION "
                       "ALL SELECT id FROM tratti "
                       "UNION ALL SELECT id FROM caselli) GROUP BY id HAVING count(*) > 1)"));
    QVERIFY2(n.isValid(), qPrintable(m_db.error));
    QCOMPARE(n.toInt(), 0);
}

void TestSchema::knownPlaces_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("expected");

    QTest::newRow("Rome")
        << "SELECT lid, nome, nome_eng, pid, rid, nid FROM localita WHERE lid = 58091"
        << QVariantList { 58091, "Roma", "Rome", "RM", "12", "IT" };
    QTest::newRow("bilingual name keeps its Italian part")
        << "SELECT nome, nome_eng, pid, rid FROM localita WHERE lid = 21008"
        << QVariantList { "Bolzano", "Bolzano", "BZ", "04" };
    QTest::newRow("municipality without exonym")
        << "SELECT nome, nome_eng FROM localita WHERE lid = 58120"
        << QVariantList { "Fiumicino", "Fiumicino" };
    // The doubled quote is SQL's way to write one apostrophe inside a text, so the name looked for
    // is "Sauze d'Oulx".
    QTest::newRow("apostrophe") << "SELECT nome, pid FROM localita WHERE nome = 'Sauze d''Oulx'"
                                << QVariantList { "Sauze d'Oulx", "TO" };
    QTest::newRow("Italian exonym abroad")
        << "SELECT nome, nome_eng, nid, rid, pid FROM localita WHERE lid = 3867714"
        << QVariantList { "Monaco di Baviera", "Munich", "DE", "X-DE", QVariant() };
    QTest::newRow("Geneva") << "SELECT nome, nome_eng FROM localita WHERE lid = 3660646"
                            << QVariantList { "Ginevra", "Geneva" };
    QTest::newRow("small capital")
        << "SELECT nid FROM localita WHERE nome_eng = 'Vatican City'" << QVariantList { "VA" };
    QTest::newRow("region") << "SELECT nome FROM regioni WHERE rid = '02'"
                            << QVariantList { "Valle d'Aosta" };
    QTest::newRow("province") << "SELECT nome, rid FROM province WHERE pid = 'SU'"
                              << QVariantList { "Sud Sardegna", "20" };
    QTest::newRow("nation") << "SELECT nome, nome_eng, zid FROM nazioni WHERE nid = 'CI'"
                            << QVariantList { "Costa d'Avorio", "Côte d'Ivoire", "AF" };
    QTest::newRow("Russia in Europe")
        << "SELECT zid FROM nazioni WHERE nid = 'RU'" << QVariantList { "EU" };
    QTest::newRow("Mexico in North America")
        << "SELECT zid FROM nazioni WHERE nid = 'MX'" << QVariantList { "NA" };
    QTest::newRow("Brazil in South America")
        << "SELECT zid FROM nazioni WHERE nid = 'BR'" << QVariantList { "SA" };
    QTest::newRow("Antarctica") << "SELECT n.zid, c.nome, c.nome_eng FROM nazioni AS n JOIN "
                                   "continenti AS c ON c.zid = n.zid "
                                   "WHERE n.nid = 'AQ'"
                                << QVariantList { "AN", "Antartide", "Antarctica" };
    // The host carries the sector's own name, the region code SEA and no province, and this row
    // pins all three.
    QTest::newRow("sea sector host") << "SELECT l.nome, l.rid, l.nid, l.pid FROM mari AS m JOIN "
                                        "localita AS l ON l.lid = m.lid WHERE m.nome = 'Mar Ligure'"
                                     << QVariantList { "Mar Ligure", "SEA", "IT", QVariant() };
    QTest::newRow("ski resort on its host")
        << "SELECT l.nome, l.pid FROM neve AS s JOIN localita AS l ON l.lid = s.lid WHERE s.nome = "
           "'Madonna di Campiglio'"
        << QVariantList { "Pinzolo", "TN" };
    QTest::newRow("surf spot on its host")
        << "SELECT l.nome, l.pid FROM surf_spot AS s JOIN localita AS l ON l.lid = s.lid WHERE "
           "s.nome = 'Lo Stagnone'"
        << QVariantList { "Marsala", "TP" };
    QTest::newRow("beach and webcams on one locality")
        << "SELECT mare, webcam FROM localita WHERE lid = 99014" << QVariantList { 1, 1 };
    QTest::newRow("motorway") << "SELECT nome FROM strade WHERE sigla = 'A1'"
                              << QVariantList { "Autostrada del Sole (Milano-Napoli)" };
    QTest::newRow("toll booth on its road") << "SELECT s.sigla FROM caselli AS c JOIN strade AS s "
                                               "ON s.id = c.idstrada WHERE c.nome = 'Bolzano Nord'"
                                            << QVariantList { "A22" };
}

void TestSchema::knownPlaces()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, expected);
    const auto r = m_db.rows(sql);
    // Exactly one row is asked for, so the entries that look a place up by name also check that
    // the name is not there twice.
    QVERIFY2(r.size() == 1, qPrintable(QStringLiteral("%1 rows %2").arg(r.size()).arg(m_db.error)));
    QCOMPARE(r.first().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        // NULL has to be checked apart: it converts to an empty string, so a text comparison could
        // not tell a missing province from an empty one. The other values are compared as text,
        // which lets the int 58091 in the table meet the 64-bit integer from the database.
        if (expected[i].isNull())
            QVERIFY2(r[0][i].isNull(), qPrintable(r[0][i].toString()));
        else
            QCOMPARE(r[0][i].toString(), expected[i].toString());
    }
}

void TestSchema::browseAndPickerColumns()
{
    // "SELECT *" rows of regions and provinces are passed on whole: a column
    // named lid, type or nid would turn them into locations or nations.
    QStringList regioni, province;
    for (const auto &r : m_db.rows(QStringLiteral("PRAGMA table_info(regioni)")))
        regioni << r.at(1).toString();
    for (const auto &r : m_db.rows(QStringLiteral("PRAGMA table_info(province)")))
        province << r.at(1).toString();
    // Compares the whole list in declared order, so an added or moved column fails too. The
    // brackets around the list are needed because the preprocessor would take its commas as
    // separators between macro arguments.
    QCOMPARE(regioni, (QStringList { "rid", "nome" }));
    QCOMPARE(province, (QStringList { "pid", "rid", "nome" }));
}

void TestSchema::nameSearchUsesIndex()
{
    // The prefix searches state the range of names that LIKE "text%" can
    // match ("RO" up to "rp" for "Ro"); the name columns carry plain (BINARY)
    // indexes, which SQLite walks over that range in name order, so that a
    // search stops at its limit with no sort (the statements of the search
    // and their plans are in tst_statements).
    const struct
    {
        const char *table, *column;
    } cols[] = { { "localita", "nome" }, { "localita", "nome_eng" }, { "neve", "nome" },
        { "surf_spot", "nome" }, { "strade", "nome" }, { "strade", "sigla" }, { "tratti", "nome" },
        { "caselli", "nome" } };
    for (const auto &c : cols) {
        // BINARY order puts capitals before small letters, so 'RO', 'Ro', 'rO' and 'ro' all lie
        // from 'RO' up to 'rp'. So do names starting with S or T, which is why the LIKE test stays
        // beside the range. The percent sign in 'Ro%' survives arg(), which replaces only a
        // percent sign followed by a digit.
        const auto plan = m_db.rows(
            QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE %2 >= 'RO' AND %2 < 'rp' "
                           "AND %2 LIKE 'Ro%' ORDER BY %2 LIMIT 10")
                .arg(QLatin1String(c.table), QLatin1String(c.column)));
        // The last column of each plan row holds its readable text. They are joined because the
        // index and a sort appear as separate steps.
        QString text;
        for (const auto &r : plan)
            text += r.last().toString() + QLatin1Char(';');
        // A covering index is accepted as well, since it is walked in the same order. "TEMP
        // B-TREE" is SQLite's wording for a sort, which would have to read every match before the
        // limit could apply.
        QVERIFY2((text.contains(QLatin1String("USING INDEX"))
                     || text.contains(QLatin1String("USING COVERING INDEX")))
                && !text.contains(QLatin1String("TEMP B-TREE")),
            qPrintable(QStringLiteral("%1.%2: %3")
                           .arg(QLatin1String(c.table), QLatin1String(c.column), text)));
    }
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
