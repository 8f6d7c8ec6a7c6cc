#pragma once
// A buddy list the store refused (a full disk): its time stamp is kept, the
// user is told once in the application's storage words (a full disk; any
// other refusal only in the log), and the list is
// fetched and stored again once the disk takes a write. After a back-off
// (20 s, doubled while the disk stays full, up to 320 s) a small file is
// written aside and removed; once that passes, a fetch-only sync runs (the
// stored time stamp, so the same list comes again). One object on the main
// thread, made by the first refusal; it goes once a list is stored, or at
// the application's end.

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

class BuddyListRefetch : public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr long FIRST_WAIT_MS = 20000, LAST_WAIT_MS = 320000;
    static constexpr int PROBE_BYTES = 4096;

    // The store refused a fetched list with r: told once, fetched again later.
    static void Refused(result r);
    // A fetched list was stored: nothing more to fetch.
    static void Stored();
    static bool Waiting() { return s_instance != nullptr; }
    // At the application's end.
    static void DeleteSelf();

    ~BuddyListRefetch() override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    BuddyListRefetch();
    // Whether the disk takes a write of PROBE_BYTES now.
    static bool RoomForWrites();
    static void TellStorageFull();

    static BuddyListRefetch* s_instance;
    Qel::Base::Runtime::Timer backOff_;
    long waitMs_ = FIRST_WAIT_MS;
    bool told_ = false;
};
