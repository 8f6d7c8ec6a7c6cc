#pragma once
// The response thread: hands each posted notification to the handler
// registered under its name (exact match) and deletes it afterwards, one at
// a time in posting order. Owns the handlers map and, through it, the
// handlers. Posting is safe from any thread.
//
// The thread's start, stop and OnStart/OnStop are in ResponseProcessorThread.cpp,
// a source of their own that other bindings compile too.

#include "Qel/Base/Runtime/Thread.h"

class IMHashMap;

class ResponseProcessor : public Qel::Base::Runtime::Thread {
public:
    enum Event { kProcess = 0, kStop = 1 };

    ResponseProcessor() = default;
    ~ResponseProcessor() override;
    unsigned long EventThreadConstruct();
    void HandleResponse(Qel::Base::Object* notification);
    void setHandlersMap(IMHashMap* handlers);
    void StopResponseProcessor();

    bool OnStart() override;
    void OnStop() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

protected:
    // Runs the notification's handler; the caller deletes the notification.
    virtual void Dispatch(Qel::Base::Object* notification);

    IMHashMap* handlers_ = nullptr;
};
