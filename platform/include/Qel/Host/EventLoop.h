#pragma once
// The event loop of one platform thread: the application's main thread, or
// an event-driven Qel::Base::Runtime::Thread. Every asynchronous platform
// object (timers, sockets, HTTP, user events, UI input) hands its callbacks
// to the loop of the thread that created it, so they run there one at a
// time, in the order they were posted.
//
// Post() is safe from any thread. Timers and fd watches belong to the loop
// and must be added and removed on its own thread. A callback may delete the
// object that registered it: the loop holds nothing of the callback's owner
// once the callback has started. Loops nest: RunUntil() runs further turns
// from inside a callback (modal message boxes).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace Qel { namespace Base { namespace Runtime {
class ITimerEventListener;
class Timer;
}}}  // namespace Qel::Base::Runtime

namespace Qel { namespace Host {

// The state a registered timer keeps in its loop (internal to the platform).
struct TimerCell;

class EventLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;
    using WatchId = std::uint64_t;
    // kPeerEnded: the peer of a stream has ended its side (reported only to
    // a watch that asks for it, with the readable event it comes with).
    enum FdEvents : int { kReadable = 1, kWritable = 2, kError = 4, kPeerEnded = 8 };

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // The loop bound to the calling thread (null when it has none), and the
    // application's main loop (null outside an application).
    static EventLoop* Current();
    static EventLoop* Main();
    // Binds this loop to the calling thread (Run does it as well).
    void BindToCurrentThread();
    void SetAsMain();

    // Queues a task for a later turn; false when the loop has finished.
    bool Post(Task task);

    // One-shot timer on the host clock (HostClock): the task runs no
    // earlier than the delay. 0 is allowed.
    TimerId AddTimer(std::chrono::milliseconds delay, Task task);
    // One-shot timer on the machine's monotonic clock, which a manual host
    // clock does not stop: network time-outs.
    TimerId AddRealTimer(std::chrono::milliseconds delay, Task task);
    // Starts a pending host-clock timer again with a new delay, as a cancel
    // and an add would (it runs after the timers started before), keeping
    // its task; the new id, or 0 when the id is no longer pending.
    TimerId RestartTimer(TimerId id, std::chrono::milliseconds delay);
    // Cancels a timer of either kind; unknown or expired ids are ignored.
    void CancelTimer(TimerId id);
    // A host-clock timer (Qel::Base::Runtime::Timer) registered once, in a
    // slot of its own whose cell the timer shares (the cell outlives the
    // loop while the timer holds it): a start (or a restart while pending)
    // and a stop allocate nothing, and its expiry calls the listener.
    using TimerSlot = std::uint32_t;
    TimerSlot RegisterTimer(Base::Runtime::ITimerEventListener& listener, Base::Runtime::Timer& timer,
                            std::shared_ptr<TimerCell>& cell);
    void StartTimer(TimerSlot slot, std::chrono::milliseconds delay);
    void StopTimer(TimerSlot slot);
    void UnregisterTimer(TimerSlot slot);
    // The due time of the earliest host-clock timer; false when none.
    bool NextTimerDue(std::chrono::steady_clock::time_point& due);
    // Wakes every loop (but `except`, which runs its due timers itself) to
    // look at its timers again (the host clock moved).
    static void WakeAll(const EventLoop* except = nullptr);

    // Calls onReady(fd, events) on this loop whenever fd is ready for one of
    // the requested events (level-triggered).
    WatchId WatchFd(int fd, int events, std::function<void(int fd, int events)> onReady);
    void UpdateWatch(WatchId id, int events);
    void Unwatch(WatchId id);

    // Runs turns until Quit(); returns the code given to Quit.
    int Run();
    void Quit(int code = 0);
    bool IsQuitting() const;
    // Destroys the tasks still queued without running them, on the loop's
    // thread once it has quit: what they hold (user-event lists) goes before
    // the objects it may refer to. Timers and watches stay.
    void DropPending();
    // Runs turns until done() is true, the loop quits, or the timeout passes
    // (a negative timeout waits for ever); true when done() became true.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));
    // Runs every task and timer that is due now, without waiting.
    void RunPending();
    // Whether the loop, once its thread has handed a task to another
    // thread's loop, looks a few microseconds for the answer before it
    // sleeps (on by default). Off, it sleeps at once: a loop without the
    // look, to measure what the look costs and saves. Set on the loop's
    // thread, or before it runs.
    void SetWatchForAnswers(bool on);
    // Runs the task at the end of each turn that leaves nothing to run at
    // once (no task queued, no timer due): the loop has settled until its
    // next wake. One a loop (an empty task takes it away), for observers
    // of the screen (the window judging); the task may run turns itself,
    // which do not run it again inside it. It counts as no callback.
    void SetSettledTask(Task task);

    // Expires when the loop is destroyed: an object that may outlive the loop
    // it registered with (a timer, a socket) checks it before touching it.
    std::weak_ptr<const void> GetLifeToken() const;
    // True on the thread the loop is bound to.
    bool IsLoopThread() const;
    // How many watch callbacks, timers and tasks this loop has run so far:
    // a loop that runs none over a while has gone idle (tests of "nothing
    // keeps waking the application").
    std::uint64_t GetCallbackCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A loop pointer for an object that may outlive the loop it registered with
// (a socket, an HTTP driver): it reads as null once the loop is destroyed,
// so closing after the loop's thread ended touches nothing of it.
class LoopRef {
public:
    LoopRef() = default;
    LoopRef(EventLoop* loop) : loop_(loop), life_(loop ? loop->GetLifeToken() : std::weak_ptr<const void>()) {}
    EventLoop* Get() const { return loop_ != nullptr && !life_.expired() ? loop_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    EventLoop* operator->() const { return Get(); }
    EventLoop& operator*() const { return *Get(); }

private:
    EventLoop* loop_ = nullptr;
    std::weak_ptr<const void> life_;
};

}}  // namespace Qel::Host
