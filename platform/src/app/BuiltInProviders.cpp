// The host's own application controls: the location page of the settings.

#include "app/BuiltInProviders.h"

#include <algorithm>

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

}  // namespace

bool FindBuiltInProvider(const Base::String& appControlId, const Base::String& operationId,
                         AppControlProvider* provider) {
    if (appControlId != Base::String(APPCONTROL_SETTINGS) || !operationId.IsEmpty()) return false;
    if (provider != nullptr) *provider = LocationSettings;
    return true;
}

}}  // namespace Qel::App
