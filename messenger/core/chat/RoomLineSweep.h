#pragma once
// What opening a room does to every line of its history: unread lines are
// marked read, and texts still sending or in transfer when the room was
// last left are failed. The lines the room shows are settled at once; the
// older ones in slices on the main loop after the room is drawn, so that a
// long history does not hold the opening up (nor the screen changes that
// follow: a slice waits after each change asked for), and a page loaded
// before its slices reach it is settled when it is loaded. A room left
// early keeps its slices going; lines a kill leaves unsettled are settled
// at the room's next opening. Owned by SingleTone; main thread only; works
// on its store.
#include <map>
#include <memory>

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

class RoomLineSweep : public Qel::Base::Runtime::ITimerEventListener {
public:
    // Lines of each kind settled per slice, the pause between slices, and
    // the pause after a screen change is asked for.
    static constexpr int SLICE_LINES = 250, SLICE_PAUSE_MS = 10, SLICE_AFTER_CHANGE_MS = 200;

    RoomLineSweep() = default;
    ~RoomLineSweep() override = default;
    RoomLineSweep(const RoomLineSweep&) = delete;
    RoomLineSweep& operator=(const RoomLineSweep&) = delete;

    // The room is being opened: what is unsettled among its newest `lines`
    // lines is settled now, the older ones follow in slices. False when the
    // store refused.
    bool Settle(int chatNo, int lines);
    // A page older than `before` is about to be loaded: its lines (at most
    // `lines` of each kind, every one when negative) are settled now when
    // the room's slices have not reached them yet.
    bool SettleBefore(int chatNo, int before, int lines);
    // A screen change is on its way: the next slice waits
    // SLICE_AFTER_CHANGE_MS, out of the change's way.
    void Postpone();
    // No room has lines left to settle.
    bool IsIdle() const { return rooms_.empty(); }

    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    void Arm(int pauseMs);

    std::map<int, int> rooms_;   // chat number -> the newest line its opening settles
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
};
