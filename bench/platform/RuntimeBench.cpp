// Throughput of user-event delivery (to an event-driven thread and through
// the loop's queue from another thread), requests answered one at a time by
// a worker's loop (on one processor beside a busy thread, and free), and
// timer scheduling, each next to its anchor on the same work: a mutex and
// condition-variable hand-off, and a plain binary heap of timers with
// generations (apart, and taking turns in one thread).

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Host/HostClock.h"
#include "BusyProcessor.h"
#include "TakingTurns.h"

namespace {

using namespace Qel::Base;
using namespace Qel::Base::Runtime;
using Qel::Host::EventLoop;

// The events' arrival, counted on the consumer thread and waited for by the
// sender. The consumer alone writes the count; when it reaches the figure
// the sender expects, it wakes the sender, which sleeps meanwhile: a sender
// spinning on the count would take the consumer's work, and every moment the
// consumer is not running, as its own CPU time. Both sides count alike and
// are measured as the CPU time of the whole process (sender and consumer).
// On a cache line of its own on both sides: the count, written for every
// event, must not share a line with what the sender reads for every send
// (the thread object it is part of, the anchor's queue beside it).
class alignas(64) Arrivals {
public:
    // The sender, before its events: the count to wait for.
    void Expect(long total) { target_.store(total, std::memory_order_relaxed); }
    // The consumer, as events arrive.
    void Add(long n) {
        const long count = count_.load(std::memory_order_relaxed) + n;
        count_.store(count, std::memory_order_relaxed);
        if (count != target_.load(std::memory_order_relaxed)) return;
        reached_.fetch_add(1, std::memory_order_release);
        reached_.notify_one();
    }
    // The sender, after its events: sleeps until they are all in.
    void Wait() {
        while (reached_.load(std::memory_order_acquire) == waited_) reached_.wait(waited_, std::memory_order_acquire);
        ++waited_;
    }

private:
    std::atomic<long> count_{0};
    std::atomic<long> target_{0};
    std::atomic<int> reached_{0};
    int waited_ = 0;   // the sender's own
};

// The sender and the consumer on two processors of their own, the same two
// on both sides: left to the scheduler, one repetition may share a processor
// (the consumer running while the sender waits, the cheapest hand-off) and
// the next run on two (every event crossing between caches), a tenfold
// difference. The consumer, made while it lives, runs on the second of the
// processors this thread may use, this thread on the first; when it may use
// only one, both share it. The old set comes back at the end.
class TwoProcessors {
public:
    TwoProcessors() {
        pthread_getaffinity_np(pthread_self(), sizeof old_, &old_);
        for (int cpu = 0; cpu < CPU_SETSIZE && found_ < 2; ++cpu)
            if (CPU_ISSET(cpu, &old_)) cpus_[found_++] = cpu;
        if (found_ == 2) Use(cpus_[1]);
    }
    // Call once the consumer thread exists.
    void ConsumerMade() {
        if (found_ == 2) Use(cpus_[0]);
    }
    ~TwoProcessors() { pthread_setaffinity_np(pthread_self(), sizeof old_, &old_); }

private:
    static void Use(int cpu) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    }
    cpu_set_t old_;
    int cpus_[2] = {0, 0};
    int found_ = 0;
};

class CountingThread : public Thread {
public:
    Arrivals arrivals;
    void OnUserEventReceivedN(RequestId, Collection::IList*) override { arrivals.Add(1); }
};

// Events sent from this thread to an event-driven thread, until all arrived.
void BM_ThreadUserEvents(benchmark::State& state) {
    const long count = state.range(0);
    TwoProcessors processors;
    CountingThread thread;
    thread.Construct(THREAD_TYPE_EVENT_DRIVEN);
    thread.Start();
    processors.ConsumerMade();
    long expected = 0;
    for (auto _ : state) {
        expected += count;
        thread.arrivals.Expect(expected);
        for (long i = 0; i < count; ++i) thread.SendUserEvent(i, nullptr);
        thread.arrivals.Wait();
    }
    thread.Stop();
    thread.Join();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ThreadUserEvents)->Arg(1000)->Arg(10000)->MeasureProcessCPUTime();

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
    Arrivals arrivals;
    TwoProcessors processors;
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
            arrivals.Add(static_cast<long>(taken.size()));
            taken.clear();
        }
    });
    processors.ConsumerMade();
    long expected = 0;
    for (auto _ : state) {
        expected += count;
        arrivals.Expect(expected);
        for (long i = 0; i < count; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                queue.push_back(Event{static_cast<RequestId>(i), nullptr});
            }
            wake.notify_one();
        }
        arrivals.Wait();
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    wake.notify_one();
    consumer.join();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ThreadUserEvents_MutexCondvarAnchor)->Arg(1000)->Arg(10000)->MeasureProcessCPUTime();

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

