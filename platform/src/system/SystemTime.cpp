// The device clock: monotonic ticks, UTC and local time of the system zone,
// all read from the host clock.

#include "Qel/System/SystemTime.h"

#include "Qel/Host/HostClock.h"

#include "Qel/Locales/LocaleManager.h"
#include "Qel/Locales/TimeZone.h"

namespace Qel { namespace System {

namespace {

constexpr long long kUnixEpochMs = 62135596800000LL;   // 1970-01-01 in DateTime milliseconds

long long BootTicks() { return Host::HostClock::Ticks(); }

}  // namespace

result SystemTime::GetTicks(long long& ticks) {
    ticks = BootTicks();
    return E_SUCCESS;
}

result SystemTime::GetUptime(Base::TimeSpan& uptime) {
    uptime = Base::TimeSpan(BootTicks());
    return E_SUCCESS;
}

result SystemTime::GetCurrentTime(TimeMode mode, Base::DateTime& currentTime) {
    long long unixMs = Host::HostClock::UtcMilliseconds();
    long long unixSeconds = unixMs >= 0 ? unixMs / 1000 : -((-unixMs + 999) / 1000);
    Base::DateTime utc;
    result r = utc.SetValue(Base::TimeSpan(kUnixEpochMs + unixSeconds * 1000));
    if (r != E_SUCCESS) return r;
    if (mode == UTC_TIME) {
        currentTime = utc;
        return E_SUCCESS;
    }
    if (mode != STANDARD_TIME && mode != WALL_TIME) return E_INVALID_ARG;
    Locales::LocaleManager manager;
    manager.Construct();
    Locales::TimeZone zone = manager.GetSystemTimeZone();
    currentTime = mode == WALL_TIME ? zone.UtcTimeToWallTime(utc) : zone.UtcTimeToStandardTime(utc);
    return E_SUCCESS;
}

result SystemTime::GetCurrentTime(Base::DateTime& currentTime) { return GetCurrentTime(UTC_TIME, currentTime); }

}}  // namespace Qel::System
