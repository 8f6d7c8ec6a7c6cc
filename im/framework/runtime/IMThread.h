#pragma once
// The framework's concurrency kit over the platform's runtime classes.
// Every operation reports 0 for success and 0x80000000 for any failure.

#include <atomic>

#include "Qel/Base/Runtime/IRunnable.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Monitor.h"
#include "Qel/Base/Runtime/Mutex.h"
#include "Qel/Base/Runtime/Thread.h"
#include "Qel/Base/Runtime/Timer.h"
#include "runtime/IMString.h"

constexpr unsigned long IM_FAILURE = 0x80000000UL;

inline unsigned long ImResult(result r) { return IsFailed(r) ? IM_FAILURE : 0; }

typedef Qel::Base::Runtime::IRunnable IMRunnable;

enum IMThreadPriority { IM_THREAD_PRIORITY_HIGH = 0, IM_THREAD_PRIORITY_MID = 1, IM_THREAD_PRIORITY_LOW = 2 };

class IMThread : public Qel::Base::Runtime::Thread {
public:
    static constexpr long kStackSize = 0x10000;
    ~IMThread() override = default;

    unsigned long construct();
    unsigned long construct(IMString* name, IMThreadPriority priority);
    unsigned long construct(IMRunnable* runnable, IMThreadPriority priority);
    unsigned long construct(IMString* name, IMRunnable* runnable, IMThreadPriority priority);
};

class IMMutex : public Qel::Base::Runtime::Mutex {
public:
    ~IMMutex() override = default;
    unsigned long Create() { return ImResult(Mutex::Create()); }
    unsigned long Create(const IMString& name) { return ImResult(Mutex::Create(name)); }
    unsigned long Acquire() { return ImResult(Mutex::Acquire()); }
    unsigned long Release() { return ImResult(Mutex::Release()); }
};

// A monitor that can also end its own waits: Construct(timeout) makes it an
// event-driven thread which, once started, runs a timer of that many
// milliseconds; when the timer expires the thread stops and every waiter is
// woken. Without that, Wait() has no time limit.
class IMMonitor : public Qel::Base::Runtime::ITimerEventListener,
                  public Qel::Base::Runtime::Thread,
                  public Qel::Base::Runtime::Monitor {
public:
    IMMonitor() { constructed_ = !IsFailed(Monitor::Construct()); }
    ~IMMonitor() override;
    unsigned long Enter() { return constructed_ ? ImResult(Monitor::Enter()) : IM_FAILURE; }
    unsigned long Exit() { return constructed_ ? ImResult(Monitor::Exit()) : IM_FAILURE; }
    unsigned long Wait() { return constructed_ ? ImResult(Monitor::Wait()) : IM_FAILURE; }
    unsigned long Notify() { return constructed_ ? ImResult(Monitor::Notify()) : IM_FAILURE; }
    unsigned long NotifyAll() { return constructed_ ? ImResult(Monitor::NotifyAll()) : IM_FAILURE; }

    // The timer part: Construct, then Start() the thread.
    unsigned long Construct(long timeout);
    // Stops a timer that has not expired yet (asked of the monitor's thread).
    unsigned long cancelTimer();
    bool HasTimerExpired() const { return expired_; }

    bool OnStart() override;
    void OnStop() override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

private:
    static constexpr Qel::Base::RequestId kCancelTimer = 1;

    bool constructed_ = false;
    bool threadConstructed_ = false;
    Qel::Base::Runtime::Timer* timer_ = nullptr;   // lives on the monitor's thread
    long timeout_ = -1;
    std::atomic<bool> expired_{false};
};
