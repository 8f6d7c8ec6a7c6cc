/*
 * Checks an event loop that runs posted tasks, timers and descriptor watches on one thread while
 * other threads post to it or stop it. A test either binds a loop to its own thread and drives it
 * with RunUntil, whose condition ends the wait and whose time limit turns a hang into a failed
 * check, or gives a thread to Run until Quit. Callbacks write to plain locals captured by
 * reference, so a helper thread is joined before those locals go out of scope. Order is proved by
 * pushing markers to a vector and comparing the whole vector. Timer tests that need exact times
 * stop the host clock and move it by hand.
 */
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostClock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "qeltest/QelTest.h"

using Qel::Host::EventLoop;
using namespace std::chrono_literals;

namespace {

// The vector and the flag have no lock because the tasks are expected to run on this thread; the
// producer only posts. A task that ran elsewhere would set wrongThread.
TEST(EventLoopTest, PostsFromOtherThreadsArriveInOrderOnTheLoopThread) {
    EventLoop loop;
    loop.BindToCurrentThread();
    const std::thread::id loopThread = std::this_thread::get_id();
    std::vector<int> seen;
    bool wrongThread = false;
    constexpr int kCount = 2000;
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i) {
            loop.Post([&, i] {
                if (std::this_thread::get_id() != loopThread) wrongThread = true;
                seen.push_back(i);
            });
        }
    });
    // The join follows the wait, so the loop takes tasks while the producer is still posting them.
    EXPECT_TRUE(loop.RunUntil([&] { return seen.size() == kCount; }, 10s));
    producer.join();
    EXPECT_FALSE(wrongThread);
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[i], i);
}

// Requests answered one at a time between two threads' loops, each asked
// once the last answer has run: with and without the loops looking for the
// answer after a hand-off, answered at once and after a pause that the look
// misses (the loops rest from looking, then look again), every answer comes
// once, in order, on the asking thread.
TEST(EventLoopTest, RequestsAnsweredOneAtATimeArriveInOrderWithOrWithoutTheLook) {
    struct Case {
        const char* what;
        bool look;
        std::chrono::microseconds pause;   // before every other answer
    };
    const Case cases[] = {{"look, at once", true, 0us}, {"look, pauses", true, 200us},
                          {"no look, at once", false, 0us}, {"no look, pauses", false, 200us}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventLoop home, worker;
        home.SetWatchForAnswers(c.look);
        worker.SetWatchForAnswers(c.look);
        home.BindToCurrentThread();
        const std::thread::id homeThread = std::this_thread::get_id();
        // Run is entered on the new thread without a bind before it, while home is bound above
        // because this thread drives it with RunUntil. A request posted before the thread reaches
        // Run has to wait in the queue until it does.
        std::thread thread([&] { worker.Run(); });
        constexpr int kRequests = 400;
        std::vector<int> answers;
        bool wrongThread = false;
        for (int i = 0; i < kRequests; ++i) {
            worker.Post([&, i] {
                // In the pause cases odd requests sleep and even ones do not, so answers that come
                // at once and answers that come late alternate on the same pair of loops.
                if (i % 2 == 1 && c.pause.count() > 0) std::this_thread::sleep_for(c.pause);
                home.Post([&, i] {
                    if (std::this_thread::get_id() != homeThread) wrongThread = true;
                    answers.push_back(i);
                });
            });
            // Waiting for i + 1 answers keeps one request in flight: request 5 is posted only when
            // answers 0 to 4 have run on this thread.
            ASSERT_TRUE(home.RunUntil([&] { return answers.size() == static_cast<std::size_t>(i) + 1; }, 10s)) << i;
        }
        // Run returns on Quit, so the join would wait forever without it. The join also has to
        // come before worker is destroyed at the end of the case.
        worker.Quit();
        thread.join();
        EXPECT_FALSE(wrongThread);
        for (int i = 0; i < kRequests; ++i) ASSERT_EQ(answers[i], i);
    }
}

