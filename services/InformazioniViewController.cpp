/*
 * Builds the information screen in code and registers that builder under an interface file name,
 * so that the view loads as if from a file. The constructor registers the builder and then asks
 * for the view; buildInterface creates the widgets and stores them in the controller's members,
 * and viewDidLoad writes the localized texts into those members. The buttons reach their slots by
 * selector name, and the two that leave the application open an address only if the settings give
 * a valid one.
 */
#include "InformazioniViewController.h"

#include "ContattaciViewController.h"
#include "InterfaceBuilder.h"
#include "MorePageView.h"
#include "NSBundle.h"
#include "NSLocalizedString.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UINavigationController.h"

namespace {

UIButton *makeButton(
    UIView *parent, const QRectF &frame, UIViewController *target, const char *action)
{
    UIButton *button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(frame);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(15));
    // The target is null when the view is built for an owner of another class; the button is then
    // placed but sends nothing.
    if (target)
        button->addTargetActionForControlEvents(target, action, UIControlEventTouchUpInside);
    parent->addSubview(button);
    return button;
}

// A `lines` of 0 sets no limit on the number of lines, which the long description needs; the
// version label passes 1.
UILabel *makeLabel(UIView *parent, const QRectF &frame, const UIFont &font, int lines)
{
    UILabel *label = MorePageView::makeCaption(parent, frame, font);
    label->setTextAlignment(UITextAlignmentCenter);
    label->setNumberOfLines(lines);
    return label;
}

} // namespace

void InformazioniViewController::registerInterfaceFile()
{
    // The check makes repeated calls harmless: each constructed controller calls this, and only
    // the first call registers the builder.
    if (!InterfaceBuilder::hasNib(interfaceFileName()))
        InterfaceBuilder::registerNib(
            interfaceFileName(), &InformazioniViewController::buildInterface);
}

InformazioniViewController::InformazioniViewController(const QString &nibName, QObject *parent)
    : UIViewController(nibName, parent)
{
    // The builder has to be registered before view() is called, because that call loads the view
    // by the interface file's name.
    registerInterfaceFile();
    view()->setBackgroundColor(UIColor::clearColor());
}

UIView *InformazioniViewController::buildInterface(UIViewController *owner)
{
    // Null for an owner of another class: the page is still built, but no outlets are stored and
    // the buttons get no target.
    auto *screen = qobject_cast<InformazioniViewController *>(owner);
    UIView *view = MorePageView::makePage();

    // Everything sits in the 319 points above the advertising strip.
    UILabel *app = makeLabel(view, QRectF(20, 12, 280, 150), UIFont::systemFontOfSize(14), 0);
    UILabel *version
        = makeLabel(view, QRectF(20, 166, 280, 22), UIFont::boldSystemFontOfSize(14), 1);
    UIButton *website = makeButton(view, QRectF(40, 198, 240, 32), screen, "openWebsite:");
    website->setTitleForState(NSLocalizedString(QStringLiteral("SitoWeb")), UIControlStateNormal);
    UIButton *contact = makeButton(view, QRectF(40, 238, 240, 32), screen, "goToContattaci:");
    UIButton *review = makeButton(view, QRectF(40, 278, 240, 32), screen, "goToiTunes:");

    if (screen) {
        screen->m_lblApp = app;
        screen->m_lblVersione = version;
        screen->m_btnWebsite = website;
        screen->m_btnContattaci = contact;
        screen->m_btnRecensisci = review;
    }
    return view;
}

void InformazioniViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Each outlet is checked on its own, since it stays null if the view was not built for this
    // class and can be replaced through its setter.
    if (m_lblApp)
        m_lblApp->setText(NSLocalizedString(QStringLiteral("DescrizioneApp")));
    if (m_lblVersione) {
        // The localized text carries its own separator.
        m_lblVersione->setText(NSLocalizedString(QStringLiteral("VersioneApp"))
            + NSBundle::mainBundle()->stringForInfoDictionaryKey(
                QStringLiteral("CFBundleVersion")));
    }
    if (m_btnContattaci)
        m_btnContattaci->setTitleForState(
            NSLocalizedString(QStringLiteral("Contattaci")), UIControlStateNormal);
    if (m_btnRecensisci)
        m_btnRecensisci->setTitleForState(
            NSLocalizedString(QStringLiteral("Recensisci")), UIControlStateNormal);
}

// An unset setting gives an empty address, and strict parsing makes a malformed one invalid;
// openWebsite ignores both.
QUrl InformazioniViewController::websiteURL()
{
    const QString site
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("MakerWebSite"));
    return site.isEmpty() ? QUrl() : QUrl(site, QUrl::StrictMode);
}

// Needs both the store host and the application identifier; if either is missing the result is
// empty and goToiTunes does nothing. An identifier of "12&x=1" would go in as "12%26x%3D1" and so
// could not add a second query item.
QUrl InformazioniViewController::reviewURL()
{
    const QString host
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("StoreHost"));
    const QString appId
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("StoreAppId"));
    if (host.isEmpty() || appId.isEmpty())
        return QUrl();
    QString link = QStringLiteral("itms-apps://") + host + QStringLiteral("/WebObjects/MZStore.woa")
        + QStringLiteral("/wa/viewContentsUserReviews?");
    link += QStringLiteral("type=Purple+Software&id=");
    // The identifier is a setting: encoded, so that it stays one query value.
    link += QString::fromLatin1(QUrl::toPercentEncoding(appId));
    const QUrl url(link, QUrl::StrictMode);
    // The parsed host must equal the setting. A setting such as "a/b" would parse as host "a" with
    // a longer path, so it gives an empty address. QUrl lowers the case of hosts, so the setting
    // has to be in lower case to match.
    return url.isValid() && url.host() == host ? url : QUrl();
}

void InformazioniViewController::openWebsite(QObject *)
{
    const QUrl url = websiteURL();
    if (url.isValid())
        UIApplication::sharedApplication()->openURL(url);
}

void InformazioniViewController::goToContattaci(QObject *)
{
    // Checked before the form is created, so that no form is left without an owner when there is
    // no navigation stack.
    UINavigationController *nav = navigationController();
    if (!nav)
        return;
    auto *form = new ContattaciViewController(ContattaciViewController::interfaceFileName());
    form->setTitle(NSLocalizedString(QStringLiteral("Contattaci")));
    nav->pushViewControllerAnimated(form, true);
}

void InformazioniViewController::goToiTunes(QObject *)
{
    const QUrl url = reviewURL();
    if (url.isValid())
        UIApplication::sharedApplication()->openURL(url);
}
