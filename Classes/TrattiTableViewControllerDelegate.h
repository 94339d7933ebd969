#pragma once

// What the road-section panel tells the Home screen: a day button was tapped.
class TrattiTableViewControllerDelegate
{
public:
    virtual ~TrattiTableViewControllerDelegate() = default;
    virtual void showPrevisioniWithSelectedPage(int page) = 0;
};
