#pragma once

#include <QByteArray>
#include <QImage>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

// An immutable picture with a size in points: a raster image (PNG, JPEG...)
// or an SVG drawing, drawn sharp at any scale. Copies share the picture.
// A default-made image, or one whose file is missing or unreadable, is null:
// it has no size and draws nothing.
class UIImage
{
public:
    UIImage() = default;

    // A picture of the application bundle by name, with or without its
    // extension ("w12", "w12.png", "fondo.svg"); "@2x" files count as twice
    // the pixels per point. Results are cached by name.
    static UIImage imageNamed(const QString &name);
    static UIImage imageWithContentsOfFile(const QString &path);
    static UIImage imageWithData(const QByteArray &data);
    // Only the raster formats of pictures from outside (JPEG, PNG, GIF), told
    // by their contents: vector drawings (SVG) can reference other files and
    // are refused, like anything else that is no such picture.
    static UIImage imageWithRasterData(const QByteArray &data);
    // A raster picture whose pixels are `scale` per point.
    static UIImage fromQImage(const QImage &image, qreal scale = 1);

    // Where imageNamed looks for a name; empty when there is no such file.
    static QString bundlePathForImageNamed(const QString &name);
    static void clearCache();

    bool isNull() const { return !d; }
    QSizeF size() const;
    qreal scale() const;
    bool isVector() const;

    // Draws the whole picture into `target` (in the painter's coordinates),
    // stretched to it. A drawing, or a raster that must be stretched, is
    // rendered once for each size and position within a device pixel it is
    // drawn at, and that rendering is copied by the next paints: icons of a
    // scrolling list cost a copy, at any scale.
    void drawInRect(QPainter *painter, const QRectF &target, qreal opacity = 1) const;
    // The picture rendered at `scale` pixels per point.
    QImage toQImage(qreal scale = 1) const;

    bool isSameAs(const UIImage &other) const { return d == other.d; }

private:
    struct Data;
    struct Placement;
    struct Rendering;
    // Draws the picture itself, rendered or stretched now.
    void render(QPainter *painter, const QRectF &target) const;
    // The picture rendered to land `at`, from the renderings kept or new.
    Rendering renderingAt(const Placement &at) const;

    QSharedPointer<const Data> d;
};
