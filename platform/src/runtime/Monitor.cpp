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
    // Waiters are woken in the order they began to wait: a notify releases
    // the oldest ticket not yet released, so one that begins to wait after
    // it cannot take it from a thread that was waiting.
    const unsigned long long ticket = nextTicket_++;
    signalled_.wait(lock, [this, ticket] { return ticket < released_; });
    entered_.wait(lock, [this] { return depth_ == 0; });
    owner_ = std::this_thread::get_id();
    depth_ = depth;
    return E_SUCCESS;
}

result Monitor::Notify() {
    if (!constructed_) return E_INVALID_STATE;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!OwnedByCaller()) return E_INVALID_OPERATION;
    if (released_ < nextTicket_) {
        ++released_;
        signalled_.notify_all();
    }
    return E_SUCCESS;
}

result Monitor::NotifyAll() {
    if (!constructed_) return E_INVALID_STATE;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!OwnedByCaller()) return E_INVALID_OPERATION;
    if (released_ < nextTicket_) {
        released_ = nextTicket_;
        signalled_.notify_all();
    }
    return E_SUCCESS;
}

}}}  // namespace Qel::Base::Runtime
