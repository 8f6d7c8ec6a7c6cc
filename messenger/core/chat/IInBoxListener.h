#pragma once
// Receives the end of an inbox request: its request id and null or a list
// that the listener takes over and deletes with its elements.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Runtime/IEventListener.h"

class IInBoxListener : public Qel::Base::Runtime::IEventListener {
public:
    ~IInBoxListener() override = default;
    virtual void OnInBoxCompleted(long requestId, Qel::Base::Collection::IList* result) = 0;
    // The request object is being deleted (also when it ended without a
    // report), so that a listener holding it lets go.
    virtual void OnInBoxGone(const void* request) {}
};
