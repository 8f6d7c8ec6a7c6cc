#include "Qel/Host/EventLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <deque>
#include <map>
#include <set>
#include <mutex>
#include <unordered_map>
#include <thread>
#include <utility>
#include <vector>

#include "Qel/Host/HostClock.h"
#include "host/CurrentLoop.h"
#include "host/TimerHeap.h"

namespace Qel { namespace Host {

constinit thread_local EventLoop* internal::currentLoop = nullptr;

namespace {

// How many tasks this thread, running a loop of its own, has posted to
// other threads' loops that were awake: one that has just handed a task to
// a running loop may get its answer at once. A post that wakes its loop
// does not count: the woken thread answers only after its wake-up, which
// takes longer than the look (tens of microseconds), and where processors
// are few it may need the one this thread would spin on.
constinit thread_local std::uint64_t handedOver = 0;

using Clock = std::chrono::steady_clock;

// How long a loop whose thread has just handed a task to another thread's
// loop looks for the answer before it sleeps: an answer within it costs no
// wake-up (a sleep and a wake-up take tens of microseconds, one each way
// for a request answered at once). A running thread answers within a
// microsecond or two; a longer look spends more on its misses than it
// saves. Looked for kRoundsPerClockRead times between two readings of the
// clock; which processors the thread may use is read again every
// kProcessorsReadEvery.
constexpr auto kWatchFor = std::chrono::microseconds(5);
constexpr unsigned kRoundsPerClockRead = 16;
constexpr auto kProcessorsReadEvery = std::chrono::milliseconds(1);

// A look that ends without an answer cost its processor time for nothing,
// and may have kept the answering thread from a processor it needed (an
// awake thread that lost its processor to another, on a machine whose
// processors are all busy); one that finds the answer saved a sleep and a
// wake-up. Each look that finds one earns a point (up to kMostCredit), each
// that finds none costs two: looks go on while they find the answer about
// two times in three. Below nothing the loop sleeps at once after the next
// hand-offs, kFirstRest of them, then looks again (with no point left);
// each rest doubles the next, up to kLongestRest, and an answer found
// halves it. Where answers come within the look (the answering thread runs
// meanwhile on a processor of its own) the loop looks after every hand-off.
constexpr int kFirstCredit = 2;
constexpr int kMostCredit = 4;
constexpr std::uint32_t kFirstRest = 8;
constexpr std::uint32_t kLongestRest = 1024;

// Tells the processor that this thread is spinning (it eases off the
// pipeline and the other hardware thread of its core), without a call.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

// Room for this many tasks stays with the loop's two task vectors between
// batches; a larger one is given back once its batch has run.
constexpr std::size_t kKeptTasks = 1024;

// A processor's cache line: what another thread writes often stays off the
// lines this one reads.
constexpr std::size_t kCacheLine = 64;

using internal::currentLoop;
std::atomic<EventLoop*> mainLoop{nullptr};

short ToPollEvents(int events) {
    short out = 0;
    if (events & EventLoop::kReadable) out |= POLLIN;
    if (events & EventLoop::kWritable) out |= POLLOUT;
    if (events & EventLoop::kPeerEnded) out |= POLLRDHUP;
    return out;
}

int FromPollEvents(short revents) {
    int out = 0;
    if (revents & (POLLIN | POLLPRI)) out |= EventLoop::kReadable;
    if (revents & POLLOUT) out |= EventLoop::kWritable;
    if (revents & (POLLERR | POLLHUP | POLLNVAL)) out |= EventLoop::kError;
    if (revents & POLLRDHUP) out |= EventLoop::kPeerEnded;
    return out;
}

// The task queue's lock: held for a few stores at a time by the posting
// threads and the loop, so a thread that finds it taken spins a little
// before it sleeps (a sleep and a wake-up cost far more than the wait).
class QueueLock {
public:
    QueueLock() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~QueueLock() { pthread_mutex_destroy(&mutex_); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
    void lock() { pthread_mutex_lock(&mutex_); }
    void unlock() { pthread_mutex_unlock(&mutex_); }

private:
    pthread_mutex_t mutex_;
};

}  // namespace

struct EventLoop::Impl {
    // Cross-thread part, read by every thread and seldom written: apart from
    // what each post writes, and from what the loop thread writes for each
    // task, so that neither moves it between processors' caches.
    std::atomic<bool> quitting{false};
    std::atomic<int> quitCode{0};
    int wakeFd = -1;
    std::atomic<bool> wakePending{false};
    std::atomic<std::thread::id> boundThread{};
    std::shared_ptr<const int> lifeToken = std::make_shared<const int>(0);

