#pragma once
// Registers listeners for accessory events by device type. On this host the
// events come from the control channel ("device <type> <state>") or from
// InjectDeviceEvent; each reaches the listeners of its type on the main loop.

#include "Qel/Base/Result.h"
#include "Qel/System/IDeviceEventListener.h"

namespace Qel { namespace System {

class DeviceManager {
public:
    // E_OBJ_ALREADY_EXIST for a pair already registered; not owned.
    static result AddDeviceEventListener(DeviceType deviceType, IDeviceEventListener& listener);
    static result RemoveDeviceEventListener(DeviceType deviceType, IDeviceEventListener& listener);
    static result RemoveAllDeviceEventListeners();
    // Host: delivers an event to the listeners of the type (posted to the main loop).
    static void InjectDeviceEvent(DeviceType deviceType, const Base::String& state);
};

}}  // namespace Qel::System
