#pragma once

// What the webcam list tells the Home screen: a webcam row was tapped.
class WebcamTableViewControllerDelegate
{
public:
    virtual ~WebcamTableViewControllerDelegate() = default;
    virtual void showWebcamForPage(int row) = 0;
};
