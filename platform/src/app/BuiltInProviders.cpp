// The host's own application controls: the location page of the settings
// and the account application's sign-out.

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

// The account application's sign-out (the sign-in control's delete-account
// operation). The device's account is the device profile's, which only the
// host's owner changes: on the account screen the person keeps it, so the
// answer is Canceled and nothing changes.
AppControlAnswer AccountSignOut(const AppControlRequest&) {
    AppControlAnswer answer;
    answer.results = {Base::String(APPCONTROL_RESULT_CANCELED)};
    return answer;
}

bool IsAccountSignOut(const Base::String& appControlId, const Base::String& operationId) {
    return appControlId == Base::String(APPCONTROL_SIGNIN) &&
           (operationId == Base::String("qel.appcontrol.operation.DELETE_ACCOUNT") ||
            operationId == Base::String("qel.appcontrol.operation.deleteaccount"));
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
    if (IsAccountSignOut(appControlId, operationId)) {
        if (provider != nullptr) *provider = AccountSignOut;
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
