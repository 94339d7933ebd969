/*
 * Builds an overlay in two stages and takes it down in two. The constructor adds the background
 * and the back button; createRowsWithData() then adds the rows, using m_vista and m_dati to pass
 * the container and the values to impostaDato(). Nothing removes earlier rows, so an instance is
 * meant to be filled once. A tap on the button runs back(), which animates the view away and
 * schedules rimuoviVista() to give up the reference.
 */
#include "SunMoonInfoView.h"

#include "NSLocalizedString.h"
#include "NSObject.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIDevice.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

#include <QTransform>

namespace {
// A bundle image in a view at its own size, or an empty view of that place
// when the image is missing.
UIImageView *imageAt(const QString &name, const QPointF &origin)
{
    const UIImage image = UIImage::imageNamed(name);
    auto *view = new UIImageView(image);
    const QSizeF size = image.isNull() ? QSizeF() : image.size();
    view->setFrame(QRectF(origin, size));
    return view;
}
} // namespace

SunMoonInfoView::SunMoonInfoView(const QRectF &frame)
    : UIView(frame)
{
    setBackgroundColor(UIColor::clearColor());

    auto *background = new UIImageView(QRectF(10, 102, 300, 254));
    background->setImage(UIImage::imageNamed(QStringLiteral("sfondoDettaglio")));
    addSubview(background);

    UIButton *button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(
        QRectF(98, 310, 121, backButtonHeightForModel(UIDevice::currentDevice()->model())));
    button->setTitleForState(NSLocalizedString(QStringLiteral("Indietro")), UIControlStateNormal);
    button->setBackgroundColor(
        UIColor::colorWithPatternImage(UIImage::imageNamed(QStringLiteral("pulsanteDettaglio"))));
    button->setShowsTouchWhenHighlighted(true);
    // The slot is looked up by this text, so renaming back() means changing the string too.
    button->addTargetActionForControlEvents(this, "back", UIControlEventTouchUpInside);
    addSubview(button);
    m_backButton = button;
}

SunMoonInfoView::~SunMoonInfoView() = default;

qreal SunMoonInfoView::backButtonHeightForModel(const QString &model)
{
    // A substring match covers every variant of a model: "iPhone3,1" gives 29.
    return model.contains(QLatin1String("iPhone3")) || model.contains(QLatin1String("iPod4")) ? 29
                                                                                              : 28;
}

void SunMoonInfoView::createRowsWithData(const QVariantMap &data)
{
    // Container and data must both be set before the first impostaDato() call, which reads them
    // from the members.
    m_vista = new UIView(QRectF(50, 105, 320, 200));
    m_dati = data;

    // The height also sets the position, so each row has its own. The tops come out at 10, 38, 94,
    // 121 and 146; the wide step after the second row separates sun from moon.
    impostaDato(QStringLiteral("sole_sorge"), 0, 40);
    impostaDato(QStringLiteral("sole_tramonta"), 1, 28);
    impostaDato(QStringLiteral("luna_leva"), 2, 42);
    impostaDato(QStringLiteral("luna_cala"), 3, 37);
    impostaDato(QStringLiteral("fase_lunare"), 4, 34);

    addSubview(m_vista);
    // Icons and line are placed in the overlay's coordinates, not the container's. The line at 190
    // is 85 inside the container, between the sunset row's end at 66 and the moonrise row's top at
    // 94.
    addSubview(imageAt(QStringLiteral("icoSole"), QPointF(30, 125)));
    addSubview(imageAt(QStringLiteral("icoLuna"), QPointF(30, 220)));
    auto *line = new UIImageView(QRectF(19, 190, 282, 1));
    line->setImage(UIImage::imageNamed(QStringLiteral("riga")));
    addSubview(line);

    // The container now belongs to the overlay; the copy is not needed.
    m_vista = nullptr;
    m_dati.clear();
}

void SunMoonInfoView::impostaDato(const QString &key, int index, int height)
{
    // The container exists only during createRowsWithData(); a call at any other time adds
    // nothing.
    if (!m_vista)
        return;
    // Sun rows sit 10 points further right than the others; "fase_lunare" does not contain "sole"
    // and lines up with the moon rows.
    const bool sun = key.contains(QLatin1String("sole"));
    const qreal top = qreal(index) * height + 10;

    auto *caption = new UILabel(QRectF(sun ? 40 : 30, top, 110, height));
    caption->setBackgroundColor(UIColor::clearColor());
    // The data key doubles as the localization key of the caption.
    caption->setText(QStringLiteral("%1:").arg(NSLocalizedString(key)));
    caption->setTextAlignment(UITextAlignmentRight);
    caption->setFont(UIFont::boldSystemFontOfSize(15));
    m_vista->addSubview(caption);

    auto *value = new UILabel(QRectF(sun ? 155 : 145, top, 110, height));
    value->setBackgroundColor(UIColor::clearColor());
    value->setText(m_dati.value(key).toString());
    value->setTextAlignment(UITextAlignmentLeft);
    value->setNumberOfLines(2);
    value->setFont(UIFont::systemFontOfSize(15));
    value->setAdjustsFontSizeToFitWidth(true);
    m_vista->addSubview(value);
}

void SunMoonInfoView::back()
{
    UIView::beginAnimationsContext(QStringLiteral("Scompaio"));
    UIView::setAnimationDuration(0.2);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    // Changes made between begin and commit are animated, so the transform and the alpha have to
    // stay inside the block.
    setTransform(QTransform::fromScale(0.1, 0.1));
    setAlpha(0);
    UIView::commitAnimations();
    // The delay outlasts the 0.2 s animation by 0.1 s, so the view is not released while still
    // shrinking.
    NSObject::performSelectorWithObjectAfterDelay(this, "rimuoviVista", QVariant(), 0.3);
}

// The release stays the last statement: it can destroy the view, after which no member may be
// touched.
void SunMoonInfoView::rimuoviVista()
{
    // The Home screen gave up its reference when it showed the overlay;
    // leaving the view ends it.
    release();
}
