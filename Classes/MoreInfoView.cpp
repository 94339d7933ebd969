/*
 * Builds the overlay of one forecast period and takes it down again. The constructor lays out the
 * parts that don't depend on the period; createRowsWithData() then reads the language, the unit
 * settings and the symbol tables and passes them to titleForRow(), shownKeys() and valueForKey().
 * These three are static and work on their arguments alone, so the rules for wording and units
 * need no live screen. back() ends the view's life.
 */
#include "MoreInfoView.h"

#include "MainViewController.h"
#include "NSLocalizedString.h"
#include "NumberFormat.h"
#include "PrevisioniViewController.h"
#include "TavreloAppDelegate.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIDevice.h"
#include "UIFont.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UINavigationController.h"

namespace {

// The language comes from the translation table: its entry for "lingua" must stay exactly
// "italiano" in Italian, or titles and wind values take their English form.
bool isItalian()
{
    return NSLocalizedString(QStringLiteral("lingua")) == QLatin1String("italiano");
}

// The unit letter of a temperature key: C for the Celsius keys, F for the
// Fahrenheit ones, none for any other key.
QChar temperatureUnit(const QString &key)
{
    static const QStringList celsius { QStringLiteral("temperatura"), QStringLiteral("windchill"),
        QStringLiteral("indicecalore") };
    if (celsius.contains(key))
        return QLatin1Char('C');
    // What precedes the F must be a known temperature key, so other keys ending in F get no unit.
    if (key.endsWith(QLatin1Char('F')) && celsius.contains(key.chopped(1)))
        return QLatin1Char('F');
    return QChar();
}

// "14 C" and "14C" become "14°C"; a text that has its degree sign, or that
// is no number with the unit ("n/d"), stays as it is.
QString withDegreeSign(const QString &value, QChar unit)
{
    if (unit.isNull() || !value.endsWith(unit))
        return value;
    // The unit goes first, then the spaces: "14 C" gives "14 " and then "14". "14°C" leaves "14°",
    // which doesn't end in a digit, so the text is returned unchanged.
    QString number = value.chopped(1);
    while (number.endsWith(QLatin1Char(' ')))
        number.chop(1);
    // A value of just "C" leaves an empty string, on which back() must not be called.
    if (number.isEmpty() || !number.back().isDigit())
        return value;
    return number + QChar(0x00B0) + unit;
}

} // namespace

MoreInfoView::MoreInfoView(const QRectF &frame)
    : UIView(frame)
{
    const qreal w = frame.width();
    const qreal h = frame.height();
    setBackgroundColor(UIColor::lightGrayColor());
    // It covers its page, whatever size the page takes later.
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Added first, so it lies behind the button and the labels, whose clear backgrounds let it
    // show.
    auto *background = new UIImageView(UIImage::imageNamed(QStringLiteral("sfondoPrevisioni")));
    background->setFrame(QRectF(0, 0, w, h));
    background->setContentMode(UIViewContentModeScaleToFill);
    background->setAutoresizingMask(
        UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(background);

    const QString model = UIDevice::currentDevice()->model();
    const bool taller
        = model.contains(QLatin1String("iPhone3")) || model.contains(QLatin1String("iPod4"));
    UIButton *button = UIButton::buttonWithType(UIButtonTypeCustom);
    // The top is measured from the bottom edge: 324 in a view 367 high. The flexible top margin
    // keeps that distance when the view is resized.
    button->setFrame(QRectF(90, h - 43, 121, taller ? 29 : 28));
    button->setTitleForState(NSLocalizedString(QStringLiteral("Indietro")), UIControlStateNormal);
    button->setBackgroundColor(
        UIColor::colorWithPatternImage(UIImage::imageNamed(QStringLiteral("pulsanteDettaglio"))));
    button->setShowsTouchWhenHighlighted(true);
    button->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin);
    // The slot is named by a string, so renaming back() means changing it here too.
    button->addTargetActionForControlEvents(this, "back", UIControlEventTouchUpInside);
    addSubview(button);
}

