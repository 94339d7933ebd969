/*
 * Places a movie's picture, a child item of a black clipping view, within the view's bounds.
 * pictureRect() works out the box from the scaling mode, the bounds and the video's native size,
 * and placePicture() applies it to the item. Construction, a new mode, a resize and a change of
 * native size all lead to placePicture(), so the box is never stored.
 */
#include "MPMoviePlayerView.h"

#include <QGraphicsVideoItem>

MPMoviePlayerView::MPMoviePlayerView(const QRectF &frame)
    : UIView(frame)
    , m_video(new QGraphicsVideoItem(this))
{
    setBackgroundColor(UIColor::blackColor());
    setClipsToBounds(true);
    // Touches go to the view (and the buttons laid on it), not the picture.
    m_video->setAcceptedMouseButtons(Qt::NoButton);
    connect(m_video, &QGraphicsVideoItem::nativeSizeChanged, this, [this] { placePicture(); });
    placePicture();
}

void MPMoviePlayerView::setScalingMode(MPMovieScalingMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    placePicture();
}

QRectF MPMoviePlayerView::pictureRect() const
{
    const QRectF b = bounds();
    const QSizeF native = m_video->nativeSize();
    if (m_mode == MPMovieScalingModeFill)
        return b;
    // Without a native size, None gets an empty box, which placePicture() hides; the aspect modes
    // take the whole bounds.
    if (native.isEmpty())
        return m_mode == MPMovieScalingModeNone ? QRectF() : b;
    QSizeF size = native;
    // A 640x360 movie in a 320x480 view becomes 320x180, centred with its top at 150.
    if (m_mode == MPMovieScalingModeAspectFit)
        size = native.scaled(b.size(), Qt::KeepAspectRatio);
    else if (m_mode == MPMovieScalingModeAspectFill)
        size = native.scaled(b.size(), Qt::KeepAspectRatioByExpanding);
    QRectF r(QPointF(), size);
    r.moveCenter(b.center());
    return r;
}

void MPMoviePlayerView::boundsSizeChanged(const QSizeF &oldSize)
{
    UIView::boundsSizeChanged(oldSize);
    placePicture();
}

void MPMoviePlayerView::placePicture()
{
    // The box is worked out here; the item only stretches into it.
    const QRectF r = pictureRect();
    m_video->setAspectRatioMode(Qt::IgnoreAspectRatio);
    m_video->setPos(r.topLeft());
    m_video->setSize(r.size());
    m_video->setVisible(!r.isEmpty());
}
