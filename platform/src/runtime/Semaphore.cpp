#include "Qel/Base/Runtime/Semaphore.h"

#include <chrono>

namespace Qel { namespace Base { namespace Runtime {

Semaphore::Semaphore() = default;

Semaphore::~Semaphore() = default;

result Semaphore::Create(int count) { return Create(String(), count); }

result Semaphore::Create(const String& name, int count) {
    if (count < 0) return E_INVALID_ARG;
    std::lock_guard<std::mutex> lock(mutex_);
    if (created_) return E_INVALID_STATE;
    created_ = true;
    count_ = count;
    name_ = name;
    return E_SUCCESS;
}

result Semaphore::Acquire(long timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!created_) return E_INVALID_STATE;
    auto available = [this] { return count_ > 0; };
    // Beyond decades a wait is endless; longer ones would overflow the clock.
    constexpr long kLongest = 1000L * 1000 * 1000 * 1000;
    if (timeout < 0 || timeout > kLongest) {
        freed_.wait(lock, available);
    } else if (!freed_.wait_for(lock, std::chrono::milliseconds(timeout), available)) {
        return E_TIMEOUT;
    }
    --count_;
    return E_SUCCESS;
}

result Semaphore::TryToAcquire() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!created_) return E_INVALID_STATE;
    if (count_ == 0) return E_WOULD_BLOCK;
    --count_;
    return E_SUCCESS;
}

result Semaphore::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!created_) return E_INVALID_STATE;
    ++count_;
    freed_.notify_one();
    return E_SUCCESS;
}

}}}  // namespace Qel::Base::Runtime
