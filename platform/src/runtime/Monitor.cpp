#include "Qel/Base/Runtime/Monitor.h"

namespace Qel { namespace Base { namespace Runtime {

Monitor::Monitor() = default;

Monitor::~Monitor() = default;

result Monitor::Construct() {
    if (constructed_) return E_INVALID_STATE;
    constructed_ = true;
    return E_SUCCESS;
}

bool Monitor::OwnedByCaller() const { return depth_ > 0 && owner_ == std::this_thread::get_id(); }

result Monitor::Enter() {
    if (!constructed_) return E_INVALID_STATE;
    std::unique_lock<std::mutex> lock(mutex_);
    if (OwnedByCaller()) {
        ++depth_;
        return E_SUCCESS;
    }
    entered_.wait(lock, [this] { return depth_ == 0; });
    owner_ = std::this_thread::get_id();
    depth_ = 1;
    return E_SUCCESS;
}

result Monitor::Exit() {
    if (!constructed_) return E_INVALID_STATE;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!OwnedByCaller()) return E_INVALID_OPERATION;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        entered_.notify_one();
    }
    return E_SUCCESS;
}

result Monitor::Wait() {
    if (!constructed_) return E_INVALID_STATE;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!OwnedByCaller()) return E_INVALID_OPERATION;
    const int depth = depth_;
    depth_ = 0;
    owner_ = std::thread::id();
    entered_.notify_one();
    ++waiters_;
    signalled_.wait(lock, [this] { return wakeups_ > 0; });
    --wakeups_;
    --waiters_;
    entered_.wait(lock, [this] { return depth_ == 0; });
    owner_ = std::this_thread::get_id();
    depth_ = depth;
    return E_SUCCESS;
}

result Monitor::Notify() {
    if (!constructed_) return E_INVALID_STATE;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!OwnedByCaller()) return E_INVALID_OPERATION;
    if (wakeups_ < waiters_) {
        ++wakeups_;
        signalled_.notify_all();
    }
    return E_SUCCESS;
}

result Monitor::NotifyAll() {
    if (!constructed_) return E_INVALID_STATE;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!OwnedByCaller()) return E_INVALID_OPERATION;
    if (wakeups_ < waiters_) {
        wakeups_ = waiters_;
        signalled_.notify_all();
    }
    return E_SUCCESS;
}

}}}  // namespace Qel::Base::Runtime
