#include "session/ChangesInDoubt.h"

#include "commands/ContactCommands.h"

ChangesInDoubt::ChangesInDoubt() = default;
ChangesInDoubt::~ChangesInDoubt() = default;

bool ChangesInDoubt::InDoubtLocked(int list, const Qel::Base::String& id) const
{
    for (const Doubt& doubt : doubts_)
        if (doubt.list == list && doubt.id == id) return true;
    return false;
}

void ChangesInDoubt::Mark(const ListChangeCmd& change)
{
    std::lock_guard<std::mutex> hold(lock_);
    for (Doubt& doubt : doubts_) {
        if (doubt.list != change.GetList() || doubt.id != change.GetTarget()) continue;
        doubt.readsBefore = readsAsked_;   // only a later read tells
        return;
    }
    doubts_.push_back({change.GetList(), change.GetTarget(), readsAsked_});
}

bool ChangesInDoubt::HoldIfInDoubt(std::unique_ptr<ListChangeCmd>& change, long long due)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (!change || !InDoubtLocked(change->GetList(), change->GetTarget())) return false;
    held_.push_back({std::move(change), due});
    return true;
}

void ChangesInDoubt::ReadAsked()
{
    std::lock_guard<std::mutex> hold(lock_);
    ++readsAsked_;
}

std::vector<std::unique_ptr<ListChangeCmd>> ChangesInDoubt::ListRead(List list)
{
    std::lock_guard<std::mutex> hold(lock_);
    std::erase_if(doubts_, [&](const Doubt& doubt) { return doubt.list == list && doubt.readsBefore < readsAsked_; });
    std::vector<std::unique_ptr<ListChangeCmd>> read;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->change->GetList() != list || InDoubtLocked(list, it->change->GetTarget())) {
            ++it;
            continue;
        }
        read.push_back(std::move(it->change));
        it = held_.erase(it);
    }
    return read;
}

std::vector<std::unique_ptr<ListChangeCmd>> ChangesInDoubt::TakeHeld(long long now)
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::unique_ptr<ListChangeCmd>> taken;
    for (auto it = held_.begin(); it != held_.end();) {
        if (now >= 0 && it->due > now) {
            ++it;
            continue;
        }
        taken.push_back(std::move(it->change));
        it = held_.erase(it);
    }
    return taken;
}

long long ChangesInDoubt::SoonestDue()
{
    std::lock_guard<std::mutex> hold(lock_);
    long long soonest = -1;
    for (const Held& held : held_) soonest = soonest < 0 || held.due < soonest ? held.due : soonest;
    return soonest;
}

std::vector<std::unique_ptr<ListChangeCmd>> ChangesInDoubt::EndSession()
{
    std::vector<std::unique_ptr<ListChangeCmd>> held = TakeHeld();
    std::lock_guard<std::mutex> hold(lock_);
    doubts_.clear();
    return held;
}
