#pragma once

#include "UIImage.h"
#include "UIView.h"

// Shows a picture in its bounds by its content mode (stretched to fill by
// default). Takes no touches unless told to. A picture larger than the
// bounds in a mode that does not scale it draws outside them unless the view
// clips to its bounds.
class UIImageView : public UIView
{
    Q_OBJECT
public:
    explicit UIImageView(const QRectF &frame = QRectF());
    // Sized to the picture, at the origin.
    explicit UIImageView(const UIImage &image);

    UIImage image() const { return m_image; }
    void setImage(const UIImage &image);
    UIImage highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const UIImage &image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // The picture shown now and where it lands, in bounds coordinates.
    UIImage currentImage() const;
    QRectF imageRect() const;
    static QRectF rectForContentMode(
        UIViewContentMode mode, const QSizeF &imageSize, const QRectF &bounds);

    void setContentMode(UIViewContentMode mode) override;
    QSizeF sizeThatFits(const QSizeF &size) const override;
    void drawRect(QPainter *painter, const QRectF &rect) override;
    QRectF boundingRect() const override;

private:
    void pictureChanged();

    UIImage m_image;
    UIImage m_highlightedImage;
    bool m_highlighted = false;
};
