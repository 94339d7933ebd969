#pragma once

#include "UITabBarController.h"

#include "AdViewController.h"
#include <QPointer>

// The application's root controller: the tab bar with the five tabs. When its
// view loads it takes the advertising strip's 48 points off the bottom of the
// container that shows the selected tab's screen and puts the strip, the
// banner host's view, in that band directly above the tab bar.
class TabBarController : public UITabBarController
{
    Q_OBJECT
public:
    static constexpr qreal kStripHeight = 48;

    explicit TabBarController(QObject *parent = nullptr);
    ~TabBarController() override;

    void viewDidLoad() override;

    // The banner host, made with the view (null when the view has no
    // container to make room in).
    AdViewController *adcontroller() const { return m_adcontroller.data(); }
    void setAdcontroller(AdViewController *controller);

private:
    QPointer<AdViewController> m_adcontroller;
};
