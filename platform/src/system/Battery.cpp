// Battery level and charging state from the device profile, the power
// switches, and the "battery" control command.

#include "Qel/System/Battery.h"

#include <mutex>

#include "Qel/App/Application.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/System/IChargingEventListener.h"
#include "Qel/System/PowerManager.h"
#include "system/DeviceEvents.h"

namespace Qel { namespace System {

namespace {

struct PowerState {
    std::mutex lock;
    IChargingEventListener* chargingListener = nullptr;
    bool cpuAwake = false;
    App::BatteryLevel lastLevel = App::BATTERY_HIGH;
};

PowerState& Power() {
    static PowerState state;
    return state;
}

int CurrentPercentage() {
    long long level = Host::DeviceProfile::GetInteger("battery.level", -1);
    return (level < 0 || level > 100) ? 50 : static_cast<int>(level);
}

// A change of level tells the application when the coarse level moved; a
// change of the charging flag tells the charging listener.
const int observerId = Host::DeviceProfile::AddObserver([](const std::string& key) {
    if (key == "battery.level") {
        App::BatteryLevel level = Battery::LevelOf(CurrentPercentage());
        {
            std::lock_guard<std::mutex> guard(Power().lock);
            if (Power().lastLevel == level) return;
            Power().lastLevel = level;
        }
        PostToMainLoop([level] {
            if (App::Application* app = App::Application::GetInstance()) app->OnBatteryLevelChanged(level);
        });
    } else if (key == "battery.charging") {
        bool charging = Host::DeviceProfile::GetBool("battery.charging");
        PostToMainLoop([charging] {
            IChargingEventListener* listener;
            {
                std::lock_guard<std::mutex> guard(Power().lock);
                listener = Power().chargingListener;
            }
            if (listener != nullptr) listener->OnChargingStateChanged(charging);
        });
    }
});

std::string BatteryCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: battery <level 0-100> [charging|discharging]";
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

void PowerManager::SetChargingEventListener(IChargingEventListener* pListener) {
    (void)observerId;
    std::lock_guard<std::mutex> guard(Power().lock);
    Power().chargingListener = pListener;
}

result PowerManager::KeepCpuAwake() {
    std::lock_guard<std::mutex> guard(Power().lock);
    Power().cpuAwake = true;
    return E_SUCCESS;
}

result PowerManager::RestoreCpuSleep() {
    std::lock_guard<std::mutex> guard(Power().lock);
    Power().cpuAwake = false;
    return E_SUCCESS;
}

result PowerManager::KeepScreenOnState(bool keepOn, bool dimming) { return E_SUCCESS; }

result PowerManager::RestoreScreenState() { return E_SUCCESS; }

bool PowerManager::IsCpuKeptAwake() {
    std::lock_guard<std::mutex> guard(Power().lock);
    return Power().cpuAwake;
}

}}  // namespace Qel::System
