/*
 * Answers three time queries, a steady time point, ticks and UTC, each as a base plus shared
 * shifts. The base is the machine's clock, or values frozen by UseManual. Advance moves all three
 * by the same amount and runs the current event loop's due timers on the way, while ticks and UTC
 * can also be shifted on their own. A control command named "clock" reaches the same functions as
 * text.
 */
#include "Qel/Host/HostClock.h"

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"

namespace Qel { namespace Host {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

std::atomic<bool> manual{false};
// What a manual clock stood at when it was stopped.
std::atomic<long long> manualSteadyNs{0};
std::atomic<long long> manualTicksMs{0};
std::atomic<long long> manualUtcMs{0};
// Moved forward by Advance; the ticks and the time of day may be shifted.
std::atomic<long long> advancedNs{0};
// Now() uses neither of these shifts, so setting ticks or the time of day leaves timer due times
// alone.
std::atomic<long long> ticksShiftMs{0};
std::atomic<long long> wallOffsetMs{0};

// Guards the zone string; the generation is atomic so that ZoneGeneration can read it without the
// lock.
std::mutex zoneMutex;
std::atomic<unsigned> zoneGeneration{0};
std::string zone;

// CLOCK_BOOTTIME keeps counting while the device is suspended.
long long MachineTicks() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

long long MachineUtcMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Drops the part below a millisecond from the result only: 2999999 ns gives 2, and the rest stays
// in advancedNs for later sums.
long long AdvancedMs() { return advancedNs.load() / 1000000; }

// A time already reached leaves the clock as it is, so this never moves it back.
void MoveTo(HostClock::TimePoint when) {
    long long delta = std::chrono::duration_cast<nanoseconds>(when - HostClock::Now()).count();
    if (delta > 0) advancedNs.fetch_add(delta);
}

void ResetShifts() {
    advancedNs.store(0);
    ticksShiftMs.store(0);
    wallOffsetMs.store(0);
    std::lock_guard<std::mutex> lock(zoneMutex);
    zone.clear();
    ++zoneGeneration;
}

// "30000", "-5000", "90s", "30m", "2h", "1d": a signed amount in ms.
bool ParseAmount(const std::string& text, long long& ms) {
    if (text.empty()) return false;
    char* end = nullptr;
    // For "90s" this yields 90 and leaves end at "s"; text without leading digits leaves end at
    // the start and is refused.
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    std::string unit(end);
    long long scale = 1;
    if (unit == "s") scale = 1000;
    else if (unit == "m") scale = 60000;
    else if (unit == "h") scale = 3600000;
    else if (unit == "d") scale = 86400000;
    else if (!unit.empty() && unit != "ms") return false;
    // Dividing the limit keeps the multiplication below from overflowing: with "d" the largest
    // accepted value is 1628906. Input that strtoll clamps is refused here too.
    if (value > 0x7FFFFFFFFFFFLL / scale || value < -0x7FFFFFFFFFFFLL / scale) return false;
    ms = value * scale;
    return true;
}

std::string ClockCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: clock [offset <amount>|advance <amount>] (amount: ms, or with s, m, h, d)";
    if (args.empty()) {
        return "ok ticks " + std::to_string(HostClock::Ticks()) + " utc " + std::to_string(HostClock::UtcMilliseconds()) +
               " offset " + std::to_string(HostClock::GetWallOffset().count());
    }
    long long ms = 0;
    if (args.size() != 2 || !ParseAmount(args[1], ms)) return usage;
    if (args[0] == "offset") {
        HostClock::SetWallOffset(milliseconds(ms));
        return "ok";
    }
    if (args[0] == "advance") {
        // Refused here because Advance silently ignores negative amounts; zero still answers "ok".
        if (ms < 0) return "error the clock only moves forward";
        HostClock::Advance(milliseconds(ms));
        return "ok";
    }
    return usage;
}

const bool registered = [] {
    ControlChannel::Register("clock", ClockCommand);
    return true;
}();

}  // namespace

HostClock::TimePoint HostClock::Now() {
    TimePoint base = manual.load() ? TimePoint(nanoseconds(manualSteadyNs.load())) : steady_clock::now();
    return base + nanoseconds(advancedNs.load());
}

long long HostClock::Ticks() {
    long long base = manual.load() ? manualTicksMs.load() : MachineTicks();
    return base + AdvancedMs() + ticksShiftMs.load();
}

long long HostClock::UtcMilliseconds() {
    long long base = manual.load() ? manualUtcMs.load() : MachineUtcMs();
    return base + AdvancedMs() + wallOffsetMs.load();
}

std::string HostClock::Zone() {
    std::lock_guard<std::mutex> lock(zoneMutex);
    return zone;
}

void HostClock::Advance(milliseconds by) {
    (void)registered;
    if (by.count() <= 0) return;
    // Fixed before any timer runs, so time spent in callbacks does not extend the target.
    const TimePoint target = Now() + by;
    EventLoop* loop = EventLoop::Current();
    if (loop != nullptr) {
        // One due time after the other, so each timer sees the clock at its
        // own due time and timers it starts on the way fire in turn as well.
        TimePoint due;
        // This loop runs its own turns; only the others are woken.
        while (!loop->IsQuitting() && loop->NextTimerDue(due) && due <= target) {
            // The clock must move before RunPending, or the timer would not be due yet. With a
            // manual clock at 0, advancing 100 ms past a timer at 30 that starts a 40 ms one stops
            // at 30, 70 and 100.
            MoveTo(due);
            EventLoop::WakeAll(loop);
            loop->RunPending();
        }
    }
    MoveTo(target);
    EventLoop::WakeAll(loop);
    if (loop != nullptr && !loop->IsQuitting()) loop->RunPending();
}

void HostClock::SetWallOffset(milliseconds offset) { wallOffsetMs.store(offset.count()); }

milliseconds HostClock::GetWallOffset() { return milliseconds(wallOffsetMs.load()); }

void HostClock::UseManual() {
    // Reads the machine clocks directly, so earlier advances and shifts are dropped.
    manualSteadyNs.store(std::chrono::duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
    manualTicksMs.store(MachineTicks());
    manualUtcMs.store(MachineUtcMs());
    ResetShifts();
    // Set last, so readers don't pick the frozen bases before they are filled in.
    manual.store(true);
    EventLoop::WakeAll();
}

void HostClock::UseReal() {
    manual.store(false);
    ResetShifts();
    EventLoop::WakeAll();
}

bool HostClock::IsManual() { return manual.load(); }

// Adds the difference to the existing shift: when Ticks() reads 5000, asking for 8000 adds 3000,
// and the ticks run on from there.
void HostClock::SetTicks(long long ticks) { ticksShiftMs.fetch_add(ticks - Ticks()); }

void HostClock::SetUtcMilliseconds(long long utcMs) { wallOffsetMs.fetch_add(utcMs - UtcMilliseconds()); }

void HostClock::SetZone(const std::string& zoneId) {
    std::lock_guard<std::mutex> lock(zoneMutex);
    zone = zoneId;
    ++zoneGeneration;
}

unsigned HostClock::ZoneGeneration() { return zoneGeneration.load(); }

}}  // namespace Qel::Host
