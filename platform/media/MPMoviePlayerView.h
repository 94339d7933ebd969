#pragma once

#include "UIView.h"

#include <QSizeF>

class QGraphicsVideoItem;

// How a movie's picture fills the player's view.
enum MPMovieScalingMode {
    // At its own size, centred (cut at the view's edges when larger).
    MPMovieScalingModeNone,
    // As large as fits whole, proportions kept.
    MPMovieScalingModeAspectFit,
    // Covering the view, proportions kept, the overflow cut.
    MPMovieScalingModeAspectFill,
    // Stretched to the view's size.
    MPMovieScalingModeFill,
};

// The movie player's view: a black view holding the picture, a
// QGraphicsVideoItem inside the view's item, so that the picture moves,
// clips, fades and turns with the view and its transforms.
class MPMoviePlayerView : public UIView
{
    Q_OBJECT
public:
    explicit MPMoviePlayerView(const QRectF &frame = QRectF());

    QGraphicsVideoItem *videoItem() const { return m_video; }
    MPMovieScalingMode scalingMode() const { return m_mode; }
    void setScalingMode(MPMovieScalingMode mode);
    // The picture's box in the view's bounds (empty before the movie's size
    // is known, for the modes that need it).
    QRectF pictureRect() const;

protected:
    void boundsSizeChanged(const QSizeF &oldSize) override;

private:
    void placePicture();

    QGraphicsVideoItem *m_video = nullptr;
    MPMovieScalingMode m_mode = MPMovieScalingModeAspectFit;
};