// The requests of one turn of the pairs below, and the turns of a
// repetition: a turn is short (a few milliseconds unpinned under load), so
// that a phase of the machine falls on both sides alike; 40 turns of 1,000
// requests each swung a repetition to 1.52x (its anchor alone read 10.6 to
// 30.8 ms a turn over one loaded run).
constexpr int kRequests = 100;
constexpr int kTurns = 400;

// A thread's processor time so far, by its clock.
double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A worker thread's loop answering requests one at a time: each request is
// a task posted to the worker's loop, which posts the answer to the loop of
// the asking thread; the next request goes once the answer has run there.
// Both loops look for the answer after a hand-off as loops do, or (SetWatch
// false) sleep at once. The worker thread can be lent to the anchor's
// answers (Lend): both sides of a pair then run on the same two threads,
// wherever the scheduler put them (each side with threads of its own read
// 1.34x in one repetition whose threads ran four times as fast as in the
// others).
class LoopWorker {
public:
    LoopWorker() {
        home_.BindToCurrentThread();
        thread_ = std::thread([this] { worker_.Run(); });
        pthread_getcpuclockid(thread_.native_handle(), &workerClock_);
    }
    ~LoopWorker() {
        worker_.Quit();
        thread_.join();
    }
    // The processor time of the asking thread (the caller) and the worker.
    double CpuSeconds() const { return ::CpuSeconds(CLOCK_THREAD_CPUTIME_ID) + ::CpuSeconds(workerClock_); }
    // Both loops look for answers, or not, each set on its own thread (the
    // worker's by a request of its own, untimed). False when its answer did
    // not come.
    bool SetWatch(bool on) {
        if (!on) home_.SetWatchForAnswers(false);
        const long asked = ++asked_;
        worker_.Post([this, on] {
            worker_.SetWatchForAnswers(on);
            home_.Post([this] { ++answered_; });
        });
        const bool answered = home_.RunUntil([&] { return answered_ == asked; }, std::chrono::seconds(10));
        if (on) home_.SetWatchForAnswers(true);
        return answered;
    }
    // Runs work() on the worker thread in a task of its loop; the loop goes
    // on once it returns.
    void Lend(std::function<void()> work) { worker_.Post(std::move(work)); }
    // False when an answer did not come.
    bool Exchange() {
        for (long i = 0; i < kRequests; ++i) {
            const long asked = ++asked_;
            worker_.Post([this] { home_.Post([this] { ++answered_; }); });
            if (!home_.RunUntil([&] { return answered_ == asked; }, std::chrono::seconds(10))) return false;
        }
        return true;
    }

private:
    long asked_ = 0, answered_ = 0;   // the asking thread's
    EventLoop home_, worker_;
    std::thread thread_;
    clockid_t workerClock_ = CLOCK_THREAD_CPUTIME_ID;
};

// The anchor: the same requests and answers as counts under a mutex, each
// side sleeping on a condition variable of its own until the other's comes.
// The answers come from Serve, run on a lent thread until Stop.
class CondvarWorker {
public:
    // Answers requests until Stop.
    void Serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        serving_ = true;
        answered_.notify_one();
        for (;;) {
            asked_.wait(lock, [this] { return stop_ || requests_ > answers_; });
            if (stop_) break;
            ++answers_;
            answered_.notify_one();
        }
        stop_ = serving_ = false;
        answered_.notify_one();
    }
    // Waits until Serve runs; false after 10 s.
    bool WaitServing() {
        std::unique_lock<std::mutex> lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(10), [this] { return serving_; });
    }
    // Ends Serve and waits until it has returned; false after 10 s.
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        asked_.notify_one();
        std::unique_lock<std::mutex> lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(10), [this] { return !serving_; });
    }
    bool Exchange() {
        for (long i = 1; i <= kRequests; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++requests_;
            }
            asked_.notify_one();
            std::unique_lock<std::mutex> lock(mutex_);
            if (!answered_.wait_for(lock, std::chrono::seconds(10), [this] { return answers_ == requests_; }))
                return false;
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable asked_, answered_;
    long requests_ = 0, answers_ = 0;
    bool stop_ = false, serving_ = false;
};