// Bursts far larger than what the loop keeps room for between batches, one
// after another, from another thread and from tasks: every task runs once,
// each thread's posts in their order, a task's own posts after it.
TEST(EventLoopTest, LargeBurstsFromAnotherThreadAndFromTasksKeepTheirOrder) {
    EventLoop loop;
    loop.BindToCurrentThread();
    constexpr int kBurst = 5000;
    constexpr int kFollowEvery = 250;
    // The vectors are new in each round but the loop is kept, so the second and third bursts meet
    // whatever queue storage the burst before them left behind.
    for (int round = 0; round < 3; ++round) {
        std::vector<int> fromProducer;
        std::vector<int> followUps;
        std::vector<int> order;   // producer items as i, follow-ups as -1 - i
        std::thread producer([&] {
            for (int i = 0; i < kBurst; ++i) {
                loop.Post([&, i] {
                    fromProducer.push_back(i);
                    order.push_back(i);
                    if (i % kFollowEvery != 0) return;
                    // Posted from inside a running task, while the producer may still be posting.
                    // i is captured by value, since the outer task and its copy may be gone when
                    // this one runs.
                    loop.Post([&, i] {
                        followUps.push_back(i);
                        // The offset of one keeps item 0 distinct from its follow-up: 0 gives -1
                        // and 250 gives -251, and -1 - (-251) gives 250 back.
                        order.push_back(-1 - i);
                    });
                });
            }
        });
        // 5000 / 250 = 20 follow-ups, posted by items 0, 250 and so on up to 4750.
        const std::size_t followCount = kBurst / kFollowEvery;
        EXPECT_TRUE(loop.RunUntil(
            [&] { return fromProducer.size() == kBurst && followUps.size() == followCount; }, 20s));
        producer.join();
        // The wait may end as soon as the sizes match. Running what is still queued lets a task
        // that was queued twice show up in the size checks below.
        loop.RunPending();
        ASSERT_EQ(fromProducer.size(), static_cast<std::size_t>(kBurst));
        for (int i = 0; i < kBurst; ++i) ASSERT_EQ(fromProducer[i], i) << "round " << round;
        ASSERT_EQ(followUps.size(), followCount);
        for (std::size_t k = 0; k < followCount; ++k) ASSERT_EQ(followUps[k], static_cast<int>(k) * kFollowEvery);
        // Each follow-up after the task that posted it.
        std::vector<bool> seen(kBurst, false);
        // Walks the combined order and marks items as they ran; a follow-up whose own item is not
        // marked yet ran too early. How follow-ups fall among other producer items is left open,
        // since that depends on timing.
        for (int entry : order) {
            if (entry >= 0) {
                seen[entry] = true;
            } else {
                ASSERT_TRUE(seen[-1 - entry]) << "follow-up of " << -1 - entry << " ran before it";
            }
        }
    }
}

// The timers are added out of due order, so start order alone would give 3, 1, 2, 4 and fail. Only
// the two zero delays depend on start order.
TEST(EventLoopTest, TimersRunByDueTimeAndEqualDueTimesInStartOrder) {
    EventLoop loop;
    loop.BindToCurrentThread();
    std::vector<int> order;
    loop.AddTimer(30ms, [&] { order.push_back(3); });
    loop.AddTimer(0ms, [&] { order.push_back(1); });
    loop.AddTimer(0ms, [&] { order.push_back(2); });
    loop.AddTimer(10ms, [&] { order.push_back(4); });
    // Same delay from the same instant: start order decides. Expected 1,2,4,3.
    EXPECT_TRUE(loop.RunUntil([&] { return order.size() == 4; }, 5s));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
}

