/*
 * Plays a movie through QMediaPlayer and reports its progress as notifications. play() shows the
 * view itself if it is in no window, then hands the address to the player, whose status and error
 * signals come back as load states or as an end. An end goes through finish(), which works only
 * while m_playing is set and clears it, so one playback gives one finish notification however many
 * reports the backend sends. Destroying the controller ends playback without a notification.
 */
#include "MPMoviePlayerController.h"

#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UIWindow.h"

#include <QAudioOutput>
#include <QGraphicsVideoItem>
#include <QMediaPlayer>

const QString MPMoviePlayerLoadStateDidChangeNotification
    = QStringLiteral("MPMoviePlayerLoadStateDidChangeNotification");
const QString MPMoviePlayerWillEnterFullscreenNotification
    = QStringLiteral("MPMoviePlayerWillEnterFullscreenNotification");
const QString MPMoviePlayerPlaybackDidFinishNotification
    = QStringLiteral("MPMoviePlayerPlaybackDidFinishNotification");
const QString MPMoviePlayerPlaybackDidFinishReasonUserInfoKey
    = QStringLiteral("MPMoviePlayerPlaybackDidFinishReasonUserInfoKey");
const QString MPMoviePlayerPlaybackDidFinishErrorUserInfoKey = QStringLiteral("error");

namespace {

// Before main(): the backend is chosen when Qt's multimedia first loads.
const bool kPrepared = [] {
    MPMoviePlayerController::prepareApplication();
    return true;
}();

} // namespace

void MPMoviePlayerController::prepareApplication()
{
    // GStreamer, Qt's default here, crashes with this system's plugins; the
    // ffmpeg backend plays the same files and HTTP streams.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

MPMoviePlayerController::MPMoviePlayerController(const NSURL &contentURL, QObject *parent)
    : QObject(parent)
    , m_url(contentURL)
    , m_view(new MPMoviePlayerView(QRectF(0, 0, 320, 480)))
    , m_player(new QMediaPlayer(this))
    , m_audio(new QAudioOutput(this))
{
    Q_UNUSED(kPrepared);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_view->videoItem());
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
        &MPMoviePlayerController::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this,
        [this](QMediaPlayer::Error, const QString &message) { errorOccurred(message); });
}

MPMoviePlayerController::~MPMoviePlayerController()
{
    m_playing = false; // nothing more is posted
    // Cut off before stop(), whose reports could otherwise reach a half-destroyed controller.
    disconnect(m_player, nullptr, this, nullptr);
    m_player->stop();
    // The player has to let go of the video item before the view that supplied it may be deleted.
    m_player->setVideoOutput(static_cast<QObject *>(nullptr));
    if (m_fullscreen && m_view)
        m_view->removeFromSuperview();
    // A view that the application placed somewhere stays with its superview; one with no superview
    // is left to this object to delete.
    if (m_view && !m_view->superview())
        delete m_view.data();
}

MPMovieScalingMode MPMoviePlayerController::scalingMode() const
{
    return m_view ? m_view->scalingMode() : MPMovieScalingModeAspectFit;
}

void MPMoviePlayerController::setScalingMode(MPMovieScalingMode mode)
{
    if (m_view)
        m_view->setScalingMode(mode);
}

void MPMoviePlayerController::play()
{
    if (m_playing)
        return;
    // Set before the address is checked, because finish() ignores calls made while nothing is
    // playing.
    m_playing = true;
    // Forgets the previous playback's state, so that the same state is announced again for this
    // one.
    m_loadState = MPMovieLoadStateUnknown;
    if (m_view && !m_view->window()) {
        // Nobody laid the view out: the platform shows the movie itself.
        if (UIWindow *window = UIApplication::sharedApplication()->keyWindow()) {
            m_view->setFrame(window->bounds());
            window->addSubview(m_view);
            // Remembers that the view was added here; a view placed by the application is not
            // removed when playback ends.
            m_fullscreen = true;
            post(MPMoviePlayerWillEnterFullscreenNotification);
        }
    }
    if (m_url.isNull()) {
        finish(MPMovieFinishReasonPlaybackError, QStringLiteral("No movie address."));
        return;
    }
    m_player->setSource(m_url.toQUrl());
    m_player->play();
}

void MPMoviePlayerController::stop()
{
    const bool wasPlaying = m_playing;
    // Marked finished first: the backend's synchronous reports from inside
    // stop() are then ignored.
    m_playing = false;
    m_player->stop();
    if (wasPlaying) {
        // Put back for a moment, because finish() would return at once without it and no
        // notification would go out.
        m_playing = true;
        finish(MPMovieFinishReasonUserExited);
    }
}

void MPMoviePlayerController::mediaStatusChanged()
{
    if (!m_playing)
        return;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
        // Loaded followed by buffering sets the same state twice, and setLoadState() posts one
        // notification for both.
        setLoadState(MPMovieLoadStatePlayable);
        break;
    case QMediaPlayer::BufferedMedia:
        setLoadState(MPMovieLoadStatePlayable | MPMovieLoadStatePlaythroughOK);
        break;
    case QMediaPlayer::StalledMedia:
        setLoadState(MPMovieLoadStatePlayable | MPMovieLoadStateStalled);
        break;
    case QMediaPlayer::EndOfMedia:
        finish(MPMovieFinishReasonPlaybackEnded);
        break;
    case QMediaPlayer::InvalidMedia:
        finish(MPMovieFinishReasonPlaybackError, m_player->errorString());
        break;
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
        break;
    }
}

void MPMoviePlayerController::errorOccurred(const QString &message)
{
    // A failure may arrive both here and as invalid media; whichever comes first finishes the
    // playback and the other is ignored.
    if (m_playing)
        finish(MPMovieFinishReasonPlaybackError, message);
}

void MPMoviePlayerController::setLoadState(unsigned state)
{
    if (state == m_loadState)
        return;
    m_loadState = state;
    post(MPMoviePlayerLoadStateDidChangeNotification);
}

void MPMoviePlayerController::finish(MPMovieFinishReason reason, const QString &error)
{
    if (!m_playing)
        return;
    // Cleared before the player is stopped and the view removed, so a report that comes in
    // meanwhile cannot finish the playback twice.
    m_playing = false;
    if (reason == MPMovieFinishReasonPlaybackError) {
        // Later reports of the backend do not count; nor does the rest of a
        // stream that fails half-way.
        disconnect(m_player, &QMediaPlayer::mediaStatusChanged, this, nullptr);
        m_player->stop();
        // Connected again for the next play(); the error signal stayed connected, held back by
        // m_playing.
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            &MPMoviePlayerController::mediaStatusChanged);
    }
    leaveFullscreen();
    QVariantMap info { { MPMoviePlayerPlaybackDidFinishReasonUserInfoKey, int(reason) } };
    if (!error.isEmpty())
        info.insert(MPMoviePlayerPlaybackDidFinishErrorUserInfoKey, error);
    post(MPMoviePlayerPlaybackDidFinishNotification, info);
}

void MPMoviePlayerController::leaveFullscreen()
{
    if (!m_fullscreen)
        return;
    m_fullscreen = false;
    if (m_view)
        m_view->removeFromSuperview();
}

void MPMoviePlayerController::post(const QString &name, const QVariantMap &userInfo)
{
    // Queued for a later turn, so observers do not run inside play(), stop() or a signal of the
    // player.
    NSNotificationCenter::defaultCenter()->postNotificationOnNextTurn(
        NSNotification(name, this, userInfo));
}
