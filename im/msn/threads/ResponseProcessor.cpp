/*
 * Queues responses under a monitor and passes them on in the order put; Dispatch later answers
 * one. The queue owns a response until Take hands it to HandleResponse.
 */
#include "threads/ResponseProcessor.h"

#include "responses/BaseResponse.h"

using Qel::Base::String;

ResponseProcessor::~ResponseProcessor()
{
    for (BaseResponse* response : queue_) delete response;
}

// Call before Put, which needs the monitor built here. The first failure is returned, and the
// thread starts only once everything before it succeeded.
result ResponseProcessor::Construct(MsnIm* client)
{
    client_ = client;
    result r = monitor_.Construct();
    if (IsFailed(r)) return r;
    r = Thread::Construct(String("ResponseEventThread"), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                          Qel::Base::Runtime::THREAD_PRIORITY_MID);
    if (IsFailed(r)) return r;
    return Start();
}

void ResponseProcessor::Put(BaseResponse* response)
{
    if (response == nullptr) return;
    monitor_.Enter();
    queue_.push_back(response);
    Take();
    monitor_.NotifyAll();
    monitor_.Exit();
}

void ResponseProcessor::Take()
{
    monitor_.Enter();
    while (!queue_.empty()) {
        BaseResponse* response = queue_.front();
        // Popped before it is handed over, so the destructor deletes only what was never passed
        // on.
        queue_.pop_front();
        HandleResponse(response);
    }
    monitor_.Exit();
}

void ResponseProcessor::Dispatch(Qel::Base::Object* object)
{
    auto* response = dynamic_cast<BaseResponse*>(object);
    if (response == nullptr) return;
    response->Respond();
    response->SetStored(true);   // unless the response said otherwise
}
