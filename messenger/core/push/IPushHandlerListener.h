#pragma once
// Told when a push (un)registration the push handler was asked for ends:
// the handler's state then (1 registered, 2 not registered, 3 registering,
// 4 unregistering), the platform result of a failed request (0 on success)
// and whether the handler's own time-out ended it.

#include "Qel/Base/Runtime/IEventListener.h"

class IPushHandlerListener : public virtual Qel::Base::Runtime::IEventListener {
public:
    ~IPushHandlerListener() override = default;
    virtual void OnPushRegisterCompleted(long state, unsigned long result, bool timedOut) = 0;
};
