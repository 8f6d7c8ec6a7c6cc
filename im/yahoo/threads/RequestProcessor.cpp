#include "threads/RequestProcessor.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "commands/BaseCommand.h"

unsigned long RequestProcessor::EventThreadConstruct()
{
    return IsFailed(Construct(Qel::Base::String(" Event Thread "), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                              Qel::Base::Runtime::THREAD_PRIORITY_MID))
               ? 0x80000000UL
               : 0;
}

void RequestProcessor::HandleCommand(Qel::Base::Object* command)
{
    if (command == nullptr) return;
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(1);
    args->Add(command);
    if (IsFailed(SendUserEvent(kProcess, args))) {
        delete args;
        // A running command handing itself back stays its runner's, which
        // deletes it after the run.
        auto* base = dynamic_cast<BaseCommand*>(command);
        if (base == nullptr || !base->IsRunning()) delete command;
        else base->EndRequeue();
    }
}

void RequestProcessor::StopRequestProcessor()
{
    SendUserEvent(kStop, nullptr);
    Join();
}

void RequestProcessor::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (requestId == kStop) {
        delete args;
        Stop();
        return;
    }
    if (requestId != kProcess || args == nullptr) {
        delete args;
        return;
    }
    Qel::Base::Object* object = args->GetAt(0);
    auto* command = dynamic_cast<BaseCommand*>(object);
    if (command != nullptr) {
        if (command->shouldDelay()) Sleep(1000);
        command->BeginRun();
        unsigned long result = 0x80000000UL;
        command->executeCommand(&result);
        if (!command->EndRun()) delete command;   // not handed back to the queue
    } else {
        delete object;
    }
    // Undelivered events (posted after the stop) are deleted by the
    // platform with their elements.
    delete args;
}
