#pragma once
// The phone's settings ("Language", "Country", "FlightModeEnabled", ...), kept
// in the device profile's [settings] section. One listener per process is
// told of changes (a profile change through Host::DeviceProfile or the
// "setting <key> <value>" control command); it is called on the main loop
// of the running application. Unknown keys give E_OBJ_NOT_FOUND; a bool or
// int read of a value of another form gives E_INVALID_FORMAT.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace System {

class ISettingEventListener;

class SettingInfo {
public:
    static result GetValue(const Base::String& key, Base::String& value);
    static result GetValue(const Base::String& key, bool& value);
    static result GetValue(const Base::String& key, int& value);
    // 0 internal memory, 1 external memory ("AppInstallLocation" becomes
    // "Internal" or "External"); E_INVALID_ARG otherwise.
    static result SetAppInstallLocation(int location);
    // Sets a volume setting ("MediaSoundVolume") to 0..the device's maximum
    // ("MaxMediaSoundVolume"); E_OBJ_NOT_FOUND for another key,
    // E_OUT_OF_RANGE for a level outside the range.
    static result SetVolume(const Base::String& soundCategory, int level);
    // Replaces the listener; null removes it. Not owned.
    static result SetSettingEventListener(ISettingEventListener* pListener);
};

}}  // namespace Qel::System
