#pragma once

class QRectF;
class UIFont;
class UIImageView;
class UILabel;
class UIView;

// The page that the more tab's screens are built on: 320 x 367 points, sized
// with its screen, showing the application's background picture.
class MorePageView
{
public:
    // The background picture's view goes to `background` when given, for
    // screens that keep it as an outlet.
    static UIView *makePage(UIImageView **background = nullptr);
    // A caption on the page's picture, added to `parent`: white with a dark
    // shadow above it, on no background of its own.
    static UILabel *makeCaption(UIView *parent, const QRectF &frame, const UIFont &font);
};