// A restart moves a pending timer behind the timers started before it (as
// a cancel and an add would); its old due time passes without it, and an
// id no longer pending cannot be restarted.
TEST(EventLoopTest, RestartedTimerRunsOnceAtItsNewDueTimeAfterEarlierStarts) {
    EventLoop loop;
    loop.BindToCurrentThread();
    // With the clock stopped, the three 5 ms timers get exactly the same due time, so their order
    // rests on start order alone. On the real clock the calls could fall on different instants.
    Qel::Host::HostClock::UseManual();
    std::vector<int> order;
    EventLoop::TimerId moved = loop.AddTimer(1ms, [&] { order.push_back(1); });
    loop.AddTimer(5ms, [&] { order.push_back(2); });
    // The result replaces the old id, and 0 would mean that nothing was restarted. The timer is
    // now due at 5 ms, behind the one that pushes 2.
    moved = loop.RestartTimer(moved, 5ms);
    ASSERT_NE(moved, 0u);
    EventLoop::TimerId later = loop.AddTimer(5ms, [&] { order.push_back(3); });
    // The clock stands at 2 ms, past the first due time of 1 ms, so a restart that left the old
    // entry active would push 1 here.
    Qel::Host::HostClock::Advance(2ms);
    EXPECT_TRUE(order.empty());
    // At 12 ms the three timers due at 5 ms have run inside Advance, without a call to the loop:
    // first 2, then the restarted 1, then 3, which was added after the restart.
    Qel::Host::HostClock::Advance(10ms);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(loop.RestartTimer(moved, 1ms), 0u);
    EXPECT_EQ(loop.RestartTimer(later, 1ms), 0u);
    // Time moves on once more to show that the two refused restarts left no timer behind.
    Qel::Host::HostClock::Advance(10ms);
    EXPECT_EQ(order.size(), 3u);
    // The clock mode is set through static calls and outlasts the loop, so a later test on real
    // time would find its clock standing still.
    Qel::Host::HostClock::UseReal();
}

TEST(EventLoopTest, TimerNeverRunsBeforeItsDelay) {
    EventLoop loop;
    loop.BindToCurrentThread();
    qeltest::ManualClock clock;
    bool fired = false;
    loop.AddTimer(25ms, [&] { fired = true; });
    clock.Advance(24ms);
    // At 24 of 25 ms nothing is due, even when the loop is asked directly. The next millisecond
    // reaches the delay exactly, which is enough to fire.
    loop.RunPending();
    EXPECT_FALSE(fired);
    clock.Advance(1ms);
    EXPECT_TRUE(fired);
}

TEST(EventLoopTest, TimerCancelledFromAnotherTimersCallbackNeverFires) {
    EventLoop loop;
    loop.BindToCurrentThread();
    bool victimFired = false;
    bool done = false;
    EventLoop::TimerId victim = 0;
    // Both are due in the same turn; the first cancels the second.
    loop.AddTimer(5ms, [&] { loop.CancelTimer(victim); });
    // The first callback holds victim by reference and reads it when it runs. The id is stored
    // before the loop gets to run, so that callback sees the real value rather than 0.
    victim = loop.AddTimer(5ms, [&] { victimFired = true; });
    // Ends the wait well after 5 ms, so that the victim's due time has passed before the flag is
    // checked.
    loop.AddTimer(40ms, [&] { done = true; });
    ASSERT_TRUE(loop.RunUntil([&] { return done; }, 5s));
    EXPECT_FALSE(victimFired);
}

TEST(EventLoopTest, CallbackMayDeleteTheObjectThatRegisteredIt) {
    struct Owner {
        EventLoop& loop;
        int* deleted;
        explicit Owner(EventLoop& l, int* d) : loop(l), deleted(d) {
            // The timer callback owns the object from here on. Deleting it destroys what this
            // points to while the callback is running, so nothing may touch a member after the
            // delete.
            loop.AddTimer(0ms, [this] { delete this; });
        }
        // Counts through a pointer to a variable of the test, which is still there when the object
        // is gone.
        ~Owner() { ++*deleted; }
    };
    EventLoop loop;
    loop.BindToCurrentThread();
    int deleted = 0;
    new Owner(loop, &deleted);
    EXPECT_TRUE(loop.RunUntil([&] { return deleted == 1; }, 5s));
}

