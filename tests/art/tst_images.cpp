// The bundle's images: every picture that the screens ask for by name is
// there and draws, the weather-code tables name only pictures that exist, and
// the nations' flags are real PNG files.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

namespace {

QString bundlePath(const QString &rel)
{
    return QDir(qEnvironmentVariable("TAVRELO_BUNDLE")).filePath(rel);
}

// Loads a bundle image the way the screens name it: a name with ".png" is that
// file; a bare name is name.svg or name.png.
QImage loadNamed(const QString &name, QString *file = nullptr)
{
    QStringList candidates;
    if (name.endsWith(".png"))
        candidates << name;
    else
        candidates << name + ".svg" << name + ".png";
    for (const QString &c : candidates) {
        const QString path = bundlePath("images/" + c);
        if (!QFile::exists(path))
            continue;
        if (file)
            *file = c;
        if (c.endsWith(".svg")) {
            QSvgRenderer svg(path);
            if (!svg.isValid() || svg.defaultSize().isEmpty())
                return {};
            QImage img(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            svg.render(&p);
            return img;
        }
        return QImage(path);
    }
    return {};
}

bool hasVisiblePixel(const QImage &img)
{
    const QImage a = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (qAlpha(a.pixel(x, y)) > 0)
                return true;
    return false;
}

struct CodeRow
{
    QString code, italian, english, image, bigImage;
    QString art; // weather codes only: the picture the row is drawn from
};

QList<CodeRow> readTable(const QString &rel)
{
    QFile f(bundlePath(rel));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<CodeRow> rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i) { // line 0 names the columns
        const QStringList c = lines[i].split('\t');
        rows.append(c.size() == 5 || c.size() == 6
                ? CodeRow { c[0], c[1], c[2], c[3], c[4], c.value(5) }
                : CodeRow {});
    }
    return rows;
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void weatherCodeTable();
    void weatherFlagTable();
    void namedImages_data();
    void namedImages();
    void patternTiles_data();
    void patternTiles();
    void nationFlags();
    void everyFileLoads();
};

void TestImages::weatherCodeTable()
{
    const QList<CodeRow> rows = readTable("weather-codes.tsv");
    QVERIFY2(rows.size() >= 20, "weather-codes.tsv missing or short");
    QHash<int, CodeRow> byCode;
    for (const CodeRow &r : rows) {
        bool ok = false;
        const int code = r.code.toInt(&ok);
        QVERIFY2(ok && code > 0, qPrintable("bad code '" + r.code + "'"));
        QVERIFY2(!byCode.contains(code), qPrintable("duplicate code " + r.code));
        QVERIFY(!r.italian.isEmpty() && !r.english.isEmpty());
        // The screens build the names from the code: "w%d" and "w%d-big".
        QCOMPARE(r.image, QString("w%1").arg(code));
        QCOMPARE(r.bigImage, QString("w%1-big").arg(code));
        QVERIFY2(!r.art.isEmpty(), qPrintable("no art for code " + r.code));
        byCode.insert(code, r);
    }
    // The art column tells the pictures apart as the files do: two codes
    // drawn from one picture have the same file, any other two differ.
    const auto bytes = [](const CodeRow &r) {
        QFile f(bundlePath("images/" + r.image + ".svg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (auto a = byCode.cbegin(); a != byCode.cend(); ++a) {
        QVERIFY2(!bytes(*a).isEmpty(), qPrintable(a->image));
        for (auto b = std::next(a); b != byCode.cend(); ++b)
            QVERIFY2((a->art == b->art) == (bytes(*a) == bytes(*b)),
                qPrintable(a->code + " and " + b->code));
    }
    // A night code (above 100) is read as its day code less 100 for its words,
    // so the day code must exist and say the same.
    for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
        if (it.key() <= 100)
            continue;
        QVERIFY2(byCode.contains(it.key() - 100), qPrintable(QString::number(it.key())));
        QCOMPARE(it->italian, byCode[it.key() - 100].italian);
        QCOMPARE(it->english, byCode[it.key() - 100].english);
    }
}

void TestImages::weatherFlagTable()
{
    const QList<CodeRow> rows = readTable("weather-flags.tsv");
    QVERIFY2(!rows.isEmpty(), "weather-flags.tsv missing or empty");
    for (const CodeRow &r : rows) {
        // Rows name the flag picture "%@.png" and the header's "%@Big.png".
        QCOMPARE(r.image, r.code + ".png");
        QCOMPARE(r.bigImage, r.code + "Big.png");
        // A flag code must not be taken for a nation's flag (two letters).
        QVERIFY(!QRegularExpression("^[a-z]{2}$").match(r.code).hasMatch());
    }
}

void TestImages::namedImages_data()
{
    QTest::addColumn<QString>("name");
    QStringList names;
    for (const char *table : { "weather-codes.tsv", "weather-flags.tsv" })
        for (const CodeRow &r : readTable(table))
            names << r.image << r.bigImage;
    // Tabs, location types, search categories, then the pictures of the screens.
    names << QStringList { "home", "preferiti", "search", "geoloc", "altro" }
          << QStringList { "citta", "ombrellone", "mare", "surf", "snow", "autostrada", "tratto",
                 "casello", "webcam", "realtime" }
          << QStringList { "italia", "world2" }
          << QStringList { "headerNormal", "headerSelected", "headerNormal_small",
                 "headerSelected_small", "cartelloAutostrada", "webcamBig", "realtimeBig",
                 "preferitiGray", "Fumetto", "mainViewBG", "bannerBG", "clock1", "clock3",
                 "clock1_rib.png", "previsioniRowBackground", "sfondoPrevisioni", "sfondoDettaglio",
                 "pulsanteDettaglio", "orologio", "buttonBG", "termometro", "snowBig", "impianti",
                 "icoSole", "icoLuna", "riga", "brokenImage", "poster", "bottoneVideo.png",
                 "trafficoDefault" }
          << QStringList { "vento_debole", "vento_moderato", "vento_forte", "vento_burrasca",
                 "mare_calmo", "mare_poco_mosso", "mare_mosso", "mare_molto_mosso",
                 "mare_agitato" };
    names.removeDuplicates();
    for (const QString &n : std::as_const(names))
        QTest::newRow(qPrintable(n)) << n;
}

void TestImages::namedImages()
{
    QFETCH(QString, name);
    QString file;
    const QImage img = loadNamed(name, &file);
    QVERIFY2(!file.isEmpty(), qPrintable("no image named " + name));
    QVERIFY2(!img.isNull(), qPrintable(file + " does not load"));
    QVERIFY2(hasVisiblePixel(img), qPrintable(file + " draws nothing"));
}

// Images that the screens repeat as a pattern must be bitmaps, and those that
// tile a fixed-size control must be cut to its size, or seams show.
void TestImages::patternTiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width"); // 0: any
    QTest::addColumn<int>("height");
    QTest::newRow("window") << "mainViewBG" << 0 << 0;
    QTest::newRow("banner") << "bannerBG" << 0 << 50;
    QTest::newRow("forecast row") << "previsioniRowBackground" << 0 << 33;
    QTest::newRow("detail button") << "pulsanteDettaglio" << 121 << 0;
}

void TestImages::patternTiles()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QString file;
    const QImage img = loadNamed(name, &file);
    QCOMPARE(file, name + ".png");
    QVERIFY(!img.isNull());
    if (width)
        QCOMPARE(img.width(), width);
    if (height)
        QCOMPARE(img.height(), height);
}

