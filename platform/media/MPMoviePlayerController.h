#pragma once

#include "MPMoviePlayerView.h"
#include "NSURL.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

// What the player has of the movie (flags combine with |).
enum MPMovieLoadState : unsigned {
    MPMovieLoadStateUnknown = 0,
    MPMovieLoadStatePlayable = 1 << 0,
    MPMovieLoadStatePlaythroughOK = 1 << 1,
    MPMovieLoadStateStalled = 1 << 2,
};

// Why playback finished (the finish notification's user info).
enum MPMovieFinishReason {
    MPMovieFinishReasonPlaybackEnded,
    MPMovieFinishReasonPlaybackError,
    MPMovieFinishReasonUserExited,
};

// Posted by the player (as the notification's object) on the default
// notification centre.
extern const QString MPMoviePlayerLoadStateDidChangeNotification;
extern const QString MPMoviePlayerWillEnterFullscreenNotification;
extern const QString MPMoviePlayerPlaybackDidFinishNotification;
// The finish notification's user info: the reason (an MPMovieFinishReason)
// and, after an error, the error's text.
extern const QString MPMoviePlayerPlaybackDidFinishReasonUserInfoKey;
extern const QString MPMoviePlayerPlaybackDidFinishErrorUserInfoKey;

// The movie player: plays one movie from its address (a file or HTTP) with
// QtMultimedia into its view (MPMoviePlayerView), which the application lays
// wherever it likes. Sound goes to the default audio output.
//
// Start-up: Qt's default media backend on Linux (GStreamer) is not used;
// prepareApplication() selects the ffmpeg backend (QT_MEDIA_BACKEND=ffmpeg,
// unless the environment names one already), which must happen before the
// QApplication is made. A static initializer of this library does the same,
// so any program that links the player is prepared.
//
// Notifications are always posted on a later turn of the run loop, never
// inside the call that caused them (Qt reports a stop synchronously, from
// inside stop()):
// - load state changed, each time loadState() takes a new value;
// - will enter full screen, when the platform presents the movie itself: a
//   play() while the view is in no window lays it over the key window;
// - playback did finish, once per play(): at the movie's end, at the first
//   error (a missing file, an HTTP error, no connection: reason
//   PlaybackError), or at stop() while playing (reason UserExited). After it
//   the player reports nothing more until the next play(); states that Qt's
//   backend reports after an error are ignored.
class MPMoviePlayerController : public QObject
{
    Q_OBJECT
public:
    static void prepareApplication();

    explicit MPMoviePlayerController(const NSURL &contentURL, QObject *parent = nullptr);
    // Stops the movie. The view goes with the player unless it is in a view
    // tree, which then owns it.
    ~MPMoviePlayerController() override;

    NSURL contentURL() const { return m_url; }
    // The picture's view; owned by the player while it has no superview.
    MPMoviePlayerView *view() const { return m_view.data(); }

    MPMovieScalingMode scalingMode() const;
    void setScalingMode(MPMovieScalingMode mode);
    unsigned loadState() const { return m_loadState; }
    bool isPlaying() const { return m_playing; }
    // Shown over the key window by the player itself (see the class comment).
    bool isFullscreen() const { return m_fullscreen; }

    void play();
    void stop();

    // The backend's player, for tests and the platform.
    QMediaPlayer *mediaPlayer() const { return m_player; }

private:
    void mediaStatusChanged();
    void errorOccurred(const QString &message);
    void setLoadState(unsigned state);
    void finish(MPMovieFinishReason reason, const QString &error = QString());
    void leaveFullscreen();
    void post(const QString &name, const QVariantMap &userInfo = {});

    NSURL m_url;
    QPointer<MPMoviePlayerView> m_view;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_audio = nullptr;
    unsigned m_loadState = MPMovieLoadStateUnknown;
    bool m_playing = false; // between play() and the finish
    bool m_fullscreen = false;
};