QString MoreInfoView::titleForRow(
    const QVariantMap &row, const QVariantMap &simboli, const QVariantMap &flags, bool italian)
{
    int code = NumberFormat::integerValue(row.value(QStringLiteral("simbolo")).toString());
    // Codes above 100 share the words of the code 100 lower: 103 is looked up as 3, while 100
    // itself stays.
    if (code > 100)
        code -= 100;
    QString words;
    // Without the symbol table the words stay empty and the title still shows the hour.
    if (!simboli.isEmpty()) {
        const QString flag = row.value(QStringLiteral("flag")).toString();
        words = simboli.value(QString::number(code)).toString();
        if (!flag.isEmpty())
            words = QStringLiteral("%1 %2").arg(words, flags.value(flag).toString());
    }
    const QString hour = row.value(QStringLiteral("ora")).toString();
    if (italian)
        return QStringLiteral("Ore %1 - %2").arg(hour, words);
    // The twelve-hour clock as people read it: midnight is 12 am, noon 12 pm.
    const int t = NumberFormat::integerValue(hour);
    if (t >= 13)
        return QStringLiteral("%1 pm - %2").arg(t - 12).arg(words);
    // Noon has its own case because t - 12 would make it 0 pm.
    if (t == 12)
        return QStringLiteral("%1 pm - %2").arg(hour, words);
    if (t == 0)
        return QStringLiteral("12 am - %1").arg(words);
    return QStringLiteral("%1 am - %2").arg(hour, words);
}

// A row can carry one quantity in several units under different keys; the settings pick at most
// one wind key and one temperature scale. Keys on none of the lists, such as "ora" and "simbolo",
// yield no line.
QStringList MoreInfoView::shownKeys(
    const QVariantMap &row, int type, int temperatura, int velocitaVento, int velocitaVentoMare)
{
    const bool land = type == 0 || type == 4;
    const bool sea = type >= 1 && type <= 3;
    static const QStringList always { QStringLiteral("precipitazioni"), QStringLiteral("umidita"),
        QStringLiteral("pressione"), QStringLiteral("visibilita"), QStringLiteral("quotazero"),
        QStringLiteral("quotaneve"), QStringLiteral("indiceuv") };
    static const QStringList celsiusKeys { QStringLiteral("temperatura"),
        QStringLiteral("windchill"), QStringLiteral("indicecalore") };
    static const QStringList fahrenheitKeys { QStringLiteral("temperaturaF"),
        QStringLiteral("windchillF"), QStringLiteral("indicecaloreF") };
    QStringList keys;
    // QVariantMap iterates in sorted key order, which therefore fixes the order of the lines on
    // screen.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        const QString &key = it.key();
        bool shown = always.contains(key);
        // The two wind settings number their units differently: "wind" is choice 1 on land but
        // choice 2 at sea. A type outside 0 to 4 shows no wind at all.
        if (key == QLatin1String("wind"))
            shown = (land && velocitaVento == 1) || (sea && velocitaVentoMare == 2);
        else if (key == QLatin1String("windKN"))
            shown = land && velocitaVento == 2;
        else if (key == QLatin1String("windKM"))
            shown = sea && velocitaVentoMare == 1;
        else if (celsiusKeys.contains(key))
            shown = temperatura == 1;
        else if (fahrenheitKeys.contains(key))
            shown = temperatura == 2;
        if (shown)
            keys << key;
    }
    return keys;
}

QString MoreInfoView::valueForKey(const QVariantMap &row, const QString &key, bool italian)
{
    QString value = row.value(key).toString();
    // The values carry these two signs as HTML entities, which a label would show literally.
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    // Drops the last five characters, a space and "nodi", so "12 nodi" becomes "12 knots". The
    // size test leaves a bare "nodi" alone.
    if (key == QLatin1String("wind") && !italian && value.contains(QLatin1String("nodi"))
        && value.size() >= 5)
        return QStringLiteral("%1 %2").arg(value.left(value.size() - 5), QStringLiteral("knots"));
    return withDegreeSign(value, temperatureUnit(key));
}

