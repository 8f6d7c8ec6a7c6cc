/*
 * Retries a buddy-list fetch whose result the store refused. Refused creates the single instance
 * and starts its timer; an expiry waits again or hands over to a ContactManager fetch, whose reply
 * handling calls Stored or Refused and so ends or repeats the loop. The current wait and the told
 * flag live in the instance, so deleting it resets both.
 */
#include "BuddyListRefetch.h"

#include <algorithm>

#include "ContactManager.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/MessageBox.h"

using Qel::Base::String;

BuddyListRefetch* BuddyListRefetch::s_instance = nullptr;

namespace {
constexpr const char* kProbeFile = "/Home/.buddies-room";
}  // namespace

BuddyListRefetch::BuddyListRefetch() { backOff_.Construct(*this); }

BuddyListRefetch::~BuddyListRefetch() {
    // Clearing the pointer here lets Stored and DeleteSelf simply delete: a second call deletes
    // null, which does nothing.
    if (s_instance == this) s_instance = nullptr;
}

void BuddyListRefetch::Refused(result r) {
    QMRSystemUtil::WriteLog("[EXCEPTION] The buddy list was not stored (%s): fetched again once there is room",
                            GetErrorMessage(r));
    if (s_instance == nullptr) s_instance = new BuddyListRefetch();
    BuddyListRefetch& self = *s_instance;
    if (!self.told_ && r == E_STORAGE_FULL) {
        self.told_ = true;
        TellStorageFull();
    }
    // The instance may have gone while the box was up (the application ended).
    if (s_instance == &self && !self.backOff_.IsRunning()) self.backOff_.Start(self.waitMs_);
}

void BuddyListRefetch::Stored() { delete s_instance; }

void BuddyListRefetch::DeleteSelf() { delete s_instance; }

void BuddyListRefetch::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (ContactManager::Running() != nullptr) {
        timer.Start(FIRST_WAIT_MS);   // a sync runs: it stores what it fetches
        return;
    }
    if (!RoomForWrites()) {
        // The wait doubles before it is used: after the first 20 s come 40, 80, 160 and 320 s,
        // where it stays.
        waitMs_ = std::min(waitMs_ * 2, LAST_WAIT_MS);
        timer.Start(waitMs_);
        return;
    }
    // The sync's end says whether the list was stored (this object goes) or
    // refused again (the next back-off).
    waitMs_ = FIRST_WAIT_MS;
    (new ContactManager())->FetchBuddyList();
}

bool BuddyListRefetch::RoomForWrites() {
    Qel::Base::ByteBuffer bytes;
    if (bytes.Construct(PROBE_BYTES) != E_SUCCESS) return false;
    bool written = false;
    {
        Qel::Io::File probe;
        written = probe.Construct(String(kProbeFile), String("w+")) == E_SUCCESS && probe.Write(bytes) == E_SUCCESS &&
                  probe.Flush() == E_SUCCESS;
    }
    // The inner block has closed the file by now; the removal also follows a failed write, so that
    // a partial probe does not stay behind.
    Qel::Io::File::Remove(String(kProbeFile));
    return written;
}

void BuddyListRefetch::TellStorageFull() {
    Qel::Ui::Controls::MessageBox box;
    if (box.Construct(String(), QMRSystemUtil::GetStringTableStr(String("IDS_BUDDY_LIST_NOT_STORED")),
                      Qel::Ui::Controls::MSGBOX_STYLE_OK, 0) != E_SUCCESS)
        return;
    int answer = 0;
    box.ShowAndWait(answer);
}
