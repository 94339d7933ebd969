#pragma once

class UIImageView;
class UIView;

// The page that the more tab's screens are built on: 320 x 367 points, sized
// with its screen, showing the application's background picture.
class MorePageView
{
public:
    // The background picture's view goes to `background` when given, for
    // screens that keep it as an outlet.
    static UIView *makePage(UIImageView **background = nullptr);
};
