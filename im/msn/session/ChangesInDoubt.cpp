/*
 * Tracks which users have an unknown list state and keeps their further changes back until a fresh
 * list settles it. A counter of reads asked dates each doubt, so a list settles only doubts older
 * than the latest read. ListRead then releases the held changes of settled users and remembers
 * those users for TakeSettled. One mutex guards all of this state, and released commands are
 * returned to the caller, not run under the lock.
 */
#include "session/ChangesInDoubt.h"

#include <algorithm>

#include "commands/ContactCommands.h"

// Defined here, where ListChangeCmd is complete: the header only declares it, and destroying the
// held unique_ptrs needs the full type.
ChangesInDoubt::ChangesInDoubt() = default;
ChangesInDoubt::~ChangesInDoubt() = default;

// The caller must already hold lock_; the mutex is not recursive, so locking again here would be
// an error.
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
        // A user has at most one doubt per list; marking again moves its date forward. Marked when
        // 3 reads were asked, it survives a list that comes while the count is 3 and settles once
        // it is 4.
        doubt.readsBefore = readsAsked_;   // only a later read tells
        return;
    }
    doubts_.push_back({change.GetList(), change.GetTarget(), readsAsked_});
}

bool ChangesInDoubt::HoldIfInDoubt(std::unique_ptr<ListChangeCmd>& change, long long due)
{
    std::lock_guard<std::mutex> hold(lock_);
    // On false the command stays with the caller; it is moved away only when it is kept.
    if (!change || !InDoubtLocked(change->GetList(), change->GetTarget())) return false;
    held_.push_back({std::move(change), due});
    return true;
}

void ChangesInDoubt::ReadAsked()
{
    std::lock_guard<std::mutex> hold(lock_);
    ++readsAsked_;
}

void ChangesInDoubt::ReadMissed()
{
    std::lock_guard<std::mutex> hold(lock_);
    // With nobody in doubt a missed read needs no repeat, so the flag is cleared instead.
    readMissed_ = !doubts_.empty();
}

bool ChangesInDoubt::TakeReadMissed()
{
    std::lock_guard<std::mutex> hold(lock_);
    bool missed = readMissed_ && !doubts_.empty();
    // Cleared whatever the answer, so one missed read prompts at most one repeat.
    readMissed_ = false;
    return missed;
}

std::vector<std::unique_ptr<ListChangeCmd>> ChangesInDoubt::ListRead(List list)
{
    std::lock_guard<std::mutex> hold(lock_);
    // Doubts must go before the held changes are scanned, since that scan asks InDoubtLocked who
    // is still waiting.
    std::erase_if(doubts_, [&](const Doubt& doubt) {
        if (doubt.list != list || doubt.readsBefore >= readsAsked_) return false;
        if (std::find(settled_.begin(), settled_.end(), std::make_pair(doubt.list, doubt.id)) == settled_.end())
            settled_.emplace_back(doubt.list, doubt.id);
        return true;
    });
    std::vector<std::unique_ptr<ListChangeCmd>> read;
    for (auto it = held_.begin(); it != held_.end();) {
        // Changes for the other list, or for a user marked again since the last read, stay held.
        // The rest leave in the order they were held.
        if (it->change->GetList() != list || InDoubtLocked(list, it->change->GetTarget())) {
            ++it;
            continue;
        }
        read.push_back(std::move(it->change));
        it = held_.erase(it);
    }
    return read;
}

bool ChangesInDoubt::TakeSettled(int list, const Qel::Base::String& id)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find(settled_.begin(), settled_.end(), std::make_pair(list, id));
    if (it == settled_.end()) return false;
    // Removing the entry is what makes the answer true only once per settlement.
    settled_.erase(it);
    return true;
}

std::vector<std::unique_ptr<ListChangeCmd>> ChangesInDoubt::TakeHeld(long long now)
{
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::unique_ptr<ListChangeCmd>> taken;
    for (auto it = held_.begin(); it != held_.end();) {
        // A change due exactly at now is taken; a negative now takes everything.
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
    // A negative soonest means none seen yet: dues of 500 and 300 give 500, then 300.
    for (const Held& held : held_) soonest = soonest < 0 || held.due < soonest ? held.due : soonest;
    return soonest;
}

std::vector<std::unique_ptr<ListChangeCmd>> ChangesInDoubt::EndSession()
{
    // TakeHeld locks for itself, so it has to run before the lock is taken here, or the thread
    // would lock the same mutex twice.
    std::vector<std::unique_ptr<ListChangeCmd>> held = TakeHeld();
    std::lock_guard<std::mutex> hold(lock_);
    doubts_.clear();
    settled_.clear();
    readMissed_ = false;
    return held;
}
