/*
 * Tells whether an element name is one an event stores, by exact, case-sensitive comparison.
 */
#include "TrafficEvent.h"

bool TrafficEvent::isField(const QString &name)
{
    return name == imageKey() || name == timeKey() || name == titleKey()
        || name == descriptionKey();
}
