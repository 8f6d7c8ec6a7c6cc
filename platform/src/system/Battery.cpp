// Battery level and charging state from the device profile, and the
// "battery" control command.

#include "Qel/System/Battery.h"

#include <mutex>

#include "Qel/App/Application.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace System {

namespace {

int CurrentPercentage() {
    long long level = Host::DeviceProfile::GetInteger("battery.level", -1);
    return (level < 0 || level > 100) ? 50 : static_cast<int>(level);
}

std::mutex& LevelLock() {
    static std::mutex lock;
    return lock;
}
App::BatteryLevel& LastLevel() {
    static App::BatteryLevel level = App::BATTERY_HIGH;
    return level;
}

// A change of level tells the application when the coarse level moved; a
// change of the charging flag tells the charging listener.
const int observerId = Host::DeviceProfile::AddObserver([](const std::string& key) {
    if (key == "battery.level") {
        App::BatteryLevel level = Battery::LevelOf(CurrentPercentage());
        {
            std::lock_guard<std::mutex> guard(LevelLock());
            if (LastLevel() == level) return;
            LastLevel() = level;
        }
        PostToMainLoop([level] {
            if (App::Application* app = App::Application::GetInstance()) app->OnBatteryLevelChanged(level);
        });
    } else if (key == "battery.charging") {
        bool charging = Host::DeviceProfile::GetBool("battery.charging");
        PostToMainLoop([charging] { DeliverChargingChange(charging); });
    }
});

std::string BatteryCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: battery <level 0-100> [charging]";
    long long level = 0;
    if (args.empty() || args.size() > 2 || !ParseInteger(args[0], level) || level < 0 || level > 100) return usage;
    if (args.size() == 2 && args[1] != "charging" && args[1] != "discharging") return usage;
    // Without the flag the charger is out, as "battery <level> [charging]" reads.
    result r = Host::DeviceProfile::Set("battery.level", std::to_string(level));
    if (r == E_SUCCESS) {
        r = Host::DeviceProfile::Set("battery.charging", args.size() == 2 && args[1] == "charging" ? "true" : "false");
    }
    return r == E_SUCCESS ? std::string("ok") : std::string("error ") + GetErrorMessage(r);
}

const bool registered = [] {
    Host::ControlChannel::Register("battery", BatteryCommand);
    return true;
}();

}  // namespace

result Battery::GetCurrentLevelInPercentage(int& level) {
    (void)observerId;
    level = CurrentPercentage();
    return E_SUCCESS;
}

App::BatteryLevel Battery::GetCurrentLevel() { return LevelOf(CurrentPercentage()); }

result Battery::IsCharging(bool& charging) {
    charging = Host::DeviceProfile::GetBool("battery.charging");
    return E_SUCCESS;
}

App::BatteryLevel Battery::LevelOf(int percentage) {
    if (percentage >= 90) return App::BATTERY_FULL;
    if (percentage >= 40) return App::BATTERY_HIGH;
    if (percentage >= 15) return App::BATTERY_LOW;
    if (percentage >= 5) return App::BATTERY_CRITICAL;
    return App::BATTERY_EMPTY;
}

}}  // namespace Qel::System
