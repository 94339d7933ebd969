/*
 * Lists the videos by day and runs at most one movie player at a time. A tap turns the row into a
 * date, the date into an address, and starts a player that either covers the tab bar controller's
 * view or shows the movie by itself. Every way of ending calls restoreScreen and then
 * releasePlayer, in that order, because the first still needs the player that the second drops.
 * The saved frames and m_covering carry what restoreScreen has to put back, and the notification
 * registrations last until the destructor.
 */
#include "MovieTableViewController.h"

#include "AnalyticsEvent.h"
#include "MPMoviePlayerController.h"
#include "MovieCell.h"
#include "NSBundle.h"
#include "NSDateFormatter.h"
#include "NSLocalizedString.h"
#include "NSNotificationCenter.h"
#include "NSTimer.h"
#include "TextCase.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIDevice.h"
#include "UIFont.h"
#include "UIGeometry.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UITabBarController.h"
#include "UITableView.h"

#include <cmath>

namespace {

const QString kCellIdentifier = QStringLiteral("Cell");
const QString kEmbeddedPlayerVersion = QStringLiteral("3.2");

// Decides between the two ways of playing; viewDidLoad and the row selection both ask it, so the
// close button exists only where a player can be covered by it.
bool playerInScreen()
{
    return UIDevice::currentDevice()->systemVersionIsAtLeast(kEmbeddedPlayerVersion);
}

} // namespace

MovieTableViewController::MovieTableViewController(UITableViewStyle style, QObject *parent)
    : UITableViewController(style, parent)
{
    UITableView *table = tableView();
    table->setBackgroundColor(UIColor::clearColor());
    table->setRowHeight(kRowHeight);
    table->setScrollEnabled(true);
    table->setSeparatorColor(UIColor::colorWithRedGreenBlueAlpha(0.329, 0.571, 0.811, 1.0));
}

MovieTableViewController::~MovieTableViewController()
{
    // Comes first, so that stopping the player below cannot call back into an object that is being
    // destroyed.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    // Without a player there is nothing to put back, and the status bar is left as it is.
    if (m_moviePlayer)
        restoreScreen();
    releasePlayer();
    // Outside playback the button belongs to no view, so nothing else would delete it. With a
    // superview it is left to that view.
    if (m_btnChiudi && !m_btnChiudi->superview())
        delete m_btnChiudi.data();
}

// Row 0 is `now` itself and row 2 is 172800 seconds later.
NSDate MovieTableViewController::dateForRow(int row, const NSDate &now)
{
    return now.dateByAddingTimeInterval(double(row) * 86400.0);
}

QString MovieTableViewController::dateText(const NSDate &date)
{
    NSDateFormatter formatter;
    formatter.setDateFormat(QStringLiteral("yyyy-MM-dd"));
    return formatter.stringFromDate(date);
}

QString MovieTableViewController::subtitleText(const NSDate &date)
{
    NSDateFormatter formatter;
    formatter.setDateFormat(QStringLiteral("eeee d MMMM"));
    return TextCase::capitalized(formatter.stringFromDate(date));
}

QString MovieTableViewController::videoAddress(const QString &dateText)
{
    QString base
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("VideoBaseURL"));
    // Removes all trailing slashes, so that the path appended below does not start with a double
    // one.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // arg() applies to the literal alone, so a percent sign in the base address is untouched. The
    // date "2010-05-03" gives a path ending in "/2010-05-03.m4v".
    return base + QStringLiteral("/video/iphone/%1.m4v").arg(dateText);
}

void MovieTableViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    // On earlier versions m_btnChiudi stays null, which the later uses of the button check for.
    if (!playerInScreen())
        return;
    UIButton *button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(QRectF(5, 5, 55, 23));
    // In the coordinates of the player's landscape view: its top right.
    button->setCenter(QPointF(440, 50));
    button->titleLabel()->setFont(button->titleLabel()->font().fontWithSize(10));
    button->setBackgroundColor(UIColor::clearColor());
    button->setBackgroundImageForState(
        UIImage::imageNamed(QStringLiteral("bottoneVideo.png")), UIControlStateNormal);
    button->setTitleForState(NSLocalizedString(QStringLiteral("Chiudi")), UIControlStateNormal);
    button->addTargetActionForControlEvents(this, "chiudi:", UIControlEventTouchUpInside);
    button->setClipsToBounds(true);
    // Kept without a superview until a player starts; the same button then serves one player after
    // another.
    m_btnChiudi = button;
}

