#include "RoomLineSweep.h"

#include <algorithm>
#include <limits>

#include "DbManager.h"
#include "QMRSystemUtil.h"
#include "SingleTone.h"

namespace {
DbManager* Store() { return SingleTone::GetInstance()->__pDbManager; }
}  // namespace

bool RoomLineSweep::Settle(int chatNo, int lines) {
    DbManager* db = Store();
    if (db == nullptr) return false;
    const int newest = db->GetLastMessageNO(chatNo);
    if (newest <= 0) return newest == 0;
    // Only the lines the room shows: lines older than them that an earlier
    // opening's slices have not reached yet stay the slices' (an opening
    // would otherwise settle the next older ones each time).
    const int oldestShown = db->GetMessageNOFromNewest(chatNo, lines);
    if (oldestShown < 0) return false;
    bool left = false;
    if (!db->SettleOpenedLines(chatNo, newest, lines, left, oldestShown)) return false;
    if (left) {
        rooms_[chatNo] = newest;
        Arm(SLICE_PAUSE_MS);
    }
    return true;
}

bool RoomLineSweep::SettleBefore(int chatNo, int before, int lines) {
    auto room = rooms_.find(chatNo);
    DbManager* db = Store();
    if (room == rooms_.end() || db == nullptr || before <= 1) return true;
    bool left = false;
    const int count = lines < 0 ? std::numeric_limits<int>::max() : lines;
    return db->SettleOpenedLines(chatNo, std::min(room->second, before - 1), count, left);
}

void RoomLineSweep::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    DbManager* db = Store();
    if (rooms_.empty()) return;
    auto room = rooms_.begin();
    bool left = false;
    if (db == nullptr || !db->SettleOpenedLines(room->first, room->second, SLICE_LINES, left)) {
        // The store refused: the room's next opening settles what is left.
        QMRSystemUtil::WriteLog("[ERROR] Lines of chat %d left unsettled", room->first);
        left = false;
    }
    if (!left) rooms_.erase(room);
    if (!rooms_.empty()) Arm(SLICE_PAUSE_MS);
}

void RoomLineSweep::Postpone() {
    if (!rooms_.empty()) Arm(SLICE_AFTER_CHANGE_MS);
}

void RoomLineSweep::Arm(int pauseMs) {
    if (!timer_) {
        auto timer = std::make_unique<Qel::Base::Runtime::Timer>();
        if (timer->Construct(*this) != E_SUCCESS) return;
        timer_ = std::move(timer);
    }
    timer_->Start(pauseMs);
}
