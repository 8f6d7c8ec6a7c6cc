#pragma once
// The block, unblock, add and delete whose outcome is not known (the post
// ended without its reply: the gateway may have made the change), by the
// list they may have changed, and the same user's changes asked again
// meanwhile, held until that list has been read back. The gateway sends
// its lists on the long poll, so a read is the refresh's post (4021) and
// counts for what was in doubt when it went, once a list comes after it.
// One per session; from any thread.

#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "Qel/Base/String.h"

class ListChangeCmd;

class ChangesInDoubt {
public:
    enum List { kContactList = 0, kBlockList = 1 };

    ChangesInDoubt();
    ~ChangesInDoubt();

    // The change's outcome is not known: its user is in doubt on its list
    // until a list read asked after this comes.
    void Mark(const ListChangeCmd& change);
    // Keeps the change aside, due by the tick count, when its user is in
    // doubt on its list (the caller then asks for the lists); true when kept.
    bool HoldIfInDoubt(std::unique_ptr<ListChangeCmd>& change, long long due);
    // A read of the lists goes.
    void ReadAsked();
    // A read never reached the gateway: while users are in doubt it is
    // asked again when the gateway next answers (TakeReadMissed true once).
    void ReadMissed();
    bool TakeReadMissed();
    // A list came: the users in doubt on it since before the last read no
    // longer are (they count as settled by it); their held changes are
    // handed back, to be settled against the list.
    std::vector<std::unique_ptr<ListChangeCmd>> ListRead(List list);
    // True once for a user a list settled: a change of theirs made before
    // it came is judged against the list before it goes.
    bool TakeSettled(int list, const Qel::Base::String& id);
    // The held changes whose due has come (a tick count, or all for -1).
    std::vector<std::unique_ptr<ListChangeCmd>> TakeHeld(long long now = -1);
    // The earliest due of a held change, -1 without any.
    long long SoonestDue();
    // A new session: nothing in doubt; the held changes are handed back.
    std::vector<std::unique_ptr<ListChangeCmd>> EndSession();

private:
    struct Doubt {
        int list;
        Qel::Base::String id;
        long long readsBefore;   // reads asked when it was marked
    };
    struct Held {
        std::unique_ptr<ListChangeCmd> change;
        long long due;
    };
    bool InDoubtLocked(int list, const Qel::Base::String& id) const;

    std::mutex lock_;
    std::vector<Doubt> doubts_;
    std::vector<Held> held_;
    std::vector<std::pair<int, Qel::Base::String>> settled_;
    long long readsAsked_ = 0;
    bool readMissed_ = false;
};
