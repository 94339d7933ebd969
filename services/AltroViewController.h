#pragma once

#include "UIButton.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIViewController.h"

#include <QPointer>
#include <QString>

// The more tab: a page of eight labelled buttons that open the extra
// services. Its view comes from the interface file "AltroViewController"
// (registered with InterfaceBuilder by this class), which fills the outlets
// and connects every button to Tap:. The buttons are told apart by their tag.
class AltroViewController : public UIViewController
{
    Q_OBJECT
public:
    // The services by button tag.
    enum Service {
        Video = 0,
        Satellite = 1,
        Radar = 2,
        Traffico = 3,
        Segnala = 4,
        Contattaci = 5,
        Informazioni = 6,
        Impostazioni = 7,
        ServiceCount = 8,
    };
    Q_ENUM(Service)

    static QString interfaceFileName() { return QStringLiteral("AltroViewController"); }
    // Registers the interface file unless one of that name is registered.
    static void registerInterfaceFile();

    explicit AltroViewController(const QString &nibName, QObject *parent = nullptr);

    // Outlets (null until the view is loaded).
    UIImageView *imgBackground() const { return m_imgBackground.data(); }
    UIButton *button(Service service) const;
    UILabel *label(Service service) const;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;

public slots:
    // Opens the service of the sender's tag, titled, on this tab's navigation
    // controller, and sends the service's analytics event. A tag without a
    // screen opens nothing and sends nothing.
    void Tap(QObject *sender);

private:
    // A new screen for the tag (null for none).
    static UIViewController *makeScreen(int tag);
    static UIView *buildInterface(UIViewController *owner);

    QPointer<UIImageView> m_imgBackground;
    QPointer<UIButton> m_buttons[ServiceCount];
    QPointer<UILabel> m_labels[ServiceCount];
};
