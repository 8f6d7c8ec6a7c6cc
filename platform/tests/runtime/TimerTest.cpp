#include "Qel/Base/Runtime/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "Qel/Host/EventLoop.h"
#include "qeltest/QelTest.h"

using namespace Qel::Base::Runtime;
using Qel::Host::EventLoop;
using namespace std::chrono_literals;

namespace {

// A listener that runs a per-test action on expiry.
class Action : public ITimerEventListener {
public:
    std::function<void(Timer&)> onExpired;
    int count = 0;
    void OnTimerExpired(Timer& timer) override {
        ++count;
        if (onExpired) onExpired(timer);
    }
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { loop.BindToCurrentThread(); }
    EventLoop loop;
};

TEST_F(TimerTest, FiresOnceAfterStart) {
    Action action;
    Timer timer;
    ASSERT_EQ(timer.Construct(action), E_SUCCESS);
    ASSERT_EQ(timer.Start(5), E_SUCCESS);
    EXPECT_TRUE(loop.RunUntil([&] { return action.count == 1; }, 5s));
    loop.RunUntil([] { return false; }, 20ms);
    EXPECT_EQ(action.count, 1);
    EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, TimerCancelledFromAnotherTimersCallbackNeverFires) {
    Action first, second, last;
    Timer a, b, c;
    a.Construct(first);
    b.Construct(second);
    c.Construct(last);
    first.onExpired = [&](Timer&) { b.Cancel(); };
    a.Start(5);
    b.Start(5);  // due together with a, started after it
    c.Start(30);
    ASSERT_TRUE(loop.RunUntil([&] { return last.count == 1; }, 5s));
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(second.count, 0);
}

TEST_F(TimerTest, OwnerDeletedInsideItsOwnCallback) {
    // An owner that deletes itself (and with it the timer) on expiry.
    struct SelfDeleting : ITimerEventListener {
        Timer timer;
        bool* gone;
        explicit SelfDeleting(bool* g) : gone(g) {
            timer.Construct(*this);
            timer.Start(0);
        }
        ~SelfDeleting() override { *gone = true; }
        void OnTimerExpired(Timer&) override { delete this; }
    };
    bool gone = false;
    new SelfDeleting(&gone);
    EXPECT_TRUE(loop.RunUntil([&] { return gone; }, 5s));
}

TEST_F(TimerTest, RestartInsideCallbackAndRestartWhileRunning) {
    Action action;
    Timer timer;
    timer.Construct(action);
    action.onExpired = [&](Timer& t) {
        if (action.count < 3) t.Start(1);
    };
    // Start on a running timer replaces the earlier deadline.
    timer.Start(10000);
    timer.Start(1);
    ASSERT_TRUE(loop.RunUntil([&] { return action.count == 3; }, 5s));
    loop.RunUntil([] { return false; }, 20ms);
    EXPECT_EQ(action.count, 3);
}

TEST_F(TimerTest, DeletingAPendingTimerStopsIt) {
    Action action, done;
    auto timer = std::make_unique<Timer>();
    Timer finish;
    timer->Construct(action);
    finish.Construct(done);
    timer->Start(5);
    finish.Start(30);
    timer.reset();
    ASSERT_TRUE(loop.RunUntil([&] { return done.count == 1; }, 5s));
    EXPECT_EQ(action.count, 0);
}

TEST_F(TimerTest, VeryLongDelaysArePassedThrough) {
    Action action, done;
    Timer day, forever, finish;
    day.Construct(action);
    forever.Construct(action);
    finish.Construct(done);
    EXPECT_EQ(day.Start(0xFFFFFFFFL), E_SUCCESS);
    EXPECT_EQ(forever.Start(std::numeric_limits<long>::max()), E_SUCCESS);
    finish.Start(5);
    ASSERT_TRUE(loop.RunUntil([&] { return done.count == 1; }, 5s));
    EXPECT_EQ(action.count, 0);
    EXPECT_TRUE(forever.IsRunning());
}

TEST_F(TimerTest, ErrorsAndForeignThreads) {
    Action action;
    Timer unconstructed;
    EXPECT_EQ(unconstructed.Start(1), E_INVALID_STATE);
    Timer timer;
    ASSERT_EQ(timer.Construct(action), E_SUCCESS);
    EXPECT_EQ(timer.Construct(action), E_INVALID_STATE);
    EXPECT_EQ(timer.Start(-1), E_INVALID_ARG);
    EXPECT_EQ(timer.Cancel(), E_SUCCESS);
    result fromOther = E_SUCCESS;
    result constructOther = E_SUCCESS;
    std::thread other([&] {
        fromOther = timer.Start(1);
        Timer orphan;
        constructOther = orphan.Construct(action);  // no loop on that thread
    });
    other.join();
    EXPECT_EQ(fromOther, E_INVALID_OPERATION);
    EXPECT_EQ(constructOther, E_INVALID_STATE);
}

TEST(TimerLifetimeTest, TimerOutlivingItsLoopIsHarmless) {
    Action action;
    Timer timer;
    {
        EventLoop loop;
        loop.BindToCurrentThread();
        timer.Construct(action);
        timer.Start(1000);
    }
    EXPECT_EQ(timer.Cancel(), E_SUCCESS);
    EXPECT_EQ(timer.Start(1), E_INVALID_STATE);
}

}  // namespace

