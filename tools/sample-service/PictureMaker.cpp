/*
 * Paints pictures in memory with QPainter and returns them as PNG or JPEG bytes. In the satellite,
 * radar and webcam pictures, WeatherModel::unit() supplies the numbers that place and size the
 * shapes, from a seed, a channel number for the property and the shape's index. Satellite and
 * radar derive the seed from type and date, while the webcam's caller passes one in. Painting goes
 * from back to front, and the painter is ended before encode() reads the image.
 */
#include "PictureMaker.h"

#include "WeatherModel.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// A quality of -1 leaves the setting to the format's own default.
QByteArray encode(const QImage &image, const char *format, int quality = -1)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return out;
}

// Each UTF-16 unit is xored in and multiplied, so the order of the letters counts; unsigned
// overflow simply wraps. The day number goes in last: the same text and day give the same seed,
// and another day gives another one.
std::uint64_t seedOf(const QString &text, QDate date)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (QChar ch : text)
        h = (h ^ ch.unicode()) * 1099511628211ULL;
    return h ^ std::uint64_t(date.toJulianDay());
}

// Changes the painter's font and pen and does not restore them, so callers paint it last. The text
// takes 6/10 of the bar: 36 pixels give 216 / 10 = 21.
void caption(QPainter &p, const QRect &area, const QString &text)
{
    p.fillRect(area, QColor(0, 0, 0, 150));
    QFont f = p.font();
    f.setPixelSize(area.height() * 6 / 10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(area.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void grid(QPainter &p, const QSize &size, const QColor &colour)
{
    p.setPen(QPen(colour, 1));
    for (int x = 0; x < size.width(); x += 80)
        p.drawLine(x, 0, x, size.height());
    for (int y = 0; y < size.height(); y += 80)
        p.drawLine(0, y, size.width(), y);
}

} // namespace

QByteArray PictureMaker::satellite(const QString &type, const QString &title, QDate date)
{
    const QSize size(640, 480);
    QImage image(size, QImage::Format_RGB32);
    // Only `type` decides between infrared and visible; `title` is just printed.
    const bool infrared = type.contains(QLatin1String("infrarosso"));
    image.fill(infrared ? QColor(25, 25, 25) : QColor(18, 40, 80));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Land masses: a few soft shapes in the lower half.
    const std::uint64_t seed = seedOf(type, date);
    for (int i = 0; i < 5; ++i) {
        // Every property has its own channel, 1 to 4 here and 10 to 13 for the clouds. Reusing one
        // would tie two properties together, such as a shape's size to its position.
        const double x = WeatherModel::unit(seed, 1, i) * size.width();
        const double y = 200 + WeatherModel::unit(seed, 2, i) * 260;
        QPainterPath land;
        land.addEllipse(QPointF(x, y), 60 + 90 * WeatherModel::unit(seed, 3, i),
            30 + 50 * WeatherModel::unit(seed, 4, i));
        p.fillPath(land, infrared ? QColor(70, 70, 70) : QColor(70, 100, 50));
    }
    grid(p, size, QColor(255, 255, 255, 40));
    // Clouds: white (visible) or cold grey tops (infrared).
    for (int i = 0; i < 40; ++i) {
        const QPointF c(WeatherModel::unit(seed, 10, i) * size.width(),
            WeatherModel::unit(seed, 11, i) * size.height());
        const double r = 20 + 70 * WeatherModel::unit(seed, 12, i);
        QRadialGradient g(c, r);
        const int shade = infrared ? 150 + int(100 * WeatherModel::unit(seed, 13, i)) : 255;
        // The colour fades to full transparency at radius r, just where the ellipse ends, so a
        // cloud shows no hard edge.
        g.setColorAt(0, QColor(shade, shade, shade, 210));
        g.setColorAt(1, QColor(shade, shade, shade, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, r, r);
    }
    caption(p, QRect(0, size.height() - 36, size.width(), 36),
        QStringLiteral("%1  %2  12:00 UTC").arg(title, date.toString(Qt::ISODate)));
    p.end();
    return encode(image, "PNG");
}

QByteArray PictureMaker::radar(const QString &type, const QString &title, QDate date)
{
    const QSize size(640, 480);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(35, 38, 42));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    p.setPen(QPen(QColor(255, 255, 255, 50), 1));
    p.setBrush(Qt::NoBrush);
    // Rings from 60 to 360 pixels. The corners are 400 pixels from the centre (320, 240), so the
    // rings reach towards them, and those above 240 are cut off at top and bottom.
    for (int r = 60; r < 400; r += 60)
        p.drawEllipse(centre, r, r);
    const std::uint64_t seed = seedOf(type, date);
    static const QColor levels[]
        = { QColor(60, 120, 255), QColor(40, 200, 80), QColor(250, 220, 40), QColor(240, 60, 40) };
    // A drawn value of 0.55 gives 4 + 5 = 9 cells.
    const int cells = 4 + int(WeatherModel::unit(seed, 20) * 10);
    for (int i = 0; i < cells; ++i) {
        // The 40 pixels taken off the height keep cell centres above the caption bar.
        const QPointF c(WeatherModel::unit(seed, 21, i) * size.width(),
            WeatherModel::unit(seed, 22, i) * (size.height() - 40));
        const double r = 15 + 60 * WeatherModel::unit(seed, 23, i);
        // Each level lies inside the one before: a cell of radius 40 gets 40, 30, 20 and 10. A
        // draw below 0.4 ends the cell, so a higher level never appears without the lower ones
        // around it; level 0 is always painted.
        for (int level = 0; level < 4; ++level) {
            const double lr = r * (1.0 - level * 0.25);
            if (level > 0 && WeatherModel::unit(seed, 24, i, level) < 0.4)
                break;
            p.setPen(Qt::NoPen);
            QColor col = levels[level];
            col.setAlpha(170);
            p.setBrush(col);
            p.drawEllipse(c, lr, lr * 0.7);
        }
    }
    caption(p, QRect(0, size.height() - 36, size.width(), 36),
        QStringLiteral("%1  %2").arg(title, date.toString(Qt::ISODate)));
    p.end();
    return encode(image, "PNG");
}

QByteArray PictureMaker::webcam(int symbol, const QString &text, std::uint64_t seed)
{
    const QSize size(640, 480);
    // The new image's pixels are undefined and nothing clears them, so the sky and the hills
    // together have to cover the whole frame.
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Night is tested before grey, so a cloudy night keeps the dark sky. The sun needs a clear
    // day; a rank between the two limits would get a blue sky without it.
    const int rank = WeatherModel::rank(symbol);
    const bool night = symbol > 100;
    const bool clear = rank <= WeatherModel::rank(WeatherModel::PartlyCloudy);
    const bool grey = rank >= WeatherModel::rank(WeatherModel::Cloudy);
    QLinearGradient sky(0, 0, 0, 300);
    if (night) {
        sky.setColorAt(0, QColor(8, 12, 35));
        sky.setColorAt(1, QColor(30, 40, 80));
    } else if (grey) {
        sky.setColorAt(0, QColor(120, 125, 135));
        sky.setColorAt(1, QColor(185, 190, 195));
    } else {
        sky.setColorAt(0, QColor(60, 130, 220));
        sky.setColorAt(1, QColor(170, 210, 250));
    }
    p.fillRect(QRect(0, 0, size.width(), 300), sky);
    if (clear && !night) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 230, 120));
        p.drawEllipse(QPointF(500, 80), 38, 38);
    }
    // Hills and a skyline.
    p.setPen(Qt::NoPen);
    p.setBrush(night ? QColor(15, 30, 20) : QColor(70, 110, 60));
    QPainterPath hills;
    hills.moveTo(0, 300);
    // For fractions from 0 to 1 the crest lies between y 250 and 290, above the sky's lower edge
    // at 300, which leaves no gap. Steps of 40 end exactly at the width of 640.
    for (int x = 0; x <= size.width(); x += 40)
        hills.lineTo(x, 250 + 40 * WeatherModel::unit(seed, 30, std::uint64_t(x)));
    hills.lineTo(size.width(), size.height());
    hills.lineTo(0, size.height());
    p.drawPath(hills);
    for (int i = 0; i < 12; ++i) {
        const int w = 25 + int(30 * WeatherModel::unit(seed, 31, i));
        const int h = 40 + int(110 * WeatherModel::unit(seed, 32, i));
        // Taking the width off first keeps the whole building in the frame: one 40 wide starts at
        // 600 at most.
        const int x = int(WeatherModel::unit(seed, 33, i) * (size.width() - w));
        p.setBrush(night ? QColor(40, 40, 55) : QColor(150, 140, 130));
        p.drawRect(x, 400 - h, w, h);
    }
    // Painted after the hills and buildings so that the streaks pass in front of them, by night as
    // well.
    if (grey && rank >= WeatherModel::rank(WeatherModel::LightRain)) {
        p.setPen(QPen(QColor(220, 225, 240, 120), 1));
        for (int i = 0; i < 200; ++i) {
            const int x = int(WeatherModel::unit(seed, 34, i) * size.width());
            const int y = int(WeatherModel::unit(seed, 35, i) * size.height());
            p.drawLine(x, y, x - 4, y + 12);
        }
    }
    caption(p, QRect(0, size.height() - 36, size.width(), 36), text);
    p.end();
    return encode(image, "JPEG", 80);
}

