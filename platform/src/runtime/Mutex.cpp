#include "Qel/Base/Runtime/Mutex.h"

#include <cerrno>

namespace Qel { namespace Base { namespace Runtime {

Mutex::Mutex() = default;

Mutex::~Mutex() {
    if (created_) pthread_mutex_destroy(&mutex_);
}

result Mutex::Create() { return Create(String()); }

result Mutex::Create(const String& name) {
    if (created_) return E_INVALID_STATE;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    int rc = pthread_mutex_init(&mutex_, &attr);
    pthread_mutexattr_destroy(&attr);
    if (rc != 0) return E_SYSTEM;
    created_ = true;
    name_ = name;
    return E_SUCCESS;
}

result Mutex::Acquire() {
    if (!created_) return E_INVALID_STATE;
    return pthread_mutex_lock(&mutex_) == 0 ? E_SUCCESS : E_SYSTEM;
}

result Mutex::TryToAcquire() {
    if (!created_) return E_INVALID_STATE;
    int rc = pthread_mutex_trylock(&mutex_);
    if (rc == 0) return E_SUCCESS;
    return rc == EBUSY ? E_WOULD_BLOCK : E_SYSTEM;
}

result Mutex::Release() {
    if (!created_) return E_INVALID_STATE;
    // A recursive mutex reports EPERM when the caller is not the owner.
    return pthread_mutex_unlock(&mutex_) == 0 ? E_SUCCESS : E_INVALID_OPERATION;
}

}}}  // namespace Qel::Base::Runtime
