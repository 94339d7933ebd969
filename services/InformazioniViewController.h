#pragma once

#include "UIButton.h"
#include "UILabel.h"
#include "UIViewController.h"

#include <QPointer>
#include <QString>
#include <QUrl>

// The information screen of the more tab: what the application is, its
// version, and three ways out (the maker's web site, the contact form, the
// store's review page, the contact form being pushed on this screen's
// navigation stack). Its view comes from the interface file
// "InformazioniViewController", registered by this class.
class InformazioniViewController : public UIViewController
{
    Q_OBJECT
public:
    static QString interfaceFileName() { return QStringLiteral("InformazioniViewController"); }
    static void registerInterfaceFile();

    // Loads the view at once, with a clear background.
    explicit InformazioniViewController(const QString &nibName, QObject *parent = nullptr);

    // The maker's web site and the review page in the store application,
    // both built from the information file's settings; empty when unset.
    static QUrl websiteURL();
    static QUrl reviewURL();

    UILabel *lblApp() const { return m_lblApp.data(); }
    void setLblApp(UILabel *label) { m_lblApp = label; }
    UILabel *lblVersione() const { return m_lblVersione.data(); }
    void setLblVersione(UILabel *label) { m_lblVersione = label; }
    UIButton *btnContattaci() const { return m_btnContattaci.data(); }
    void setBtnContattaci(UIButton *button) { m_btnContattaci = button; }
    UIButton *btnRecensisci() const { return m_btnRecensisci.data(); }
    void setBtnRecensisci(UIButton *button) { m_btnRecensisci = button; }
    // The interface file's button that sends openWebsite:.
    UIButton *btnWebsite() const { return m_btnWebsite.data(); }

    void viewDidLoad() override;

public slots:
    void openWebsite(QObject *sender);
    void goToContattaci(QObject *sender);
    void goToiTunes(QObject *sender);

private:
    static UIView *buildInterface(UIViewController *owner);

    QPointer<UILabel> m_lblApp;
    QPointer<UILabel> m_lblVersione;
    QPointer<UIButton> m_btnContattaci;
    QPointer<UIButton> m_btnRecensisci;
    QPointer<UIButton> m_btnWebsite;
};
