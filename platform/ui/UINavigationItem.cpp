/*
 * Holds what the bar shows for one screen and emits changed() when a setter really alters a value,
 * so a listener is not woken for nothing. Buttons and title view are held weakly and read as null
 * once deleted.
 */
#include "UINavigationItem.h"

#include "UIBarButtonItem.h"
#include "UIView.h"

UINavigationItem::UINavigationItem(const QString &title, QObject *parent)
    : QObject(parent), m_title(title)
{
}

UINavigationItem::~UINavigationItem()
{
    if (m_titleView)
        m_titleView->release();
}

void UINavigationItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void UINavigationItem::setTitleView(UIView *view)
{
    // Setting the same view again must stop here, or the view being kept would be released.
    if (m_titleView == view)
        return;
    // The bar shows the old view as one of its subviews: take it away now,
    // delete it on the next turn (it may be running a callback of its own).
    if (m_titleView)
        m_titleView->release();
    m_titleView = view;
    emit changed();
}

void UINavigationItem::setPrompt(const QString &prompt)
{
    if (m_prompt == prompt)
        return;
    m_prompt = prompt;
    emit changed();
}

void UINavigationItem::adopt(UIBarButtonItem *item)
{
    // A button that already has a parent keeps its owner; null is passed over, so null clears a
    // button.
    if (item && !item->parent())
        item->setParent(this);
}

void UINavigationItem::setLeftBarButtonItem(UIBarButtonItem *item)
{
    // Adoption comes before the comparison, so a current button that has lost its parent gets one
    // again.
    adopt(item);
    if (m_left == item)
        return;
    m_left = item;
    emit changed();
}

// The animation flag is not used.
void UINavigationItem::setLeftBarButtonItemAnimated(UIBarButtonItem *item, bool)
{
    setLeftBarButtonItem(item);
}

void UINavigationItem::setRightBarButtonItem(UIBarButtonItem *item)
{
    adopt(item);
    if (m_right == item)
        return;
    m_right = item;
    emit changed();
}

void UINavigationItem::setRightBarButtonItemAnimated(UIBarButtonItem *item, bool)
{
    setRightBarButtonItem(item);
}

void UINavigationItem::setBackBarButtonItem(UIBarButtonItem *item)
{
    adopt(item);
    if (m_back == item)
        return;
    m_back = item;
    emit changed();
}

void UINavigationItem::setHidesBackButton(bool hides)
{
    if (m_hidesBack == hides)
        return;
    m_hidesBack = hides;
    emit changed();
}

void UINavigationItem::setHidesBackButtonAnimated(bool hides, bool)
{
    setHidesBackButton(hides);
}
