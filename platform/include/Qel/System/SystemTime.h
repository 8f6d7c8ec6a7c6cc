#pragma once
// The device clock. Ticks are milliseconds since the device started (the
// host's monotonic clock), so intervals never jump with the wall clock.
// The current time carries no milliseconds, as on the handset; local
// times follow the system time zone (LocaleManager::GetSystemTimeZone).

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/TimeSpan.h"

namespace Qel { namespace System {

enum TimeMode {
    UTC_TIME = 0,
    STANDARD_TIME = 1,   // local time without daylight saving
    WALL_TIME = 2,       // local time as the clock on the wall shows it
};

class SystemTime {
public:
    static result GetTicks(long long& ticks);
    static result GetUptime(Base::TimeSpan& uptime);
    static result GetCurrentTime(TimeMode mode, Base::DateTime& currentTime);
    // UTC.
    static result GetCurrentTime(Base::DateTime& currentTime);
};

}}  // namespace Qel::System
