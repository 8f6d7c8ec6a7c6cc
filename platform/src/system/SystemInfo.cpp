// System values from the device profile's [device] section.

#include "Qel/System/SystemInfo.h"

#include <cstdlib>
#include <cstring>

#include "Qel/Host/DeviceProfile.h"

namespace Qel { namespace System {

namespace {

struct Entry {
    const char* key;          // the platform's key
    const char* profileKey;   // where the profile keeps it
};

const Entry kEntries[] = {
    {"ModelName", "device.model_name"},
    {"PhoneNumber", "device.phone_number"},
    {"MSISDN", "device.phone_number"},
    {"IMEI", "device.imei"},
    {"XHWLM", "device.xhwlm"},
    {"NetworkType", "device.network_type"},
    {"PlatformVersion", "device.platform_version"},
    {"APIVersion", "device.api_version"},
    {"VStoreClientType", "device.vstore_client_type"},
    {"DefaultUserAgent", "device.default_user_agent"},
    {"NorwendAppsAppId", "device.apps_app_id"},
    {"MaxMediaSoundVolume", "device.max_media_sound_volume"},
};

const char* ProfileKeyOf(const Base::String& key) {
    std::string name = key.ToUtf8();
    for (const auto& e : kEntries) {
        if (name == e.key) return e.profileKey;
    }
    return nullptr;
}

}  // namespace

result SystemInfo::GetValue(const Base::String& key, Base::String& value) {
    const char* profileKey = ProfileKeyOf(key);
    if (profileKey == nullptr) return E_OBJ_NOT_FOUND;
    value = Base::String(Host::DeviceProfile::Get(profileKey).c_str());
    return E_SUCCESS;
}

result SystemInfo::GetValue(const Base::String& key, int& value) {
    const char* profileKey = ProfileKeyOf(key);
    if (profileKey == nullptr) return E_OBJ_NOT_FOUND;
    std::string text = Host::DeviceProfile::Get(profileKey);
    char* end = nullptr;
    long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return E_INVALID_FORMAT;
    value = static_cast<int>(number);
    return E_SUCCESS;
}

result SystemInfo::GetImei(Base::String& imei) { return GetValue(Base::String("IMEI"), imei); }

}}  // namespace Qel::System
