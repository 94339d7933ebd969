#include "UIImage.h"

#include "NSBundle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

// Where a picture lands on the device: its box in device pixels, moved by
// whole pixels so that it starts within the first one; and whether its edges
// are antialiased (a stretched raster's edges are cut at whole pixels
// otherwise). Renderings are kept for the exact box: a box a fraction of a
// pixel away antialiases differently.
struct UIImage::Placement
{
    QRectF inside;
    bool antialiased = false;
    bool operator==(const Placement &o) const
    {
        return inside == o.inside && antialiased == o.antialiased;
    }
};

struct UIImage::Rendering
{
    Placement placement;
    QImage pixels; // null when nothing shows
    QPoint offset; // of the pixels from the device pixel the picture starts in
};

struct UIImage::Data
{
    QImage raster;
    std::shared_ptr<QSvgRenderer> svg;
    QSizeF points;
    qreal scale = 1;

    // The picture as last drawn at a few sizes, most recently used first: a
    // drawing (or a stretched raster) redrawn at the same size and scale is
    // copied from here rather than rendered again.
    mutable QMutex renderingsLock;
    mutable QList<Rendering> renderings;
};

namespace {

// A few sizes per picture (a list row's icon at 1x and 2x, its highlighted
// twin...), within a memory budget: a screen-sized background at 2x is about
// 2.4 MB.
constexpr int kRenderingsPerImage = 4;
constexpr qsizetype kRenderingBytesPerImage = 16 * 1024 * 1024;
// Larger than this on a side is drawn each time (a zoomed map).
constexpr qreal kLargestRenderedSide = 2048;

// The smallest rectangle holding every pixel that is not fully transparent.
QRect inkBounds(const QImage &image)
{
    int left = image.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x])) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        left = qMin(left, first);
        right = qMax(right, last);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QHash<QString, UIImage> &namedCache()
{
    static QHash<QString, UIImage> cache;
    return cache;
}

bool looksLikeSvg(const QByteArray &head)
{
    const QByteArray h = head.left(512).trimmed();
    return h.startsWith("<svg") || (h.startsWith("<?xml") && head.contains("<svg"));
}

} // namespace

QString UIImage::bundlePathForImageNamed(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const NSBundle *bundle = NSBundle::mainBundle();
    // A picture drawn at twice the pixels wins over the plain one.
    const QString suffix = QFileInfo(name).suffix().toLower();
    const bool hasExtension = suffix == QLatin1String("png") || suffix == QLatin1String("svg");
    const QString base = hasExtension ? name.left(name.size() - suffix.size() - 1) : name;
    const QString doubled
        = hasExtension ? base + QLatin1String("@2x.") + suffix : base + QLatin1String("@2x");
    QString path = bundle->pathForImageNamed(doubled);
    if (path.isEmpty())
        path = bundle->pathForImageNamed(name);
    if (path.isEmpty() && !hasExtension)
        path = bundle->pathForResourceOfType(name, QStringLiteral("jpg"));
    return path;
}

UIImage UIImage::imageNamed(const QString &name)
{
    auto &cache = namedCache();
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    const QString path = bundlePathForImageNamed(name);
    UIImage img = path.isEmpty() ? UIImage() : imageWithContentsOfFile(path);
    if (!img.isNull())
        cache.insert(name, img);
    return img;
}

void UIImage::clearCache()
{
    namedCache().clear();
}

UIImage UIImage::imageWithContentsOfFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return UIImage();
    UIImage img = imageWithData(f.readAll());
    if (img.isNull() || img.isVector())
        return img;
    // "name@2x.png" holds two pixels per point.
    if (QFileInfo(path).completeBaseName().endsWith(QLatin1String("@2x")))
        return fromQImage(img.d->raster, 2);
    return img;
}

UIImage UIImage::imageWithData(const QByteArray &data)
{
    if (data.isEmpty())
        return UIImage();
    if (looksLikeSvg(data)) {
        auto renderer = std::make_shared<QSvgRenderer>(data);
        if (!renderer->isValid())
            return UIImage();
        auto dd = QSharedPointer<Data>::create();
        dd->svg = renderer;
        QSizeF sz = renderer->viewBoxF().size();
        if (sz.isEmpty())
            sz = renderer->defaultSize();
        dd->points = sz;
        UIImage img;
        img.d = dd;
        return img;
    }
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    QImage raster = reader.read();
    if (raster.isNull())
        return UIImage();
    return fromQImage(raster, 1);
}

