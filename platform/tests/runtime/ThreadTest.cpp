/*
 * Runs platform threads for real and checks the order of their callbacks, their exit codes and the
 * results of misuse. Small Thread subclasses record what happened from the new thread, in a locked
 * Journal or in flags, and the tests construct, start and join the thread before comparing the
 * record. Join is what makes that record complete when it is read. An event-driven thread lives
 * until a handler, a timer callback or the test calls Stop or Exit, or until OnStart returns
 * false, so a lost event would leave Join waiting. A worker ends when its body returns or calls
 * Exit.
 */
#include "Qel/Base/Runtime/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Runtime/IRunnable.h"
#include "Qel/Base/Runtime/Monitor.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Host/EventLoop.h"

using namespace Qel::Base;
using namespace Qel::Base::Runtime;

namespace {

// Records what happened on which thread, for order checks.
class Journal {
public:
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.push_back(entry);
    }
    // Returns a copy made under the lock, so a caller can compare it without holding the mutex.
    std::vector<std::string> Entries() {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> entries_;
};

// Journals its callbacks and treats event 99 as the order to stop itself. It keeps a reference to
// the journal, so the journal must be declared before the thread and outlive it.
class EventThread : public Thread {
public:
    explicit EventThread(Journal& journal, bool startAllowed = true) : journal_(journal), allowed_(startAllowed) {}
    bool OnStart() override {
        journal_.Add("start");
        onOwnThread_ = GetCurrentThread() == this;
        return allowed_;
    }
    void OnStop() override { journal_.Add("stop"); }
    // The handler owns args and frees them; most tests send nullptr, for which delete does
    // nothing. The entry is written before Stop, so "event 99" comes ahead of "stop" in the
    // journal.
    void OnUserEventReceivedN(RequestId id, Collection::IList* args) override {
        journal_.Add("event " + std::to_string(id));
        if (id == 99) Stop();
        delete args;
    }
    // Not atomic: it is written on the new thread and read by the test only after Join.
    bool onOwnThread_ = false;

private:
    Journal& journal_;
    bool allowed_;
};

TEST(ThreadTest, EventDrivenThreadRunsStartEventsInOrderThenStop) {
    Journal journal;
    EventThread thread(journal);
    ASSERT_EQ(thread.Construct(String(" Event Thread "), THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    // Events sent before Start wait for the loop.
    ASSERT_EQ(thread.SendUserEvent(1, nullptr), E_SUCCESS);
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    // These sends race with the running loop, while event 1 was queued before Start; the order
    // must hold across both.
    for (RequestId id = 2; id <= 50; ++id) ASSERT_EQ(thread.SendUserEvent(id, nullptr), E_SUCCESS);
    ASSERT_EQ(thread.SendUserEvent(99, nullptr), E_SUCCESS);
    ASSERT_EQ(thread.Join(), E_SUCCESS);

    // The full journal has 53 entries: "start", events 1 to 50, "event 99" and "stop".
    std::vector<std::string> expected{"start"};
    for (int id = 1; id <= 50; ++id) expected.push_back("event " + std::to_string(id));
    expected.push_back("event 99");
    expected.push_back("stop");
    EXPECT_EQ(journal.Entries(), expected);
    EXPECT_TRUE(thread.onOwnThread_);
    EXPECT_EQ(thread.GetName(), String(" Event Thread "));
    // An ended thread refuses events; the caller keeps its list.
    EXPECT_NE(thread.SendUserEvent(5, nullptr), E_SUCCESS);
}

TEST(ThreadTest, OnStartFalseEndsTheThreadWithoutOnStop) {
    Journal journal;
    EventThread thread(journal, false);
    ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    ASSERT_EQ(thread.Join(), E_SUCCESS);
    // The refused start itself is journaled, but no "stop" follows it.
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"start"});
}

TEST(ThreadTest, StopFromAnotherThreadEndsTheLoop) {
    Journal journal;
    EventThread thread(journal);
    ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    // No event is sent here, so this call alone lets Join return.
    ASSERT_EQ(thread.Stop(), E_SUCCESS);
    ASSERT_EQ(thread.Join(), E_SUCCESS);
    // Stop is kept even when it comes before the loop began.
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"start", "stop"}));
}

TEST(ThreadTest, EventsLeftWhenTheLoopEndsAreFreedWithTheirLists) {
    Journal journal;
    {
        EventThread thread(journal);
        ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
        // 99 stops the loop; the lists behind it are never delivered and
        // belong to nobody: the platform frees them (LeakSanitizer checks).
        ASSERT_EQ(thread.SendUserEvent(99, nullptr), E_SUCCESS);
        for (RequestId id = 1; id <= 5; ++id) {
            auto* list = new Collection::ArrayList(Collection::ElementOwnership::NotOwned);
            list->Add(new String("payload"));
            ASSERT_EQ(thread.SendUserEvent(id, list), E_SUCCESS);
        }
        ASSERT_EQ(thread.Start(), E_SUCCESS);
        ASSERT_EQ(thread.Join(), E_SUCCESS);
    }
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"start", "event 99", "stop"}));
}

