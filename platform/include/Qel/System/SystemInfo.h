#pragma once
// Fixed facts of the device ("ModelName", "IMEI", "XHWLM", ...), read from the
// device profile (Host::DeviceProfile, keys in docs/device.md). A known key
// whose value the device lacks gives an empty text and success; an unknown
// key gives E_OBJ_NOT_FOUND. Static, callable from any thread.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace System {

class SystemInfo {
public:
    static result GetValue(const Base::String& key, Base::String& value);
    // Integer keys ("VStoreClientType", "MaxMediaSoundVolume"); a text key
    // whose value is not a number gives E_INVALID_FORMAT.
    static result GetValue(const Base::String& key, int& value);
    static result GetImei(Base::String& imei);
};

}}  // namespace Qel::System
