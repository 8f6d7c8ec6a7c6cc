/*
 * Starts platform threads and runs the monitor's optional timer, turning platform results into 0
 * or IM_FAILURE. The timer has an event-driven thread of its own: Construct prepares it, OnStart
 * creates the timer there and OnStop deletes it. Since these handlers run on that thread, timer_
 * needs no lock, and cancelTimer sends an event instead of touching it.
 */
#include "runtime/IMThread.h"

#include "Qel/Base/Collection/IList.h"

using Qel::Base::Runtime::ThreadPriority;

unsigned long IMThread::construct()
{
    return ImResult(Construct(Qel::Base::Runtime::THREAD_TYPE_WORKER, kStackSize, Qel::Base::Runtime::THREAD_PRIORITY_MID));
}

unsigned long IMThread::construct(IMString* name, IMThreadPriority priority)
{
    if (name == nullptr) return IM_FAILURE;
    // The cast carries the number over unchanged, so the values of IMThreadPriority must match the
    // platform's.
    return ImResult(Construct(*name, Qel::Base::Runtime::THREAD_TYPE_WORKER, kStackSize,
                              static_cast<ThreadPriority>(priority)));
}

unsigned long IMThread::construct(IMRunnable* runnable, IMThreadPriority priority)
{
    if (runnable == nullptr) return IM_FAILURE;
    return ImResult(Construct(*runnable, kStackSize, static_cast<ThreadPriority>(priority)));
}

unsigned long IMThread::construct(IMString* name, IMRunnable* runnable, IMThreadPriority priority)
{
    if (name == nullptr || runnable == nullptr) return IM_FAILURE;
    return ImResult(Construct(*name, *runnable, kStackSize, static_cast<ThreadPriority>(priority)));
}

IMMonitor::~IMMonitor()
{
    // Ends the timer thread while this object can still hear its OnStop.
    if (threadConstructed_ && Stop() == E_SUCCESS) Join();
}

unsigned long IMMonitor::Construct(long timeout)
{
    if (!constructed_ || threadConstructed_ || timeout < 0) return IM_FAILURE;
    if (IsFailed(Thread::Construct(Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, IMThread::kStackSize,
                                   Qel::Base::Runtime::THREAD_PRIORITY_MID)))
        return IM_FAILURE;
    threadConstructed_ = true;
    timeout_ = timeout;
    return 0;
}

unsigned long IMMonitor::cancelTimer()
{
    if (!threadConstructed_) return IM_FAILURE;
    // 0 means the request was sent, not that the timer has stopped: it may still expire first.
    return ImResult(SendUserEvent(kCancelTimer, nullptr));
}

bool IMMonitor::OnStart()
{
    timer_ = new Qel::Base::Runtime::Timer();
    if (IsFailed(timer_->Construct(*this)) || IsFailed(timer_->Start(timeout_))) {
        delete timer_;
        timer_ = nullptr;
        return false;
    }
    return true;
}

void IMMonitor::OnStop()
{
    delete timer_;
    timer_ = nullptr;
}

void IMMonitor::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    // Set before the wake-up, so a woken waiter that asks HasTimerExpired gets true.
    expired_ = true;
    Stop();
    // Waiters that were woken check their own condition again.
    Enter();
    NotifyAll();
    Exit();
}

void IMMonitor::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    delete args;
    // timer_ is null once OnStop has run, so a late cancel does nothing.
    if (requestId == kCancelTimer && timer_ != nullptr) timer_->Cancel();
}
