#pragma once
// Told when the charger is plugged in or out (PowerManager); main loop.

namespace Qel { namespace System {

class IChargingEventListener {
public:
    virtual ~IChargingEventListener() = default;
    virtual void OnChargingStateChanged(bool charging) = 0;
};

}}  // namespace Qel::System
