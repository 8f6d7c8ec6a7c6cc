#include "Qel/Base/Runtime/Thread.h"

#include <sched.h>
#include <time.h>

#include <cerrno>

#include "Qel/Base/Runtime/IRunnable.h"
#include "Qel/Host/EventLoop.h"
#include "runtime/UserEventArgs.h"

namespace Qel { namespace Base { namespace Runtime {

namespace {

// Thrown by Exit and caught in the thread's entry: unwinds Run's stack.
struct ThreadExitRequest {
    int code;
};

// The host's own minimum: sanitizer builds need far more than a handset.
constexpr long kMinimumStack = 1024 * 1024;

thread_local Thread* currentThread = nullptr;

}  // namespace

// The stand-in Thread of a thread this class did not create; it lives as
// long as that thread.
struct ThreadAdoption {
    std::unique_ptr<Thread> thread;
    Thread* Get() {
        if (!thread) {
            thread = std::make_unique<Thread>();
            thread->adopted_ = true;
            thread->constructed_ = true;
            thread->started_ = true;
            thread->handle_ = pthread_self();
        }
        return thread.get();
    }
};

namespace {
thread_local ThreadAdoption adoption;
}

Thread::Thread() = default;

Thread::~Thread() {
    if (adopted_ || !started_) return;
    Stop();
    Join();
}

result Thread::Construct(ThreadType type, long stackSize, ThreadPriority) {
    return ConstructCommon(String(), type, nullptr, stackSize);
}

result Thread::Construct(const String& name, ThreadType type, long stackSize, ThreadPriority) {
    return ConstructCommon(name, type, nullptr, stackSize);
}

result Thread::Construct(IRunnable& target, long stackSize, ThreadPriority) {
    return ConstructCommon(String(), THREAD_TYPE_WORKER, &target, stackSize);
}

result Thread::Construct(const String& name, IRunnable& target, long stackSize, ThreadPriority) {
    return ConstructCommon(name, THREAD_TYPE_WORKER, &target, stackSize);
}

result Thread::ConstructCommon(const String& name, ThreadType type, IRunnable* target, long stackSize) {
    if (constructed_) return E_INVALID_STATE;
    if (type != THREAD_TYPE_WORKER && type != THREAD_TYPE_EVENT_DRIVEN) return E_INVALID_ARG;
    if (stackSize < 0) return E_INVALID_ARG;
    name_ = name;
    type_ = type;
    target_ = target;
    stackSize_ = stackSize;
    // The loop exists from now on, so events sent before Start are queued.
    if (type == THREAD_TYPE_EVENT_DRIVEN) loop_ = std::make_unique<Host::EventLoop>();
    constructed_ = true;
    return E_SUCCESS;
}

result Thread::Start() {
    if (!constructed_ || started_ || adopted_) return E_INVALID_STATE;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, static_cast<size_t>(stackSize_ < kMinimumStack ? kMinimumStack : stackSize_));
    int rc = pthread_create(&handle_, &attr, &Thread::Entry, this);
    pthread_attr_destroy(&attr);
    if (rc != 0) return E_SYSTEM;
    started_ = true;
    return E_SUCCESS;
}

void* Thread::Entry(void* self) {
    static_cast<Thread*>(self)->Body();
    return nullptr;
}

void Thread::Body() {
    currentThread = this;
    if (loop_) loop_->BindToCurrentThread();
    bool started = false;
    try {
        started = OnStart();
        if (started) {
            if (type_ == THREAD_TYPE_EVENT_DRIVEN) {
                exitCode_.store(loop_->Run());
            } else {
                Run();
            }
        }
    } catch (const ThreadExitRequest& request) {
        exitCode_.store(request.code);
    }
    if (started) {
        try {
            OnStop();
        } catch (const ThreadExitRequest& request) {
            exitCode_.store(request.code);
        }
    }
    // Later events are refused; the sender keeps their lists.
    if (loop_) loop_->Quit(exitCode_.load());
    ended_.store(true);
    currentThread = nullptr;
}

result Thread::Stop() {
    if (!constructed_ || adopted_) return E_INVALID_STATE;
    if (loop_) loop_->Quit(0);
    return E_SUCCESS;
}

result Thread::Join() {
    if (!started_ || adopted_) return E_INVALID_STATE;
    if (pthread_equal(handle_, pthread_self())) return E_INVALID_OPERATION;
    std::lock_guard<std::mutex> lock(joinMutex_);
    if (!joined_) {
        if (pthread_join(handle_, nullptr) != 0) return E_SYSTEM;
        joined_ = true;
    }
    return E_SUCCESS;
}

result Thread::Exit(int exitCode) {
    if (currentThread == nullptr) return E_INVALID_OPERATION;
    throw ThreadExitRequest{exitCode};
}

result Thread::Sleep(long milliSeconds) {
    if (milliSeconds < 0) return E_INVALID_ARG;
    timespec left{static_cast<time_t>(milliSeconds / 1000), static_cast<long>(milliSeconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    return E_SUCCESS;
}

result Thread::Yield() {
    sched_yield();
    return E_SUCCESS;
}

Thread* Thread::GetCurrentThread() {
    if (currentThread != nullptr) return currentThread;
    return adoption.Get();
}

result Thread::SendUserEvent(RequestId requestId, const Collection::IList* pArgs) {
    if (!loop_ || ended_.load()) return E_INVALID_STATE;
    if (pArgs == nullptr) {
        // Nothing to own: a task small enough to need no allocation.
        return loop_->Post([this, requestId] { OnUserEventReceivedN(requestId, nullptr); }) ? E_SUCCESS : E_INVALID_STATE;
    }
    std::shared_ptr<Host::UserEventArgs> args = Host::UserEventArgs::Make(pArgs);
    bool queued = loop_->Post([this, requestId, args] { OnUserEventReceivedN(requestId, args->Release()); });
    if (!queued) {
        args->Release();   // refused: the caller keeps the list
        return E_INVALID_STATE;
    }
    return E_SUCCESS;
}

result Thread::GetExitCode(int& exitCode) const {
    if (!ended_.load()) return E_INVALID_STATE;
    exitCode = exitCode_.load();
    return E_SUCCESS;
}

Object* Thread::Run() { return target_ != nullptr ? target_->Run() : nullptr; }

bool Thread::OnStart() { return true; }

void Thread::OnStop() {}

void Thread::OnUserEventReceivedN(RequestId, Collection::IList* pArgs) { Host::UserEventArgs::DeleteWithElements(pArgs); }

}}}  // namespace Qel::Base::Runtime
