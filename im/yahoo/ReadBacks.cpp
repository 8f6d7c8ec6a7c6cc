/*
 * Compares a counter, advanced by wants and doubts, with the mark a read took at its start, to
 * tell what that read settles; one lock guards it all.
 */
#include "ReadBacks.h"

#include <iterator>

// Expects a single bit: a combination such as 3 would land in the last slot.
int ReadBacks::Index(int list) { return list == 1 ? 0 : list == 2 ? 1 : 2; }

void ReadBacks::Want(int lists)
{
    std::lock_guard<std::mutex> hold(lock_);
    ++mark_;
    for (int list : {1, 2, 4})
        if ((lists & list) != 0) wantedAt_[Index(list)] = mark_;
    wanted_ |= lists;
}

void ReadBacks::Doubt(int list, const std::string& id)
{
    std::lock_guard<std::mutex> hold(lock_);
    ++mark_;
    wantedAt_[Index(list)] = mark_;
    doubts_[Index(list)][id] = mark_;
    wanted_ |= list;
}

bool ReadBacks::InDoubt(int list, const std::string& id) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return doubts_[Index(list)].count(id) > 0;
}

int ReadBacks::Wanted(int lists) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return wanted_ & lists;
}

long long ReadBacks::Mark() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return mark_;
}

// Example: an id is doubted at mark 5, a read starts with mark 5, then Want moves the mark to 6.
// Read(list, 5) drops the doubt, as 5 <= 5, but returns false, as 6 > 5, and the list stays
// wanted.
bool ReadBacks::Read(int list, long long mark)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto& doubts = doubts_[Index(list)];
    for (auto it = doubts.begin(); it != doubts.end();) it = it->second <= mark ? doubts.erase(it) : std::next(it);
    if (wantedAt_[Index(list)] > mark) return false;
    wanted_ &= ~list;
    return true;
}

void ReadBacks::Missed(int list)
{
    std::lock_guard<std::mutex> hold(lock_);
    ++misses_[Index(list)];
}

unsigned ReadBacks::Misses(int list) const
{
    std::lock_guard<std::mutex> hold(lock_);
    return misses_[Index(list)];
}

void ReadBacks::NewSession()
{
    std::lock_guard<std::mutex> hold(lock_);
    ++session_;
    wanted_ = 0;
    for (auto& doubts : doubts_) doubts.clear();
}

unsigned ReadBacks::Session() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return session_;
}
