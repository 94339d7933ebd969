/*
 * Answers questions about the device from two sources: model and system version come from the main
 * bundle's information dictionary, with defaults, while the system and machine names come from
 * QSysInfo. The settings are looked up at each call, not stored.
 */
#include "UIDevice.h"

#include "NSBundle.h"

#include <QSysInfo>
#include <QVersionNumber>

namespace {
QString info(const char *key, const QString &fallback)
{
    const QString value
        = NSBundle::mainBundle()->stringForInfoDictionaryKey(QString::fromLatin1(key));
    // A key set to an empty string counts as missing.
    return value.isEmpty() ? fallback : value;
}
} // namespace

UIDevice *UIDevice::currentDevice()
{
    static UIDevice device;
    return &device;
}

QString UIDevice::model() const
{
    return info("DeviceModel", QStringLiteral("Desktop"));
}

QString UIDevice::systemVersion() const
{
    return info("SystemVersion", QStringLiteral("4.0"));
}

QString UIDevice::systemName() const
{
    return QSysInfo::productType();
}

QString UIDevice::name() const
{
    return QSysInfo::machineHostName();
}

bool UIDevice::systemVersionIsAtLeast(const QString &version) const
{
    return QVersionNumber::compare(QVersionNumber::fromString(systemVersion()),
                                   QVersionNumber::fromString(version))
        >= 0;
}
