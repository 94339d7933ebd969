// Renders SVG files to PNG, and draws a contact sheet of a folder of images.
//
//   tavrelo_svg2png IN.svg OUT.png WIDTH HEIGHT
//   tavrelo_svg2png --manifest FILE        one "IN OUT WIDTH HEIGHT" per line
//   tavrelo_svg2png --sheet OUT.png DIR    every .svg/.png of DIR on a grid
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

// Turns SVG files into PNGs of an exact pixel size, or tiles a folder's images into one picture.
// main() picks the mode from the argument count and the first argument. Single and manifest runs
// both end in render(), while a sheet run has load() fit each image to its cell before sheet()
// paints it. Failures travel back as false or as a non-zero exit code, and the functions share no
// state.
static bool render(const QString &in, const QString &out, int w, int h)
{
    QSvgRenderer svg(in);
    // A size that is not a number reaches here as 0, since toInt() returns 0 on failure, so it is
    // refused like a negative one.
    if (!svg.isValid() || w <= 0 || h <= 0) {
        std::fprintf(stderr, "cannot render %s\n", qPrintable(in));
        return false;
    }
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&p, QRectF(0, 0, w, h));
    p.end();
    // save() does not create folders, so the output's parent folders are made first.
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (!img.convertToFormat(QImage::Format_ARGB32).save(out, "PNG", 9)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return false;
    }
    return true;
}

static QImage load(const QString &path, QSize box)
{
    if (path.endsWith(".svg")) {
        QSvgRenderer svg(path);
        // An SVG is scaled up or down to fit the box before it is drawn, so it stays sharp;
        // bitmaps below are only ever shrunk.
        QSize s = svg.defaultSize().scaled(box, Qt::KeepAspectRatio);
        QImage img(s, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        return img;
    }
    QImage img(path);
    if (img.width() > box.width() || img.height() > box.height())
        img = img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

static bool sheet(const QString &out, const QString &dir)
{
    const QStringList files = QDir(dir).entryList({ "*.svg", "*.png" }, QDir::Files, QDir::Name);
    const int cell = 120, cols = 10, label = 16;
    // Rounds up, so a part-filled last row still gets its space: 23 files give (23 + 9) / 10 = 3
    // rows.
    const int rows = (files.size() + cols - 1) / cols;
    QImage img(cols * cell, rows * (cell + label), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor("#3a4250"));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    for (int i = 0; i < files.size(); ++i) {
        const int x = (i % cols) * cell, y = (i / cols) * (cell + label);
        // The box is 108 pixels square inside a backdrop of 112, which leaves at least 2 pixels of
        // backdrop around the image.
        const QImage im = load(dir + "/" + files[i], QSize(cell - 12, cell - 12));
        p.fillRect(x + 4, y + 4, cell - 8, cell - 8, QColor("#2b313c"));
        p.drawImage(x + (cell - im.width()) / 2, y + (cell - im.height()) / 2, im);
        p.setPen(Qt::white);
        p.drawText(QRect(x, y + cell - 2, cell, label), Qt::AlignCenter,
            QFileInfo(files[i]).completeBaseName());
    }
    p.end();
    return img.save(out);
}

int main(int argc, char **argv)
{
    // Must be set before the application object is made, because the platform plugin is chosen
    // there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 5 && a[1] != "--manifest" && a[1] != "--sheet")
        return render(a[1], a[2], a[3].toInt(), a[4].toInt()) ? 0 : 1;
    if (a.size() == 3 && a[1] == "--manifest") {
        QFile f(a[2]);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return 1;
        bool ok = true;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QStringList w = in.readLine().split(' ', Qt::SkipEmptyParts);
            if (w.size() == 4)
                ok = render(w[0], w[1], w[2].toInt(), w[3].toInt()) && ok;
        }
        return ok ? 0 : 1;
    }
    if (a.size() == 4 && a[1] == "--sheet")
        return sheet(a[2], a[3]) ? 0 : 1;
    std::fprintf(stderr,
        "usage: tavrelo_svg2png IN.svg OUT.png W H | --manifest FILE | "
        "--sheet OUT.png DIR\n");
    return 2;
}
