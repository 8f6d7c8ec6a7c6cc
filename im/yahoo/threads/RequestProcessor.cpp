#include "threads/RequestProcessor.h"

#include <algorithm>
#include <set>
#include <string>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "commands/BaseCommand.h"
#include "runtime/IMSystemTime.h"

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
    runner_ = std::this_thread::get_id();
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
    nextTurn_ = -1;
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

void RequestProcessor::HandBack(BaseCommand* command)
{
    if (command == nullptr) return;
    if (inRun_ && std::this_thread::get_id() == runner_) {
        handedBack_.push_back(command);
        return;
    }
    HandleCommand(command);
}

void RequestProcessor::Hurry(int tags)
{
    auto* args = new Qel::Base::Collection::ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    args->Construct(1);
    args->Add(new Qel::Base::Integer(tags));
    if (IsFailed(SendUserEvent(kHurry, args))) delete args;
}

void RequestProcessor::StopRequestProcessor()
{
    SendUserEvent(kStop, nullptr);
    Join();
}

void RequestProcessor::RunCommand(BaseCommand* command)
{
    command->BeginRun();
    unsigned long result = 0x80000000UL;
    inRun_ = true;
    command->executeCommand(&result);
    inRun_ = false;
    if (!command->EndRun()) delete command;   // not handed back to the queue
    std::vector<BaseCommand*> back;
    back.swap(handedBack_);
    for (BaseCommand* again : back) Take(again, true);
}

void RequestProcessor::Take(BaseCommand* command, bool front)
{
    std::string key = command->OrderKey();
    auto sameKey = [&](BaseCommand* other) { return !key.empty() && other->OrderKey() == key; };
    bool behind = !front && std::any_of(waiting_.begin(), waiting_.end(), sameKey);
    if (!timer_ || (!command->shouldDelay() && !behind)) {
        RunCommand(command);
        return;
    }
    // Paced, or behind an earlier one of its key: it waits for its turn
    // without holding the others. Handed back, it goes before the later
    // ones of its key.
    auto at = front ? std::find_if(waiting_.begin(), waiting_.end(), sameKey) : waiting_.end();
    waiting_.insert(at, command);
    Arm();
}

BaseCommand* RequestProcessor::TakeDue()
{
    std::set<std::string> held;
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
        std::string key = (*it)->OrderKey();
        if (!key.empty() && !held.insert(key).second) continue;
        if ((*it)->shouldDelay()) continue;
        BaseCommand* due = *it;
        waiting_.erase(it);
        return due;
    }
    return nullptr;
}

void RequestProcessor::Arm()
{
    if (!timer_ || waiting_.empty()) {
        nextTurn_ = -1;
        return;
    }
    // Only the first of each key counts: the later ones follow it.
    std::set<std::string> held;
    long long soonest = -1;
    for (BaseCommand* command : waiting_) {
        std::string key = command->OrderKey();
        if (!key.empty() && !held.insert(key).second) continue;
        long long remaining = command->DelayRemaining();
        if (soonest < 0 || remaining < soonest) soonest = remaining;
    }
    soonest = std::max(0LL, soonest);
    timer_->Start(static_cast<long>(soonest));
    // Read once the timer runs: never before its due time.
    long long now = 0;
    IMSystemTime::GetTicks(now);
    nextTurn_ = now + soonest;
}

void RequestProcessor::OnTimerExpired(Qel::Base::Runtime::Timer&)
{
    while (BaseCommand* due = TakeDue()) RunCommand(due);
    Arm();
}

void RequestProcessor::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (requestId == kStop) {
        delete args;
        Stop();
        return;
    }
    if (requestId == kHurry && args != nullptr) {
        auto* lists = dynamic_cast<Qel::Base::Integer*>(args->GetAt(0));
        for (BaseCommand* command : waiting_)
            if (lists != nullptr && (command->HurryTag() & lists->ToInt()) != 0) command->DueNow();
        Arm();
        delete args;
        return;
    }
    if (requestId != kProcess || args == nullptr) {
        delete args;
        return;
    }
    Qel::Base::Object* object = args->GetAt(0);
    auto* command = dynamic_cast<BaseCommand*>(object);
    if (command == nullptr) delete object;
    else Take(command, false);
    // Undelivered events (posted after the stop) are deleted by the
    // platform with their elements.
    delete args;
}
