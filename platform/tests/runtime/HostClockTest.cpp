/*
 * Checks that timers, ticks, wall time and the clock commands follow one host clock that a test
 * can stop and move. Timers are started through the runtime's Timer class, the clock is advanced,
 * and a recorder keeps which timer expired and what the ticks were at that moment. Expiries on the
 * test's own thread have run when Advance returns, while those of another thread must be waited
 * for. The clock is shared by the whole process, so the test that moves the real clock puts it
 * back at its end.
 */
#include "Qel/Host/HostClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/System/SystemTime.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base::Runtime;
using Qel::Base::DateTime;
using Qel::Host::ControlChannel;
using Qel::Host::EventLoop;
using Qel::Host::HostClock;
using Qel::System::SystemTime;
using namespace std::chrono_literals;

namespace {

// Reads milliseconds through SystemTime rather than HostClock, so the tests see what users of that
// layer get when the host clock moves.
long long Ticks() {
    long long ticks = 0;
    SystemTime::GetTicks(ticks);
    return ticks;
}

// Records the ticks at each expiry, by name.
class Recorder : public ITimerEventListener {
public:
    struct Fire {
        // Serves as an identity to compare with the test's timers.
        Timer* timer;
        long long ticks;
    };
    std::vector<Fire> fires;
    std::function<void(Timer&)> onExpired;
    void OnTimerExpired(Timer& timer) override {
        fires.push_back({&timer, Ticks()});
        // The expiry is recorded before the optional hook runs, so a timer started by the hook
        // comes later in the list.
        if (onExpired) onExpired(timer);
    }
};

// The loop is bound before the test body runs, so timers made there have a loop on their thread.
// As a member it also outlives the timers and clocks that are locals of the body.
class HostClockTest : public ::testing::Test {
protected:
    void SetUp() override { loop.BindToCurrentThread(); }
    EventLoop loop;
};

TEST_F(HostClockTest, ThirtyMinuteTimerFiresWhenTheClockIsAdvanced) {
    qeltest::ManualClock clock;
    Recorder recorder;
    Timer timer;
    ASSERT_EQ(timer.Construct(recorder), E_SUCCESS);
    const long long start = Ticks();
    ASSERT_EQ(timer.Start(30 * 60 * 1000), E_SUCCESS);
    // A stopped clock does not move by itself.
    loop.RunUntil([] { return false; }, 20ms);
    EXPECT_EQ(Ticks(), start);
    // One millisecond short of the 1,800,000 the timer was started with; the next step reaches it
    // exactly. The timer fires once and then no longer counts as running.
    clock.Advance(30min - 1ms);
    EXPECT_TRUE(recorder.fires.empty());
    clock.Advance(1ms);
    ASSERT_EQ(recorder.fires.size(), 1u);
    EXPECT_EQ(recorder.fires[0].ticks - start, 30 * 60 * 1000);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(HostClockTest, AdvanceFiresDueTimersInOrderEachAtItsDueTime) {
    qeltest::ManualClock clock;
    Recorder recorder;
    Timer a, b, c, chained;
    for (Timer* t : {&a, &b, &c, &chained}) t->Construct(recorder);
    // b, when it fires at 5 s, starts one more for 10 s later (15 s).
    recorder.onExpired = [&](Timer& t) {
        // Started while Advance is still under way. Due at 5 + 10 = 15 s, it lies inside the same
        // minute, so Advance has to pick up timers added by the callbacks it runs.
        if (&t == &b) chained.Start(10000);
    };
    const long long start = Ticks();
    a.Start(10000);
    b.Start(5000);
    c.Start(20000);
    clock.Advance(1min);
    std::vector<Timer*> order;
    std::vector<long long> at;
    for (const auto& fire : recorder.fires) {
        order.push_back(fire.timer);
        at.push_back(fire.ticks - start);
    }
    EXPECT_EQ(order, (std::vector<Timer*>{&b, &a, &chained, &c}));
    // The ticks read inside the callbacks are the due times, not the 60000 at the end: the clock
    // stops at each expiry on its way.
    EXPECT_EQ(at, (std::vector<long long>{5000, 10000, 15000, 20000}));
    EXPECT_EQ(Ticks() - start, 60000);
}

TEST_F(HostClockTest, TicksCrossTheThirtyTwoBitWrap) {
    qeltest::ManualClock clock;
    // This is 500 ms before the ticks pass 32 bits. Adding 1000 ms ends 500 past the wrap, at
    // 0x100000000 + 500, whose low 32 bits are 500.
    clock.SetTicks(0xFFFFFFFFLL - 499);
    Recorder recorder;
    Timer timer;
    timer.Construct(recorder);
    const auto before = static_cast<std::uint32_t>(Ticks());
    timer.Start(1000);
    clock.Advance(1000ms);
    ASSERT_EQ(recorder.fires.size(), 1u);
    EXPECT_EQ(Ticks(), 0x100000000LL + 500);
    const auto after = static_cast<std::uint32_t>(Ticks());
    EXPECT_EQ(after, 500u);
    // What a caller keeping 32-bit ticks computes across the wrap.
    EXPECT_EQ(static_cast<std::uint32_t>(after - before), 1000u);
}

TEST_F(HostClockTest, WallTimeAndZoneMoveWithTheClock) {
    qeltest::ManualClock clock;
    DateTime utc;
    utc.SetValue(2026, 3, 29, 0, 30, 0);   // half an hour before summer time in Berlin
    clock.SetWallTime(utc);
    clock.SetZone("Europe/Berlin");
    DateTime now, wall;
    ASSERT_EQ(SystemTime::GetCurrentTime(Qel::System::UTC_TIME, now), E_SUCCESS);
    EXPECT_EQ(now, utc);
    SystemTime::GetCurrentTime(Qel::System::WALL_TIME, wall);
    // Winter time is one hour ahead of UTC, so 00:30 reads as 01:30.
    EXPECT_EQ(wall.GetHour(), 1);
    EXPECT_EQ(wall.GetMinute(), 30);
    // Crosses the change at 01:00 UTC, so the local hour goes from 1 to 3 for one hour of clock
    // time.
    clock.Advance(1h);
    SystemTime::GetCurrentTime(Qel::System::WALL_TIME, wall);
    EXPECT_EQ(wall.GetHour(), 3);   // 01:30 UTC is 03:30 summer time
    EXPECT_EQ(wall.GetMinute(), 30);
}

TEST_F(HostClockTest, MachineTimersAndOtherThreadsUnderAManualClock) {
    qeltest::ManualClock clock;
    // Network time-outs run on the machine clock while the host clock stands.
    bool realFired = false;
    loop.AddRealTimer(5ms, [&] { realFired = true; });
    EXPECT_TRUE(loop.RunUntil([&] { return realFired; }, 5s));

    // A timer of an event-driven thread fires when another thread advances.
    class TimerThread : public Thread, public ITimerEventListener {
    public:
        std::atomic<bool> armed{false}, fired{false};
        std::unique_ptr<Timer> timer;
        bool OnStart() override {
            timer = std::make_unique<Timer>();
            timer->Construct(*this);
            timer->Start(60000);
            // Set after Start, so the main thread cannot advance the clock before the timer is
            // running. The flags are atomic because one thread writes them and the other reads
            // them.
            armed = true;
            return true;
        }
        void OnStop() override { timer.reset(); }
        void OnTimerExpired(Timer&) override { fired = true; }
    } thread;
    thread.Construct(THREAD_TYPE_EVENT_DRIVEN);
    thread.Start();
    ASSERT_TRUE(loop.RunUntil([&] { return thread.armed.load(); }, 5s));
    clock.Advance(59s);
    // Leaves real time for an expiry that came too early to show up on the other thread.
    loop.RunUntil([] { return false; }, 20ms);
    EXPECT_FALSE(thread.fired.load());
    clock.Advance(1s);
    EXPECT_TRUE(loop.RunUntil([&] { return thread.fired.load(); }, 5s));
    // The thread object is a local, so the thread has to be finished before the object and its
    // timer go away.
    thread.Stop();
    thread.Join();
}

TEST_F(HostClockTest, ControlCommands) {
    qeltest::ManualClock clock;
    Recorder recorder;
    Timer timer;
    timer.Construct(recorder);
    timer.Start(30 * 60 * 1000);
    EXPECT_EQ(ControlChannel::Dispatch("clock advance 30m"), "ok");
    EXPECT_EQ(recorder.fires.size(), 1u);

    DateTime before, after;
    SystemTime::GetCurrentTime(before);
    EXPECT_EQ(ControlChannel::Dispatch("clock offset 2h"), "ok");
    SystemTime::GetCurrentTime(after);
    // Exactly 7,200,000 ms, because the stopped clock adds nothing between the two readings.
    EXPECT_EQ(after.GetTicks() - before.GetTicks(), 2 * 3600 * 1000);
    EXPECT_EQ(ControlChannel::Dispatch("clock offset 0"), "ok");
    EXPECT_EQ(ControlChannel::Dispatch("clock").rfind("ok ticks ", 0), 0u);
    // A negative amount, a missing one, an unknown suffix and an unknown word must each give an
    // answer that starts with error.
    for (const char* bad : {"clock advance -5", "clock advance", "clock offset 5x", "clock stop 1"}) {
        EXPECT_EQ(ControlChannel::Dispatch(bad).rfind("error", 0), 0u) << bad;
    }
}

TEST(HostClockRealTest, RealClockRunsAndAdvanceMovesIt) {
    EXPECT_FALSE(HostClock::IsManual());
    const long long ticks = Ticks();
    DateTime before;
    SystemTime::GetCurrentTime(before);
    HostClock::Advance(1h);
    // A lower bound, since real time runs on between the readings; rounding to whole milliseconds
    // may cost one.
    EXPECT_GE(Ticks() - ticks, 3600 * 1000 - 1);   // whole milliseconds of each part
    DateTime after;
    SystemTime::GetCurrentTime(after);
    EXPECT_GE(after.GetTicks() - before.GetTicks(), 3600 * 1000 - 1000);
    HostClock::UseReal();   // drops the advance again
}

}  // namespace
