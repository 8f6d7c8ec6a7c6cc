#pragma once
// Accessory events (DeviceManager): a headset plugged or removed, or one of
// its keys ("FastForward", "Rewind", "Removed", "Play", "Pause", ...). Main loop.

#include "Qel/Base/String.h"

namespace Qel { namespace System {

enum DeviceType {
    DEVICE_TYPE_BLUETOOTH_HEADSET = 0,
    DEVICE_TYPE_CHARGER = 1,
    DEVICE_TYPE_USB_CLIENT = 2,
    DEVICE_TYPE_TV_OUT = 3,
    DEVICE_TYPE_WIRED_HEADSET = 4,
    DEVICE_TYPE_WIRED_HEADPHONE = 5,
};

class IDeviceEventListener {
public:
    virtual ~IDeviceEventListener() = default;
    virtual void OnDeviceStateChanged(DeviceType deviceType, const Base::String& state) = 0;
};

}}  // namespace Qel::System
