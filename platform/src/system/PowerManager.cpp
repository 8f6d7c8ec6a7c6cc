// The charging listener and the recorded keep-awake switches.

#include "Qel/System/PowerManager.h"

#include <mutex>

#include "Qel/System/IChargingEventListener.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace System {

namespace {

struct PowerState {
    std::mutex lock;
    IChargingEventListener* chargingListener = nullptr;
    bool cpuAwake = false;
};

PowerState& Power() {
    static PowerState state;
    return state;
}

}  // namespace

void DeliverChargingChange(bool charging) {
    IChargingEventListener* listener;
    {
        std::lock_guard<std::mutex> guard(Power().lock);
        listener = Power().chargingListener;
    }
    if (listener != nullptr) listener->OnChargingStateChanged(charging);
}

void PowerManager::SetChargingEventListener(IChargingEventListener* pListener) {
    std::lock_guard<std::mutex> guard(Power().lock);
    Power().chargingListener = pListener;
}

result PowerManager::KeepCpuAwake() {
    std::lock_guard<std::mutex> guard(Power().lock);
    Power().cpuAwake = true;
    return E_SUCCESS;
}

result PowerManager::RestoreCpuSleep() {
    std::lock_guard<std::mutex> guard(Power().lock);
    Power().cpuAwake = false;
    return E_SUCCESS;
}

result PowerManager::KeepScreenOnState(bool keepOn, bool dimming) { return E_SUCCESS; }

result PowerManager::RestoreScreenState() { return E_SUCCESS; }

bool PowerManager::IsCpuKeptAwake() {
    std::lock_guard<std::mutex> guard(Power().lock);
    return Power().cpuAwake;
}

}}  // namespace Qel::System