TEST(EventLoopTest, NestedRunUntilKeepsPostOrderAndRunsTimers) {
    EventLoop loop;
    loop.BindToCurrentThread();
    std::vector<std::string> order;
    bool nestedDone = false;
    loop.Post([&] {
        order.push_back("a");
        loop.AddTimer(10ms, [&] {
            order.push_back("timer");
            nestedDone = true;
        });
        // A modal wait: later posts and timers run inside it.
        EXPECT_TRUE(loop.RunUntil([&] { return nestedDone; }, 5s));
        order.push_back("a-end");
    });
    loop.Post([&] { order.push_back("b"); });
    loop.Post([&] { order.push_back("c"); });
    EXPECT_TRUE(loop.RunUntil([&] { return order.size() == 5; }, 5s));
    // The first task starts a nested wait, which runs b and c at once and the timer 10 ms later.
    // The timer ends that wait, and only then can the first task go on to a-end.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "timer", "a-end"}));
}

// A task posted while a nested loop waits, with tasks taken before it not
// run yet, runs after them.
TEST(EventLoopTest, PostsDuringANestedLoopRunBehindTheTasksTakenBefore) {
    EventLoop loop;
    loop.BindToCurrentThread();
    std::vector<std::string> order;
    bool lastDone = false;
    loop.Post([&] {
        order.push_back("a");
        std::thread poster([&] { loop.Post([&] { order.push_back("d"); lastDone = true; }); });
        // Joining before the next post fixes the order of the two: d is in the queue before e is
        // posted.
        poster.join();
        loop.Post([&] { order.push_back("e"); });
        EXPECT_TRUE(loop.RunUntil([&] { return lastDone; }, 5s));
        order.push_back("a-end");
    });
    loop.Post([&] { order.push_back("b"); });
    loop.Post([&] { order.push_back("c"); });
    EXPECT_TRUE(loop.RunUntil([&] { return order.size() == 6; }, 5s));
    // It is d that meets the nested condition, yet e is expected before a-end: the nested wait
    // must not return between the two.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e", "a-end"}));
}

TEST(EventLoopTest, TimerRestartingItselfWithZeroDelayDoesNotStarvePosts) {
    EventLoop loop;
    loop.BindToCurrentThread();
    int ticks = 0;
    bool posted = false;
    // The function captures itself by reference to start the next timer, so it has to outlive the
    // timers that call it. It stops once the post has run, which ends the chain.
    std::function<void()> tick = [&] {
        ++ticks;
        if (!posted) loop.AddTimer(0ms, tick);
    };
    loop.AddTimer(0ms, tick);
    loop.Post([&] { posted = true; });
    EXPECT_TRUE(loop.RunUntil([&] { return posted; }, 5s));
    // The post may have run before the first tick. This gives the pending timer its turn, so at
    // least one tick is certain while the exact number is not.
    loop.RunPending();
    EXPECT_GE(ticks, 1);
}

TEST(EventLoopTest, QuitEndsRunWithItsCodeAndRefusesLaterPosts) {
    EventLoop loop;
    bool afterQuit = false;
    loop.Post([&] { loop.Quit(7); });
    // Already queued when Quit runs, and still dropped: quitting ends the loop without running the
    // tasks behind it. A post made afterwards is refused with false.
    loop.Post([&] { afterQuit = true; });
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_FALSE(afterQuit);
    EXPECT_TRUE(loop.IsQuitting());
    EXPECT_FALSE(loop.Post([] {}));
}

TEST(EventLoopTest, QuitFromAnotherThreadWakesAWaitingLoop) {
    EventLoop loop;
    std::thread stopper([&] {
        // Gives the main thread time to enter its wait, so that Quit has to wake a loop with
        // nothing else to do.
        std::this_thread::sleep_for(20ms);
        loop.Quit(3);
    });
    EXPECT_EQ(loop.Run(), 3);
    stopper.join();
}

