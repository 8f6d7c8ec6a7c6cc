// The default map service provider: a grid map with a configurable depth.

#include "Qel/Locations/Services/ProviderManager.h"

#include <algorithm>

#include "Qel/Base/Result.h"
#include "Qel/Host/DeviceProfile.h"

namespace Qel { namespace Locations { namespace Services {

namespace {

// Supplies the built-in map provider, whose one setting is how deep a map may zoom. The limit is
// read from the device profile at each call and clamped to 1 to 22, so a configured 30 gives 22.
class DefaultMapProvider : public IMapServiceProvider {
public:
    Base::String GetProviderName() const override { return Base::String(DEFAULT_SERVICE_PROVIDER); }
    float GetMaxZoomLevel() const override {
        long long level = Host::DeviceProfile::GetInteger("map.max_zoom", 17);
        return static_cast<float>(std::clamp<long long>(level, 1, 22));
    }
};

}  // namespace

// The service type is tested before the name, so a wrong type with an unknown name reports
// E_INVALID_ARG.
IMapServiceProvider* ProviderManager::ConnectToServiceProviderN(const Base::String& providerName,
                                                                LocationServiceType serviceType,
                                                                const Base::String&) {
    if (serviceType != LOCATION_SERVICE_TYPE_MAP) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    if (providerName != Base::String(DEFAULT_SERVICE_PROVIDER)) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    SetLastResult(E_SUCCESS);
    // Ownership passes to the caller, who must keep the provider alive while a map uses it.
    return new DefaultMapProvider();
}

}}}  // namespace Qel::Locations::Services