void MovieTableViewController::viewDidDisappear(bool animated)
{
    UITableViewController::viewDidDisappear(animated);
    if (m_moviePlayer) {
        restoreScreen();
        releasePlayer();
    }
}

int MovieTableViewController::numberOfSectionsInTableView(UITableView *)
{
    return 1;
}

int MovieTableViewController::tableViewNumberOfRowsInSection(UITableView *, int)
{
    return kRows;
}

UITableViewCell *MovieTableViewController::tableViewCellForRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    // A reused cell needs no reset: the rows differ only in the subtitle, and all three contents
    // are set again below.
    auto *cell
        = qobject_cast<MovieCell *>(tableView->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell)
        cell = new MovieCell(UITableViewCellStyleDefault, kCellIdentifier);
    cell->setExclusiveTouch(true);
    cell->subtitle()->setText(subtitleText(dateForRow(indexPath.row())));
    cell->imageView()->setImage(UIImage::imageNamed(QStringLiteral("poster")));
    cell->title()->setText(NSLocalizedString(QStringLiteral("GuardaVideo")));
    return cell;
}

void MovieTableViewController::tableViewDidSelectRowAtIndexPath(
    UITableView *tableView, const NSIndexPath &indexPath)
{
    const int row = indexPath.row();
    // Ignores a row outside the list before it can become the date of a video that is not offered.
    if (row < 0 || row >= kRows)
        return;
    tableView->deselectRowAtIndexPathAnimated(indexPath, true);
    const QString date = dateText(dateForRow(row));
    // An earlier player is put away first, so that the frames saved below are those of the
    // uncovered screen and not of one already hidden.
    if (m_moviePlayer) {
        restoreScreen();
        releasePlayer();
    }

    // Sent before the player exists, so it counts the choice of a video, whether or not the video
    // then loads.
    AnalyticsEvent event(
        QStringLiteral("/application/VideoWatch"), QStringLiteral("Video visualizzato"));
    event.setParameter(5, QStringLiteral("p"));
    event.setParameter(6, QStringLiteral("video meteo %1").arg(date));
    event.setParameter(7, QStringLiteral("m4v"));
    event.send();

    auto *player = new MPMoviePlayerController(NSURL::URLWithString(videoAddress(date)), this);
    m_moviePlayer = player;
    player->setScalingMode(MPMovieScalingModeNone);
    UIApplication::sharedApplication()->setStatusBarHiddenAnimated(true, false);

    UITabBarController *tabs = tabBarController();
    UINavigationController *nav = navigationController();
    // Covering the screen needs both controllers; without them, or on an earlier version,
    // m_covering stays false and the player is started without its view being placed here.
    if (playerInScreen() && tabs && nav) {
        player->setScalingMode(MPMovieScalingModeFill);
        UIView *cover = tabs->view();
        // Both frames are recorded before the view is added and turned, for restoreScreen to set
        // again.
        m_navigationView = nav->view();
        m_navigationFrame = nav->view()->frame();
        m_tabBarView = cover;
        m_tabBarFrame = cover->frame();
        m_covering = true;

        MPMoviePlayerView *view = player->view();
        cover->addSubview(view);
        nav->view()->setHidden(true);
        rotateToLandscape(view);
        // The whole of the tab bar controller's view, turned: its height
        // across, its width down.
        const QRectF area = cover->bounds();
        // Centre and bounds are set instead of the frame, which is not meaningful for a rotated
        // view. With an area of 320 x 480 the centre is (160, 240) and the bounds are 480 x 320,
        // which the quarter turn makes cover the area exactly. The close button's centre at (440,
        // 50) is measured in those turned bounds.
        view->setCenter(area.center());
        view->setBounds(QRectF(0, 0, area.height(), area.width()));
        if (m_btnChiudi) {
            // Hidden at the start of each player, since the button may have been shown over the
            // last one; mostraButton shows it again.
            m_btnChiudi->setHidden(true);
            view->addSubview(m_btnChiudi);
        }
        observe(MPMoviePlayerLoadStateDidChangeNotification,
            "moviePlayerLoadStateChanged:", m_observesLoadState);
        observe(MPMoviePlayerWillEnterFullscreenNotification,
            "moviePlayerFullScreen:", m_observesFullScreen);
    }
    // Observed in both ways of playing, because the end of the movie has to release the player in
    // either case.
    observe(
        MPMoviePlayerPlaybackDidFinishNotification, "moviePlayBackDidFinish:", m_observesFinish);
    player->play();
}