    // Cross-thread part written by every post: the task queue.
    alignas(kCacheLine) QueueLock mutex;
    std::vector<Task> tasks;
    // tasks.size(), written under the mutex: read without it while watching.
    std::atomic<std::size_t> queued{0};
    // Set under the mutex while the loop is about to block with an empty
    // queue: only then does a post need to wake it (a write on wakeFd).
    // Cleared by the post that wakes it, or by the loop once awake.
    std::atomic<bool> sleeping{false};

    // Loop-thread part. Tasks taken from the queue in one go and not run yet,
    // from readyHead on (a nested loop runs them first, so the posting order
    // holds). The queue and this vector trade places at each take, so a
    // steady flow of posts allocates nothing.
    alignas(kCacheLine) std::vector<Task> ready;
    std::size_t readyHead = 0;
    // What a take finds while tasks taken before still wait (nested loops).
    std::vector<Task> spare;
    // The thread's handedOver count as the loop last looked for an answer.
    std::uint64_t handedOverSeen = 0;
    bool watchForAnswers = true;
    // What the looks earned (kMostCredit), the hand-offs after which the
    // loop still sleeps at once, and the length of the next rest.
    int watchCredit = kFirstCredit;
    std::uint32_t restLeft = 0;
    std::uint32_t nextRest = kFirstRest;
    // Whether the loop's thread may run on more than one processor, as read
    // at processorsRead.
    bool otherProcessor = true;
    Clock::time_point processorsRead{};
    // Timers on the host clock and on the machine clock; one start order.
    TimerHeap clockTimers;
    TimerHeap realTimers;
    std::uint64_t nextSequence = 1;
    // Counted by the loop thread alone (a plain store, no locked add); read
    // from anywhere.
    std::atomic<std::uint64_t> callbacks{0};
    // Run when a turn leaves nothing to run at once; not inside itself.
    Task settledTask;
    bool settling = false;
    void CountCallback() { callbacks.store(callbacks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    struct Watch {
        int fd;
        int events;
        // Shared so that Unwatch from inside the callback leaves the running
        // function intact.
        std::shared_ptr<std::function<void(int, int)>> onReady;
        // Set while the callback runs: a nested loop does not poll the watch
        // again, so a level-triggered descriptor never re-enters its handler.
        bool dispatching = false;
    };
    std::map<WatchId, Watch> watches;
    WatchId nextWatchId = 1;
    // Poll tables by nesting depth, kept between turns.
    std::deque<std::vector<pollfd>> pollFds;   // a deque: growing keeps references
    std::deque<std::vector<WatchId>> pollIds;
    std::size_t depth = 0;

    void Wake() {
        if (wakePending.exchange(true)) return;
        std::uint64_t one = 1;
        ssize_t written = write(wakeFd, &one, sizeof one);
        (void)written;
    }

    void DrainWake() {
        std::uint64_t value = 0;
        ssize_t got = read(wakeFd, &value, sizeof value);
        (void)got;
        wakePending.store(false);
    }

    // True (and marked asleep) when nothing is queued: a post from now on
    // wakes the loop.
    bool MarkSleeping() {
        // Only this thread takes tasks out: a count above zero stays so.
        if (queued.load(std::memory_order_acquire) != 0) return false;
        std::lock_guard<QueueLock> lock(mutex);
        if (!tasks.empty()) return false;
        sleeping.store(true, std::memory_order_relaxed);
        return true;
    }

    bool ReadyEmpty() const { return readyHead == ready.size(); }

    // Empties the run vector (every task in it has run), keeping its room
    // unless a large batch made it grow.
    void ResetReady() {
        if (ready.capacity() > kKeptTasks) {
            std::vector<Task>().swap(ready);
            ready.reserve(kKeptTasks);
        } else {
            ready.clear();
        }
        readyHead = 0;
    }

    // Moves what was posted so far behind the tasks already taken.
    void TakePosted() {
        const bool behind = !ReadyEmpty();
        if (!behind) ResetReady();
        // Only this thread takes tasks out: a count of zero means nothing
        // was posted since the last take (a post after this look is taken
        // by the next turn, as one just after the lock would be).
        if (queued.load(std::memory_order_acquire) == 0) return;
        {
            std::lock_guard<QueueLock> lock(mutex);
            queued.store(0, std::memory_order_relaxed);
            if (tasks.empty()) return;
            (behind ? spare : ready).swap(tasks);
        }
        if (!behind) return;
        for (Task& task : spare) ready.push_back(std::move(task));
        spare.clear();
    }

    // A post, a quit or a wake-up came since the last look.
    bool Arrived() const {
        return queued.load(std::memory_order_acquire) != 0 || quitting.load() || wakePending.load();
    }

    // This thread has just handed a task to another thread's loop that was
    // awake: rather than sleep and be woken for the answer, look for it a
    // few microseconds, without giving the processor away (a thread that
    // yields it to a busy one waits out that one's time slice). Only while
    // another processor can run the answering thread meanwhile: on a single
    // one it could not answer before this thread sleeps. True when something
    // arrived within the look.
    bool WatchForPosts() {
        const Clock::time_point now = Clock::now();
        if (now - processorsRead >= kProcessorsReadEvery) {
            cpu_set_t set;
            otherProcessor = sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) > 1;
            processorsRead = now;
        }
        if (!otherProcessor) return false;
        const Clock::time_point until = now + kWatchFor;
        for (unsigned round = 1; !Arrived(); ++round) {
            SpinPause();
            if (round % kRoundsPerClockRead == 0 && Clock::now() >= until) return false;
        }
        return true;
    }

    // After a hand-off: a look for the answer, unless the loop rests from
    // looks that found the answer too seldom.
    void AfterHandOff() {
        if (restLeft > 0) {
            --restLeft;
            return;
        }
        if (WatchForPosts()) {
            watchCredit = std::min(watchCredit + 1, kMostCredit);
            nextRest = std::max(nextRest / 2, kFirstRest);
        } else if (otherProcessor && (watchCredit -= 2) < 0) {
            restLeft = nextRest;
            nextRest = std::min(nextRest * 2, kLongestRest);
            watchCredit = 0;   // the look after the rest decides
        }
    }
    // The machine time by which the earliest timer is due (max when none),
    // and whether one is due already.
    Clock::time_point NextWake(bool& due) {
        Clock::time_point until = Clock::time_point::max();
        due = false;
        TimerHeap::TimePoint when;
        std::uint64_t sequence;
        if (realTimers.Top(when, sequence)) until = when;
        if (clockTimers.Top(when, sequence)) {
            auto left = when - HostClock::Now();
            if (left.count() <= 0) {
                due = true;
            } else if (!HostClock::IsManual()) {
                // A running host clock moves with the machine's.
                Clock::time_point now = Clock::now();
                auto room = Clock::time_point::max() - now;
                Clock::time_point at = left < room ? now + left : Clock::time_point::max();
                if (at < until) until = at;
            }
        }
        if (until != Clock::time_point::max() && until <= Clock::now()) due = true;
        return until;
    }

    // One turn: waits (up to the next timer, the deadline or a post) when
    // allowed and nothing is ready, then runs ready watches, due timers and
    // the tasks queued before the turn began.
    void Turn(bool mayWait, Clock::time_point deadline) {
        if (pollFds.size() <= depth) {
            pollFds.resize(depth + 1);
            pollIds.resize(depth + 1);
        }
        std::vector<pollfd>& fds = pollFds[depth];
        std::vector<WatchId>& ids = pollIds[depth];
        fds.clear();
        ids.clear();
        fds.push_back(pollfd{wakeFd, POLLIN, 0});
        bool writing = false;
        for (auto& [id, watch] : watches) {
            if (watch.dispatching || watch.events == 0) continue;
            fds.push_back(pollfd{watch.fd, ToPollEvents(watch.events), 0});
            ids.push_back(id);
            writing = writing || (watch.events & kWritable) != 0;
        }

        if (mayWait && watchForAnswers && handedOver != handedOverSeen && ReadyEmpty() && !quitting.load()) {
            handedOverSeen = handedOver;
            AfterHandOff();
        }
        timespec wait{0, 0};
        timespec* waitPtr = &wait;
        bool marked = mayWait && !quitting.load() && ReadyEmpty() && MarkSleeping();
        if (marked) {
            bool due = false;
            Clock::time_point until = NextWake(due);
            if (deadline < until) until = deadline;
            if (due) {
                // wait stays zero
            } else if (until == Clock::time_point::max()) {
                waitPtr = nullptr;
            } else {
                auto left = until - Clock::now();
                if (left.count() > 0) {
                    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                    wait.tv_sec = static_cast<time_t>(ns / 1000000000);
                    wait.tv_nsec = static_cast<long>(ns % 1000000000);
                }
            }
        }
        // A turn that may not wait, with nothing to watch and no wake-up
        // written, has nothing to ask the kernel.
        int ready = 0;
        if (marked || !ids.empty() || wakePending.load()) {
            // A descriptor watched for writing is mostly ready at once (a
            // sender whose buffer has room): a look that may not wait joins
            // no wait queue and reads no clock for a time-out, far cheaper
            // than a poll that may sleep, which follows only when nothing
            // was ready.
            const bool mayBlock = waitPtr == nullptr || wait.tv_sec != 0 || wait.tv_nsec != 0;
            if (writing && mayBlock) {
                timespec none{0, 0};
                ready = ppoll(fds.data(), fds.size(), &none, nullptr);
            }
            if (ready == 0) ready = ppoll(fds.data(), fds.size(), waitPtr, nullptr);
        }
        if (marked) sleeping.store(false, std::memory_order_relaxed);
        if (ready < 0 && errno != EINTR) ready = 0;
        if (ready > 0 && (fds[0].revents & POLLIN)) DrainWake();

        ++depth;
        if (ready > 0) DispatchWatches(fds, ids);
        RunDueTimers();
        RunQueuedTasks();
        --depth;
        if (settledTask) RunSettledTask();
    }

    void RunSettledTask() {
        if (settling || quitting.load() || !ReadyEmpty() || queued.load(std::memory_order_acquire) != 0) return;
        bool due = false;
        NextWake(due);
        if (due) return;
        settling = true;
        Task task = settledTask;   // it may set another
        task();
        settling = false;
    }

    void DispatchWatches(const std::vector<pollfd>& fds, const std::vector<WatchId>& ids) {
        for (std::size_t i = 0; i < ids.size() && !quitting.load(); ++i) {
            short revents = fds[i + 1].revents;
            if (revents == 0) continue;
            auto it = watches.find(ids[i]);
            if (it == watches.end() || it->second.dispatching) continue;  // removed meanwhile
            int events = FromPollEvents(revents) & (it->second.events | kError);
            if (events == 0) continue;
            std::shared_ptr<std::function<void(int, int)>> onReady = it->second.onReady;
            int fd = it->second.fd;
            WatchId id = ids[i];
            it->second.dispatching = true;
            CountCallback();
            (*onReady)(fd, events);
            auto again = watches.find(id);
            if (again != watches.end()) again->second.dispatching = false;
        }
    }

    // Runs the due timers of one heap, earliest first.
    void RunDue(TimerHeap& heap, TimerHeap::TimePoint now, std::uint64_t startedBefore) {
        TimerHeap::TimePoint due;
        std::uint64_t sequence;
        while (!quitting.load() && heap.Top(due, sequence)) {
            if (due > now || sequence >= startedBefore) break;
            std::uint32_t slot;
            TimerCell* cell;
            TimerHeap::Task task;
            heap.PopLiveTop(slot, cell, task);
            CountCallback();
            if (cell == nullptr) {
                task();
            } else if (!ExpireTimerCell(*cell)) {
                // The timer went away during its own expiry.
                heap.Unregister(slot);
            }
        }
    }

    void RunDueTimers() {
        // Timers started during this turn wait for the next one, so a timer
        // that restarts itself with delay 0 cannot starve the loop.
        // A heap with no pending timer does not read its clock.
        const std::uint64_t startedBefore = nextSequence;
        if (!clockTimers.Empty()) RunDue(clockTimers, HostClock::Now(), startedBefore);
        if (!realTimers.Empty()) RunDue(realTimers, Clock::now(), startedBefore);
    }

    void RunQueuedTasks() {
        // Only what was queued before the turn: tasks posted by tasks run in a
        // later turn. A nested loop takes from the same queue, so order holds.
        TakePosted();
        std::size_t count = ready.size() - readyHead;
        while (count-- > 0 && !quitting.load() && !ReadyEmpty()) {
            Task task = std::move(ready[readyHead++]);
            CountCallback();
            task();
        }
    }

    // Every live loop, for WakeAll. Never destroyed: a worker's loop (a
    // picture download's) may end while the process exits.
    static std::mutex& LoopsMutex() {
        static auto* loopsMutex = new std::mutex();
        return *loopsMutex;
    }
    static std::set<Impl*>& Loops() {
        static auto* loops = new std::set<Impl*>();
        return *loops;
    }

    static Clock::time_point DueAfter(TimerHeap::TimePoint now, std::chrono::milliseconds delay) {
        if (delay.count() < 0) delay = std::chrono::milliseconds(0);
        // Very long delays (days, 0xFFFFFFFF ms) must not overflow the clock.
        // Compared in milliseconds: converting a huge delay to the clock's
        // nanoseconds would overflow.
        auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
        return delay < room ? now + delay : Clock::time_point::max();
    }

    TimerId AddTimer(TimerHeap& heap, TimerHeap::TimePoint now, std::chrono::milliseconds delay, TimerHeap::Task task,
                     TimerId kind) {
        return heap.Add(DueAfter(now, delay), nextSequence++, std::move(task)) | kind;
    }
};

namespace {

// Set on the ids of machine-clock timers.
constexpr EventLoop::TimerId kRealTimer = 1ULL << 63;

}  // namespace

EventLoop::EventLoop() : impl_(std::make_unique<Impl>()) {
    impl_->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::lock_guard<std::mutex> lock(Impl::LoopsMutex());
    Impl::Loops().insert(impl_.get());
}

EventLoop::~EventLoop() {
    {
        std::lock_guard<std::mutex> lock(Impl::LoopsMutex());
        Impl::Loops().erase(impl_.get());
    }
    impl_->lifeToken.reset();
    {
        std::lock_guard<QueueLock> lock(impl_->mutex);
        impl_->quitting.store(true);
    }
    EventLoop* self = this;
    mainLoop.compare_exchange_strong(self, nullptr);
    if (currentLoop == this) currentLoop = nullptr;
    // Tasks and timers may own objects (user-event lists): destroy them here,
    // outside the lock, while the loop still exists for their destructors.
    DropPending();
    // Moved out first: a destructor that cancels its timer or watch finds
    // consistent, empty tables.
    std::vector<TimerHeap::Task> timers;
    impl_->clockTimers.TakeAll(timers);
    impl_->realTimers.TakeAll(timers);
    auto watches = std::move(impl_->watches);
    impl_->watches.clear();
    timers.clear();
    watches.clear();
    if (impl_->wakeFd >= 0) close(impl_->wakeFd);
}

EventLoop* EventLoop::Current() { return currentLoop; }

EventLoop* EventLoop::Main() { return mainLoop.load(); }

void EventLoop::BindToCurrentThread() {
    currentLoop = this;
    impl_->boundThread.store(std::this_thread::get_id());
}

std::weak_ptr<const void> EventLoop::GetLifeToken() const { return impl_->lifeToken; }

bool EventLoop::IsLoopThread() const { return impl_->boundThread.load() == std::this_thread::get_id(); }

void EventLoop::SetAsMain() { mainLoop.store(this); }

bool EventLoop::Post(Task task) {
    bool wake;
    {
        std::lock_guard<QueueLock> lock(impl_->mutex);
        if (impl_->quitting.load()) return false;
        impl_->tasks.push_back(std::move(task));
        impl_->queued.store(impl_->tasks.size(), std::memory_order_release);
        wake = impl_->sleeping.load(std::memory_order_relaxed);
        if (wake) impl_->sleeping.store(false, std::memory_order_relaxed);   // one wake-up is enough
    }
    if (currentLoop != nullptr && currentLoop != this && !wake) ++handedOver;
    if (wake) impl_->Wake();
    return true;
}

EventLoop::TimerId EventLoop::AddTimer(std::chrono::milliseconds delay, Task task) {
    return impl_->AddTimer(impl_->clockTimers, HostClock::Now(), delay, std::move(task), 0);
}


EventLoop::TimerId EventLoop::AddRealTimer(std::chrono::milliseconds delay, Task task) {
    return impl_->AddTimer(impl_->realTimers, Clock::now(), delay, std::move(task), kRealTimer);
}

EventLoop::TimerId EventLoop::RestartTimer(TimerId id, std::chrono::milliseconds delay) {
    if (id & kRealTimer) return 0;
    return impl_->clockTimers.Reschedule(id, Impl::DueAfter(HostClock::Now(), delay), impl_->nextSequence++);
}

void EventLoop::CancelTimer(TimerId id) {
    TimerHeap::Task task;
    if (id & kRealTimer) {
        impl_->realTimers.Cancel(id & ~kRealTimer, task);
    } else {
        impl_->clockTimers.Cancel(id, task);
    }
    // task is destroyed here, after the heap is consistent again.
}

EventLoop::TimerSlot EventLoop::RegisterTimer(Base::Runtime::ITimerEventListener& listener,
                                              Base::Runtime::Timer& timer, std::shared_ptr<TimerCell>& cell) {
    return impl_->clockTimers.Register(listener, timer, cell);
}

void EventLoop::StartTimer(TimerSlot slot, std::chrono::milliseconds delay) {
    impl_->clockTimers.Start(slot, Impl::DueAfter(HostClock::Now(), delay), impl_->nextSequence++);
}

void EventLoop::StopTimer(TimerSlot slot) { impl_->clockTimers.Stop(slot); }

void EventLoop::UnregisterTimer(TimerSlot slot) { impl_->clockTimers.Unregister(slot); }

bool EventLoop::NextTimerDue(std::chrono::steady_clock::time_point& due) {
    std::uint64_t sequence;
    return impl_->clockTimers.Top(due, sequence);
}

void EventLoop::WakeAll(const EventLoop* except) {
    std::lock_guard<std::mutex> lock(Impl::LoopsMutex());
    const Impl* skipped = except != nullptr ? except->impl_.get() : nullptr;
    for (Impl* impl : Impl::Loops())
        if (impl != skipped) impl->Wake();
}

EventLoop::WatchId EventLoop::WatchFd(int fd, int events, std::function<void(int fd, int events)> onReady) {
    WatchId id = impl_->nextWatchId++;
    Impl::Watch watch;
    watch.fd = fd;
    watch.events = events;
    watch.onReady = std::make_shared<std::function<void(int, int)>>(std::move(onReady));
    impl_->watches.emplace(id, std::move(watch));
    return id;
}

void EventLoop::UpdateWatch(WatchId id, int events) {
    auto it = impl_->watches.find(id);
    if (it != impl_->watches.end()) it->second.events = events;
}

void EventLoop::Unwatch(WatchId id) {
    auto it = impl_->watches.find(id);
    if (it == impl_->watches.end()) return;
    std::shared_ptr<std::function<void(int, int)>> keep = std::move(it->second.onReady);
    impl_->watches.erase(it);
}

int EventLoop::Run() {
    BindToCurrentThread();
    while (!impl_->quitting.load()) impl_->Turn(true, Clock::time_point::max());
    return impl_->quitCode.load();
}

void EventLoop::Quit(int code) {
    {
        std::lock_guard<QueueLock> lock(impl_->mutex);
        if (!impl_->quitting.load()) impl_->quitCode.store(code);
        impl_->quitting.store(true);
    }
    impl_->Wake();
}

bool EventLoop::IsQuitting() const { return impl_->quitting.load(); }

void EventLoop::DropPending() {
    // Destroyed outside the lock: a task's destructor may post (refused).
    std::vector<Task> tasks;
    {
        std::lock_guard<QueueLock> lock(impl_->mutex);
        tasks.swap(impl_->tasks);
        impl_->queued.store(0, std::memory_order_release);
    }
    tasks.clear();
    std::vector<Task> taken;
    taken.swap(impl_->ready);
    impl_->readyHead = 0;
    taken.clear();
}

bool EventLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (currentLoop != this) BindToCurrentThread();
    Clock::time_point deadline = Clock::time_point::max();
    if (timeout.count() >= 0) deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) return true;
        if (impl_->quitting.load()) return false;
        if (deadline != Clock::time_point::max() && Clock::now() >= deadline) return false;
        // Wake at least every 20 ms: done() may depend on other threads.
        Clock::time_point slice = Clock::now() + std::chrono::milliseconds(20);
        impl_->Turn(true, slice < deadline ? slice : deadline);
    }
}

std::uint64_t EventLoop::GetCallbackCount() const { return impl_->callbacks.load(); }

void EventLoop::RunPending() {
    if (currentLoop != this) BindToCurrentThread();
    impl_->Turn(false, Clock::time_point::max());
}

void EventLoop::SetSettledTask(Task task) { impl_->settledTask = std::move(task); }

void EventLoop::SetWatchForAnswers(bool on) { impl_->watchForAnswers = on; }

}}  // namespace Qel::Host
