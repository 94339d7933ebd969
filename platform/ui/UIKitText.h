#pragma once

#include "PlatformLocale.h"

#include <QString>

// The few words the platform's own controls show ("Back", "Edit", "Done"...)
// in the device's language: Italian on an Italian device, else English.
inline QString UIKitText(const char *english, const char *italian)
{
    return QString::fromUtf8(PlatformLocale::current().language() == QLocale::Italian ? italian
                                                                                        : english);
}