// `registered` is the member flag that belongs to `name`. The null object means notices from any
// sender, which lets one registration serve later players but leaves moviePlayBackDidFinish to
// compare the sender.
void MovieTableViewController::observe(
    const QString &name, QByteArrayView selector, bool &registered)
{
    // Once per controller, for every player.
    if (registered)
        return;
    NSNotificationCenter::defaultCenter()->addObserverSelectorNameObject(
        this, selector, name, nullptr);
    registered = true;
}

void MovieTableViewController::rotateToLandscape(UIView *view)
{
    if (view)
        view->setTransform(CATransform3DMakeRotation(M_PI / 2, 0, 0, 1));
}

// Starts a one-shot timer at each change of state. Several may run at once, which does no harm, as
// mostraButton only shows the button.
void MovieTableViewController::moviePlayerLoadStateChanged(const NSNotification &)
{
    NSTimer::scheduledTimerWithTimeIntervalTargetSelectorUserInfoRepeats(
        1.0, this, "mostraButton", QVariant(), false);
}

void MovieTableViewController::mostraButton()
{
    // Only while a player shows it: a timer that outlives its player shows
    // nothing.
    if (m_btnChiudi && m_moviePlayer && m_btnChiudi->superview() == m_moviePlayer->view())
        m_btnChiudi->setHidden(false);
}

void MovieTableViewController::moviePlayerFullScreen(const NSNotification &)
{
    if (m_moviePlayer)
        m_moviePlayer->setScalingMode(MPMovieScalingModeFill);
}

void MovieTableViewController::moviePlayBackDidFinish(const NSNotification &notification)
{
    // The notice of a player released before this one (its sender is gone or
    // is another player) has nothing left to close.
    if (m_moviePlayer && notification.object() != m_moviePlayer.data())
        return;
    restoreScreen();
    releasePlayer();
}

// The button that sent this is only taken off its view by restoreScreen, not deleted, so it
// outlives its own action.
void MovieTableViewController::chiudi(QObject *)
{
    restoreScreen();
    releasePlayer();
}

// Must run while m_moviePlayer is still set, since the player's view is found through it. The
// button is taken off that view first; left there, it would be destroyed along with the view when
// releasePlayer deletes the player.
void MovieTableViewController::restoreScreen()
{
    if (m_btnChiudi) {
        m_btnChiudi->setHidden(true);
        m_btnChiudi->removeFromSuperview();
    }
    if (m_moviePlayer && m_moviePlayer->view())
        m_moviePlayer->view()->removeFromSuperview();
    if (m_covering) {
        // Cleared at once, so the saved frames are applied a single time for each covering and a
        // later call cannot bring back old ones.
        m_covering = false;
        if (m_tabBarView)
            m_tabBarView->setFrame(m_tabBarFrame);
        // The saved views are guarded pointers, so one destroyed during playback is skipped.
        if (m_navigationView) {
            m_navigationView->setFrame(m_navigationFrame);
            m_navigationView->setHidden(false);
        }
    } else if (UINavigationController *nav = navigationController()) {
        // Nothing was covered, so no frame is set; this only makes sure that the navigation view
        // is visible.
        nav->view()->setHidden(false);
    }
    UIApplication::sharedApplication()->setStatusBarHiddenAnimated(false, false);
}

// Does nothing when no player is held, so callers need not check first.
void MovieTableViewController::releasePlayer()
{
    MPMoviePlayerController *player = m_moviePlayer.data();
    m_moviePlayer = nullptr;
    if (!player)
        return;
    player->stop();
    delete player; // with its view, which no longer has a superview
}
