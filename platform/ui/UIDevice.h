#pragma once

#include <QString>

// The device the program runs on, as the screens ask about it. The model
// identifier and the system version are settings of the information file
// ("DeviceModel", default "Desktop"; "SystemVersion", default "4.0"), so a run
// can stand in for a given phone.
class UIDevice
{
public:
    static UIDevice *currentDevice();

    QString model() const;         // the hardware model identifier
    QString systemVersion() const; // "4.3"
    QString systemName() const;    // the operating system this runs on
    QString name() const;          // the machine's name

    // True when systemVersion() is `version` or later, compared number by
    // number ("3.2" < "3.10" < "4").
    bool systemVersionIsAtLeast(const QString &version) const;

private:
    UIDevice() = default;
};
