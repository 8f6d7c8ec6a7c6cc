#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Qel/Base/Runtime/Monitor.h"
#include "Qel/Base/Runtime/Mutex.h"
#include "Qel/Base/Runtime/Semaphore.h"

using namespace Qel::Base;
using namespace Qel::Base::Runtime;

namespace {

TEST(MutexTest, RecursiveForTheOwnerAndExclusiveForOthers) {
    Mutex mutex;
    EXPECT_EQ(mutex.Acquire(), E_INVALID_STATE);
    ASSERT_EQ(mutex.Create(String("IMManager::notificationLock")), E_SUCCESS);
    EXPECT_EQ(mutex.Create(), E_INVALID_STATE);
    ASSERT_EQ(mutex.Acquire(), E_SUCCESS);
    ASSERT_EQ(mutex.Acquire(), E_SUCCESS);
    result tryOther = E_SUCCESS, releaseOther = E_SUCCESS;
    std::thread([&] {
        tryOther = mutex.TryToAcquire();
        releaseOther = mutex.Release();
    }).join();
    EXPECT_EQ(tryOther, E_WOULD_BLOCK);
    EXPECT_EQ(releaseOther, E_INVALID_OPERATION);
    EXPECT_EQ(mutex.Release(), E_SUCCESS);
    EXPECT_EQ(mutex.Release(), E_SUCCESS);
    std::thread([&] {
        tryOther = mutex.TryToAcquire();
        if (tryOther == E_SUCCESS) mutex.Release();
    }).join();
    EXPECT_EQ(tryOther, E_SUCCESS);
}

TEST(MutexTest, GuardsACounterAcrossThreads) {
    Mutex mutex;
    mutex.Create();
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                mutex.Acquire();
                ++counter;
                mutex.Release();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, 40000);
}

TEST(MonitorTest, WaitReleasesAndNotifyWakesTheWaiter) {
    Monitor monitor;
    ASSERT_EQ(monitor.Construct(), E_SUCCESS);
    bool ready = false;
    bool seen = false;
    monitor.Enter();
    std::thread consumer([&] {
        monitor.Enter();
        monitor.Enter();  // re-entrant for its owner; Wait releases both levels
        while (!ready) monitor.Wait();
        seen = true;
        monitor.Exit();
        monitor.Exit();
    });
    // The consumer can only enter once the main thread leaves.
    monitor.Exit();
    for (;;) {
        monitor.Enter();
        // Once the consumer waits, the main thread can enter again; keep
        // notifying until it has seen the flag.
        ready = true;
        monitor.Notify();
        bool done = seen;
        monitor.Exit();
        if (done) break;
        std::this_thread::yield();
    }
    consumer.join();
    EXPECT_TRUE(seen);
}

TEST(MonitorTest, NotifyAllWakesEveryWaiter) {
    Monitor monitor;
    monitor.Construct();
    int waiting = 0;
    int woken = 0;
    bool go = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            monitor.Enter();
            ++waiting;
            while (!go) monitor.Wait();
            ++woken;
            monitor.Exit();
        });
    }
    for (;;) {
        monitor.Enter();
        bool all = waiting == 3;
        if (all) {
            go = true;
            monitor.NotifyAll();
        }
        monitor.Exit();
        if (all) break;
        std::this_thread::yield();
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(woken, 3);
}

// A notify belongs to the threads waiting when it was issued: a thread that
// starts waiting just after it (here the notifier itself) must not take it
// and leave an earlier waiter asleep. The earlier waiters, once woken,
// notify in turn; the later waiter may only wake by that.
TEST(MonitorTest, ANotifyWakesAWaiterThatWaitedAtTheNotifyNotALaterOne) {
    struct Case {
        int earlier;  // threads waiting at the notify
        bool all;     // NotifyAll, else Notify
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.all ? "NotifyAll" : "Notify");
        int taken = 0;
        for (int round = 0; round < 100; ++round) {
            Monitor monitor;
            ASSERT_EQ(monitor.Construct(), E_SUCCESS);
            int waiting = 0;
            int woken = 0;
            bool go = false;
            std::vector<std::thread> threads;
            for (int t = 0; t < c.earlier; ++t) {
                threads.emplace_back([&] {
                    monitor.Enter();
                    ++waiting;
                    while (!go) monitor.Wait();
                    ++woken;
                    monitor.Notify();
                    monitor.Exit();
                });
            }
            for (;;) {
                monitor.Enter();
                if (waiting == c.earlier) break;
                monitor.Exit();
                std::this_thread::yield();
            }
            go = true;
            ASSERT_EQ(c.all ? monitor.NotifyAll() : monitor.Notify(), E_SUCCESS);
            ASSERT_EQ(monitor.Wait(), E_SUCCESS);
            if (woken == 0) {
                ++taken;
                monitor.NotifyAll();  // free the waiter left asleep
            }
            monitor.Exit();
            for (auto& thread : threads) thread.join();
            EXPECT_EQ(woken, c.earlier);
        }
        EXPECT_EQ(taken, 0) << "rounds of 100 where the later waiter took the notify";
    }
}

TEST(MonitorTest, OperationsNeedTheOwner) {
    Monitor monitor;
    EXPECT_EQ(monitor.Enter(), E_INVALID_STATE);
    monitor.Construct();
    EXPECT_EQ(monitor.Exit(), E_INVALID_OPERATION);
    EXPECT_EQ(monitor.Wait(), E_INVALID_OPERATION);
    EXPECT_EQ(monitor.Notify(), E_INVALID_OPERATION);
    EXPECT_EQ(monitor.NotifyAll(), E_INVALID_OPERATION);
}

TEST(SemaphoreTest, CountsUnitsAndTimesOut) {
    Semaphore semaphore;
    EXPECT_EQ(semaphore.Acquire(), E_INVALID_STATE);
    EXPECT_EQ(semaphore.Create(-1), E_INVALID_ARG);
    ASSERT_EQ(semaphore.Create(1), E_SUCCESS);
    EXPECT_EQ(semaphore.Acquire(), E_SUCCESS);
    EXPECT_EQ(semaphore.TryToAcquire(), E_WOULD_BLOCK);
    EXPECT_EQ(semaphore.Acquire(10), E_TIMEOUT);
    // Released by another thread: a task's section entered and left on two threads.
    std::thread([&] { semaphore.Release(); }).join();
    EXPECT_EQ(semaphore.Acquire(1000), E_SUCCESS);
}

}  // namespace