TEST(EventLoopTest, FdWatchReportsReadableAndUnwatchFromItsCallback) {
    EventLoop loop;
    loop.BindToCurrentThread();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    // Declared before the call because the callback needs the id that WatchFd returns; it is
    // captured by reference and filled in before the loop runs.
    EventLoop::WatchId id = 0;
    id = loop.WatchFd(fds[0], EventLoop::kReadable, [&](int fd, int events) {
        ++calls;
        EXPECT_EQ(fd, fds[0]);
        EXPECT_TRUE(events & EventLoop::kReadable);
        loop.Unwatch(id);  // the running callback stays intact
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(loop.RunUntil([&] { return calls == 1; }, 5s));
    // The byte was not read, so the descriptor is still readable. A watch that had survived its
    // own Unwatch would be called again here.
    loop.RunPending();
    EXPECT_EQ(calls, 1);
    close(fds[0]);
    close(fds[1]);
}

// A stream's peer's end comes with the readable event to a watch that asks
// for it (data that waits comes without it); a watch that does not ask is
// never told.
TEST(EventLoopTest, PeerEndIsReportedOnlyToAWatchThatAsksForIt) {
    EventLoop loop;
    loop.BindToCurrentThread();
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // -1 stands for no report yet, and the same value is set again before the second half so that
    // old reports cannot satisfy its wait.
    int asking = -1, plain = -1;
    EventLoop::WatchId askingId = loop.WatchFd(fds[0], EventLoop::kReadable | EventLoop::kPeerEnded,
                                               [&](int, int events) { asking = events; });
    // A second descriptor for the same socket, so both watches see the same stream and differ only
    // in the events they ask for.
    int copy = dup(fds[0]);
    EventLoop::WatchId plainId = loop.WatchFd(copy, EventLoop::kReadable, [&](int, int events) { plain = events; });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(loop.RunUntil([&] { return asking >= 0 && plain >= 0; }, 5s));
    EXPECT_EQ(asking, EventLoop::kReadable);
    EXPECT_EQ(plain, EventLoop::kReadable);
    asking = plain = -1;
    // The byte sent before is still unread, so the end arrives on top of waiting data. The exact
    // comparisons below also fail if the plain watch gets the extra flag.
    ASSERT_EQ(shutdown(fds[1], SHUT_WR), 0);
    EXPECT_TRUE(loop.RunUntil([&] { return asking >= 0 && plain >= 0; }, 5s));
    EXPECT_EQ(asking, EventLoop::kReadable | EventLoop::kPeerEnded);
    EXPECT_EQ(plain, EventLoop::kReadable);
    loop.Unwatch(askingId);
    loop.Unwatch(plainId);
    close(copy);
    close(fds[0]);
    close(fds[1]);
}

// A descriptor watched for writing is reported while it has room, with what
// else is ready in the same wait; once full it is not, and the waiting loop
// wakes when a reader on another thread makes room.
TEST(EventLoopTest, AWriteWatchIsReportedWhileThereIsRoomAndWakesTheLoopWhenRoomComes) {
    EventLoop loop;
    loop.BindToCurrentThread();
    int out[2], in[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, out), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, in), 0);
    ASSERT_EQ(write(in[1], "x", 1), 1);
    int writable = 0, readable = 0;
    EventLoop::WatchId writeId = loop.WatchFd(out[0], EventLoop::kWritable, [&](int, int events) {
        if (events & EventLoop::kWritable) ++writable;
    });
    EventLoop::WatchId readId = loop.WatchFd(in[0], EventLoop::kReadable, [&](int fd, int) {
        char c;
        // Takes the one byte out, so this watch has nothing more to report and readable stays at 1
        // for the rest of the test.
        if (read(fd, &c, 1) == 1) ++readable;
    });
    EXPECT_TRUE(loop.RunUntil([&] { return writable > 0 && readable == 1; }, 5s));

    // Without O_NONBLOCK the filling loop below would hang on the full socket instead of ending on
    // a failed write. The flags already set are kept.
    ASSERT_EQ(fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK), 0);
    const std::string block(4096, 'y');
    long long filled = 0;
    // A write may take less than a block, so the bytes really accepted are added up; the reader
    // needs the exact sum.
    for (ssize_t n; (n = write(out[0], block.data(), block.size())) > 0;) filled += n;
    writable = 0;
    // The condition is never true, so the loop runs for the full 200 ms and a report for the full
    // socket would be counted.
    loop.RunUntil([] { return false; }, 200ms);
    EXPECT_EQ(writable, 0);
    EXPECT_EQ(readable, 1);

    std::thread reader([&] {
        std::vector<char> buffer(65536);
        // Stops once the bytes written above have been read. Another read would block on the empty
        // socket, and the join would not return.
        for (long long got = 0; got < filled;) {
            ssize_t n = read(out[1], buffer.data(), buffer.size());
            if (n <= 0) break;
            got += n;
        }
    });
    EXPECT_TRUE(loop.RunUntil([&] { return writable > 0; }, 10s));
    reader.join();
    loop.Unwatch(writeId);
    loop.Unwatch(readId);
    for (int fd : {out[0], out[1], in[0], in[1]}) close(fd);
}

