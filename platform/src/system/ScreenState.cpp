// The profile's screen state ("screen.on"): a change tells the running
// application (OnScreenOn / OnScreenOff) on the main loop.

#include "Qel/App/Application.h"
#include "Qel/Host/DeviceProfile.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace System {

namespace {

const int observerId = Host::DeviceProfile::AddObserver([](const std::string& key) {
    if (key != "screen.on") return;
    bool on = Host::DeviceProfile::GetBool("screen.on", true);
    PostToMainLoop([on] {
        App::Application* app = App::Application::GetInstance();
        if (app == nullptr) return;
        if (on) {
            app->OnScreenOn();
        } else {
            app->OnScreenOff();
        }
    });
});

}  // namespace

}}  // namespace Qel::System
