#pragma once
// The body of a thread that is not a Thread subclass: Thread::Construct with
// a runnable calls its Run() on the new thread. The runnable is borrowed and
// must outlive the thread.

#include "Qel/Base/Object.h"

namespace Qel { namespace Base { namespace Runtime {

class IRunnable {
public:
    virtual ~IRunnable() = default;
    // The return value is the thread's result; null when there is none.
    virtual Object* Run() = 0;
};

}}}  // namespace Qel::Base::Runtime