TEST(EventLoopTest, CallbackCountCountsTasksTimersAndWatches) {
    EventLoop loop;
    loop.BindToCurrentThread();
    const std::uint64_t start = loop.GetCallbackCount();
    loop.Post([] {});
    loop.Post([] {});
    loop.AddTimer(0ms, [] {});
    bool fired = false;
    loop.AddTimer(5ms, [&] { fired = true; });
    EXPECT_TRUE(loop.RunUntil([&] { return fired; }, 5s));
    // Two posts and two timers make 4. Counting from start keeps the check independent of what the
    // counter held before.
    EXPECT_EQ(loop.GetCallbackCount() - start, 4u);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EventLoop::WatchId id = 0;
    // Unwatching in the first call keeps the unread byte from being reported again, so the watch
    // adds exactly one.
    id = loop.WatchFd(fds[0], EventLoop::kReadable, [&](int, int) { loop.Unwatch(id); });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(loop.RunUntil([&] { return loop.GetCallbackCount() - start == 5u; }, 5s));
    // Nothing left: a quiet while runs nothing.
    loop.RunUntil([] { return false; }, 30ms);
    EXPECT_EQ(loop.GetCallbackCount() - start, 5u);
    close(fds[0]);
    close(fds[1]);
}

TEST(EventLoopTest, NestedLoopDoesNotReenterARunningWatch) {
    EventLoop loop;
    loop.BindToCurrentThread();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int depth = 0;
    int maxDepth = 0;
    int calls = 0;
    bool release = false;
    // The byte is left unread, so the descriptor is still readable during the nested wait.
    // Entering this callback again there would raise depth to 2, which maxDepth would keep.
    EventLoop::WatchId id = loop.WatchFd(fds[0], EventLoop::kReadable, [&](int, int) {
        ++calls;
        maxDepth = std::max(maxDepth, ++depth);
        loop.AddTimer(10ms, [&] { release = true; });
        loop.RunUntil([&] { return release; }, 5s);
        --depth;
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_TRUE(loop.RunUntil([&] { return release; }, 5s));
    // The timer set release during the nested wait, so the outer wait ends when the callback
    // returns. The watch goes before the loop runs again, since the byte is still there.
    loop.Unwatch(id);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(calls, 1);
    close(fds[0]);
    close(fds[1]);
}

TEST(EventLoopTest, CurrentAndMain) {
    // Holds only while no loop is bound to the test thread, so loops of earlier tests must have
    // cleared the binding when they were destroyed, as the end of this test checks.
    EXPECT_EQ(EventLoop::Current(), nullptr);
    {
        EventLoop loop;
        loop.BindToCurrentThread();
        loop.SetAsMain();
        EXPECT_EQ(EventLoop::Current(), &loop);
        EXPECT_EQ(EventLoop::Main(), &loop);
    }
    EXPECT_EQ(EventLoop::Current(), nullptr);
    EXPECT_EQ(EventLoop::Main(), nullptr);
}

TEST(EventLoopTest, PendingTasksAreDestroyedWithTheLoop) {
    auto owned = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owned;
    {
        EventLoop loop;
        // This loop is never run, so neither callback is called. After the reset below, the
        // captured copies are the last owners, and the value can go only when the loop destroys
        // its queue and its timers.
        loop.Post([owned] {});
        loop.AddTimer(1h, [owned] {});
        owned.reset();
    }
    EXPECT_TRUE(watch.expired());
}

}  // namespace
