#include "AltroViewController.h"

#include "AnalyticsEvent.h"
#include "ContattaciViewController.h"
#include "InformazioniViewController.h"
#include "InterfaceBuilder.h"
#include "MorePageView.h"
#include "NSLocalizedString.h"
#include "NuovaSegnalazioneTableViewController.h"
#include "SettingsViewController.h"
#include "TrafficoTableViewController.h"
#include "UIButton.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"

namespace {

struct ServiceLook
{
    const char *image; // the button's picture
    const char *caption; // the caption's string key
};

// By tag.
const ServiceLook kServices[AltroViewController::ServiceCount] = {
    { "altroVideo", "PrevisioniVideo" },
    { "altroSatellite", "Satellite" },
    { "altroRadar", "Radar" },
    { "altroTraffico", "Traffico" },
    { "altroSegnala", "SegnalaMeteo" },
    { "altroContattaci", "Contattaci" },
    { "altroInfo", "Informazioni" },
    { "altroImpostazioni", "Impostazioni" },
};

// The page's grid: four columns of 80 points, two rows.
constexpr qreal kColumnWidth = 80;
constexpr qreal kButtonSize = 57;
constexpr qreal kRowTop[2] = { 28, 150 };
constexpr qreal kCaptionHeight = 34;

} // namespace

void AltroViewController::registerInterfaceFile()
{
    if (!InterfaceBuilder::hasNib(interfaceFileName()))
        InterfaceBuilder::registerNib(interfaceFileName(), &AltroViewController::buildInterface);
}

AltroViewController::AltroViewController(const QString &nibName, QObject *parent)
    : UIViewController(nibName, parent)
{
    registerInterfaceFile();
}

UIView *AltroViewController::buildInterface(UIViewController *owner)
{
    auto *page = qobject_cast<AltroViewController *>(owner);
    UIImageView *background = nullptr;
    UIView *view = MorePageView::makePage(&background);

    UIButton *buttons[ServiceCount];
    UILabel *labels[ServiceCount];
    for (int tag = 0; tag < ServiceCount; ++tag) {
        const qreal column = (tag % 4) * kColumnWidth;
        const qreal top = kRowTop[tag / 4];

        UIButton *button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(
            QRectF(column + (kColumnWidth - kButtonSize) / 2, top, kButtonSize, kButtonSize));
        button->setImageForState(
            UIImage::imageNamed(QString::fromLatin1(kServices[tag].image)), UIControlStateNormal);
        button->setTag(tag);
        if (page)
            button->addTargetActionForControlEvents(page, "Tap:", UIControlEventTouchUpInside);
        view->addSubview(button);
        buttons[tag] = button;

        auto *label
            = new UILabel(QRectF(column, top + kButtonSize + 4, kColumnWidth, kCaptionHeight));
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(UIColor::whiteColor());
        label->setShadowColor(UIColor::blackColor());
        label->setShadowOffset(QSizeF(0, -1));
        label->setFont(UIFont::boldSystemFontOfSize(10));
        label->setTextAlignment(UITextAlignmentCenter);
        label->setNumberOfLines(2);
        view->addSubview(label);
        labels[tag] = label;
    }

    if (page) {
        page->m_imgBackground = background;
        for (int tag = 0; tag < ServiceCount; ++tag) {
            page->m_buttons[tag] = buttons[tag];
            page->m_labels[tag] = labels[tag];
        }
    }
    return view;
}

UIButton *AltroViewController::button(Service service) const
{
    return service >= 0 && service < ServiceCount ? m_buttons[service].data() : nullptr;
}

UILabel *AltroViewController::label(Service service) const
{
    return service >= 0 && service < ServiceCount ? m_labels[service].data() : nullptr;
}

void AltroViewController::viewDidLoad()
{
    for (int tag = 0; tag < ServiceCount; ++tag) {
        if (m_labels[tag])
            m_labels[tag]->setText(NSLocalizedString(QString::fromLatin1(kServices[tag].caption)));
    }
    UIViewController::viewDidLoad();
}

bool AltroViewController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    return orientation == UIInterfaceOrientationPortrait;
}

void AltroViewController::Tap(QObject *sender)
{
    auto *view = qobject_cast<UIView *>(sender);
    if (!view)
        return;
    const int tag = view->tag();
    UINavigationController *nav = navigationController();

    // The other services join the page with their screens.
    if (tag == Segnala) {
        auto *form = new NuovaSegnalazioneTableViewController;
        form->setTitle(NSLocalizedString(QStringLiteral("SegnalaMeteo")));
        if (nav)
            nav->pushViewControllerAnimated(form, true);
        else
            delete form;
        AnalyticsEvent event(
            QStringLiteral("/application/invioSegnalazione"), QStringLiteral("Invio Segnalazione"));
        event.setParameter(6, QStringLiteral("SendReport"));
        event.send();
    } else if (tag == Traffico || tag == Contattaci || tag == Informazioni || tag == Impostazioni) {
        UIViewController *screen = nullptr;
        QString section;
        if (tag == Traffico) {
            screen = new TrafficoTableViewController(UITableViewStylePlain);
            section = QStringLiteral("Traffico");
        } else if (tag == Contattaci) {
            screen = new ContattaciViewController(ContattaciViewController::interfaceFileName());
            section = QStringLiteral("Contattaci");
        } else if (tag == Informazioni) {
            screen
                = new InformazioniViewController(InformazioniViewController::interfaceFileName());
            section = QStringLiteral("Informazioni");
        } else {
            screen = new SettingsViewController(SettingsViewController::interfaceFileName());
            section = QStringLiteral("Impostazioni");
        }
        // Each section's title is its own key.
        screen->setTitle(NSLocalizedString(section));
        if (nav)
            nav->pushViewControllerAnimated(screen, true);
        else
            delete screen;
        AnalyticsEvent event(QStringLiteral("/application/Sezioni/") + section,
            QStringLiteral("Sezione ") + section);
        event.setParameter(6, QStringLiteral("Sezione") + section);
        event.send();
    }
}
