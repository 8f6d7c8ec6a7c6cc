// Phone settings from the device profile's [settings] section, and the one
// setting listener of the process.

#include "Qel/System/SettingInfo.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/System/ISettingEventListener.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace System {

namespace {

const char* const kSettingKeys[] = {
    "Language",          "Country",           "TimeZone",         "DateFormat",         "TimeFormat",
    "24HourFormatSelected", "AppInstallLocation", "GPSEnabled",     "WPSEnabled",         "DataRoamingEnabled",
    "FlightModeEnabled", "UsbMode",           "MediaSoundVolume",
};
constexpr const char* kPrefix = "settings.";

bool IsSettingKey(const std::string& key) {
    for (const char* k : kSettingKeys) {
        if (key == k) return true;
    }
    return false;
}

std::mutex& ListenerLock() {
    static std::mutex lock;
    return lock;
}
ISettingEventListener*& Listener() {
    static ISettingEventListener* listener = nullptr;
    return listener;
}

// Profile changes of [settings] reach the listener on the main loop.
const int observerId = Host::DeviceProfile::AddObserver([](const std::string& profileKey) {
    if (profileKey.compare(0, std::char_traits<char>::length(kPrefix), kPrefix) != 0) return;
    std::string key = profileKey.substr(std::char_traits<char>::length(kPrefix));
    PostToMainLoop([key] {
        ISettingEventListener* listener;
        {
            std::lock_guard<std::mutex> guard(ListenerLock());
            listener = Listener();
        }
        if (listener == nullptr) return;
        Base::String name(key.c_str());
        listener->OnSettingChanged(name);
    });
});

std::string SettingCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return "error usage: setting <key> <value>";
    if (!IsSettingKey(args[0])) return "error unknown setting " + args[0];
    result r = Host::DeviceProfile::Set(kPrefix + args[0], args[1]);
    return r == E_SUCCESS ? std::string("ok") : std::string("error ") + GetErrorMessage(r);
}

const bool registered = [] {
    Host::ControlChannel::Register("setting", SettingCommand);
    return true;
}();

result ReadSetting(const Base::String& key, std::string& value) {
    std::string name = key.ToUtf8();
    if (!IsSettingKey(name)) return E_OBJ_NOT_FOUND;
    value = Host::DeviceProfile::Get(kPrefix + name);
    return E_SUCCESS;
}

}  // namespace

result SettingInfo::GetValue(const Base::String& key, Base::String& value) {
    std::string text;
    result r = ReadSetting(key, text);
    if (r == E_SUCCESS) value = Base::String(text.c_str());
    return r;
}

result SettingInfo::GetValue(const Base::String& key, bool& value) {
    std::string text;
    result r = ReadSetting(key, text);
    if (r != E_SUCCESS) return r;
    if (text == "true" || text == "1") {
        value = true;
    } else if (text == "false" || text == "0") {
        value = false;
    } else {
        return E_INVALID_FORMAT;
    }
    return E_SUCCESS;
}

result SettingInfo::GetValue(const Base::String& key, int& value) {
    std::string text;
    result r = ReadSetting(key, text);
    if (r != E_SUCCESS) return r;
    long long number = 0;
    if (!ParseInteger(text, number)) return E_INVALID_FORMAT;
    value = static_cast<int>(number);
    return E_SUCCESS;
}

result SettingInfo::SetAppInstallLocation(int location) {
    if (location != 0 && location != 1) return E_INVALID_ARG;
    return Host::DeviceProfile::Set("settings.AppInstallLocation", location == 0 ? "Internal" : "External");
}

result SettingInfo::SetVolume(const Base::String& soundCategory, int level) {
    if (soundCategory.ToUtf8() != "MediaSoundVolume") return E_OBJ_NOT_FOUND;
    long long maximum = Host::DeviceProfile::GetInteger("device.max_media_sound_volume", 15);
    if (level < 0 || level > maximum) return E_OUT_OF_RANGE;
    return Host::DeviceProfile::Set("settings.MediaSoundVolume", std::to_string(level));
}

result SettingInfo::SetSettingEventListener(ISettingEventListener* pListener) {
    (void)observerId;
    std::lock_guard<std::mutex> guard(ListenerLock());
    Listener() = pListener;
    return E_SUCCESS;
}

}}  // namespace Qel::System
