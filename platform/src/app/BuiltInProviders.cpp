// The host's own application controls: the location page of the settings.

#include "app/BuiltInProviders.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Qel/App/AppControlConstants.h"
#include "Qel/Host/DeviceProfile.h"

namespace Qel { namespace App {

namespace {

AppControlAnswer LocationSettings(const AppControlRequest& request) {
    AppControlAnswer answer;
    const Base::String category("category:Location");
    bool location = std::find(request.arguments.begin(), request.arguments.end(), category) != request.arguments.end();
    if (!location) {
        answer.results = {Base::String(APPCONTROL_RESULT_FAILED)};
        return answer;
    }
    // The person "turns both on" on the settings page.
    Host::DeviceProfile::Set("settings.GPSEnabled", "true");
    Host::DeviceProfile::Set("settings.WPSEnabled", "true");
    answer.results = {Base::String(APPCONTROL_RESULT_SUCCEEDED), category, Base::String("GPSEnabled"),
                      Base::String("WPSEnabled")};
    return answer;
}

struct Registered {
    Base::String appControlId;
    Base::String operationId;
    AppControlProvider provider;
};

std::mutex& RegisteredMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<Registered>& RegisteredProviders() {
    static std::vector<Registered> providers;
    return providers;
}

}  // namespace

bool FindBuiltInProvider(const Base::String& appControlId, const Base::String& operationId,
                         AppControlProvider* provider) {
    if (appControlId == Base::String(APPCONTROL_SETTINGS) && operationId.IsEmpty()) {
        if (provider != nullptr) *provider = LocationSettings;
        return true;
    }
    std::lock_guard<std::mutex> lock(RegisteredMutex());
    for (const Registered& entry : RegisteredProviders()) {
        if (entry.appControlId == appControlId && entry.operationId == operationId) {
            if (provider != nullptr) *provider = entry.provider;
            return true;
        }
    }
    return false;
}

void RegisterBuiltInProvider(const Base::String& appControlId, const Base::String& operationId,
                             AppControlProvider provider) {
    std::lock_guard<std::mutex> lock(RegisteredMutex());
    RegisteredProviders().push_back({appControlId, operationId, std::move(provider)});
}

}}  // namespace Qel::App
