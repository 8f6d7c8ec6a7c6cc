#pragma once
// Connects to a location service provider by name. This host serves the
// map service of the default provider ("DEFAULT_SERVICE_PROVIDER"); its
// deepest zoom level is the device-profile value "map.max_zoom" (default
// 17). The extra information (account name and password, service URLs) is
// accepted and kept nowhere: it is neither stored nor logged.

#include "Qel/Base/String.h"
#include "Qel/Locations/Services/IMapServiceProvider.h"

namespace Qel { namespace Locations { namespace Services {

constexpr const char* DEFAULT_SERVICE_PROVIDER = "DEFAULT_SERVICE_PROVIDER";

class ProviderManager {
public:
    // A new provider the caller owns, or null with the last result set:
    // E_OBJ_NOT_FOUND for another name, E_INVALID_ARG for a service type
    // other than the map service.
    static IMapServiceProvider* ConnectToServiceProviderN(const Base::String& providerName,
                                                          LocationServiceType serviceType,
                                                          const Base::String& extraInfo);
};

}}}  // namespace Qel::Locations::Services
