// Phone settings from the device profile's [settings] section, and the
// setting listeners of the process.

#include "Qel/System/SettingInfo.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/System/ISettingEventListener.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace System {

namespace {

const char* const kSettingKeys[] = {
    "Language",          "Country",           "TimeZone",         "DateFormat",         "TimeFormat",
    "24HourFormatSelected", "AppInstallLocation", "GPSEnabled",     "WPSEnabled",         "DataRoamingEnabled",
    "FlightModeEnabled", "UsbMode",           "MediaSoundVolume", "SilentMode",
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
// The listener of SetSettingEventListener, then those added.
ISettingEventListener*& SetListener() {
    static ISettingEventListener* listener = nullptr;
    return listener;
}
std::vector<ISettingEventListener*>& AddedListeners() {
    static std::vector<ISettingEventListener*> listeners;
    return listeners;
}
std::vector<ISettingEventListener*> AllListeners() {
    std::lock_guard<std::mutex> guard(ListenerLock());
    std::vector<ISettingEventListener*> all;
    if (SetListener() != nullptr) all.push_back(SetListener());
    for (ISettingEventListener* l : AddedListeners()) {
        if (std::find(all.begin(), all.end(), l) == all.end()) all.push_back(l);
    }
    return all;
}
bool StillListening(ISettingEventListener* listener) {
    std::lock_guard<std::mutex> guard(ListenerLock());
    const auto& added = AddedListeners();
    return SetListener() == listener || std::find(added.begin(), added.end(), listener) != added.end();
}

// Profile changes of [settings] reach the listener on the main loop.
const int observerId = Host::DeviceProfile::AddObserver([](const std::string& profileKey) {
    if (profileKey.compare(0, std::char_traits<char>::length(kPrefix), kPrefix) != 0) return;
    std::string key = profileKey.substr(std::char_traits<char>::length(kPrefix));
    PostToMainLoop([key] {
        // A listener removed by an earlier one during this change is skipped.
        for (ISettingEventListener* listener : AllListeners()) {
            if (!StillListening(listener)) continue;
            Base::String name(key.c_str());
            listener->OnSettingChanged(name);
        }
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
    // "TimeFormat" holds "24" or "12": as a boolean, true for the 24-hour clock.
    if (text == "true" || text == "1" || (key == Base::String("TimeFormat") && text == "24")) {
        value = true;
    } else if (text == "false" || text == "0" || (key == Base::String("TimeFormat") && text == "12")) {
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
    SetListener() = pListener;
    return E_SUCCESS;
}

result SettingInfo::AddSettingEventListener(ISettingEventListener& listener) {
    (void)observerId;
    std::lock_guard<std::mutex> guard(ListenerLock());
    auto& added = AddedListeners();
    if (std::find(added.begin(), added.end(), &listener) != added.end()) return E_OBJ_ALREADY_EXIST;
    added.push_back(&listener);
    return E_SUCCESS;
}

result SettingInfo::RemoveSettingEventListener(ISettingEventListener& listener) {
    std::lock_guard<std::mutex> guard(ListenerLock());
    auto& added = AddedListeners();
    auto found = std::find(added.begin(), added.end(), &listener);
    if (found == added.end()) return E_OBJ_NOT_FOUND;
    added.erase(found);
    return E_SUCCESS;
}

}}  // namespace Qel::System
