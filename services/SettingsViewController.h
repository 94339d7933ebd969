#pragma once

#include "UIImageView.h"
#include "UILabel.h"
#include "UISegmentedControl.h"
#include "UIViewController.h"

#include <QPointer>
#include <QString>

// The unit settings of the more tab: temperature (Celsius or Fahrenheit),
// land wind and sea wind (km/h or knots). A setting's value is its selected
// segment plus 1. A change goes at once to the application delegate, closes
// the page open on the Home tab, reloads the Home screen when the change
// shows there, and is kept in the user defaults for the next start. Its view
// comes from the interface file "SettingsViewController", registered by this
// class.
class SettingsViewController : public UIViewController
{
    Q_OBJECT
public:
    static QString interfaceFileName() { return QStringLiteral("SettingsViewController"); }
    static void registerInterfaceFile();

    explicit SettingsViewController(const QString &nibName, QObject *parent = nullptr);

    UISegmentedControl *btnTemperatura() const { return m_btnTemperatura.data(); }
    void setBtnTemperatura(UISegmentedControl *control) { m_btnTemperatura = control; }
    UISegmentedControl *btnVento() const { return m_btnVento.data(); }
    void setBtnVento(UISegmentedControl *control) { m_btnVento = control; }
    UISegmentedControl *btnVentoMare() const { return m_btnVentoMare.data(); }
    void setBtnVentoMare(UISegmentedControl *control) { m_btnVentoMare = control; }
    UILabel *lblTemperatura() const { return m_lblTemperatura.data(); }
    void setLblTemperatura(UILabel *label) { m_lblTemperatura = label; }
    UILabel *lblVento() const { return m_lblVento.data(); }
    void setLblVento(UILabel *label) { m_lblVento = label; }
    UILabel *lblVentoMare() const { return m_lblVentoMare.data(); }
    void setLblVentoMare(UILabel *label) { m_lblVentoMare = label; }
    UIImageView *sfondo() const { return m_sfondo.data(); }
    void setSfondo(UIImageView *view) { m_sfondo = view; }

    void viewDidLoad() override;

public slots:
    void impostaTemperatura(QObject *sender);
    void impostaVento(QObject *sender);
    void impostaVentoMare(QObject *sender);

private:
    enum class Reload { Always, LandTypes, SeaTypes };
    void apply(UISegmentedControl *control, const char *key, void (*setter)(int), Reload reload);
    static UIView *buildInterface(UIViewController *owner);

    QPointer<UISegmentedControl> m_btnTemperatura;
    QPointer<UISegmentedControl> m_btnVento;
    QPointer<UISegmentedControl> m_btnVentoMare;
    QPointer<UILabel> m_lblTemperatura;
    QPointer<UILabel> m_lblVento;
    QPointer<UILabel> m_lblVentoMare;
    QPointer<UIImageView> m_sfondo;
};
