#pragma once
// A map service a Map draws from. On this host the only one is the
// default provider, which draws a scaled grid (no map tiles).

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Locations { namespace Services {

enum LocationServiceType : int {
    LOCATION_SERVICE_TYPE_MAP = 0,
};

class IMapServiceProvider : public Base::Object {
public:
    ~IMapServiceProvider() override = default;
    virtual Base::String GetProviderName() const = 0;
    // The deepest zoom level its maps offer.
    virtual float GetMaxZoomLevel() const = 0;
};

}}}  // namespace Qel::Locations::Services
