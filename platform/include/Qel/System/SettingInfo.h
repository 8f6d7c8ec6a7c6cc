#pragma once
// The phone's settings ("Language", "Country", "FlightModeEnabled",
// "SilentMode", ...), kept in the device profile's [settings] section.
// Listeners are told of changes (a profile change through
// Host::DeviceProfile or the "setting <key> <value>" control command) on
// the main loop of the running application: the one of
// SetSettingEventListener, then every added one, each once. Unknown keys
// give E_OBJ_NOT_FOUND; a bool or int read of a value of another form gives
// E_INVALID_FORMAT. "TimeFormat" ("12" or "24") reads as a boolean too:
// true for "24".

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
    // More listeners, not owned: E_OBJ_ALREADY_EXIST when added twice,
    // E_OBJ_NOT_FOUND when removing one that is not there. One may remove
    // itself or another from inside OnSettingChanged.
    static result AddSettingEventListener(ISettingEventListener& listener);
    static result RemoveSettingEventListener(ISettingEventListener& listener);
};

}}  // namespace Qel::System