// Uses the event id as the exit code, so the test can trace one value from SendUserEvent to
// GetExitCode.
class ExitingHandler : public Thread {
public:
    void OnUserEventReceivedN(RequestId id, Collection::IList* args) override {
        // Freed before Exit, because code after Exit may not run; CountingWorker shows this for a
        // worker.
        delete args;
        Exit(static_cast<int>(id));
    }
    void OnStop() override { stopped = true; }
    std::atomic<bool> stopped{false};
};

TEST(ThreadTest, ExitFromAnEventHandlerEndsTheLoopAndStillStops) {
    ExitingHandler thread;
    ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    ASSERT_EQ(thread.SendUserEvent(3, nullptr), E_SUCCESS);
    ASSERT_EQ(thread.Join(), E_SUCCESS);
    EXPECT_TRUE(thread.stopped);
    int code = 0;
    ASSERT_EQ(thread.GetExitCode(code), E_SUCCESS);
    EXPECT_EQ(code, 3);
}

// Leaves its body through Exit instead of returning, so the journal shows which steps still happen
// after that.
class CountingWorker : public Thread {
public:
    explicit CountingWorker(Journal& journal) : journal_(journal) {}
    bool OnStart() override {
        journal_.Add("start");
        return true;
    }
    Object* Run() override {
        journal_.Add("run");
        Exit(7);
        // Would reach the journal only if Exit returned; the expected entries do not contain it.
        journal_.Add("after exit");
        return nullptr;
    }
    void OnStop() override { journal_.Add("stop"); }

private:
    Journal& journal_;
};

TEST(ThreadTest, WorkerRunsBodyAndExitEndsItWithCode) {
    Journal journal;
    CountingWorker worker(journal);
    ASSERT_EQ(worker.Construct(String("MirelNet"), THREAD_TYPE_WORKER, 65536, THREAD_PRIORITY_MID), E_SUCCESS);
    ASSERT_EQ(worker.Start(), E_SUCCESS);
    // The worker may still be running or may have ended by now; a second Start must be refused in
    // both cases.
    EXPECT_EQ(worker.Start(), E_INVALID_STATE);
    ASSERT_EQ(worker.Join(), E_SUCCESS);
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"start", "run", "stop"}));
    int code = 0;
    ASSERT_EQ(worker.GetExitCode(code), E_SUCCESS);
    EXPECT_EQ(code, 7);
    // A worker has no event queue.
    EXPECT_NE(worker.SendUserEvent(1, nullptr), E_SUCCESS);
}

TEST(ThreadTest, RunnableTargetRunsOnTheNewThread) {
    // The body is declared before the thread, so it is destroyed after it and is still there while
    // the thread uses it.
    struct Body : IRunnable {
        std::atomic<bool> ran{false};
        Thread* seen = nullptr;
        Object* Run() override {
            ran = true;
            seen = Thread::GetCurrentThread();
            return nullptr;
        }
    } body;
    Thread thread;
    ASSERT_EQ(thread.Construct(body), E_SUCCESS);
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    ASSERT_EQ(thread.Join(), E_SUCCESS);
    EXPECT_TRUE(body.ran);
    // The current thread is the Thread object itself, although the code that ran belongs to a
    // separate runnable.
    EXPECT_EQ(body.seen, &thread);
}

TEST(ThreadTest, MisuseGivesResults) {
    Thread thread;
    // Start and Join come before the first Construct on purpose: both must report the state
    // instead of blocking.
    EXPECT_EQ(thread.Start(), E_INVALID_STATE);
    EXPECT_EQ(thread.Join(), E_INVALID_STATE);
    EXPECT_EQ(thread.Construct(THREAD_TYPE_WORKER), E_SUCCESS);
    EXPECT_EQ(thread.Construct(THREAD_TYPE_WORKER), E_INVALID_STATE);
    // Exit outside a platform thread is refused rather than ending the test.
    EXPECT_EQ(Thread::Exit(0), E_INVALID_OPERATION);
    EXPECT_EQ(Thread::Sleep(-1), E_INVALID_ARG);
    // The test's own thread was not started through Thread, yet it gets a Thread object, and the
    // same one on a second call.
    Thread* main = Thread::GetCurrentThread();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main, Thread::GetCurrentThread());
}

// Timers created on an event-driven thread expire on that thread.
class TimerThread : public Thread, public ITimerEventListener {
public:
    bool OnStart() override {
        // Constructed here and not in a constructor, because OnStart runs on the new thread while
        // a constructor would run on the test's thread.
        timer_.Construct(*this);
        timer_.Start(5);
        return true;
    }
    void OnTimerExpired(Timer&) override {
        onOwnThread = GetCurrentThread() == this;
        // Ends the loop; without a timer expiry nothing else would, and Join would not return.
        Stop();
    }
    std::atomic<bool> onOwnThread{false};

private:
    Timer timer_;
};

TEST(ThreadTest, TimerOfAnEventDrivenThreadExpiresOnIt) {
    TimerThread thread;
    ASSERT_EQ(thread.Construct(THREAD_TYPE_EVENT_DRIVEN), E_SUCCESS);
    ASSERT_EQ(thread.Start(), E_SUCCESS);
    ASSERT_EQ(thread.Join(), E_SUCCESS);
    EXPECT_TRUE(thread.onOwnThread);
}

}  // namespace
