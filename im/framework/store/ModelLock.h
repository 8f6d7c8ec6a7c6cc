#pragma once
// The mutex a store model holds for exactly one database call. Without a
// mutex (its creation failed) the model is unavailable and every call gives
// its unavailable value.

#include <memory>

#include "runtime/IMThread.h"

class ModelLock {
public:
    void Create()
    {
        if (mutex_) return;
        auto mutex = std::make_unique<IMMutex>();
        if (mutex->Create() == 0) mutex_ = std::move(mutex);
    }
    bool Ok() const { return mutex_ != nullptr; }
    // Makes the model unavailable (tests of that path).
    void Drop() { mutex_.reset(); }

    template <class R, class F>
    R Run(R unavailable, F&& body)
    {
        if (!mutex_) return unavailable;
        mutex_->Acquire();
        R value = body();
        mutex_->Release();
        return value;
    }

    template <class F>
    void Do(F&& body)
    {
        if (!mutex_) return;
        mutex_->Acquire();
        body();
        mutex_->Release();
    }

private:
    std::unique_ptr<IMMutex> mutex_;
};
