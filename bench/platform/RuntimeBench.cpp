// Throughput of user-event delivery (to an event-driven thread and through
// the loop's queue from another thread) and of timer scheduling, each next
// to its anchor on the same work: a mutex and condition-variable hand-off,
// and a plain binary heap of timers with generations.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostClock.h"

namespace {

using namespace Qel::Base;
using namespace Qel::Base::Runtime;
using Qel::Host::EventLoop;

class CountingThread : public Thread {
public:
    std::atomic<long> received{0};
    void OnUserEventReceivedN(RequestId, Collection::IList*) override { received.fetch_add(1); }
};

// Events sent from this thread to an event-driven thread, until all arrived.
void BM_ThreadUserEvents(benchmark::State& state) {
    const long count = state.range(0);
    CountingThread thread;
    thread.Construct(THREAD_TYPE_EVENT_DRIVEN);
    thread.Start();
    long expected = 0;
    for (auto _ : state) {
        for (long i = 0; i < count; ++i) thread.SendUserEvent(i, nullptr);
        expected += count;
        while (thread.received.load() < expected) std::this_thread::yield();
    }
    thread.Stop();
    thread.Join();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ThreadUserEvents)->Arg(1000)->Arg(10000);

// The anchor: events (id and list pointer) handed to a consumer thread
// through a deque under a mutex, with a condition variable to wake it.
void BM_ThreadUserEvents_MutexCondvarAnchor(benchmark::State& state) {
    const long count = state.range(0);
    struct Event {
        RequestId id;
        Collection::IList* args;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Event> queue;
    bool stop = false;
    std::atomic<long> received{0};
    std::thread consumer([&] {
        std::deque<Event> taken;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stop || !queue.empty(); });
                if (stop && queue.empty()) return;
                taken.swap(queue);
            }
            for (const Event& e : taken) benchmark::DoNotOptimize(e.args);
            received.fetch_add(static_cast<long>(taken.size()));
            taken.clear();
        }
    });
    long expected = 0;
    for (auto _ : state) {
        for (long i = 0; i < count; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                queue.push_back(Event{static_cast<RequestId>(i), nullptr});
            }
            wake.notify_one();
        }
        expected += count;
        while (received.load() < expected) std::this_thread::yield();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_one();
    consumer.join();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ThreadUserEvents_MutexCondvarAnchor)->Arg(1000)->Arg(10000);

// Tasks posted by a producer thread and run by this thread's loop.
void BM_CrossThreadPosts(benchmark::State& state) {
    const long count = state.range(0);
    EventLoop loop;
    loop.BindToCurrentThread();
    for (auto _ : state) {
        long done = 0;
        std::thread producer([&] {
            for (long i = 0; i < count; ++i) loop.Post([&done] { ++done; });
        });
        loop.RunUntil([&] { return done == count; });
        producer.join();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CrossThreadPosts)->Arg(1000)->Arg(10000);

class Expiry : public ITimerEventListener {
public:
    long fired = 0;
    void OnTimerExpired(Timer&) override { ++fired; }
};

// Starting many timers, restarting half of them, cancelling a quarter, and
// moving the (manual) host clock on until the rest expired, so no time is
// spent waiting.
void BM_TimerScheduling(benchmark::State& state) {
    const long count = state.range(0);
    EventLoop loop;
    loop.BindToCurrentThread();
    Qel::Host::HostClock::UseManual();
    Expiry expiry;
    std::vector<std::unique_ptr<Timer>> timers;
    for (long i = 0; i < count; ++i) {
        timers.push_back(std::make_unique<Timer>());
        timers.back()->Construct(expiry);
    }
    for (auto _ : state) {
        expiry.fired = 0;
        for (long i = 0; i < count; ++i) timers[i]->Start(i % 3);
        for (long i = 0; i < count; i += 2) timers[i]->Start(1);
        for (long i = 0; i < count; i += 4) timers[i]->Cancel();
        const long expected = count - (count + 3) / 4;
        Qel::Host::HostClock::Advance(std::chrono::milliseconds(2));
        if (expiry.fired != expected) state.SkipWithError("timers did not fire");
    }
    timers.clear();
    Qel::Host::HostClock::UseReal();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TimerScheduling)->Arg(1000)->Arg(10000);

// The anchor: the same work on a plain binary heap of (due, sequence, slot,
// generation) over slots holding a callback, bound once as a timer binds its
// listener; cancelling bumps the slot's generation and stale entries are
// skipped when they come to the top.
void BM_TimerScheduling_BinaryHeapAnchor(benchmark::State& state) {
    const long count = state.range(0);
    struct Entry {
        long long due;
        std::uint64_t sequence;
        std::uint32_t slot, generation;
        bool operator>(const Entry& o) const { return due != o.due ? due > o.due : sequence > o.sequence; }
    };
    struct Slot {
        std::function<void()> task;
        std::uint32_t generation = 0;
        bool armed = false;
    };
    std::vector<Entry> heap;
    std::vector<Slot> slots(static_cast<std::size_t>(count));
    std::uint64_t sequence = 0;
    long long now = 0;
    long fired = 0;
    for (Slot& s : slots) s.task = [&fired] { ++fired; };
    auto start = [&](long i, long delay) {
        Slot& s = slots[static_cast<std::size_t>(i)];
        if (s.armed) ++s.generation;
        s.armed = true;
        heap.push_back(Entry{now + delay, sequence++, static_cast<std::uint32_t>(i), s.generation});
        std::push_heap(heap.begin(), heap.end(), std::greater<Entry>());
    };
    for (auto _ : state) {
        fired = 0;
        for (long i = 0; i < count; ++i) start(i, i % 3);
        for (long i = 0; i < count; i += 2) start(i, 1);
        for (long i = 0; i < count; i += 4) {
            Slot& s = slots[static_cast<std::size_t>(i)];
            ++s.generation;
            s.armed = false;
        }
        now += 2;
        while (!heap.empty() && heap.front().due <= now) {
            Entry top = heap.front();
            std::pop_heap(heap.begin(), heap.end(), std::greater<Entry>());
            heap.pop_back();
            Slot& s = slots[top.slot];
            if (!s.armed || s.generation != top.generation) continue;
            s.armed = false;
            ++s.generation;
            s.task();
        }
        benchmark::DoNotOptimize(fired);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TimerScheduling_BinaryHeapAnchor)->Arg(1000)->Arg(10000);

}  // namespace