UIImage UIImage::imageWithRasterData(const QByteArray &data)
{
    if (data.isEmpty())
        return UIImage();
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    // The format is read from the bytes, never from a name or a header.
    const QByteArray format = QImageReader::imageFormat(&buf).toLower();
    if (format != "jpeg" && format != "png" && format != "gif")
        return UIImage();
    buf.seek(0);
    QImageReader reader(&buf, format);
    reader.setDecideFormatFromContent(false);
    const QImage raster = reader.read();
    if (raster.isNull())
        return UIImage();
    return fromQImage(raster, 1);
}

UIImage UIImage::fromQImage(const QImage &image, qreal scale)
{
    if (image.isNull() || scale <= 0)
        return UIImage();
    auto dd = QSharedPointer<Data>::create();
    dd->raster = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    dd->scale = scale;
    dd->points = QSizeF(image.width() / scale, image.height() / scale);
    UIImage img;
    img.d = dd;
    return img;
}

QSizeF UIImage::size() const
{
    return d ? d->points : QSizeF(0, 0);
}
qreal UIImage::scale() const
{
    return d ? d->scale : 1;
}
bool UIImage::isVector() const
{
    return d && d->svg;
}

void UIImage::render(QPainter *painter, const QRectF &target) const
{
    if (d->svg) {
        d->svg->render(painter, target);
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(target, d->raster);
    }
}

UIImage::Rendering UIImage::renderingAt(const Placement &at) const
{
    {
        QMutexLocker lock(&d->renderingsLock);
        auto &list = d->renderings;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).placement == at) {
                if (i > 0)
                    list.move(i, 0);
                return list.first();
            }
        }
    }
    const QRectF &inside = at.inside;
    // A drawing's strokes may reach past its box (half a line's width at its
    // edges): render it with room around, then keep only what shows.
    const int margin = d->svg ? int(std::ceil(qMax(inside.width(), inside.height()) / 4)) + 4 : 0;
    QImage canvas(int(std::ceil(inside.right())) + 2 * margin,
        int(std::ceil(inside.bottom())) + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, at.antialiased);
    render(&p, inside.translated(margin, margin));
    p.end();
    const QRect ink = inkBounds(canvas);
    Rendering made { at, ink.isEmpty() ? QImage() : canvas.copy(ink),
        ink.topLeft() - QPoint(margin, margin) };

    QMutexLocker lock(&d->renderingsLock);
    auto &list = d->renderings;
    list.prepend(made);
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        bytes += list.at(i).pixels.sizeInBytes();
        if (i > 0 && (i >= kRenderingsPerImage || bytes > kRenderingBytesPerImage)) {
            list.resize(i);
            break;
        }
    }
    return made;
}

void UIImage::drawInRect(QPainter *painter, const QRectF &target, qreal opacity) const
{
    if (!d || !painter || target.isEmpty())
        return;
    const qreal old = painter->opacity();
    painter->setOpacity(old * opacity);
    // Where the picture lands in device pixels. Unless it is a raster copied
    // pixel for pixel, it is rendered once at that size and the rendering
    // copied at each paint; turned, mirrored or huge it is drawn each time.
    const QTransform device = painter->deviceTransform();
    const QRectF onDevice = device.mapRect(target);
    const bool upright
        = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
    const QPointF corner(std::floor(onDevice.left()), std::floor(onDevice.top()));
    const Placement at { onDevice.translated(-corner),
        painter->testRenderHint(QPainter::Antialiasing) };
    const auto near = [](qreal a, qreal b) { return qAbs(a - b) < 1.0 / 256; };
    const bool oneToOne = !d->svg && near(at.inside.left(), 0) && near(at.inside.top(), 0)
        && near(at.inside.width(), d->raster.width())
        && near(at.inside.height(), d->raster.height());
    if (!upright || oneToOne || onDevice.width() < 1 || onDevice.height() < 1
        || onDevice.width() > kLargestRenderedSide || onDevice.height() > kLargestRenderedSide) {
        render(painter, target);
    } else {
        const Rendering rendering = renderingAt(at);
        if (!rendering.pixels.isNull()) {
            QImage pixels = rendering.pixels;
            const QPointF start = corner + rendering.offset;
            painter->save();
            painter->resetTransform();
            // What stays is the device's own pixel ratio, if any.
            const QTransform rest = painter->deviceTransform();
            if (rest.isIdentity()) {
                painter->drawImage(start, pixels);
            } else {
                pixels.setDevicePixelRatio(rest.m11());
                painter->drawImage(rest.inverted().map(start), pixels);
            }
            painter->restore();
        }
    }
    painter->setOpacity(old);
}

QImage UIImage::toQImage(qreal scale) const
{
    if (!d)
        return QImage();
    if (!d->svg && qFuzzyCompare(scale, d->scale))
        return d->raster;
    const QSize px(qMax(1, int(std::ceil(d->points.width() * scale))),
        qMax(1, int(std::ceil(d->points.height() * scale))));
    QImage out(px, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
    return out;
}
