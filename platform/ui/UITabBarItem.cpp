/*
 * Holds the content of one tab entry; the setters here store a value and emit changed() only when
 * it differs from the old one, so setting the same value again causes no signal.
 */
#include "UITabBarItem.h"

UITabBarItem::UITabBarItem(QObject *parent) : QObject(parent) {}

UITabBarItem::UITabBarItem(const QString &title, const UIImage &image, int tag, QObject *parent)
    : QObject(parent), m_title(title), m_image(image), m_tag(tag)
{
}

void UITabBarItem::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit changed();
}

void UITabBarItem::setImage(const UIImage &image)
{
    if (m_image.isSameAs(image))
        return;
    m_image = image;
    emit changed();
}

void UITabBarItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit changed();
}

void UITabBarItem::setBadgeValue(const QString &badge)
{
    if (m_badge == badge)
        return;
    m_badge = badge;
    emit changed();
}