void TestImages::nationFlags()
{
    const QDir dir(bundlePath("images"));
    const QRegularExpression nation("^[a-z]{2}\\.png$");
    int count = 0;
    for (const QString &f : dir.entryList(QDir::Files)) {
        if (!nation.match(f).hasMatch())
            continue;
        ++count;
        QImageReader reader(dir.filePath(f));
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(f + ": " + reader.errorString()));
        QVERIFY(img.width() > img.height() / 2 && img.height() > 0);
    }
    QVERIFY2(count >= 240, qPrintable(QString("only %1 nation flags").arg(count)));
    for (const char *code : { "it", "fr", "de", "ch", "at", "si", "hr", "us", "gb" })
        QVERIFY2(dir.exists(QString(code) + ".png"), code);
    QVERIFY(!dir.exists("eu.png")); // not a nation
}

// Nothing in the folder is broken or of a kind that the screens cannot load.
void TestImages::everyFileLoads()
{
    const QDir dir(bundlePath("images"));
    const QStringList files = dir.entryList(QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &f : files) {
        QVERIFY2(f.endsWith(".svg") || f.endsWith(".png"), qPrintable(f));
        const QString name = f.endsWith(".svg") ? f.chopped(4) : f;
        QVERIFY2(!loadNamed(name).isNull(), qPrintable(f));
        if (f.endsWith(".svg")) {
            // Its size in points reads the same from width/height as from the
            // view box, whichever of the two a reader goes by.
            QSvgRenderer svg(dir.filePath(f));
            QCOMPARE(svg.viewBoxF().size(), QSizeF(svg.defaultSize()));
        }
    }
}

QTEST_MAIN(TestImages)
#include "tst_images.moc"
