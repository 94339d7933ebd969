#pragma once

#include "UIImage.h"
#include "UIWeakDelegate.h"

#include <QString>

// Told by an IconDownloader when its icon has arrived.
class IconDownloaderDelegate : public UIWeakDelegateTarget
{
public:
    virtual ~IconDownloaderDelegate() = default;
    // `address` is the icon address the download was asked for (before any
    // rewrite to a double-resolution address); `image` is null when the data
    // was no image.
    virtual void appImageDidLoadWithStringAndImage(const QString &address, const UIImage &image)
        = 0;
};
