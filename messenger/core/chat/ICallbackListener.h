#pragma once
// Receives the results of the chat client's two verifier requests: the
// lookup of the server addresses and the fetch of a new session key.

#include "Qel/Base/Runtime/IEventListener.h"

class ICallbackListener : public Qel::Base::Runtime::IEventListener {
public:
    ~ICallbackListener() override = default;
    virtual void OnGetZKRCompleted(bool success, int code) = 0;
    virtual void OnGetKeyCompleted(bool success, int code) = 0;
};
