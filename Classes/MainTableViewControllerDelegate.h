#pragma once

// What the day list tells the Home screen: a day was tapped.
class MainTableViewControllerDelegate
{
public:
    virtual ~MainTableViewControllerDelegate() = default;
    // Opens the forecast pages at `page`, the index of the tapped row.
    virtual void showPrevisioniWithSelectedPage(int page) = 0;
};