// Only adds subviews and removes none, so call it once per view; a second call would draw over the
// first.
void MoreInfoView::createRowsWithData(const QVariantMap &row)
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    const MainViewController *home = app ? app->mainVC() : nullptr;
    const bool italian = isItalian();

    auto *title = new UILabel(QRectF(35, 8, 255, 18));
    title->setFont(UIFont::boldSystemFontOfSize(16));
    title->setTextColor(UIColor::whiteColor());
    title->setBackgroundColor(UIColor::clearColor());
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumFontSize(7);
    title->setText(titleForRow(row, home ? home->simboli() : QVariantMap(),
        home ? home->flags() : QVariantMap(), italian));
    addSubview(title);

    const UIImage clock = UIImage::imageNamed(QStringLiteral("orologio"));
    auto *icon = new UIImageView(clock);
    icon->setFrame(QRectF(QPointF(12, 6), clock.size()));
    addSubview(icon);

    // Without an application delegate the defaults are a land location, Celsius and the "wind"
    // key.
    const QStringList keys
        = shownKeys(row, app ? app->currentType() : 0, app ? app->temperatura() : 1,
            app ? app->velocitaVento() : 1, app ? app->velocitaVentoMare() : 1);
    for (int n = 0; n < keys.size(); ++n) {
        const QString &key = keys[n];
        // Captions are translated under the unit-free key: "windKN" uses "wind", "temperaturaF"
        // uses "temperatura".
        QString captionKey = key;
        if (key == QLatin1String("windKN") || key == QLatin1String("windKM"))
            captionKey = QStringLiteral("wind");
        else if (key.endsWith(QLatin1Char('F')))
            captionKey = key.chopped(1);
        auto *caption = new UILabel(QRectF(10, 40 + 18 * n, 110, 18));
        caption->setFont(UIFont::boldSystemFontOfSize(14));
        caption->setTextAlignment(UITextAlignmentRight);
        caption->setBackgroundColor(UIColor::clearColor());
        caption->setText(QStringLiteral("%1:").arg(NSLocalizedString(captionKey)));
        addSubview(caption);
        auto *value = new UILabel(QRectF(125, 40 + 18 * n, 165, 18));
        value->setFont(UIFont::systemFontOfSize(14));
        value->setBackgroundColor(UIColor::clearColor());
        value->setAdjustsFontSizeToFitWidth(true);
        value->setText(valueForKey(row, key, italian));
        addSubview(value);
    }
}

void MoreInfoView::back()
{
    TavreloAppDelegate *app = TavreloAppDelegate::shared();
    MainViewController *home = app ? app->mainVC() : nullptr;
    UINavigationController *nav = home ? home->navigationController() : nullptr;
    const QList<UIViewController *> stack
        = nav ? nav->viewControllers() : QList<UIViewController *>();
    // The forecast pages are expected just above the root of the stack. value(1) gives null on a
    // shorter stack, and the cast then skips the call.
    if (auto *pages = qobject_cast<PrevisioniViewController *>(stack.value(1)))
        pages->setMoreInfoNull();
    // Taken while this view is still attached; the flip is applied to the page, not to the
    // overlay.
    UIView *page = superview();
    UIView::beginAnimationsContext(QString());
    UIView::setAnimationDuration(0.6);
    if (page)
        UIView::setAnimationTransitionForViewCache(
            UIViewAnimationTransitionFlipFromRight, page, true);
    // Hidden between begin and commit, so that the flip turns from the overlay to the list beneath
    // it.
    setHidden(true);
    UIView::commitAnimations();
    // Must stay last: the view gives itself up here, so no member may be used afterwards.
    removeFromSuperviewAndRelease();
}
