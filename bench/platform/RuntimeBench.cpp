// Throughput of user-event delivery (to an event-driven thread and through
// the loop's queue from another thread) and of timer scheduling.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Host/EventLoop.h"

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
// running the loop until the rest expired.
void BM_TimerScheduling(benchmark::State& state) {
    const long count = state.range(0);
    EventLoop loop;
    loop.BindToCurrentThread();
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
        loop.RunUntil([&] { return expiry.fired == expected; });
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TimerScheduling)->Arg(1000)->Arg(10000);

}  // namespace
