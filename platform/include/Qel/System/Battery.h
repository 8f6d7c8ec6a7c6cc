#pragma once
// The battery, from the device profile's [battery] section (level in
// percent, charging flag); "battery <level> [charging]" on the control
// channel changes it. Static, any thread.

#include "Qel/App/AppTypes.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace System {

class Battery {
public:
    // 0..100; 50 when the profile holds no readable level.
    static result GetCurrentLevelInPercentage(int& level);
    // The coarse level: full >= 90, high >= 40, low >= 15, critical >= 5, else empty.
    static App::BatteryLevel GetCurrentLevel();
    static result IsCharging(bool& charging);
    // The coarse level of a percentage (shared with the change events).
    static App::BatteryLevel LevelOf(int percentage);
};

}}  // namespace Qel::System
