// Accessory listeners and the "device" control command.

#include "Qel/System/DeviceManager.h"

#include <mutex>
#include <utility>
#include <vector>

#include "Qel/Host/ControlChannel.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace System {

namespace {

std::mutex& ListenerLock() {
    static std::mutex lock;
    return lock;
}
std::vector<std::pair<DeviceType, IDeviceEventListener*>>& Listeners() {
    static std::vector<std::pair<DeviceType, IDeviceEventListener*>> listeners;
    return listeners;
}

std::string DeviceCommand(const std::vector<std::string>& args) {
    long long type = 0;
    if (args.size() != 2 || !ParseInteger(args[0], type) || type < DEVICE_TYPE_BLUETOOTH_HEADSET ||
        type > DEVICE_TYPE_WIRED_HEADPHONE) {
        return "error usage: device <type 0-5> <state>";
    }
    DeviceManager::InjectDeviceEvent(static_cast<DeviceType>(type), Base::String(args[1].c_str()));
    return "ok";
}

const bool registered = [] {
    Host::ControlChannel::Register("device", DeviceCommand);
    return true;
}();

}  // namespace

result DeviceManager::AddDeviceEventListener(DeviceType deviceType, IDeviceEventListener& listener) {
    std::lock_guard<std::mutex> guard(ListenerLock());
    for (const auto& entry : Listeners()) {
        if (entry.first == deviceType && entry.second == &listener) return E_OBJ_ALREADY_EXIST;
    }
    Listeners().emplace_back(deviceType, &listener);
    return E_SUCCESS;
}

result DeviceManager::RemoveDeviceEventListener(DeviceType deviceType, IDeviceEventListener& listener) {
    std::lock_guard<std::mutex> guard(ListenerLock());
    auto& list = Listeners();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->first == deviceType && it->second == &listener) {
            list.erase(it);
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

result DeviceManager::RemoveAllDeviceEventListeners() {
    std::lock_guard<std::mutex> guard(ListenerLock());
    Listeners().clear();
    return E_SUCCESS;
}

void DeviceManager::InjectDeviceEvent(DeviceType deviceType, const Base::String& state) {
    PostToMainLoop([deviceType, state] {
        std::vector<IDeviceEventListener*> targets;
        {
            std::lock_guard<std::mutex> guard(ListenerLock());
            for (const auto& entry : Listeners()) {
                if (entry.first == deviceType) targets.push_back(entry.second);
            }
        }
        for (IDeviceEventListener* listener : targets) {
            // A listener removed by an earlier one in this round is skipped.
            bool present = false;
            {
                std::lock_guard<std::mutex> guard(ListenerLock());
                for (const auto& entry : Listeners()) present = present || (entry.first == deviceType && entry.second == listener);
            }
            if (present) listener->OnDeviceStateChanged(deviceType, state);
        }
    });
}

}}  // namespace Qel::System
