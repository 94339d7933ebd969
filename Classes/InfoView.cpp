/*
 * Builds a dark panel with a title, a text and a close button, then fades it out when the button
 * is tapped. The tap runs close(), which starts the fade, and the end of that animation runs
 * destroy(). Both steps are reached by slot name given as a string, so renaming either slot means
 * changing its string too.
 */
#include "InfoView.h"

#include "NSLocalizedString.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITextView.h"

InfoView::InfoView(const QRectF &frame)
    : UIView(frame)
{
    setFrame(QRectF(0, 0, 320, 480));
    setBackgroundColor(UIColor::blackColor());
    setAlpha(0.9);

    auto *title = new UILabel(QRectF(10, 30, 300, 30));
    title->setBackgroundColor(UIColor::clearColor());
    title->setFont(UIFont::boldSystemFontOfSize(20));
    title->setTextColor(UIColor::whiteColor());
    title->setAdjustsFontSizeToFitWidth(true);
    setTitle(title);

    // In the 480-point-high panel the text ends at 60 + 360 = 420, which leaves 10 points above
    // the button at 430.
    auto *text = new UITextView(QRectF(3, 60, 314, 360));
    text->setBackgroundColor(UIColor::clearColor());
    text->setEditable(false);
    text->setTextColor(UIColor::whiteColor());
    text->setFont(UIFont::systemFontOfSize(16));
    setTextView(text);

    UIButton *button = UIButton::buttonWithType(UIButtonTypeRoundedRect);
    button->setFrame(QRectF(230, 430, 80, 40));
    button->setTitleForState(NSLocalizedString(QStringLiteral("Chiudi")), UIControlStateNormal);
    button->addTargetActionForControlEvents(this, "close", UIControlEventTouchUpInside);
    addSubview(button);
    m_closeButton = button;
}

InfoView::~InfoView() = default;

// Setting the label already held returns early, since going on would release the very label being
// kept. Null removes the title.
void InfoView::setTitle(UILabel *label)
{
    if (label == m_title)
        return;
    if (m_title)
        m_title->release();
    m_title = label;
    if (label)
        addSubview(label);
}

void InfoView::setTextView(UITextView *textView)
{
    if (textView == m_textView)
        return;
    if (m_textView)
        m_textView->release();
    m_textView = textView;
    if (textView)
        addSubview(textView);
}

void InfoView::close()
{
    UIView::beginAnimationsContext(QStringLiteral("scompaio"));
    UIView::setAnimationDuration(0.5);
    UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
    UIView::setAnimationDelegate(this);
    UIView::setAnimationDidStopSelector("destroy");
    // Only changes made between begin and commit are animated, so the alpha must be set here.
    setAlpha(0);
    UIView::commitAnimations();
}

void InfoView::destroy()
{
    setHidden(true);
    // A faded-out overlay is of no further use; it leaves the window so
    // that repeated openings do not pile up hidden views.
    release();
}
