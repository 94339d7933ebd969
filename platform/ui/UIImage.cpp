#include "UIImage.h"

#include "NSBundle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

struct UIImage::Data
{
    QImage raster;
    std::shared_ptr<QSvgRenderer> svg;
    QSizeF points;
    qreal scale = 1;
};

namespace {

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

void UIImage::drawInRect(QPainter *painter, const QRectF &target, qreal opacity) const
{
    if (!d || !painter || target.isEmpty())
        return;
    const qreal old = painter->opacity();
    painter->setOpacity(old * opacity);
    if (d->svg) {
        d->svg->render(painter, target);
    } else {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter->drawImage(target, d->raster);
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
    drawInRect(&p, QRectF(QPointF(0, 0), QSizeF(px)));
    return out;
}
