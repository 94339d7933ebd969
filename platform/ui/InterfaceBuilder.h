#pragma once

#include <QString>

#include <functional>

class UIView;
class UIViewController;

// The interface files that controllers load by name. Each is a builder
// function registered under the file's name: it makes the controller's view
// with its subviews, fills the controller's outlets and connects the
// controls' actions to it, and answers the view (owned by the controller from
// then on). A controller made with a nib name loads its view through here.
class InterfaceBuilder
{
public:
    using Builder = std::function<UIView *(UIViewController *owner)>;

    // Registers (or replaces) the builder of `nibName`.
    static void registerNib(const QString &nibName, Builder builder);
    static bool hasNib(const QString &nibName);
    // Runs the builder of `nibName` for `owner`; null when none is registered.
    static UIView *instantiate(const QString &nibName, UIViewController *owner);
    static void unregisterNib(const QString &nibName);
};
