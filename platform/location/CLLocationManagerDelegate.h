#pragma once

#include "CLLocation.h"
#include "NSError.h"

class CLLocationManager;

// What a location manager tells its delegate, always on the main run loop and
// never from inside one of the manager's own calls.
class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() = default;

    // A new fix; `oldLocation` is the manager's previous fix, nil for its first.
    virtual void locationManagerDidUpdateToLocationFromLocation(
        CLLocationManager *manager, const CLLocation &newLocation, const CLLocation &oldLocation)
        = 0;
    // The service could not give a position (kCLErrorDomain, CLError codes).
    virtual void locationManagerDidFailWithError(CLLocationManager *manager, const NSError &error)
        = 0;
};
