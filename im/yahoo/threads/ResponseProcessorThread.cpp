// The response thread's life: construction as an event-driven thread,
// posting, stopping and the platform's start and stop callbacks. Kept apart
// from the dispatch so that other bindings can build the same thread.

#include "threads/ResponseProcessor.h"

#include "Qel/Base/Collection/ArrayList.h"

unsigned long ResponseProcessor::EventThreadConstruct()
{
    return IsFailed(Construct(Qel::Base::String(" Event Thread "), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                              Qel::Base::Runtime::THREAD_PRIORITY_MID))
               ? 0x80000000UL
               : 0;
}

void ResponseProcessor::HandleResponse(Qel::Base::Object* notification)
{
    if (notification == nullptr) return;
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    args->Add(notification);
    if (IsFailed(SendUserEvent(kProcess, args))) {
        delete args;
        delete notification;
    }
}

void ResponseProcessor::StopResponseProcessor()
{
    SendUserEvent(kStop, nullptr);
    Join();
}

bool ResponseProcessor::OnStart() { return true; }

void ResponseProcessor::OnStop() {}

void ResponseProcessor::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (requestId == kStop) {
        delete args;
        Stop();
        return;
    }
    if (requestId == kProcess && args != nullptr && args->GetCount() > 0) {
        Qel::Base::Object* notification = args->GetAt(0);
        Dispatch(notification);
        delete notification;
    }
    delete args;
}
