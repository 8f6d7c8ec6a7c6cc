#pragma once
// The response thread ("ResponseEventThread"): every response put here is
// answered (Respond) and deleted on this thread, one at a time, in the
// order put. Put is safe from any thread.
//
// The thread's posting, stopping and start and stop callbacks come from the
// response-thread source the Yahoo binding shares (ResponseProcessorThread.cpp
// there); this build dispatches to the response object itself.

#include <deque>

#include "Qel/Base/Runtime/Monitor.h"
#include "Qel/Base/Runtime/Thread.h"

class BaseResponse;
class MsnIm;

class ResponseProcessor : public Qel::Base::Runtime::Thread {
public:
    enum Event { kProcess = 0, kStop = 1 };

    ResponseProcessor() = default;
    ~ResponseProcessor() override;
    result Construct(MsnIm* client);
    using Thread::Construct;
    void Put(BaseResponse* response);
    void Take();

    // The shared thread operations.
    unsigned long EventThreadConstruct();
    void HandleResponse(Qel::Base::Object* response);
    void StopResponseProcessor();
    bool OnStart() override;
    void OnStop() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

protected:
    // Answers the response; the caller deletes it.
    virtual void Dispatch(Qel::Base::Object* response);

private:
    MsnIm* client_ = nullptr;
    std::deque<BaseResponse*> queue_;
    Qel::Base::Runtime::Monitor monitor_;
};
