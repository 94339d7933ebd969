#pragma once

#include "NSDate.h"
#include "NSNotification.h"
#include "UITableViewController.h"

#include <QPointer>
#include <QString>

#include "MPMoviePlayerController.h"
#include "NSTimer.h"
#include "UIButton.h"
class UIView;

// The daily weather videos: three rows, today, tomorrow and the day after,
// each playing that day's video from the video server in the movie player.
// From system version 3.2 the player's view covers the whole tab bar
// controller's view, turned to landscape, with a close button that shows
// one second after the player's load state changes; on earlier versions the
// player shows the movie by itself.
//
// Closing (the close button, the end of playback, a video that cannot be
// loaded, leaving the screen) always brings the list back as it was: the
// player's view and the button go, the navigation controller's view shows
// again with its frame and the tab bar controller's, and the status bar
// comes back. Each handler takes the player out of `moviePlayer` before it
// stops it, so a notice that arrives during a stop, or twice, finds nothing
// to release.
class MovieTableViewController : public UITableViewController
{
    Q_OBJECT
public:
    static constexpr int kRows = 3;
    static constexpr qreal kRowHeight = 123;

    explicit MovieTableViewController(
        UITableViewStyle style = UITableViewStylePlain, QObject *parent = nullptr);
    ~MovieTableViewController() override;

    // The date of row `row` from `now`: now plus whole days of 24 hours.
    static NSDate dateForRow(int row, const NSDate &now = NSDate::date());
    // "yyyy-MM-dd" by the device's calendar and time zone.
    static QString dateText(const NSDate &date);
    // The row's day as its subtitle shows it ("Lunedì 3 Maggio").
    static QString subtitleText(const NSDate &date);
    // The video server's base address followed by "/video/iphone/<date>.m4v".
    static QString videoAddress(const QString &dateText);

    MPMoviePlayerController *moviePlayer() const { return m_moviePlayer.data(); }
    UIButton *btnChiudi() const { return m_btnChiudi.data(); }

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    int numberOfSectionsInTableView(UITableView *tableView) override;
    int tableViewNumberOfRowsInSection(UITableView *tableView, int section) override;
    UITableViewCell *tableViewCellForRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(
        UITableView *tableView, const NSIndexPath &indexPath) override;

    // Turns `view` a quarter turn about the axis out of the screen.
    static void rotateToLandscape(UIView *view);

public slots:
    void chiudi(QObject *sender = nullptr);
    void mostraButton();
    void moviePlayerLoadStateChanged(const NSNotification &notification);
    void moviePlayerFullScreen(const NSNotification &notification);
    void moviePlayBackDidFinish(const NSNotification &notification);

private:
    void observe(const QString &name, QByteArrayView selector, bool &registered);
    // Takes the player out of its member, stops and deletes it with its view.
    void releasePlayer();
    // Puts the list back on screen (see the class comment).
    void restoreScreen();

    QPointer<MPMoviePlayerController> m_moviePlayer;
    QPointer<UIButton> m_btnChiudi;
    // The frames in place before the player covered them.
    QPointer<UIView> m_navigationView;
    QRectF m_navigationFrame;
    QPointer<UIView> m_tabBarView;
    QRectF m_tabBarFrame;
    bool m_covering = false;
    bool m_observesLoadState = false;
    bool m_observesFullScreen = false;
    bool m_observesFinish = false;
};
