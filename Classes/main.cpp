#include "MPMoviePlayerController.h"
#include "TavreloAppDelegate.h"
#include "UIApplication.h"
#include "UIWebView.h"
#include "UIWindow.h"

// The program entry: the platform's application main loop with the
// application delegate and its window, as the main interface file makes them.
int main(int argc, char *argv[])
{
    // The web engine and the media backend take their settings before the
    // application object exists.
    UIWebView::prepareApplication();
    MPMoviePlayerController::prepareApplication();
    return UIApplicationMain(argc, argv, [] {
        auto *delegate = new TavreloAppDelegate;
        delegate->setWindow(new UIWindow);
        return delegate;
    });
}
