#pragma once
// A recursive lock between threads: the owner may acquire it again and must
// release it as often. Two-phase: construct, then Create(). Any thread may
// use it; only the owner may release it.

#include <pthread.h>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Runtime {

class Mutex : public Object {
public:
    Mutex();
    ~Mutex() override;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // E_INVALID_STATE when already created.
    result Create();
    result Create(const String& name);

    // E_INVALID_STATE before Create.
    result Acquire();
    // E_WOULD_BLOCK when another thread holds it.
    result TryToAcquire();
    // E_INVALID_OPERATION when the calling thread does not hold it.
    result Release();

    const String& GetName() const { return name_; }

private:
    pthread_mutex_t mutex_;
    bool created_ = false;
    String name_;
};

}}}  // namespace Qel::Base::Runtime