// The two taking turns in wall time, kRequests a turn, the condition
// variable's answers from the loop's worker thread (lent between its
// turns, untimed): with busy 1 both threads and a thread that only spins
// share one processor (a loop that gives its processor away while it waits
// hands it to the spinning thread for a time slice), with busy 2 they share
// two processors with the spinning thread on one (a loop that spins while
// it waits keeps the other side from the free one), with busy 0 they run
// where the scheduler puts them.
void BM_PostedRequestsTakingTurns(benchmark::State& state) {
    std::optional<qelbench::BusyProcessor> busy;
    if (state.range(0) != 0) busy.emplace(static_cast<int>(state.range(0)));
    CondvarWorker condvar;   // outlives the thread it is lent
    LoopWorker loop;
    double own = 0, anchor = 0;
    bool answered = true;
    auto timed = [&](auto&& exchange, double& seconds) {
        const double start = qelbench::WallSeconds();
        answered = exchange() && answered;
        seconds += qelbench::WallSeconds() - start;
    };
    qelbench::InTurns(
        state, [&] { if (answered) timed([&] { return loop.Exchange(); }, own); },
        [&] {
            if (!answered) return;
            loop.Lend([&] { condvar.Serve(); });
            answered = condvar.WaitServing();
            if (answered) timed([&] { return condvar.Exchange(); }, anchor);
            answered = condvar.Stop() && answered;
        });
    if (!answered) {
        state.SkipWithError("an answer did not come");
        return;
    }
    qelbench::ReportTurns(state, static_cast<double>(state.iterations()), own, anchor);
    state.SetItemsProcessed(state.iterations() * 2 * kRequests);
}
BENCHMARK(BM_PostedRequestsTakingTurns)
    ->ArgName("busy")
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Iterations(qelbench::Iterations(kTurns, 2))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same requests through loops that look for the answer after a
// hand-off against loops that sleep at once, one pair of loops switched
// between turns (untimed), taking turns: the processor time of the asking
// thread and the worker together (own_over_anchor), and each side's wall
// time a turn (own_wall_us, anchor_wall_us). busy as above.
void BM_PostedRequestsProcessorTimeTakingTurns(benchmark::State& state) {
    std::optional<qelbench::BusyProcessor> busy;
    if (state.range(0) != 0) busy.emplace(static_cast<int>(state.range(0)));
    LoopWorker worker;
    double own = 0, anchor = 0, ownWall = 0, anchorWall = 0;
    bool answered = true;
    auto run = [&](bool watch, double& cpu, double& wall) {
        if (!answered || !(answered = worker.SetWatch(watch))) return;
        const double cpuBefore = worker.CpuSeconds(), wallBefore = qelbench::WallSeconds();
        answered = worker.Exchange();
        cpu += worker.CpuSeconds() - cpuBefore;
        wall += qelbench::WallSeconds() - wallBefore;
    };
    qelbench::InTurns(state, [&] { run(true, own, ownWall); }, [&] { run(false, anchor, anchorWall); });
    if (!answered) {
        state.SkipWithError("an answer did not come");
        return;
    }
    qelbench::ReportTurns(state, static_cast<double>(state.iterations()), own, anchor);
    state.counters["own_wall_us"] = ownWall / static_cast<double>(state.iterations()) * 1e6;
    state.counters["anchor_wall_us"] = anchorWall / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_PostedRequestsProcessorTimeTakingTurns)
    ->ArgName("busy")
    ->Arg(2)
    ->Arg(0)
    ->Iterations(qelbench::Iterations(kTurns, 2))
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

class Expiry : public ITimerEventListener {
public:
    long fired = 0;
    void OnTimerExpired(Timer&) override { ++fired; }
};

