#pragma once

// What the sea panel tells the Home screen: a day button was tapped.
class SeaViewDelegate
{
public:
    virtual ~SeaViewDelegate() = default;
    virtual void showPrevisioniWithSelectedPage(int page) = 0;
};
