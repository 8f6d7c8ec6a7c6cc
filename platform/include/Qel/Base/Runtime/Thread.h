#pragma once
// A platform thread. A worker thread (THREAD_TYPE_WORKER) calls OnStart(),
// then Run() (or the runnable's Run), then OnStop(), and ends. An
// event-driven thread (THREAD_TYPE_EVENT_DRIVEN) calls OnStart() and, when
// it returns true, runs its own event loop until Stop(); then OnStop().
// OnStart returning false ends the thread at once without OnStop. Every
// callback runs on the new thread. Timers, sockets and HTTP objects created
// on an event-driven thread deliver their callbacks to it; SendUserEvent
// from any thread queues OnUserEventReceivedN there, in order.
//
// The owner stops and joins the thread before deleting it; the destructor
// does both as a last resort (by then OnStop cannot reach the subclass).
// Stack sizes below the host minimum are raised (sanitizer builds need more
// than a handset); priorities are accepted and not applied.

#include <pthread.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }
namespace Qel { namespace Host { class EventLoop; } }

namespace Qel { namespace Base { namespace Runtime {

class IRunnable;

enum ThreadType {
    THREAD_TYPE_WORKER = 0,
    THREAD_TYPE_EVENT_DRIVEN = 1,
};

enum ThreadPriority {
    THREAD_PRIORITY_HIGH = 0,
    THREAD_PRIORITY_MID = 1,
    THREAD_PRIORITY_LOW = 2,
};

class Thread : public Object {
public:
    static constexpr long DEFAULT_STACK_SIZE = 64 * 1024;

    Thread();
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // E_INVALID_STATE when constructed twice.
    result Construct(ThreadType type = THREAD_TYPE_WORKER, long stackSize = DEFAULT_STACK_SIZE,
                     ThreadPriority priority = THREAD_PRIORITY_MID);
    result Construct(const String& name, ThreadType type = THREAD_TYPE_WORKER,
                     long stackSize = DEFAULT_STACK_SIZE, ThreadPriority priority = THREAD_PRIORITY_MID);
    // A worker thread that runs target.Run() (the target is borrowed).
    result Construct(IRunnable& target, long stackSize = DEFAULT_STACK_SIZE,
                     ThreadPriority priority = THREAD_PRIORITY_MID);
    result Construct(const String& name, IRunnable& target, long stackSize = DEFAULT_STACK_SIZE,
                     ThreadPriority priority = THREAD_PRIORITY_MID);

    // Creates the system thread (E_INVALID_STATE before Construct or when
    // started before, E_SYSTEM when the host refuses).
    result Start();
    // Ends the event loop of an event-driven thread (its OnStop follows on
    // that thread); a worker ends when Run returns. Safe from any thread.
    result Stop();
    // Waits until the thread has ended (E_INVALID_OPERATION on itself).
    result Join();

    // Ends the calling platform thread from inside Run or a callback: the
    // stack unwinds, then OnStop runs as for a normal end.
    // E_INVALID_OPERATION on a thread this class did not create.
    static result Exit(int exitCode = 0);
    static result Sleep(long milliSeconds);
    static result Yield();
    // The Thread of the calling thread; for a thread this class did not
    // create (the main thread) a stand-in that identifies it.
    static Thread* GetCurrentThread();

    // Queues OnUserEventReceivedN(requestId, pArgs) on this event-driven
    // thread. On success the list belongs to the receiver; on a failure
    // (worker thread, not constructed, already ended) the caller keeps it.
    result SendUserEvent(RequestId requestId, const Collection::IList* pArgs);

    const String& GetName() const { return name_; }
    ThreadType GetThreadType() const { return type_; }
    result GetExitCode(int& exitCode) const;
    // The thread's own loop (event-driven threads only, else null).
    Host::EventLoop* GetEventLoop() const { return loop_.get(); }

    // The body of a worker thread; the default runs the runnable, if any.
    virtual Object* Run();
    virtual bool OnStart();
    virtual void OnStop();
    // Owns pArgs; the default deletes the list and its elements.
    virtual void OnUserEventReceivedN(RequestId requestId, Collection::IList* pArgs);

private:
    static void* Entry(void* self);
    void Body();
    result ConstructCommon(const String& name, ThreadType type, IRunnable* target, long stackSize);

    String name_;
    ThreadType type_ = THREAD_TYPE_WORKER;
    IRunnable* target_ = nullptr;
    long stackSize_ = DEFAULT_STACK_SIZE;
    bool constructed_ = false;
    bool started_ = false;
    bool joined_ = false;
    bool adopted_ = false;   // stands for a thread this class did not create
    std::atomic<int> exitCode_{0};
    std::atomic<bool> ended_{false};
    pthread_t handle_{};
    std::mutex joinMutex_;
    std::unique_ptr<Host::EventLoop> loop_;

    friend struct ThreadAdoption;
};

}}}  // namespace Qel::Base::Runtime
