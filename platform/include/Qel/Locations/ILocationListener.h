#pragma once
// Position reports of a LocationProvider, on the loop of the thread that
// asked for them.

#include "Qel/Locations/Location.h"

namespace Qel { namespace Locations {

enum LocationMethod : int {
    LOC_METHOD_GPS = 1,
    LOC_METHOD_WPS = 2,
    LOC_METHOD_HYBRID = 3,   // satellite and network positioning
};

enum LocProviderState {
    LOC_PROVIDER_AVAILABLE = 1,
    LOC_PROVIDER_OUT_OF_SERVICE = 2,          // the method's settings are off
    LOC_PROVIDER_TEMPORARILY_UNAVAILABLE = 3,
};

class ILocationListener {
public:
    virtual ~ILocationListener() = default;
    // location is valid during the call only.
    virtual void OnLocationUpdated(Location& location) = 0;
    virtual void OnProviderStateChanged(LocProviderState newState) = 0;
};

}}  // namespace Qel::Locations
