#pragma once
// What the changes of a session left to read back from the service, per
// list (the request controller's ReadBackList bits: the ignore list, the
// contact list, the own presence): whether the list is to be read again,
// and the ids whose last change ended with an outcome not known. A later
// change of such an id waits for the list's read (BaseCommand::
// TurnAfterReadBack), so that it acts on what the service holds instead of
// making the change a second time.
//
// Marks order wants and reads: a read counts only for what was wanted
// before it began, never for a change that ended while its answer was on
// the way. Misses count the read-backs of a list that failed; a sign-in or
// sign-out begins a new session, in which nothing is wanted or in doubt.
// Owned by the request controller; safe from any thread.

#include <map>
#include <mutex>
#include <string>

class ReadBacks {
public:
    // The lists are to be read back.
    void Want(int lists);
    // A change of id (lower-cased) on the list ended with its outcome not
    // known: the list is to be read back, and the id is in doubt until then.
    void Doubt(int list, const std::string& id);
    bool InDoubt(int list, const std::string& id) const;
    // Of lists, those still to be read back.
    int Wanted(int lists) const;
    // The mark a read that begins now carries.
    long long Mark() const;
    // A read of the list that began at mark came whole: the ids in doubt
    // before it are no more. True when nothing was wanted since it began
    // (the list is read back); false when another read is wanted.
    bool Read(int list, long long mark);
    void Missed(int list);
    unsigned Misses(int list) const;
    void NewSession();
    unsigned Session() const;

private:
    static constexpr int kLists = 3;
    static int Index(int list);

    mutable std::mutex lock_;
    long long mark_ = 0;
    int wanted_ = 0;
    long long wantedAt_[kLists] = {};
    std::map<std::string, long long> doubts_[kLists];
    unsigned misses_[kLists] = {};
    unsigned session_ = 0;
};