// Starting many timers, restarting half of them, cancelling a quarter, and
// moving the (manual) host clock on until the rest expired, so no time is
// spent waiting: one round of it a call. The clock is the caller's to make
// manual.
class PlatformTimers {
public:
    explicit PlatformTimers(long count) : count_(count) {
        loop_.BindToCurrentThread();
        for (long i = 0; i < count; ++i) {
            timers_.push_back(std::make_unique<Timer>());
            timers_.back()->Construct(expiry_);
        }
    }
    // False when not every timer left running fired.
    bool Round() {
        expiry_.fired = 0;
        for (long i = 0; i < count_; ++i) timers_[i]->Start(i % 3);
        for (long i = 0; i < count_; i += 2) timers_[i]->Start(1);
        for (long i = 0; i < count_; i += 4) timers_[i]->Cancel();
        Qel::Host::HostClock::Advance(std::chrono::milliseconds(2));
        return expiry_.fired == count_ - (count_ + 3) / 4;
    }

private:
    long count_;
    EventLoop loop_;
    Expiry expiry_;
    std::vector<std::unique_ptr<Timer>> timers_;
};

void BM_TimerScheduling(benchmark::State& state) {
    const long count = state.range(0);
    Qel::Host::HostClock::UseManual();
    {
        PlatformTimers timers(count);
        for (auto _ : state)
            if (!timers.Round()) state.SkipWithError("timers did not fire");
    }
    Qel::Host::HostClock::UseReal();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TimerScheduling)->Arg(1000)->Arg(10000);

// The anchor: the same work on a plain binary heap of (due, sequence, slot,
// generation) over slots holding a callback, bound once as a timer binds its
// listener; cancelling bumps the slot's generation and stale entries are
// skipped when they come to the top.
class HeapTimers {
public:
    explicit HeapTimers(long count) : count_(count), slots_(static_cast<std::size_t>(count)) {
        for (Slot& s : slots_) s.task = [this] { ++fired_; };
    }
    // False when not every timer left running fired.
    bool Round() {
        fired_ = 0;
        for (long i = 0; i < count_; ++i) Start(i, i % 3);
        for (long i = 0; i < count_; i += 2) Start(i, 1);
        for (long i = 0; i < count_; i += 4) {
            Slot& s = slots_[static_cast<std::size_t>(i)];
            ++s.generation;
            s.armed = false;
        }
        now_ += 2;
        while (!heap_.empty() && heap_.front().due <= now_) {
            Entry top = heap_.front();
            std::pop_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
            heap_.pop_back();
            Slot& s = slots_[top.slot];
            if (!s.armed || s.generation != top.generation) continue;
            s.armed = false;
            ++s.generation;
            s.task();
        }
        return fired_ == count_ - (count_ + 3) / 4;
    }

private:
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
    void Start(long i, long delay) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (s.armed) ++s.generation;
        s.armed = true;
        heap_.push_back(Entry{now_ + delay, sequence_++, static_cast<std::uint32_t>(i), s.generation});
        std::push_heap(heap_.begin(), heap_.end(), std::greater<Entry>());
    }

    long count_;
    std::vector<Entry> heap_;
    std::vector<Slot> slots_;
    std::uint64_t sequence_ = 0;
    long long now_ = 0;
    long fired_ = 0;
};

void BM_TimerScheduling_BinaryHeapAnchor(benchmark::State& state) {
    const long count = state.range(0);
    HeapTimers timers(count);
    for (auto _ : state)
        if (!timers.Round()) state.SkipWithError("timers did not fire");
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TimerScheduling_BinaryHeapAnchor)->Arg(1000)->Arg(10000);

// The two sides above taking turns in one thread, 100,000 timers' rounds a
// turn (100 rounds of 1,000, 10 of 10,000).
void BM_TimerSchedulingTakingTurns(benchmark::State& state) {
    const long count = state.range(0);
    Qel::Host::HostClock::UseManual();
    {
        PlatformTimers platform(count);
        HeapTimers heap(count);
        qelbench::TakingTurns(
            state, static_cast<int>(100000 / count), [&] { return platform.Round(); }, [&] { return heap.Round(); });
    }
    Qel::Host::HostClock::UseReal();
    state.SetItemsProcessed(state.iterations() * 2 * (100000 / count) * count);
}
BENCHMARK(BM_TimerSchedulingTakingTurns)->Arg(1000)->Arg(10000);

}  // namespace


