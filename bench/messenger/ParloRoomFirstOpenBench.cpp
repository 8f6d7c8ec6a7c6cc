// The first opening of a room of 50,000 lines, every one of them unread and
// still sending, next to the bare application's form redraw (a program of
// its own: each run seeds and puts back 50,000 lines).
#include <chrono>
#include <string>
#include <vector>

#include "AppStartBench.h"
#include "BaseForm.h"
#include "ChattingView.h"
#include "DbAdapter.h"
#include "ParloBenchSession.h"
#include "RoomLineSweep.h"
#include "SingleTone.h"

using namespace parlobench;

namespace {

void BM_BareFormRedraw(benchmark::State& state) { BareFormRedraw(state); }

// The first opening of a room of range(0) lines, every one of them unread
// and still sending, as a room left with its last texts cut off and its
// messages unread finds them: timed from the request to the drawn room.
// The lines older than the shown page are settled after the drawing, the
// room shown or left: `settled_ms` is the time from the drawn room until
// the last of them is settled. Each iteration puts the lines back into
// that state first (untimed), and the chats tab is shown again after it.
void BM_ParloRoomFirstOpen(benchmark::State& state) {
    std::vector<int> rooms;
    const int messages = static_cast<int>(state.range(0));
    double settledSeconds = 0;
    RegisteredSession(state, "parlo-room-first-open", [&] { rooms = SeedChats(1, messages); }, [&] {
        BaseForm::TabbarSelected(1);
        qeltest::RunLoopUntil([] { return FormShown("CHAT"); });
        auto* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
        const std::string chat = std::to_string(rooms.empty() ? 0 : rooms.front());
        for (auto _ : state) {
            DbAdapter adapter;
            if (rooms.empty() ||
                adapter.ExecuteSql(Qel::Base::String(("UPDATE CHAT_MESSAGE SET readFlag = 'N', status = '1' WHERE "
                                                      "chatNO = " + chat).c_str()), true) != E_SUCCESS ||
                adapter.ExecuteSql(Qel::Base::String(("UPDATE CHAT_SESSION SET unreadCount = " +
                                                      std::to_string(messages) + " WHERE chatNO = " + chat).c_str()),
                                   true) != E_SUCCESS) {
                state.SkipWithError("the room's lines were not put back");
                break;
            }
            ChattingView* room = nullptr;
            state.SetIterationTime(TimedChange([&] {
                room = new ChattingView();
                room->Init(rooms.front());
                BaseForm::PushForm(room);
            }, [&] { return frame->GetCurrentForm() == room; }));
            auto drawn = std::chrono::steady_clock::now();
            auto& sweep = SingleTone::GetInstance()->GetRoomLineSweep();
            if (!qelbench::Reach(state, [&] { return sweep.IsIdle(); }, "the room's lines settled")) break;
            settledSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - drawn).count();
            BaseForm::Pop();
            qeltest::RunLoopUntil([] { return FormShown("CHAT"); });
        }
    });
    state.counters["settled_ms"] = state.iterations() > 0 ? settledSeconds * 1000 / state.iterations() : 0;
}

}  // namespace

BENCHMARK(BM_BareFormRedraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ParloRoomFirstOpen)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
