#pragma once
// Receives the expiry of a Timer, on the thread that constructed the timer.
// The listener may restart, cancel or delete the timer from the callback.

#include "Qel/Base/Runtime/IEventListener.h"

namespace Qel { namespace Base { namespace Runtime {

class Timer;

class ITimerEventListener : public IEventListener {
public:
    ~ITimerEventListener() override = default;
    virtual void OnTimerExpired(Timer& timer) = 0;
};

}}}  // namespace Qel::Base::Runtime