namespace {

// An armed timer deleted on another thread is stopped: its loop never calls
// into the freed timer (under AddressSanitizer that would abort).
TEST(TimerLifetimeTest, ArmedTimerDeletedOnAnotherThreadNeverFires) {
    EventLoop loop;
    loop.BindToCurrentThread();
    qeltest::ManualClock clock;
    Action action;
    auto timer = std::make_unique<Timer>();
    ASSERT_EQ(timer->Construct(action), E_SUCCESS);
    ASSERT_EQ(timer->Start(1000), E_SUCCESS);
    std::thread other([&] { timer.reset(); });
    other.join();
    clock.Advance(2000ms);
    EXPECT_EQ(action.count, 0);
}

// A timer deleted on another thread while its callback runs waits for the
// callback to finish; nothing runs afterwards.
TEST(TimerLifetimeTest, DeletionOnAnotherThreadWaitsForARunningCallback) {
    EventLoop loop;
    loop.BindToCurrentThread();
    Action action;
    auto timer = std::make_unique<Timer>();
    timer->Construct(action);
    std::atomic<bool> inCallback{false}, deleted{false};
    std::thread other;
    action.onExpired = [&](Timer& t) {
        inCallback = true;
        other = std::thread([&] {
            timer.reset();
            deleted = true;
        });
        // The deleting thread cannot finish while the callback runs.
        std::this_thread::yield();
        EXPECT_FALSE(deleted.load());
        t.Start(0);   // still a live timer here
    };
    timer->Start(0);
    ASSERT_TRUE(loop.RunUntil([&] { return inCallback.load(); }, 5s));
    other.join();
    EXPECT_TRUE(deleted.load());
    loop.RunUntil([] { return false; }, 20ms);
    EXPECT_EQ(action.count, 1);
}

}  // namespace

namespace {

// A callback that restarts its timer and runs a nested loop (a modal box)
// sees the timer expire again inside; deleting it there leaves the outer
// expiry nothing to touch.
TEST(TimerLifetimeTest, TimerDeletedInANestedExpiryOfItself) {
    EventLoop loop;
    loop.BindToCurrentThread();
    Action action;
    auto timer = std::make_unique<Timer>();
    timer->Construct(action);
    action.onExpired = [&](Timer& t) {
        if (action.count == 1) {
            t.Start(0);
            loop.RunUntil([&] { return timer == nullptr; }, 5s);
        } else {
            timer.reset();
        }
    };
    timer->Start(0);
    ASSERT_TRUE(loop.RunUntil([&] { return timer == nullptr; }, 5s));
    loop.RunUntil([] { return false; }, 20ms);
    EXPECT_EQ(action.count, 2);
}

// Timers deleted on another thread leave their slots to the loop, which
// reclaims them as new timers come; one whose callback still runs is kept
// until the callback returns.
TEST(TimerLifetimeTest, SlotsOfTimersDeletedElsewhereAreReclaimedButNotWhileRunning) {
    EventLoop loop;
    loop.BindToCurrentThread();
    Action action, idle;
    std::vector<std::unique_ptr<Timer>> gone(100);
    for (auto& t : gone) {
        t = std::make_unique<Timer>();
        t->Construct(idle);
    }
    std::thread([&] { gone.clear(); }).join();
    auto running = std::make_unique<Timer>();
    running->Construct(action);
    std::vector<std::unique_ptr<Timer>> fresh(300);
    std::thread other;
    action.onExpired = [&](Timer&) {
        other = std::thread([&] { running.reset(); });
        // The deleting thread marks the timer gone and waits for this
        // callback; new timers meanwhile make the loop reclaim slots.
        std::this_thread::sleep_for(20ms);
        for (auto& t : fresh) {
            t = std::make_unique<Timer>();
            t->Construct(idle);
            t->Start(1);
        }
    };
    running->Start(0);
    ASSERT_TRUE(loop.RunUntil([&] { return action.count == 1; }, 5s));
    other.join();
    EXPECT_TRUE(loop.RunUntil([&] { return idle.count == 300; }, 5s));
    EXPECT_EQ(action.count, 1);
}

}  // namespace
