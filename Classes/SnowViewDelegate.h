#pragma once

// What the snow panel tells the Home screen: a day button was tapped.
class SnowViewDelegate
{
public:
    virtual ~SnowViewDelegate() = default;
    virtual void showPrevisioniWithSelectedPage(int page) = 0;
};
