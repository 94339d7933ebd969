#pragma once

#include <QString>

// Errors of the location service, in the domain kCLErrorDomain.
inline const QString kCLErrorDomain = QStringLiteral("kCLErrorDomain");

enum CLError {
    // No position can be had now; the service goes on trying.
    kCLErrorLocationUnknown = 0,
    // The service is off, not allowed, or has no position source at all;
    // updates stop.
    kCLErrorDenied = 1,
};
