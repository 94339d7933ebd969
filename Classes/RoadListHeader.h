#pragma once

#include <QString>

class UIView;

// The section header of the road lists (a road's sections, a section's toll
// booths): a 320 x 20 strip in the lists' blue at alpha 0.8 holding the
// title in black bold 14 pt.
class RoadListHeader
{
public:
    static constexpr double kHeight = 20;

    // The lists' blue, also their separator colour.
    static double red() { return 0.329; }
    static double green() { return 0.571; }
    static double blue() { return 0.811; }

    // A new header view with the title; the caller's table takes it.
    static UIView *make(const QString &title);
};
