#include "threads/RequestProcessor.h"

#include <algorithm>

#include "Qel/Base/Collection/ArrayList.h"
#include "commands/BaseCommand.h"

RequestProcessor::~RequestProcessor()
{
    for (BaseCommand* command : waiting_) delete command;
}

unsigned long RequestProcessor::EventThreadConstruct()
{
    return IsFailed(Construct(Qel::Base::String(" Event Thread "), Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000,
                              Qel::Base::Runtime::THREAD_PRIORITY_MID))
               ? 0x80000000UL
               : 0;
}

bool RequestProcessor::OnStart()
{
    timer_ = std::make_unique<Qel::Base::Runtime::Timer>();
    if (IsFailed(timer_->Construct(*this))) timer_.reset();
    return true;
}

void RequestProcessor::OnStop()
{
    timer_.reset();
    for (BaseCommand* command : waiting_) {
        command->Abandon();
        delete command;
    }
    waiting_.clear();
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

void RequestProcessor::Run(BaseCommand* command)
{
    command->BeginRun();
    unsigned long result = 0x80000000UL;
    command->executeCommand(&result);
    if (!command->EndRun()) delete command;   // not handed back to the queue
}

void RequestProcessor::Arm()
{
    if (!timer_ || waiting_.empty()) return;
    long long soonest = waiting_.front()->DelayRemaining();
    for (BaseCommand* command : waiting_) soonest = std::min(soonest, command->DelayRemaining());
    timer_->Start(static_cast<long>(std::max(0LL, soonest)));
}

void RequestProcessor::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    std::vector<BaseCommand*> due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if ((*it)->shouldDelay()) {
            ++it;
            continue;
        }
        due.push_back(*it);
        it = waiting_.erase(it);
    }
    for (BaseCommand* command : due) Run(command);
    Arm();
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
    if (command == nullptr) {
        delete object;
    } else if (command->shouldDelay() && timer_) {
        // Paced: it waits for its turn without holding the others.
        waiting_.push_back(command);
        Arm();
    } else {
        Run(command);
    }
    // Undelivered events (posted after the stop) are deleted by the
    // platform with their elements.
    delete args;
}
