#pragma once
// The one clock of the host: event-loop timers, Qel::Base::Runtime::Timer,
// SystemTime's ticks and current time, and every stand-in that answers
// "later" read it. By default it is the machine's clock (monotonic time for
// timers and ticks, the system clock for the time of day). Network
// time-outs do not use it: they stay on the machine's monotonic clock.
//
// People move it with the control channel ("clock offset", "clock advance");
// tests stop it (UseManual) and move it by hand: a manual clock stands
// still until advanced, and Advance fires the calling thread's due timers
// in due order, one due time after the other, without waiting.
//
// All functions are safe from any thread.

#include <chrono>
#include <string>

namespace Qel { namespace Host {

class HostClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Monotonic time behind timers.
    static TimePoint Now();
    // Milliseconds since the device started (SystemTime::GetTicks).
    static long long Ticks();
    // Milliseconds since 1970-01-01 00:00 UTC (SystemTime::GetCurrentTime).
    static long long UtcMilliseconds();
    // The zone set on the clock ("" when the device profile's setting holds).
    static std::string Zone();
    // Changes whenever the zone set on the clock may have changed.
    static unsigned ZoneGeneration();

    // Moves the clock forward by the given time (timers, ticks and the time
    // of day alike). On a thread with an event loop, that loop's timers that
    // fall due on the way run in order, each at its due time, before this
    // returns; the other loops are woken to run theirs. Negative: ignored.
    static void Advance(std::chrono::milliseconds by);
    // Shifts the time of day only (timers and ticks keep running).
    static void SetWallOffset(std::chrono::milliseconds offset);
    static std::chrono::milliseconds GetWallOffset();

    // Stops the clock at the current time; it moves only by Advance.
    static void UseManual();
    // Back to the machine's clock, without offsets or a zone.
    static void UseReal();
    static bool IsManual();
    // The ticks and the time of day the clock shows from now on (the ticks
    // may stand just below 2^32 to cross the 32-bit wrap); timers keep
    // their due times.
    static void SetTicks(long long ticks);
    static void SetUtcMilliseconds(long long utcMs);
    // The zone local time is reckoned in ("" for the device setting).
    static void SetZone(const std::string& zoneId);
};

}}  // namespace Qel::Host
