#include "runtime/IMThread.h"

using Qel::Base::Runtime::ThreadPriority;

unsigned long IMThread::construct()
{
    return ImResult(Construct(Qel::Base::Runtime::THREAD_TYPE_WORKER, kStackSize, Qel::Base::Runtime::THREAD_PRIORITY_MID));
}

unsigned long IMThread::construct(IMString* name, IMThreadPriority priority)
{
    if (name == nullptr) return IM_FAILURE;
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