QByteArray PictureMaker::trafficIcon(const QString &kind, int size)
{
    // The alpha channel keeps the area around the triangle transparent; the fill is needed because
    // new pixels are undefined.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // An unknown kind keeps this orange "!".
    QColor colour(230, 120, 0);
    QString letter = QStringLiteral("!");
    if (kind == QLatin1String("cantiere")) {
        colour = QColor(240, 160, 0);
        letter = QStringLiteral("L");
    } else if (kind == QLatin1String("coda")) {
        colour = QColor(220, 40, 40);
        letter = QStringLiteral("C");
    } else if (kind == QLatin1String("incidente")) {
        colour = QColor(200, 0, 0);
        letter = QStringLiteral("!");
    } else if (kind == QLatin1String("rallentamenti")) {
        colour = QColor(250, 200, 0);
        letter = QStringLiteral("R");
    } else if (kind == QLatin1String("chiusura")) {
        colour = QColor(120, 0, 0);
        letter = QStringLiteral("X");
    } else if (kind == QLatin1String("meteo")) {
        colour = QColor(40, 110, 220);
        letter = QStringLiteral("M");
    }
    const double m = size * 0.06;
    QPainterPath triangle;
    triangle.moveTo(size / 2.0, m);
    triangle.lineTo(size - m, size - m);
    triangle.lineTo(m, size - m);
    triangle.closeSubpath();
    p.fillPath(triangle, colour);
    // A 48 pixel icon gets a 3 pixel outline; below 16 the floor of 1 applies.
    p.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
    p.drawPath(triangle);
    QFont f = p.font();
    // Qt wants a pixel size above 0, so `size` has to be at least 2.
    f.setPixelSize(size / 2);
    f.setBold(true);
    p.setFont(f);
    // The box skips the top quarter, where the triangle is too narrow for a letter: at size 48 it
    // runs from y 12 to 48.
    p.drawText(QRect(0, size / 4, size, size * 3 / 4), Qt::AlignCenter, letter);
    p.end();
    return encode(image, "PNG");
}

QByteArray PictureMaker::houseBanner(QDate date)
{
    QImage image(320, 48, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 48);
    sky.setColorAt(0, QColor(40, 150, 90));
    sky.setColorAt(1, QColor(16, 90, 50));
    p.fillRect(image.rect(), sky);
    p.setBrush(QColor(255, 214, 70));
    p.setPen(Qt::NoPen);
    // The disc ends at x 40, clear of the text that starts at 50.
    p.drawEllipse(QPointF(26, 24), 14, 14);
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(50, 4, 264, 22), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("Tavrelo Mediation"));
    f.setPixelSize(12);
    f.setBold(false);
    // The painter holds its own copy of the font, so the changed `f` must be set again.
    p.setFont(f);
    p.drawText(QRect(50, 24, 264, 20), Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("House banner, %1").arg(date.toString(Qt::ISODate)));
    p.end();
    return encode(image, "PNG");
}
