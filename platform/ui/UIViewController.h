#pragma once

#include "UIResponder.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QGraphicsItem;
class UIBarButtonItem;
class UINavigationController;
class UINavigationItem;
class UITabBarController;
class UITabBarItem;
class UIView;

enum UIInterfaceOrientation {
    UIInterfaceOrientationPortrait,
    UIInterfaceOrientationPortraitUpsideDown,
    UIInterfaceOrientationLandscapeLeft,
    UIInterfaceOrientationLandscapeRight,
};

// A controller of one screen: it makes the screen's view when first asked
// (loadView, then viewDidLoad) and is told each time the view comes on
// screen or leaves it: viewWillAppear / viewDidAppear and viewWillDisappear
// / viewDidDisappear, at the first display, at a tab switch, a push or a pop
// of a navigation stack, a modal screen shown or dismissed. Only a screen
// that is really shown is told: one on a tab that is not selected, or below
// the top of a stack, is not. A non-animated change tells both callbacks
// before it returns; an animated one tells the will-callbacks at once and
// the did-callbacks when the slide ends.
//
// The view is never unloaded: a memory warning only calls
// didReceiveMemoryWarning().
//
// Ownership: a controller held by a container (navigation stack, tab bar
// controller, a presented modal screen) is a QObject child of it and dies
// with it, or soon after it leaves it. The controller owns its view while
// the view has no superview; a view in a view tree belongs to the tree.
//
// A controller made with a nib name builds its view with the interface
// builder function registered under that name (InterfaceBuilder), which
// also connects its outlets and actions.
class UIViewController : public QObject, public UIResponder
{
    Q_OBJECT
public:
    enum AppearanceState { Disappeared, Appearing, Appeared, Disappearing };
    Q_ENUM(AppearanceState)

    explicit UIViewController(QObject *parent = nullptr);
    // The phone's initWithNibName:bundle: (the bundle is always the main one).
    explicit UIViewController(const QString &nibName, QObject *parent = nullptr);
    ~UIViewController() override;

    QString nibName() const { return m_nibName; }

    // The view, made on first use.
    UIView *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Replaces the view (the old one is released when it was ours).
    void setView(UIView *view);

    // Makes the view: the nib's when a nib name is set, else a plain view of
    // 320 x 460 points. Subclasses that build their own call setView().
    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);
    virtual void didReceiveMemoryWarning();
    virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation);

    AppearanceState appearanceState() const { return m_appearance; }
    // On screen or coming there.
    bool isShown() const { return m_appearance == Appeared || m_appearance == Appearing; }

    QString title() const { return m_title; }
    // Also the title of the navigation item and of the tab bar item.
    void setTitle(const QString &title);
    UINavigationItem *navigationItem();
    UITabBarItem *tabBarItem();
    void setTabBarItem(UITabBarItem *item);

    // The Edit / Done button that switches editing on and off.
    UIBarButtonItem *editButtonItem();
    bool isEditing() const { return m_editing; }
    virtual void setEditingAnimated(bool editing, bool animated);
    void setEditing(bool editing) { setEditingAnimated(editing, false); }

    // The container holding this controller (navigation stack, tab bar
    // controller) or the controller that presented it modally.
    UIViewController *parentViewController() const;
    // The nearest navigation / tab bar controller up the chain of parents.
    UINavigationController *navigationController() const;
    UITabBarController *tabBarController() const;

    // Modal screens: `controller` covers the whole screen (below the status
    // bar), sliding up when animated; the presenter keeps it until dismissed.
    void presentModalViewControllerAnimated(UIViewController *controller, bool animated);
    // Dismisses the modal screen presented by this controller, or, called on
    // the modal screen itself, this one.
    void dismissModalViewControllerAnimated(bool animated);
    UIViewController *modalViewController() const { return m_modal.data(); }

    // The test trigger of a memory warning for every controller.
    static void simulateMemoryWarning();

    UIResponder *nextResponder() const override;

    // --- for containers ------------------------------------------------
    // Drives the appearance callbacks: begin tells viewWillAppear or
    // viewWillDisappear (once: a repeated begin in the same direction does
    // nothing), end the matching did-callback. Containers pass both on to the
    // children they show, after their own.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Set by containers for their children.
    void setParentViewController(UIViewController *parent);

signals:
    void titleChanged(const QString &title);

protected:
    // Containers: the children shown now, told of the container's appearance.
    virtual QList<UIViewController *> appearanceChildren() const { return {}; }
    // Containers: called as an appearance begins, before viewWillAppear /
    // viewWillDisappear, to put the shown child's view in place.
    virtual void willBeginAppearance(bool appearing) { Q_UNUSED(appearing); }

private slots:
    void toggleEditing();

private:
    void watchWindow();
    void windowChanged();
    UIViewController *rootForPresentation();
    void finishModalTransition();

    QString m_nibName;
    QString m_title;
    QPointer<UIView> m_view;
    // The same view as a graphics item, for the moments when it is being
    // destroyed and may no longer be reached as a UIView.
    QGraphicsItem *m_viewItem = nullptr;
    bool m_loadingView = false;
    QPointer<UIViewController> m_parent;
    UINavigationItem *m_navigationItem = nullptr;
    QPointer<UITabBarItem> m_tabBarItem;
    UIBarButtonItem *m_editButton = nullptr;
    bool m_editing = false;
    AppearanceState m_appearance = Disappeared;
    bool m_appearanceAnimated = false;
    QPointer<UIViewController> m_modal;
    QPointer<UIViewController> m_presenting;
    QPointer<UIViewController> m_covered;
    std::function<void()> m_modalFinish;
    int m_modalGeneration = 0;
};
