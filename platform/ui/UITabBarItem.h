#pragma once

#include "UIImage.h"

#include <QObject>
#include <QString>

// One entry of a tab bar: a title, a picture (drawn as a silhouette: only
// its alpha counts, tinted by the bar), a tag, an enabled flag and a badge.
class UITabBarItem : public QObject
{
    Q_OBJECT
public:
    explicit UITabBarItem(QObject *parent = nullptr);
    UITabBarItem(const QString &title, const UIImage &image, int tag, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    UIImage image() const { return m_image; }
    void setImage(const UIImage &image);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // A disabled item is drawn dimmed and ignores taps; code may still select it.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The text of the red badge at the item's top right; none when empty.
    QString badgeValue() const { return m_badge; }
    void setBadgeValue(const QString &badge);

signals:
    void changed();

private:
    QString m_title;
    UIImage m_image;
    int m_tag = 0;
    bool m_enabled = true;
    QString m_badge;
};
