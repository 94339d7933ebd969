/*
 * Counts uses in the user defaults and shows the rating alert when it is due. noteUse() is the way
 * in: it records the use, checks the conditions and shows the alert. The answer returns through
 * alertViewClickedButtonAtIndex(), which stores the flag or time that later checks read.
 */
#include "RatingPrompt.h"

#include "NSBundle.h"
#include "NSUserDefaults.h"
#include "PlatformClock.h"
#include "UIAlertView.h"
#include "UIApplication.h"
#include "UIKitText.h"

namespace {
constexpr double kDay = 24 * 60 * 60;
const QString kFirstUse = QStringLiteral("RatingPromptFirstUseDate");
const QString kUses = QStringLiteral("RatingPromptUseCount");
const QString kRated = QStringLiteral("RatingPromptRated");
const QString kDeclined = QStringLiteral("RatingPromptDeclined");
const QString kReminder = QStringLiteral("RatingPromptReminderRequestDate");

NSUserDefaults *defaults() { return NSUserDefaults::standardUserDefaults(); }

QString appName()
{
    const QString name = NSBundle::mainBundle()->objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName")).toString();
    return name.isEmpty() ? UIKitText("this application", "questa applicazione") : name;
}
} // namespace

RatingPrompt *RatingPrompt::sharedPrompt()
{
    static RatingPrompt *prompt = new RatingPrompt;
    return prompt;
}

QUrl RatingPrompt::reviewURL()
{
    const QString text
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QStringLiteral("ReviewURL"));
    return text.isEmpty() ? QUrl() : QUrl(text);
}

int RatingPrompt::useCount() const { return defaults()->integerForKey(kUses); }

void RatingPrompt::noteUse(bool canPrompt)
{
    NSUserDefaults *d = defaults();
    // An unset date reads as 0, so the first use is stamped once and later uses leave it alone.
    if (d->floatForKey(kFirstUse) <= 0)
        d->setFloatForKey(PlatformClock::now(), kFirstUse);
    // Counted even when prompting is not allowed, so a prompt held back can come at the next use
    // that allows it.
    d->setIntegerForKey(d->integerForKey(kUses) + 1, kUses);
    if (canPrompt && !m_alert && ratingConditionsHaveBeenMet())
        showPrompt();
}

bool RatingPrompt::ratingConditionsHaveBeenMet() const
{
    const NSUserDefaults *d = defaults();
    if (d->boolForKey(kRated) || d->boolForKey(kDeclined) || !reviewURL().isValid())
        return false;
    const double now = PlatformClock::now();
    const double firstUse = d->floatForKey(kFirstUse);
    // After 29.5 days, 2,548,800 seconds is under 2,592,000 and the answer is no; exactly 30 days
    // passes.
    if (firstUse <= 0 || now - firstUse < kDaysUntilPrompt * kDay)
        return false;
    // noteUse() has already added the current use, so the 16th can itself prompt.
    if (d->integerForKey(kUses) < kUsesUntilPrompt)
        return false;
    const double reminder = d->floatForKey(kReminder);
    return reminder <= 0 || now - reminder >= kDaysBeforeReminding * kDay;
}

void RatingPrompt::showPrompt()
{
    const QString name = appName();
    auto *alert = new UIAlertView(
        UIKitText("Rate %1", "Valuta %1").arg(name),
        UIKitText("If you enjoy using %1, would you mind taking a moment to rate it? It won't take "
                  "more than a minute. Thanks for your support!",
                  "Se ti piace usare %1, ti andrebbe di dedicare un momento a valutarla? Non ci "
                  "vorrà più di un minuto. Grazie per il tuo sostegno!")
            .arg(name),
        this, UIKitText("No, Thanks", "No, grazie"),
        {UIKitText("Rate %1", "Valuta %1").arg(name),
         UIKitText("Remind me later", "Ricordamelo più tardi")});
    // A guarded pointer: if the alert is destroyed unanswered it turns null and no longer blocks
    // noteUse().
    m_alert = alert;
    alert->show();
}

void RatingPrompt::alertViewClickedButtonAtIndex(UIAlertView *, int buttonIndex)
{
    NSUserDefaults *d = defaults();
    switch (buttonIndex) {
    case Rate:
        // Stored whether or not the address then opens.
        d->setBoolForKey(true, kRated);
        UIApplication::sharedApplication()->openURL(reviewURL());
        break;
    case RemindLater:
        d->setFloatForKey(PlatformClock::now(), kReminder);
        break;
    // NoThanks and any index not listed above count as a lasting refusal.
    default:
        d->setBoolForKey(true, kDeclined);
        break;
    }
    m_alert.clear();
}
