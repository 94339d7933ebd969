/*
 * Shows one of two pictures inside a view, placed by the content mode. currentImage picks the
 * picture, and rectForContentMode turns the mode, the picture's size and a box into the rectangle
 * that drawRect paints into and boundingRect adds to the view's own area. The setters for the
 * pictures and the highlight go through pictureChanged.
 */
#include "UIImageView.h"

#include <QPainter>

UIImageView::UIImageView(const QRectF &frame)
    : UIView(frame)
{
    setUserInteractionEnabled(false);
}

UIImageView::UIImageView(const UIImage &image)
    : UIImageView(QRectF(QPointF(0, 0), image.size()))
{
    m_image = image;
}

void UIImageView::pictureChanged()
{
    prepareGeometryChange();
    setNeedsDisplay();
}

void UIImageView::setImage(const UIImage &image)
{
    m_image = image;
    pictureChanged();
}

void UIImageView::setHighlightedImage(const UIImage &image)
{
    m_highlightedImage = image;
    pictureChanged();
}

void UIImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    pictureChanged();
}

void UIImageView::setContentMode(UIViewContentMode mode)
{
    prepareGeometryChange();
    UIView::setContentMode(mode);
}

UIImage UIImageView::currentImage() const
{
    // Without a highlighted picture, a highlighted view goes on showing the normal one.
    return m_highlighted && !m_highlightedImage.isNull() ? m_highlightedImage : m_image;
}

QRectF UIImageView::rectForContentMode(UIViewContentMode mode, const QSizeF &img, const QRectF &b)
{
    // Keeps the divisions by w and h below away from zero; the null rectangle also adds nothing
    // when boundingRect unites it.
    if (img.isEmpty())
        return QRectF();
    const qreal w = img.width(), h = img.height();
    switch (mode) {
    case UIViewContentModeScaleToFill:
    case UIViewContentModeRedraw:
        return b;
    case UIViewContentModeScaleAspectFit:
    case UIViewContentModeScaleAspectFill: {
        const qreal sx = b.width() / w, sy = b.height() / h;
        // A 200x100 picture in a 100x100 box gives sx 0.5 and sy 1: fit takes 0.5 and lands at (0,
        // 25) sized 100x50, fill takes 1 and lands at (-50, 0) sized 200x100.
        const qreal s = mode == UIViewContentModeScaleAspectFit ? qMin(sx, sy) : qMax(sx, sy);
        const QSizeF size(w * s, h * s);
        return QRectF(b.center() - QPointF(size.width() / 2, size.height() / 2), size);
    }
    case UIViewContentModeCenter:
        return QRectF(b.center() - QPointF(w / 2, h / 2), img);
    case UIViewContentModeTop:
        return QRectF(b.center().x() - w / 2, b.top(), w, h);
    case UIViewContentModeBottom:
        return QRectF(b.center().x() - w / 2, b.bottom() - h, w, h);
    case UIViewContentModeLeft:
        return QRectF(b.left(), b.center().y() - h / 2, w, h);
    case UIViewContentModeRight:
        return QRectF(b.right() - w, b.center().y() - h / 2, w, h);
    case UIViewContentModeTopLeft:
        return QRectF(b.topLeft(), img);
    case UIViewContentModeTopRight:
        return QRectF(b.right() - w, b.top(), w, h);
    case UIViewContentModeBottomLeft:
        return QRectF(b.left(), b.bottom() - h, w, h);
    case UIViewContentModeBottomRight:
        return QRectF(b.right() - w, b.bottom() - h, w, h);
    }
    return b;
}

QRectF UIImageView::imageRect() const
{
    return rectForContentMode(contentMode(), currentImage().size(), presentationBounds());
}

QRectF UIImageView::boundingRect() const
{
    const QRectF b = UIView::boundingRect();
    // A picture that spills over the bounds must be counted here, or its outer part would not be
    // repainted; with clipping on, drawRect paints nothing outside.
    return clipsToBounds() ? b : b.united(imageRect());
}

QSizeF UIImageView::sizeThatFits(const QSizeF &) const
{
    const UIImage img = currentImage();
    return img.isNull() ? bounds().size() : img.size();
}

void UIImageView::drawRect(QPainter *painter, const QRectF &rect)
{
    const UIImage img = currentImage();
    if (img.isNull())
        return;
    // IntersectClip narrows whatever clip the painter already has instead of replacing it.
    if (clipsToBounds())
        painter->setClipRect(rect, Qt::IntersectClip);
    img.drawInRect(painter, rectForContentMode(contentMode(), img.size(), rect));
}
